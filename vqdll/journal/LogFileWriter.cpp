/*
 * Collects log bytes in one string and hands them to the file in large writes. Append flushes when
 * the next piece would overfill the buffer, and Close flushes before it closes. File exceptions
 * end in Fail, which keeps their text and turns them into a false result. The length is the bytes
 * written plus those still pending.
 */
#include "vqdll/journal/LogFileWriter.h"

#include "platform/core/FileSystem.h"

#include <algorithm>
#include <climits>

CLogFileWriter::~CLogFileWriter()
{
    Close();
}

bool CLogFileWriter::Create(const char* path, bool keepContent)
{
    Close();
    m_errorText.Empty();
    CFileException error;
    const UINT keep = keepContent ? UINT(CFile::modeNoTruncate) : 0u;
    if (!m_file.Open(path, CFile::modeCreate | keep | CFile::modeReadWrite | CFile::shareDenyNone, &error)) {
        char text[256] = {};
        error.GetErrorMessage(text, sizeof text);
        m_errorText = text;
        return false;
    }
    m_written = 0;
    // A continued file starts with its present size, so Length covers the old content too.
    if (keepContent) {
        try {
            m_written = m_file.SeekToEnd();
        } catch (CFileException* failure) {
            m_file.Abort();
            return Fail(failure);
        }
    }
    m_path = path;
    m_pending.clear();
    m_pending.reserve(kBufferBytes);
    m_open = true;
    return true;
}

CString CLogFileWriter::PreviousFileName(const char* path)
{
    const CString full(path);
    // Separators count because a folder may hold the last dot: "log.v2/run" has its name at 7 and
    // the dot at 3, giving "log.v2/run.1".
    const int nameStart = std::max(full.ReverseFind('/'), full.ReverseFind('\\')) + 1;
    const int dot = full.ReverseFind('.');
    // A dot that starts the name ("log/.htm") opens no extension.
    if (dot <= nameStart)
        return full + ".1";
    return full.Left(dot) + ".1" + full.Mid(dot);
}

bool CLogFileWriter::KeepAsPrevious(const char* path)
{
    CFileStatus status;
    // A missing or empty file is success, and the older kept file is not replaced.
    if (!CFile::GetStatus(path, status) || status.m_size == 0)
        return true;
    return ::MoveFileEx(path, PreviousFileName(path), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool CLogFileWriter::Fail(CFileException* error)
{
    char text[256] = {};
    error->GetErrorMessage(text, sizeof text);
    m_errorText = text;
    error->Delete();
    return false;
}

bool CLogFileWriter::Append(std::string_view bytes, std::string_view ending)
{
    if (!m_open)
        return false;
    // With 65000 bytes pending, a piece of 600 exceeds 65536 and flushes first; a piece is never
    // split between two flushes.
    if (m_pending.size() + bytes.size() + ending.size() > kBufferBytes && !Flush()) {
        m_pending.clear();
        return false;
    }
    m_pending.append(bytes);
    m_pending.append(ending);
    return true;
}

bool CLogFileWriter::Flush()
{
    if (!m_open || m_pending.empty())
        return m_open;
    // Taken out before writing, so a failed write is not repeated by the next flush.
    const std::string pending = std::move(m_pending);
    m_pending.clear();
    try {
        size_t done = 0;
        while (done < pending.size()) {
            // Write takes a UINT count, so larger buffers go in pieces.
            const size_t piece = std::min<size_t>(pending.size() - done, UINT_MAX / 2);
            m_file.Write(pending.data() + done, static_cast<UINT>(piece));
            done += piece;
        }
        m_written += pending.size();
    } catch (CFileException* error) {
        return Fail(error);
    }
    // The move gave the buffer away; reserve restores it.
    if (m_pending.capacity() < kBufferBytes)
        m_pending.reserve(kBufferBytes);
    return true;
}

bool CLogFileWriter::Reset()
{
    if (!m_open)
        return false;
    m_pending.clear();
    try {
        m_file.SetLength(0);
        m_file.SeekToBegin();
        m_written = 0;
    } catch (CFileException* error) {
        return Fail(error);
    }
    return true;
}

bool CLogFileWriter::Close()
{
    if (!m_open)
        return true;
    bool ok = Flush();
    // Runs even after a failed flush, so the handle is released either way.
    try {
        m_file.Flush();
        m_file.Close();
    } catch (CFileException* error) {
        ok = Fail(error);
        m_file.Abort();
    }
    m_open = false;
    m_pending.clear();
    m_pending.shrink_to_fit();
    return ok;
}
