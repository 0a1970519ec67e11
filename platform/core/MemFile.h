// CMemFile: a CFile whose content is a byte buffer in memory, so that an archive can be built
// or read without a file (for example to hand the bytes to AtomicWriteFile). Used on one thread
// at a time; owns its buffer.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/File.h"

#include <string>
#include <string_view>

class PLATFORM_API CMemFile : public CFile {
public:
    // An empty file that grows as it is written.
    CMemFile();
    // A file that starts with a copy of the bytes, positioned at the start.
    CMemFile(const void* data, UINT size);
    ~CMemFile() override;

    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    // A position before the start throws CFileException badSeek; one past the end is allowed
    // (a later write fills the gap with zeros).
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    // The whole content, valid until the next change.
    std::string_view GetData() const { return m_data; }

private:
    std::string m_data;
    std::size_t m_position = 0;  // bytes from the start
};
