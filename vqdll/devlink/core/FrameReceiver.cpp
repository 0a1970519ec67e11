#include "vqdll/devlink/core/FrameReceiver.h"

#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Devlink {

CFrameReceiver::CFrameReceiver(int channel) : m_channel(channel) {}

CFrameReceiver::~CFrameReceiver()
{
    DropFrame();
    FlushUncounted();
}

void CFrameReceiver::SetPool(CReceivePool* pool)
{
    DropFrame();
    FlushUncounted();
    m_state = State::kWaitForSof;
    m_stored = 0;
    m_pool = pool;
}

void CFrameReceiver::DropFrame()
{
    if (m_slot >= 0 && m_pool)
        m_pool->ReleaseChannelReference(m_slot);
    m_slot = -1;
}

void CFrameReceiver::FlushUncounted()
{
    if (m_uncounted != 0 && m_pool)
        m_pool->CountDelivered(m_uncounted);
    m_uncounted = 0;
}

void CFrameReceiver::Store(BYTE b)
{
    if (m_slot >= 0)
        m_pool->Slot(m_slot)[kSlotFrameOffset + m_stored] = b;
    ++m_stored;
}

// Inline: both run once per frame in ProcessData.
[[gnu::always_inline]] inline void CFrameReceiver::AcquireSlot()
{
    if (m_slot >= 0)
        return;
    m_slot = m_pool->TakeSlot(m_cursor);
    if (m_slot < 0 && !m_outOfSlots) {
        m_outOfSlots = true;
        LOG_MSG(g_pLogDevlink, LOGLEVEL_WARNING, "channel %d: No free buffer found!", m_channel);
    } else if (m_slot >= 0) {
        m_outOfSlots = false;
    }
}

void CFrameReceiver::OpenFrame(BYTE startByte)
{
    AcquireSlot();
    m_stored = 0;
    Store(startByte);
    m_state = State::kWaitForEof;
}

namespace {

// Index of the first byte at or after `from` with bit 7 set, or `end` when there is none
// before it. Eight bytes per step.
size_t NextMarked(const BYTE* bytes, size_t from, size_t end)
{
    constexpr uint64_t kMarks = 0x8080808080808080ull;
    while (end - from >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + from, sizeof word);
        if (const uint64_t marks = word & kMarks) {
            if constexpr (std::endian::native == std::endian::little)
                return from + static_cast<size_t>(std::countr_zero(marks)) / 8;
            else
                return from + static_cast<size_t>(std::countl_zero(marks)) / 8;
        }
        from += 8;
    }
    while (from < end && (bytes[from] & 0x80) == 0)
        ++from;
    return from;
}

}  // namespace

[[gnu::always_inline]] inline bool CFrameReceiver::FinishFrame(const BYTE* received)
{
    const size_t frameLength = m_stored;
    m_stored = 0;
    if (m_slot < 0) {
        m_pool->CountFrameWithoutSlot();
        return true;
    }
    int slot = m_slot;
    m_slot = -1;
    DecodedFrame decoded;
    if (received && !m_pool->HasRawReceivers()) {
        decoded = DecodeFrame(std::span<const BYTE>(received, frameLength), m_pool->Slot(slot) + kSlotFrameOffset);
    } else {
        // Raw receivers read the frame as it arrived in its slot.
        if (received)
            std::memcpy(m_pool->Slot(slot) + kSlotFrameOffset, received, frameLength);
        slot = m_pool->DeliverRaw(slot, frameLength, m_cursor);
        if (slot < 0) {
            // The raw receivers have it; no slot was left to decode it in.
            m_pool->CountFrameWithoutSlot();
            if (!m_outOfSlots) {
                m_outOfSlots = true;
                LOG_MSG(g_pLogDevlink, LOGLEVEL_WARNING, "channel %d: No free buffer found!", m_channel);
            }
            return true;
        }
        decoded = DecodeFrame(std::span<BYTE>(m_pool->Slot(slot) + kSlotFrameOffset, frameLength));
    }
    BYTE* slotBytes = m_pool->Slot(slot);
    if (!decoded.good) {
        m_pool->CountCrcError();
        if (LOG_IS_ON(g_pLogDevlink, LOGLEVEL_WARNING)) {
            // Index, flag and the telegram as far as it was unpacked.
            const size_t shown =
                kTelegramHeaderSize + (decoded.unpackedLength >= 0 ? static_cast<size_t>(decoded.unpackedLength)
                                                                   : frameLength - kTelegramHeaderSize);
            g_pLogDevlink->LogDump(LOGLEVEL_WARNING, slotBytes + kSlotIndexOffset, static_cast<DWORD>(3 + shown),
                                   "CRC error (channel %d): ", m_channel);
        }
        m_pool->ReleaseUnsharedChannelReference(slot);  // raw receivers have another slot, if any
        return false;
    }
    const size_t dataLength = decoded.telegramLength - kTelegramHeaderSize;
    if (slotBytes[kSlotFrameOffset] == 4 && m_onKeepAlive) {
        FlushUncounted();  // the handler sees the count of every telegram before this one
        m_onKeepAlive();
    }
    if (m_pool->DeliverTelegram(slot, dataLength, m_channel, &m_uncounted))
        m_pool->ReleaseChannelReference(slot);
    else
        m_pool->ReleaseUnsharedChannelReference(slot);
    return true;
}

bool CFrameReceiver::ProcessData(std::span<const BYTE> bytes)
{
    if (!m_pool)
        return true;
    bool allGood = true;
    const BYTE* data = bytes.data();
    const size_t size = bytes.size();
    for (size_t i = 0; i < size; ++i) {
        // Runs of unmarked bytes are skipped between frames and copied at once inside one, as
        // far as the frame may grow; the byte that ends the run takes the byte-wise steps.
        if (m_state == State::kWaitForSof) {
            i = NextMarked(data, i, size);
            if (i == size)
                break;
            // The whole frame lies in this chunk (its end within 1176 bytes, behind at least
            // three stored bytes): it is decoded from the chunk straight into its slot.
            const size_t limit = i + std::min(size - i, kMaxReceivedFrame);
            const size_t last = NextMarked(data, i + 1, limit);
            if (last < limit && last - i >= kTelegramHeaderSize) {
                AcquireSlot();
                m_stored = last - i + 1;
                if (!FinishFrame(data + i))
                    allGood = false;
                i = last;
                continue;
            }
        } else if (m_stored < kMaxReceivedFrame) {
            const size_t end = i + std::min(size - i, kMaxReceivedFrame - m_stored);
            const size_t marked = NextMarked(data, i, end);
            if (marked > i) {
                if (m_slot >= 0)
                    std::memcpy(m_pool->Slot(m_slot) + kSlotFrameOffset + m_stored, data + i, marked - i);
                m_stored += marked - i;
                i = marked;
                if (i == size)
                    break;
            }
        }
        const BYTE b = data[i];
        if (m_state == State::kWaitForEof && m_stored >= kMaxReceivedFrame) {
            LOG_MSG(g_pLogDevlink, LOGLEVEL_WARNING,
                    "Devlink.dll[%d]: CBasicIO: WARNING: state is set to WAIT_FOR_SOF (prevented buffer overflow)!",
                    m_channel);
            m_pool->CountOverlongFrame();
            DropFrame();
            m_state = State::kWaitForSof;
            m_stored = 0;
            continue;  // this byte goes with the frame
        }
        const bool marked = (b & 0x80) != 0;
        if (m_state == State::kWaitForSof) {
            if (marked)
                OpenFrame(b);
            continue;
        }
        if (!marked) {
            Store(b);
            continue;
        }
        if (m_stored < kTelegramHeaderSize) {
            OpenFrame(b);  // a start byte right behind another: the frame starts again
            continue;
        }
        Store(b);
        m_state = State::kWaitForSof;
        if (!FinishFrame())
            allGood = false;
    }
    FlushUncounted();
    return allGood;
}

}  // namespace Devlink
