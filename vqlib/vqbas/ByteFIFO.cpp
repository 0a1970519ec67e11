// Byte FIFO over one fixed block, compacted instead of wrapped.
#include "vqlib/vqbas/ByteFIFO.h"

#include "vqlib/vqbas/BaseLog.h"

#include <cstring>

namespace Base {

CByteFIFO::CByteFIFO(DWORD nBufferSize)
    : m_pBuffer(nBufferSize ? std::make_unique<BYTE[]>(nBufferSize) : nullptr), m_nBufferSize(nBufferSize)
{
}

bool CByteFIFO::CheckPositions() const
{
    const bool readOk = BASE_CHECK(m_ReadPos <= m_WritePos, "ReadPos must be before WritePos");
    const bool writeOk = BASE_CHECK(m_WritePos <= m_nBufferSize, "WritePos exceeds buffer size");
    return readOk && writeOk;
}

bool CByteFIFO::Put(const CByteBlock& data)
{
    return Put(data.m_pData, data.m_nLength);
}

bool CByteFIFO::Put(const BYTE* pData, DWORD nLength)
{
    // Once this passes, ReadPos <= WritePos <= size, so the unsigned subtractions below cannot
    // wrap.
    if (!CheckPositions())
        return false;
    // Free space behind the write position plus what was consumed before the read position.
    const DWORD freeBytes = m_nBufferSize - m_WritePos + m_ReadPos;
    if (freeBytes < nLength || (nLength > 0 && !pData))
        return false;
    // Nothing is moved for an empty Put, and a null pointer with length 0 succeeds.
    if (nLength == 0)
        return true;
    // With size 16, ReadPos 8 and WritePos 12, 10 bytes pass the check above (12 free) but only 4
    // fit at the end. The 4 unread bytes move to the front and the new ones end at 14.
    if (m_nBufferSize - m_WritePos < nLength) {
        const DWORD unread = m_WritePos - m_ReadPos;
        // The two ranges may overlap, which memcpy would not allow.
        std::memmove(m_pBuffer.get(), m_pBuffer.get() + m_ReadPos, unread);
        m_ReadPos = 0;
        m_WritePos = unread;
    }
    std::memcpy(m_pBuffer.get() + m_WritePos, pData, nLength);
    m_WritePos += nLength;
    CheckPositions();
    return true;
}

bool CByteFIFO::Get(CByteBlock& out, DWORD nLength)
{
    if (!Peek(out, nLength))
        return false;
    m_ReadPos += nLength;
    CheckPositions();
    return true;
}

bool CByteFIFO::Peek(CByteBlock& out, DWORD nLength) const
{
    if (!CheckPositions())
        return false;
    if (m_WritePos - m_ReadPos < nLength)
        return false;
    // After ReleaseBuffer the size is 0, so only a request for 0 bytes gets here, with a null
    // pointer.
    out.m_pData = m_pBuffer ? m_pBuffer.get() + m_ReadPos : nullptr;
    out.m_nLength = nLength;
    return true;
}

DWORD CByteFIFO::GetUsedBytes() const
{
    CheckPositions();
    return m_WritePos - m_ReadPos;
}

void CByteFIFO::Clear()
{
    m_ReadPos = 0;
    m_WritePos = 0;
}

void CByteFIFO::ReleaseBuffer()
{
    m_pBuffer.reset();
    m_nBufferSize = 0;
    // The positions must follow the size down to 0, or CheckPositions would fail.
    Clear();
}

}  // namespace Base
