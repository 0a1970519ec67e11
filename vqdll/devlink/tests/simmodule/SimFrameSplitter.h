// Finds frames in the byte stream that reaches the simulated module, by the bus's rules: a
// byte with bit 7 opens a frame, the next byte with bit 7 after at least three stored bytes
// ends it (after one or two it restarts the frame), bytes before a start byte are noise, and a
// frame without an end after 1176 bytes is dropped together with the byte that follows.
// Each complete frame is handed on as it arrived (still packed); decoding and the CRC check
// are the frame codec's (DecodeFrame).
// Used on the module's link thread only; owned by the module.
#pragma once

#include "SimDevices.h"

#include <functional>
#include <span>

namespace simmodule {

class CSimFrameSplitter {
public:
    using FrameHandler = std::function<void(Bytes frame)>;

    explicit CSimFrameSplitter(FrameHandler onFrame) : m_onFrame(std::move(onFrame)) {}

    void Feed(std::span<const BYTE> bytes);
    // Forgets a half-received frame (the link was closed).
    void Reset();

private:
    FrameHandler m_onFrame;
    Bytes m_frame;
    bool m_inFrame = false;
};

}  // namespace simmodule
