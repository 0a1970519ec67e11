/*
 * Gives bounds-checked reads of one delivered block, with offsets counted from its two index
 * bytes, and hands the slot back through FreeBuffer when the object ends.
 */
#include "vqdlm/pageframe/DeliveredTelegram.h"

#include "vqdll/devlink/Devlink.h"

namespace PageFrame {

namespace {

constexpr int kIndexBytes = 2;  // the slot index, low byte first

}  // namespace

CDeliveredTelegram::CDeliveredTelegram(WPARAM wParam, LPARAM lParam)
    : m_block(reinterpret_cast<const BYTE*>(wParam)),
      m_length(m_block != nullptr && lParam > 0 ? static_cast<int>(lParam) : 0)
{
}

CDeliveredTelegram::~CDeliveredTelegram()
{
    // The slot index comes from the block itself: bytes 0x02, 0x01 free slot 258.
    if (m_block != nullptr && m_length >= kIndexBytes)
        ::FreeBuffer(static_cast<UINT>(m_block[1]) * 256u + m_block[0]);
}

BYTE CDeliveredTelegram::Byte(int offset) const
{
    return offset >= 0 && offset < m_length ? m_block[offset] : 0;
}

const BYTE* CDeliveredTelegram::Bytes(int offset, int count) const
{
    if (offset < 0 || count < 0 || offset + count > m_length)
        return nullptr;
    return m_block + offset;
}

}  // namespace PageFrame
