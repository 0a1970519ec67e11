// CFileFind: MFC's directory search over FindFirstFile/FindNextFile (same wildcard rules:
// '*' and '?', case-sensitive names, "*.*" matches every name, "." and ".." reported).
// Used by one thread at a time; owns its search handle and closes it when it dies.
//
//     CFileFind finder;
//     BOOL more = finder.FindFile("/opt/korvel/cnf/*.ini");
//     while (more) {
//         more = finder.FindNextFile();   // FALSE for the last entry, which is still valid
//         if (!finder.IsDots()) use(finder.GetFilePath());
//     }
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

class PLATFORM_API CFileFind {
public:
    CFileFind();
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search (NULL: "*.*" in the current folder); TRUE when anything matched. The first
    // entry becomes current with the first FindNextFile.
    virtual BOOL FindFile(LPCSTR pattern = nullptr, DWORD unused = 0);
    // Makes the next entry current; returns FALSE when it is the last one (it stays valid).
    virtual BOOL FindNextFile();
    void Close();

    // About the current entry.
    CString GetFileName() const;
    // Folder of the search (absolute, without a trailing '/') + "/" + name.
    CString GetFilePath() const;
    // The name without its extension.
    CString GetFileTitle() const;
    // The absolute folder of the search, without a trailing '/' (except for "/").
    CString GetRoot() const;
    ULONGLONG GetLength() const;  // bytes
    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL GetLastAccessTime(FILETIME* time) const;
    BOOL GetLastAccessTime(CTime& time) const;
    BOOL GetCreationTime(FILETIME* time) const;
    BOOL GetCreationTime(CTime& time) const;

    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL MatchesMask(DWORD mask) const;

private:
    bool HasCurrent() const { return m_hasFound; }

    HANDLE m_search = nullptr;
    WIN32_FIND_DATA m_found{};  // the current entry (valid when m_hasFound)
    WIN32_FIND_DATA m_next{};   // the entry FindNextFile makes current (valid when m_hasNext)
    bool m_hasFound = false;
    bool m_hasNext = false;
    CString m_root;
};
