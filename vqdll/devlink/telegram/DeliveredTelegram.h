// CDeliveredTelegram: one telegram that the device communication library delivered to a window
// of a page or of the control (WM_MODULESTATE and the other delivery messages): wParam points at
// the receive slot's index, lParam counts the valid bytes from there. Bytes are read by their
// offset in that block (3 frame type, 4 sender, 5 receiver, 6 on the data); an offset at or past
// lParam reads as 0, so no byte past the telegram is ever read. The destructor gives the slot
// back with FreeBuffer, exactly once, whatever the handler did with the telegram.
//
// Thread: the receiving window's thread, for the length of one message handler. Owns the slot
// reference that the delivery message carried.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

namespace Devlink {

class CDeliveredTelegram {
public:
    // Offsets in the delivered block.
    static constexpr int kFrameType = static_cast<int>(kMessageCommandOffset);  // 3
    static constexpr int kSender = static_cast<int>(kMessageSenderOffset);      // 4
    static constexpr int kReceiver = static_cast<int>(kMessageReceiverOffset);  // 5
    static constexpr int kData = static_cast<int>(kMessageDataOffset);          // 6

    CDeliveredTelegram(WPARAM wParam, LPARAM lParam);
    ~CDeliveredTelegram();
    CDeliveredTelegram(const CDeliveredTelegram&) = delete;
    CDeliveredTelegram& operator=(const CDeliveredTelegram&) = delete;

    // The number of valid bytes (lParam; 0 for a message without a slot).
    int Length() const { return m_length; }
    // The byte at `offset`; 0 at or past Length().
    BYTE Byte(int offset) const;
    BYTE FrameType() const { return Byte(kFrameType); }
    // The valid bytes from `offset` on, or null when `count` of them are not all valid.
    const BYTE* Bytes(int offset, int count) const;
    // The whole block (Length() bytes from the slot index on), for a reader that takes it whole;
    // null for a message without a slot.
    const BYTE* Block() const { return m_block; }

    // A record telegram: the sub-code (the first data byte; 0 when there is none) and the bytes
    // after it, null and 0 bytes when there are none.
    BYTE SubCode() const { return Byte(kData); }
    int PayloadLength() const { return m_length > kPayload ? m_length - kPayload : 0; }
    const BYTE* Payload() const { return PayloadLength() > 0 ? m_block + kPayload : nullptr; }

private:
    static constexpr int kPayload = kData + 1;  // after the sub-code

    const BYTE* m_block;  // null for a message without a slot
    int m_length;
};

}  // namespace Devlink
