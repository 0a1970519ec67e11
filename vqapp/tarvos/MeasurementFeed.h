// CMeasurementFeed: the measurement blocks of acoustic-emission modules on their way to the
// container. A command-28 telegram of a module whose channel mask asks for channel 0 becomes the
// recorder's block and a NewMeasurementData event; the control window is registered for a
// module's data telegrams while its mask is not 0. The container reads the block and sets the
// masks through the answers here. Owned with the control; its user-interface thread.
#pragma once

#include "platform/com/OleTypes.h"
#include "platform/core/Types.h"

class CControlModel;

// What the feed needs of the control.
class CMeasurementFeedHost {
public:
    // The control window that receives the data telegrams; null before it exists.
    virtual HWND TelegramWindow() const = 0;
    // NewMeasurementData of channel 0 to the container.
    virtual void NewMeasurementData(SHORT moduleId, LONG positionNumber, LONG numberOfSamples) = 0;

protected:
    ~CMeasurementFeedHost() = default;
};

class CMeasurementFeed {
public:
    // The model outlives this object; a module announced (its announcement) is registered for
    // its data telegrams as UpdateDevlinkNotifyMask registers it.
    CMeasurementFeed(CMeasurementFeedHost& host, CControlModel& model);

    // WM_MODULEDATA: a measurement block (wParam the message, lParam its length); gives the
    // receive slot back and answers 1.
    LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    // Registers the control window for the data telegrams of an acoustic-emission module at
    // `address` while its channel mask is not 0.
    void UpdateDevlinkNotifyMask(int address);

    // GetMeasurementData: one sample of the last block into *value (the block's own module is
    // not compared with `address`: the block is the last one); the recorder's answer, or 255 no
    // module at `address`, 254 no acoustic-emission module, 253 a channel other than 0.
    LONG Sample(int address, int channel, LONG index, LONG* value) const;
    // GetMeasurementDataSamples: the last block into the caller's array; the recorder's answer,
    // or -1 no module, -2 no acoustic-emission module, -3 a channel other than 0.
    LONG CopySamples(int address, int channel, VARIANT* samples) const;
    // SetChannelMaskForNewMeasurementDataEvent: the mask stored and the telegrams registered: 0;
    // -1 an address outside 0..99 (nothing stored) or no module there, -2 no acoustic-emission
    // module.
    LONG SetChannelMask(int address, LONG mask);

private:
    // The acoustic-emission module at `address` that `channel` may be read of: kRead, or why not.
    enum class Readable { kRead, kNoModule, kNotAe, kWrongChannel };
    Readable ReadableOf(int address, int channel) const;

    CMeasurementFeedHost& m_host;
    CControlModel& m_model;
};
