// Base::CByteFIFO, a first-in first-out byte buffer over one fixed block of memory with a read
// and a write position. It never wraps around: when the free space at the end is too short for
// new bytes, the unread bytes are first moved to the front of the block. The serial reader
// collects bursts in one, the serial writer keeps the queued bytes of Send in another.
//
// Threads: no lock of its own; the owner guards it. Ownership: the FIFO owns its block (16384
// bytes in the serial reader and writer), allocated by the constructor; nothing is allocated
// after that. Bytes handed out by Get point into the block and stay valid only until the next
// Put or Clear, which may move them.
#pragma once

#include "platform/core/Types.h"

#include <memory>

namespace Base {

// A run of bytes: where they are and how many (bytes).
struct CByteBlock {
    BYTE* m_pData = nullptr;
    DWORD m_nLength = 0;
};

class CByteFIFO {
public:
    // A block of nBufferSize bytes (none for 0), both positions 0.
    explicit CByteFIFO(DWORD nBufferSize);
    CByteFIFO(const CByteFIFO&) = delete;
    CByteFIFO& operator=(const CByteFIFO&) = delete;

    // Appends the bytes; false (and nothing changed) when they do not fit, counting the space
    // already consumed before the read position.
    bool Put(const CByteBlock& data);
    bool Put(const BYTE* pData, DWORD nLength);
    // Takes nLength unread bytes: `out` points at them inside the block. False (and nothing
    // changed) when fewer are unread. 0 bytes succeed and change nothing.
    bool Get(CByteBlock& out, DWORD nLength);
    // As Get, but the bytes stay unread.
    bool Peek(CByteBlock& out, DWORD nLength) const;
    // Number of unread bytes.
    DWORD GetUsedBytes() const;

    // Empties the FIFO (both positions 0).
    void Clear();
    // Frees the block: the FIFO then holds nothing and accepts nothing.
    void ReleaseBuffer();

    DWORD GetBufferSize() const { return m_nBufferSize; }
    DWORD GetReadPos() const { return m_ReadPos; }
    DWORD GetWritePos() const { return m_WritePos; }

private:
    bool CheckPositions() const;

    std::unique_ptr<BYTE[]> m_pBuffer;
    DWORD m_nBufferSize = 0;  // bytes
    DWORD m_ReadPos = 0;      // offset of the first unread byte
    DWORD m_WritePos = 0;     // offset after the last stored byte
};

}  // namespace Base
