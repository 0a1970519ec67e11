// CFrameReceiver: the receive state machine of one bus channel. It finds frames in the byte
// stream (a byte with bit 7 opens a frame, the next byte with bit 7 after at least three
// stored bytes ends it), collects each frame straight into a receive slot, and has the pool
// deliver it: raw receivers first, then, after the check, the telegram receivers. A frame that
// lies whole in one chunk and has no raw receivers is decoded from the chunk into its slot
// (the slot ends up as if the frame had been stored and decoded there).
//
// Rules for odd input: bytes before a start byte are ignored; a start byte after only one or
// two stored bytes restarts the frame; after 1176 stored bytes without an end the frame is
// abandoned and the next byte dropped with it; with every slot held the frame is skipped to
// its end and counted, never stored in a slot a receiver holds.
//
// Used on the channel's reading thread only (its state survives between chunks). Owned by the
// channel (CBasicIO); the pool must outlive it.
#pragma once

#include "vqdll/devlink/core/ReceivePool.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace Devlink {

class CFrameReceiver {
public:
    enum class State { kWaitForSof, kWaitForEof };

    explicit CFrameReceiver(int channel);
    // Gives back the slot of an unfinished frame.
    ~CFrameReceiver();
    CFrameReceiver(const CFrameReceiver&) = delete;
    CFrameReceiver& operator=(const CFrameReceiver&) = delete;

    // The pool frames go to; without one, nothing is received.
    void SetPool(CReceivePool* pool);
    // Called for every good telegram with command 4 (keep-alive), before it is delivered.
    void SetKeepAliveHandler(std::function<void()> handler) { m_onKeepAlive = std::move(handler); }

    // Takes the next chunk of the byte stream. False when a frame that ended in this chunk
    // failed its check.
    bool ProcessData(std::span<const BYTE> bytes);

    int Channel() const { return m_channel; }
    State GetState() const { return m_state; }
    // Frame bytes stored so far (counted also while a frame is skipped for want of a slot).
    size_t StoredBytes() const { return m_stored; }

private:
    // Takes a slot for a new frame unless one is held (a frame that starts again keeps its slot).
    void AcquireSlot();
    void OpenFrame(BYTE startByte);
    void DropFrame();
    // The frame of m_stored bytes is complete: in the current slot, or (`received` not null) in
    // the chunk, not yet stored. False when it failed its check.
    bool FinishFrame(const BYTE* received = nullptr);
    void Store(BYTE b);
    // Adds the telegrams delivered to nobody to the pool's count (at the end of every chunk).
    void FlushUncounted();

    const int m_channel;
    CReceivePool* m_pool = nullptr;
    std::function<void()> m_onKeepAlive;
    State m_state = State::kWaitForSof;
    size_t m_stored = 0;
    int m_slot = -1;                // slot of the open frame, -1 none (or skipping)
    uint64_t m_uncounted = 0;       // telegrams of this chunk that nobody received, not yet counted
    int m_cursor = kSlotCount - 1;  // slot used last: the next search starts behind it
    bool m_outOfSlots = false;      // the warning for this shortage has been logged
};

}  // namespace Devlink
