/*
 * Serves file reads and writes from a byte string and one position that Read, Write and Seek share
 * and move. Seek may leave the position past the end, so Read and Write each deal with that case
 * before they subtract it from the size.
 */
#include "platform/core/MemFile.h"

#include <algorithm>
#include <cstring>

CMemFile::CMemFile() = default;

CMemFile::CMemFile(const void* data, UINT size) : m_data(static_cast<const char*>(data), size) {}

CMemFile::~CMemFile() = default;

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* error)
{
    // A memory file has no name to open (as in the class library, where this is not supported).
    if (error != nullptr)
        error->m_cause = CFileException::genericException;
    return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // At or past the end nothing is read; this test also keeps the unsigned subtraction below from
    // wrapping.
    if (m_position >= m_data.size())
        return 0;
    const std::size_t n = std::min<std::size_t>(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (m_position > m_data.size())
        m_data.resize(m_position, '\0');
    const auto* bytes = static_cast<const char*>(buffer);
    // With 10 bytes, position 8 and count 5, 2 bytes are overwritten and 3 appended, leaving size
    // and position at 13.
    const std::size_t overlap = std::min<std::size_t>(count, m_data.size() - m_position);
    m_data.replace(m_position, overlap, bytes, overlap);
    m_data.append(bytes + overlap, count - overlap);
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    if (from == current)
        base = static_cast<LONGLONG>(m_position);
    else if (from == end)
        base = static_cast<LONGLONG>(m_data.size());
    const LONGLONG target = base + offset;
    if (target < 0)
        throw new CFileException(CFileException::badSeek);
    m_position = static_cast<std::size_t>(target);
    return static_cast<ULONGLONG>(m_position);
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_position;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_data.size();
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    m_data.resize(static_cast<std::size_t>(newLength), '\0');
    // Shrinking pulls the position back to the new end; growing leaves it.
    m_position = std::min(m_position, m_data.size());
}
