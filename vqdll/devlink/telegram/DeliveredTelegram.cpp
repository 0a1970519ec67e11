/*
 * Ties a delivered message's slot to an object's lifetime: the constructor fixes pointer and
 * length, the readers check offsets against that length, and the destructor returns the slot.
 */
#include "vqdll/devlink/telegram/DeliveredTelegram.h"

#include "vqdll/devlink/Devlink.h"

namespace Devlink {

CDeliveredTelegram::CDeliveredTelegram(WPARAM wParam, LPARAM lParam)
    : m_block(reinterpret_cast<const BYTE*>(wParam)),
      m_length(m_block != nullptr && lParam > 0 ? static_cast<int>(lParam) : 0)
{
}

CDeliveredTelegram::~CDeliveredTelegram()
{
    // With length 0 or 1 nothing is freed.
    if (m_block != nullptr && m_length >= static_cast<int>(kMessageFreezeOffset))  // the whole slot index
        ::FreeBuffer(SlotIndexOf(reinterpret_cast<WPARAM>(m_block)));
}

BYTE CDeliveredTelegram::Byte(int offset) const
{
    return offset >= 0 && offset < m_length ? m_block[offset] : 0;
}

const BYTE* CDeliveredTelegram::Bytes(int offset, int count) const
{
    // With length 10, Bytes(6, 4) succeeds and Bytes(7, 4) gives null.
    if (offset < 0 || count < 0 || offset + count > m_length)
        return nullptr;
    return m_block + offset;
}

}  // namespace Devlink
