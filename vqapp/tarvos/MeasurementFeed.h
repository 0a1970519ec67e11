// CMeasurementFeed: the measurement blocks of acoustic-emission modules on their way to the
// container. A command-28 telegram of a module whose channel mask asks for channel 0 becomes the
// recorder's block and a NewMeasurementData event; the control window is registered for a
// module's data telegrams while its mask is not 0. Owned with the control (CTarvosCtrl); its
// user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CMeasurementRecorder;
class CSystemConfiguration;
class CTarvosCtrl;

class CMeasurementFeed {
public:
    CMeasurementFeed(CTarvosCtrl& control, const CSystemConfiguration& modules, CMeasurementRecorder& measurement)
        : m_control(control), m_systemConfiguration(modules), m_measurement(measurement)
    {
    }

    // WM_MODULEDATA: a measurement block (wParam the message, lParam its length); gives the
    // receive slot back and answers 1.
    LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    // Registers the control window for the data telegrams of an acoustic-emission module at
    // `address` while its channel mask is not 0.
    void UpdateDevlinkNotifyMask(int address);

private:
    CTarvosCtrl& m_control;
    const CSystemConfiguration& m_systemConfiguration;
    CMeasurementRecorder& m_measurement;
};
