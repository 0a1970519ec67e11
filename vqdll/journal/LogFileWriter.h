// CLogFileWriter: the open log file of the log control. Lines are collected in memory and handed
// to the operating system when the control flushes (every few lines, at least once a second
// while the settings watcher runs, and when the file is reset or closed), so a program that
// crashes loses at most the lines since the last flush, and a busy program does not make one
// system call per line. Closing also writes the data through to the disk.
//
// Owned by the log control and used under its lock only; it takes no lock itself. Failures of
// the file system are absorbed (the lines are dropped) and reported through the results.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/File.h"
#include "platform/core/Types.h"

#include <string>
#include <string_view>

class CLogFileWriter {
public:
    // Bytes collected before they are handed on even without a flush.
    static constexpr size_t kBufferBytes = 64 * 1024;

    CLogFileWriter() = default;
    ~CLogFileWriter();
    CLogFileWriter(const CLogFileWriter&) = delete;
    CLogFileWriter& operator=(const CLogFileWriter&) = delete;

    // Creates the file for reading and writing, shared with others: an existing one is emptied,
    // or with keepContent continued at its end. False, with the reason in ErrorText(), when it
    // cannot be created.
    bool Create(const char* path, bool keepContent = false);
    // The name under which the file of `path` is kept for one more run: ".1" before the extension
    // of the file's name ("log/log_Falcon.htm" -> "log/log_Falcon.1.htm"), or behind a name without one.
    static CString PreviousFileName(const char* path);
    // Moves a file at `path` that is not empty to PreviousFileName(path), replacing the one there,
    // so that a new file at `path` leaves the last one readable. False when a file was there and
    // could not be moved.
    static bool KeepAsPrevious(const char* path);
    bool IsOpen() const { return m_open; }
    CString GetFilePath() const { return m_path; }
    // The file's length including what is not handed on yet, in bytes.
    ULONGLONG Length() const { return m_written + m_pending.size(); }

    // Collects bytes, and an ending behind them as part of the same piece; false when handing
    // on a full buffer failed (the bytes are dropped).
    bool Append(std::string_view bytes, std::string_view ending = {});
    // Hands the collected bytes to the operating system; false on a write error.
    bool Flush();
    // Empties the file; what was collected is dropped.
    bool Reset();
    // Flushes, writes the data through to the disk and closes; harmless when closed.
    bool Close();
    bool HasPending() const { return !m_pending.empty(); }

    const CString& ErrorText() const { return m_errorText; }

private:
    bool Fail(CFileException* error);

    CFile m_file;
    CString m_path;
    std::string m_pending;    // bytes not handed on yet
    ULONGLONG m_written = 0;  // bytes in the file (handed on) since it was opened or emptied
    bool m_open = false;
    CString m_errorText;
};
