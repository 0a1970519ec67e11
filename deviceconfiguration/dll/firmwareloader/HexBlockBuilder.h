// The block builder of the hex-file transfer: turns the characters of an Intel HEX file into the
// bytes the module's shell takes, one send block at a time. ':' becomes the byte 0x3A, CR and LF
// are skipped, every other character must be an upper-case hexadecimal digit followed by a
// second one, and the pair becomes one byte (high nibble first).
//
// The characters come from a CHexCharSource: the open hex file (CHexFileSource, read in chunks)
// or bytes in memory (CHexMemorySource, for tests and the fuzz target).
// Used on the thread that owns the transfer; each source belongs to whoever made it.
#pragma once

#include "platform/core/File.h"
#include "platform/core/Types.h"

#include <memory>

namespace Flash {

class CHexCharSource {
public:
    virtual ~CHexCharSource() = default;
    // The next character (0 to 255), or -1 at the end; a read error counts as kHexReadError.
    virtual int NextChar() = 0;
};

inline constexpr int kHexEndOfFile = -1;
inline constexpr int kHexReadError = -2;

class CHexMemorySource : public CHexCharSource {
public:
    CHexMemorySource(const BYTE* data, size_t length) : m_pData(data), m_nLength(length) {}
    int NextChar() override { return m_nPosition < m_nLength ? m_pData[m_nPosition++] : kHexEndOfFile; }

private:
    const BYTE* m_pData;
    size_t m_nLength;        // bytes
    size_t m_nPosition = 0;  // bytes taken
};

// Reads an open file from its current position; owns the file and closes it when destroyed.
class CHexFileSource : public CHexCharSource {
public:
    explicit CHexFileSource(std::unique_ptr<CFile> file) : m_pFile(std::move(file)) {}
    int NextChar() override;

private:
    static constexpr UINT kChunk = 4096;  // bytes read at once
    std::unique_ptr<CFile> m_pFile;
    BYTE m_Chunk[kChunk] = {};
    UINT m_nChunkLength = 0;  // bytes in m_Chunk
    UINT m_nChunkPosition = 0;
    bool m_bFailed = false;  // a read failed: every further call reports it
};

enum class EHexBlock {
    Full,    // the block holds blockSize bytes; the file goes on (or ends right after)
    Last,    // the file has ended; the block holds what was left (possibly nothing)
    Failed,  // a character that is not allowed, the file ending inside a pair, or a read error
};

// Fills `block` from `source` until it holds `blockSize` bytes or the source ends; `length` is the
// number of bytes stored (also on failure).
EHexBlock BuildHexBlock(CHexCharSource& source, BYTE* block, DWORD blockSize, DWORD& length);

}  // namespace Flash
