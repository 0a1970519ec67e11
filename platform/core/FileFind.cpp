/*
 * Walks a directory search one entry ahead of the caller, so that each step can tell whether
 * another entry follows. FindFile puts the first match in m_next; FindNextFile moves it to m_found
 * and fetches its successor. The getters read m_found only, so they return empty values or FALSE
 * until the first FindNextFile.
 */
#include "platform/core/FileFind.h"

#include <string>

CFileFind::CFileFind() = default;

CFileFind::~CFileFind()
{
    Close();
}

// The entry structures keep their old contents; clearing the two flags is what makes them invalid.
void CFileFind::Close()
{
    if (m_search) {
        ::FindClose(m_search);
        m_search = nullptr;
    }
    m_hasFound = false;
    m_hasNext = false;
    m_root.Empty();
}

// An earlier search is closed first, so nothing of it remains if this one finds no match.
BOOL CFileFind::FindFile(LPCSTR pattern, DWORD)
{
    Close();
    const std::string text = pattern && *pattern ? pattern : "*.*";
    HANDLE search = ::FindFirstFile(text.c_str(), &m_next);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    m_search = search;
    m_hasNext = true;

    // The folder is made absolute now, so a later change of the working directory does not alter
    // the paths reported.
    const std::string folder = platform::fs::DirectoryOf(text);
    char full[4096];
    const DWORD length = GetFullPathName(folder.c_str(), sizeof full, full, nullptr);
    std::string root = length > 0 && length < sizeof full ? std::string(full, length) : folder;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    m_root = root;
    return TRUE;
}

// With matches a and b, the first call makes a current and returns TRUE, the second makes b
// current and returns FALSE. Further calls return FALSE and leave b current.
BOOL CFileFind::FindNextFile()
{
    if (!m_hasNext)
        return FALSE;
    m_found = m_next;
    m_hasFound = true;
    m_hasNext = m_search && ::FindNextFile(m_search, &m_next);
    return m_hasNext ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const
{
    return HasCurrent() ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    if (!HasCurrent())
        return CString();
    // The root "/" keeps its slash, so adding another would give "//name".
    std::string path = m_root.StdString();
    if (path.empty() || path.back() != '/')
        path += '/';
    return CString(path + m_found.cFileName);
}

CString CFileFind::GetFileTitle() const
{
    if (!HasCurrent())
        return CString();
    const std::string name = m_found.cFileName;
    const size_t dot = name.rfind('.');
    return CString(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

CString CFileFind::GetRoot() const
{
    return m_root;
}

ULONGLONG CFileFind::GetLength() const
{
    if (!HasCurrent())
        return 0;
    // Widening before the shift matters, as shifting a 32-bit value by 32 is undefined. High 1 and
    // low 5 give 4294967301.
    return (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const
{
    if (!HasCurrent() || !time)
        return FALSE;
    *time = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    if (!HasCurrent())
        return FALSE;
    time = CTime(m_found.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* time) const
{
    if (!HasCurrent() || !time)
        return FALSE;
    *time = m_found.ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const
{
    if (!HasCurrent())
        return FALSE;
    time = CTime(m_found.ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* time) const
{
    if (!HasCurrent() || !time)
        return FALSE;
    *time = m_found.ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const
{
    if (!HasCurrent())
        return FALSE;
    time = CTime(m_found.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::IsDots() const
{
    if (!HasCurrent() || !(m_found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    const std::string name = m_found.cFileName;
    return name == "." || name == "..";
}

// One shared bit is enough; a mask of several attributes does not require them all.
BOOL CFileFind::MatchesMask(DWORD mask) const
{
    return HasCurrent() && (m_found.dwFileAttributes & mask) != 0;
}
