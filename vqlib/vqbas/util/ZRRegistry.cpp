/*
 * Walks a path below a root key one level at a time and reads and writes the values of the deepest
 * key. Open collects each handle it gets in m_keyChain and sets m_currentKey only when the whole
 * path is open, so the value calls, which test IsOpen, do nothing before that. Close releases the
 * collected handles; a failed Open and the destructor use it too.
 */
#include "vqlib/vqbas/util/ZRRegistry.h"

#include "platform/core/Collections.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cstring>
#include <string>

CZRRegistry::~CZRRegistry()
{
    Close();
}

bool CZRRegistry::Open(HKEY root, const char* path, REGSAM access, const char* separator)
{
    if (IsOpen() || root == nullptr)
        return false;
    CStringList parts;
    SplitToList(CString(path), CString(separator != nullptr && *separator != '\0' ? separator : "\\"), parts);
    // A lookup that only reads must not leave empty keys behind.
    const bool mayCreate = (access & KEY_CREATE_SUB_KEY) != 0;
    HKEY key = root;
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
        const CString& part = parts.GetNext(pos);
        HKEY child = nullptr;
        const LONG result =
            mayCreate ? RegCreateKeyEx(key, part, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &child, nullptr)
                      : RegOpenKeyEx(key, part, 0, access, &child);
        if (result != ERROR_SUCCESS || child == nullptr) {
            Close();
            // The registry calls return their error rather than setting the last error, so it is
            // stored here for the caller. This comes after Close, whose own calls might change it.
            SetLastError(static_cast<DWORD>(result != ERROR_SUCCESS ? result : ERROR_INVALID_HANDLE));
            return false;
        }
        m_keyChain.push_back(child);
        key = child;
    }
    m_currentKey = key;
    return true;
}

void CZRRegistry::Close()
{
    for (auto it = m_keyChain.rbegin(); it != m_keyChain.rend(); ++it)
        RegCloseKey(*it);
    m_keyChain.clear();
    m_currentKey = nullptr;
}

bool CZRRegistry::ReadString(const char* valueName, CString& value) const
{
    if (!IsOpen())
        return false;
    DWORD size = 0;
    // This first query asks only for the size. A size of 0 skips the second query and succeeds
    // with an empty text.
    if (RegQueryValueEx(m_currentKey, valueName, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::string buffer(size, '\0');
    DWORD read = size;
    // A value that grew since the first query no longer fits and fails here, before the caller's
    // string is touched.
    if (size > 0 && RegQueryValueEx(m_currentKey, valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()),
                                    &read) != ERROR_SUCCESS)
        return false;
    buffer.resize(read);
    value = CString(buffer.c_str());  // ends at the first zero byte
    return true;
}

bool CZRRegistry::WriteValue(DWORD type, const char* valueName, const void* data, DWORD size)
{
    if (!IsOpen())
        return false;
    return RegSetValueEx(m_currentKey, valueName, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool CZRRegistry::WriteString(const char* valueName, const char* text)
{
    const char* value = text != nullptr ? text : "";
    // The size counts the terminating zero: "abc" is written as 4 bytes.
    return WriteValue(REG_SZ, valueName, value, static_cast<DWORD>(std::strlen(value) + 1));
}
