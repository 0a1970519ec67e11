/*
 * Cuts a byte stream into frames by bit 7, one byte at a time. The state lives in m_frame and
 * m_inFrame, so a frame may be spread over several Feed calls.
 */
#include "SimFrameSplitter.h"

#include "vqdll/devlink/core/FrameCodec.h"

namespace simmodule {

void CSimFrameSplitter::Feed(std::span<const BYTE> bytes)
{
    for (const BYTE b : bytes) {
        if (m_inFrame && m_frame.size() >= Devlink::kMaxReceivedFrame) {
            // Overlong: the frame and this byte go.
            m_frame.clear();
            m_inFrame = false;
            continue;
        }
        const bool marked = (b & 0x80) != 0;
        if (!m_inFrame) {
            if (marked) {
                m_frame.assign(1, b);
                m_inFrame = true;
            }
            continue;
        }
        if (!marked) {
            m_frame.push_back(b);
            continue;
        }
        if (m_frame.size() < Devlink::kTelegramHeaderSize) {
            m_frame.assign(1, b);  // a start byte too early: the frame starts again
            continue;
        }
        m_frame.push_back(b);
        m_inFrame = false;
        Bytes frame;
        // The swap empties m_frame before the handler runs, so the splitter is already ready for
        // the next start byte.
        frame.swap(m_frame);
        m_onFrame(std::move(frame));
    }
}

void CSimFrameSplitter::Reset()
{
    m_frame.clear();
    m_inFrame = false;
}

}  // namespace simmodule
