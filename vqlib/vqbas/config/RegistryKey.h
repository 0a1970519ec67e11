// CRegistryKey: one registry key opened for reading values, closed when the object dies.
// Used by the feature flags. One object belongs to one thread at a time; it owns its key.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Registry.h"
#include "platform/core/Types.h"

class CRegistryKey {
public:
    CRegistryKey() = default;
    // Opens at once (see Open).
    CRegistryKey(HKEY root, const char* path, int view);
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Closes a key held before, opens root\path for querying values and remembers the path.
    // view: 0 the process's own registry view, 1 the 64-bit view, 2 the 32-bit view.
    bool Open(HKEY root, const char* path, int view);
    // True when a key was open.
    bool Close();
    bool IsOpen() const { return m_hKey != nullptr; }
    const CString& GetPath() const { return m_strPath; }

    // Each read leaves its output unchanged on failure.
    // A value of at most four bytes: flag = (content != 0).
    bool ReadBool(const char* name, bool& flag) const;
    bool ReadDWord(const char* name, DWORD& value) const;
    // A value of at most eight bytes.
    bool ReadQWord(const char* name, unsigned long long& value) const;
    // A value of at most 255 bytes, terminator included; the text ends at the first zero byte.
    bool ReadString(const char* name, CString& text) const;

private:
    // Reads at most `size` bytes of the value into `data`; the number read in `size`.
    bool ReadRaw(const char* name, BYTE* data, DWORD& size) const;

    HKEY m_hKey = nullptr;
    CString m_strPath;
};
