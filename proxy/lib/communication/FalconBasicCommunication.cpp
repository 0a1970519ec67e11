#include "proxy/lib/communication/FalconBasicCommunication.h"

#include "proxy/lib/communication/CommunicationLog.h"
#include "proxy/lib/communication/ProxyFrameCodec.h"
#include "proxy/lib/communication/ReadClock.h"
#include "proxy/lib/communication/SendBatch.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr BYTE kMark = 0x80;
constexpr DWORD kMinFrameLength = 5;

bool HasMark(BYTE b)
{
    return (b & kMark) != 0;
}

// The first position from `i` on (below `length`) whose byte has the mark, else `length`; sixteen
// bytes a step where the processor tells the marks of a vector at once (the mark is the sign bit
// of a byte), else eight, since frames hold few such bytes.
[[gnu::hot]] DWORD NextMark(const BYTE* data, DWORD i, DWORD length)
{
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(bytes)); marks != 0)
            return i + static_cast<DWORD>(std::countr_zero(marks));
    }
#endif
    constexpr uint64_t kMarks = 0x8080808080808080ull;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= length; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, data + i, sizeof(word));
            // The lowest mark bit is that of the first marked byte.
            if (const uint64_t marks = word & kMarks; marks != 0)
                return i + static_cast<DWORD>(std::countr_zero(marks)) / 8;
        }
    }
    while (i < length && !HasMark(data[i]))
        ++i;
    return i;
}

}  // namespace

CString CFalconBasicCommunication::GetName()
{
    return m_pReceiver != nullptr ? m_pReceiver->GetName() : CString("no receiver");
}

[[gnu::hot]] bool CFalconBasicCommunication::GetReceiveDataBuffer(BYTE*& data, DWORD& freeSize)
{
    // The name only where it is logged: this runs for every read.
    if (!COMM_CHECK(!m_bInProgress, GetName().GetString(), "ReceiveDataBuffer is in progress"))
        return false;
    m_bInProgress = true;
    data = m_ReceiveBuffer.data() + m_nBytes;
    freeSize = kReceiveBufferSize - m_nBytes;
    return true;
}

[[gnu::hot]] void CFalconBasicCommunication::NewDataReceived(DWORD count)
{
    if (!COMM_CHECK(m_bInProgress, GetName().GetString(), "ReceiveDataBuffer not progress"))
        return;
    m_bInProgress = false;
    if (!COMM_CHECK(count <= kReceiveBufferSize - m_nBytes, GetName().GetString(), "to much bytes received: %u",
                    static_cast<unsigned>(count)))
        return;
    m_nBytes += count;
    DWORD consumed = 0;
    {
        // The frames of one read go on to the peers in one send per peer, and the clock is read
        // once for them.
        CSendBatch batch;
        CReadClock clock;
        consumed = ProcessReceivedData(m_ReceiveBuffer.data(), m_nBytes);
    }
    if (consumed > 0) {
        std::memmove(m_ReceiveBuffer.data(), m_ReceiveBuffer.data() + consumed, m_nBytes - consumed);
        m_nBytes -= consumed;
    }
    // A full buffer without a frame end would leave no room to read into: the peer sends
    // something else than frames. Its bytes are dropped so that the next frame gets through.
    if (m_nBytes == kReceiveBufferSize) {
        COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING,
                 "receive buffer full without a complete frame: %u bytes dropped", static_cast<unsigned>(m_nBytes));
        m_nBytes = 0;
    }
}

[[gnu::hot]] bool CFalconBasicCommunication::PutReceivedData(const BYTE* data, DWORD count)
{
    if (m_bInProgress || count > kReceiveBufferSize - m_nBytes)
        return false;
    m_bInProgress = true;
    std::memcpy(m_ReceiveBuffer.data() + m_nBytes, data, count);
    NewDataReceived(count);
    return true;
}

[[gnu::hot]] void CFalconBasicCommunication::OnCommandRun(const CFrameRun& run)
{
    for (size_t i = 0; i < run.GetCount(); ++i) {
        BYTE* frame = run.GetFrame(i);
        OnCommand(frame[0], frame[1], frame[2], frame, run.GetFrameLength(i));
    }
}

[[gnu::hot]] void CFalconBasicCommunication::DeliverRun(CFrameRun& run)
{
    if (run.GetCount() == 1) {
        BYTE* frame = run.GetData();
        OnCommand(frame[0], frame[1], frame[2], frame, run.GetLength());
    } else if (run.GetCount() > 1) {
        OnCommandRun(run);
    }
    run.Clear();
}

[[gnu::hot]] DWORD CFalconBasicCommunication::ProcessReceivedData(BYTE* data, DWORD length)
{
    DWORD consumed = 0;
    bool startReported = false;
    // Frames that go the same way are held back until one does not join them; whatever else
    // happens (a report, another frame) comes after them, in the order of the buffer.
    CFrameRun run;
    // Bytes without the mark neither open nor end a frame: only marked ones are looked at.
    for (DWORD i = NextMark(data, 0, length); i + 1 < length;) {
        // A marked byte opens a frame when an unmarked one follows it.
        if (HasMark(data[i + 1])) {
            ++i;
            continue;
        }
        const DWORD start = i;
        if (start > 0 && !startReported && consumed == 0) {
            COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING, "Warning: Commannd starts at %u",
                     static_cast<unsigned>(start));
        }
        startReported = true;
        // It ends at the next marked byte that is the last one or followed by a marked one; any
        // marked byte passed on the way lies inside it.
        i = NextMark(data, start + 2, length);
        bool markInside = false;
        while (i + 1 < length && !HasMark(data[i + 1])) {
            markInside = true;
            i = NextMark(data, i + 2, length);
        }
        if (i >= length)
            break;  // unfinished: kept for the next read
        // Bytes start..i are one frame.
        consumed = i + 1;
        const DWORD frameLength = i + 1 - start;
        BYTE* frame = data + start;
        // The byte after the end is marked (or the read ends there): the next search starts on it.
        ++i;
        if (frameLength < kMinFrameLength) {
            DeliverRun(run);
            COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING, "CRC Error (not enough data)");
            if (m_pReceiver != nullptr)
                m_pReceiver->OnShortFrame();
            continue;
        }
        // A frame as its sender's encoder lays it out (every sender's) goes on as it came; any
        // other one that passes the check goes on as the encoder lays out its telegram.
        // The coder marks the first and the last byte alone: a mark inside is not its layout.
        const bool canonical = !markInside && Proxy::IsCanonicalMarkFreeFrame(frame, frameLength);
        if (canonical && frame[0] != kKeepAliveFirstByte) {
            if (run.CanJoin(frame)) {
                run.Join(frameLength);
            } else {
                DeliverRun(run);
                run.Start(frame, frameLength);
            }
            continue;
        }
        DeliverRun(run);
        DWORD relayedLength = frameLength;
        if (!canonical) {
            Proxy::CMessageBuffer buffer{frame, frameLength, frameLength};
            if (!Proxy::DecodeMessage(buffer)) {
                // The decode changed the bytes; they are consumed with the frame.
                COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING, "CRC Error");
                continue;
            }
            Proxy::EncodeMessage(buffer);
            relayedLength = buffer.m_nLength;
        }
        const BYTE firstByte = frame[0];
        const BYTE source = frame[1];
        OnCommand(firstByte, source, frame[2], frame, relayedLength);
        if (firstByte == kKeepAliveFirstByte)
            OnKeepAliveReceived(source);
    }
    DeliverRun(run);
    return consumed;
}
