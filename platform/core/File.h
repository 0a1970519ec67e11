// CFile and CStdioFile: MFC-shaped files over Linux file descriptors, and CFileException.
// A file object is used by one thread at a time and owns its descriptor (close-on-exec);
// the destructor closes a file that is still open.
//
// Errors follow MFC's convention:
//  - Open reports failure by its return value (FALSE) and, when given one, fills the caller's
//    CFileException (m_cause, m_lOsError = last-error code, m_strFileName); it also sets the
//    last error.
//  - Read, Write, Seek, SetLength, Flush, Close and the constructor that opens throw a
//    CFileException* allocated with new. The catcher owns it and releases it with ->Delete():
//        try { file.Write(data, size); }
//        catch (CFileException* e) { report(e->m_cause); e->Delete(); }
//
// Sharing: every open file holds a shared advisory lock on its file and shareExclusive holds an
// exclusive one, so an exclusive open fails with sharingViolation while another CFile of any
// process has the file open (and the other way round). The lock only binds CFile users.
// shareCompat (0) behaves as shareDenyNone.
//
// Files are created with mode 0640. typeText and typeBinary are accepted and change nothing:
// bytes are read and written as they are; CStdioFile reads lines ending in "\n" or "\r\n".
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <vector>

#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif

// The common base of the layer's exceptions. Thrown as pointers allocated with new; Delete()
// frees an exception that was thrown that way and leaves one that lives on the stack alone.
class PLATFORM_API CException {
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    virtual ~CException();
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;

    void Delete();
    // A text for the user in buffer (at most maxError bytes with the NUL); FALSE when none.
    virtual BOOL GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext = nullptr) const;

    BOOL m_bAutoDelete;
};

class PLATFORM_API CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    // An exception object on the stack (for Open) does not delete itself.
    CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr);

    // The cause for a last-error code / an errno value.
    static int OsErrorToException(LONG osError);
    static int ErrnoToException(int errnoValue);
    // Throw a CFileException* allocated with new (see the header comment).
    [[noreturn]] static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);
    [[noreturn]] static void ThrowErrno(int errnoValue, LPCSTR fileName = nullptr);

    BOOL GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;  // last-error code (ERROR_*), -1 when none
    CString m_strFileName;
};

// Status of a file: times in whole seconds, m_attribute of CFile::Attribute bits.
struct CFileStatus {
    CTime m_ctime;         // status-change time (Linux keeps no creation time)
    CTime m_mtime;         // last write
    CTime m_atime;         // last access
    ULONGLONG m_size = 0;  // bytes
    BYTE m_attribute = 0;
    BYTE m_padding = 0;
    CHAR m_szFullName[MAX_PATH] = {};
};

class PLATFORM_API CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,  // always the case: descriptors are close-on-exec
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    static constexpr int hFileNull = -1;

    CFile();
    // Opens or throws a CFileException*.
    CFile(LPCSTR fileName, UINT openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);

    // Reads up to count bytes; fewer only at the end of the file (0 there).
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // New position in bytes from the start; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    // Writes the file's data through to the disk (fsync).
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors; harmless on a closed file.
    virtual void Abort();

    // Full path, name with extension, name without extension.
    virtual CString GetFilePath() const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCSTR newName);

    BOOL GetStatus(CFileStatus& status) const;
    static BOOL GetStatus(LPCSTR fileName, CFileStatus& status);
    // Throw a CFileException* on failure.
    static void Rename(LPCSTR oldName, LPCSTR newName);
    static void Remove(LPCSTR fileName);

    int m_hFile = hFileNull;  // the descriptor, hFileNull while closed
    BOOL m_bCloseOnDelete = TRUE;

protected:
    void CheckOpen() const;
    [[noreturn]] void ThrowLastErrno() const;

    CString m_strFileName;  // full path
    UINT m_nOpenFlags = 0;
};

// Text lines over CFile with a read buffer. ReadString(CString&) returns a line without its
// "\n" or "\r\n"; ReadString(LPSTR, n) keeps the break as "\n" (as MFC does). WriteString
// writes the text as given, without adding or converting line breaks.
class PLATFORM_API CStdioFile : public CFile {
public:
    CStdioFile() = default;
    // Opens or throws a CFileException*.
    CStdioFile(LPCSTR fileName, UINT openFlags);

    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;

    // FALSE at the end of the file when nothing was read.
    virtual BOOL ReadString(CString& line);
    // At most maxChars - 1 bytes and the NUL; NULL at the end of the file.
    virtual LPSTR ReadString(LPSTR buffer, UINT maxChars);
    virtual void WriteString(LPCSTR text);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG newLength) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    // Next byte without consuming it; -1 at the end of the file.
    int PeekByte();
    // Returns the descriptor's position to the first unread byte and empties the buffer.
    void DropBuffer();

    std::vector<char> m_buffer;  // bytes read ahead
    size_t m_next = 0;           // first unread byte in m_buffer
};
