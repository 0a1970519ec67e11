/*
 * Opens one registry key for querying and reads its values into buffers of fixed size. Open drops
 * the key held before, and each typed read goes through ReadRaw, which fails while no key is open.
 * A read fills a local first and hands it to the caller only after success.
 */
#include "vqlib/vqbas/config/RegistryKey.h"

#include <cstring>

CRegistryKey::CRegistryKey(HKEY root, const char* path, int view)
{
    Open(root, path, view);
}

CRegistryKey::~CRegistryKey()
{
    Close();
}

bool CRegistryKey::Open(HKEY root, const char* path, int view)
{
    // Closing first means that a failed open leaves neither the old key nor its path behind.
    Close();
    // The view selector sits in the second byte of the access mask (0x100 64-bit, 0x200 32-bit).
    const REGSAM access = KEY_QUERY_VALUE | (static_cast<REGSAM>(view & 0xFF) << 8);
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, access, &key) != ERROR_SUCCESS)
        return false;
    m_hKey = key;
    m_strPath = path;
    return true;
}

bool CRegistryKey::Close()
{
    if (m_hKey == nullptr)
        return false;
    RegCloseKey(m_hKey);
    m_hKey = nullptr;
    m_strPath.Empty();
    return true;
}

bool CRegistryKey::ReadRaw(const char* name, BYTE* data, DWORD& size) const
{
    if (m_hKey == nullptr)
        return false;
    DWORD type = 0;
    return RegQueryValueEx(m_hKey, name, nullptr, &type, data, &size) == ERROR_SUCCESS;
}

bool CRegistryKey::ReadBool(const char* name, bool& flag) const
{
    // Zeroed because the value may be shorter than four bytes: a single byte 01 fills the lowest
    // byte and reads as 1. A longer value makes the query fail.
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (!ReadRaw(name, reinterpret_cast<BYTE*>(&value), size))
        return false;
    flag = value != 0;
    return true;
}

bool CRegistryKey::ReadDWord(const char* name, DWORD& value) const
{
    DWORD read = 0;
    DWORD size = sizeof(read);
    if (!ReadRaw(name, reinterpret_cast<BYTE*>(&read), size))
        return false;
    value = read;
    return true;
}

bool CRegistryKey::ReadQWord(const char* name, unsigned long long& value) const
{
    unsigned long long read = 0;
    DWORD size = sizeof(read);
    if (!ReadRaw(name, reinterpret_cast<BYTE*>(&read), size))
        return false;
    value = read;
    return true;
}

bool CRegistryKey::ReadString(const char* name, CString& text) const
{
    char buffer[255] = {};
    DWORD size = sizeof(buffer);
    if (!ReadRaw(name, reinterpret_cast<BYTE*>(buffer), size))
        return false;
    // Stored text may lack its terminator; strnlen then stops at the number of bytes read.
    text = CString(buffer, static_cast<int>(strnlen(buffer, size)));
    return true;
}
