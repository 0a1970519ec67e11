// CZRRegistry: opens a registry key given as a path below a root key by opening every level in
// turn, keeps the handles of the chain open until it is closed, and reads and writes values of
// the last key.
// Owned by its user and used on one thread at a time; it closes its chain when it dies.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Registry.h"
#include "platform/core/Types.h"

#include <vector>

class CZRRegistry {
public:
    CZRRegistry() = default;
    virtual ~CZRRegistry();
    CZRRegistry(const CZRRegistry&) = delete;
    CZRRegistry& operator=(const CZRRegistry&) = delete;

    // Opens the path (split at the separator; parts trimmed, empty parts dropped) below the
    // root. With a right to create keys (KEY_CREATE_SUB_KEY) missing levels are created; with
    // read rights only, a missing level fails the call and nothing is created. A path without
    // parts makes the root itself the current key. False at once when already open; on any
    // failing level the whole chain is closed. The root key is never closed by the chain.
    bool Open(HKEY root, const char* path, REGSAM access, const char* separator = "\\");
    void Close();
    bool IsOpen() const { return m_currentKey != nullptr; }

    // Reads a value of the current key as text (ends at its first zero byte; a value of another
    // type is read as its raw bytes). False and the output unchanged when it is missing.
    bool ReadString(const char* valueName, CString& value) const;
    // Writes a value of the registry type (REG_SZ, REG_DWORD, ...) of `size` bytes to the
    // current key; true when the system reports success (false while closed or for a key opened
    // for reading only).
    bool WriteValue(DWORD type, const char* valueName, const void* data, DWORD size);
    // REG_SZ of the text with its terminating zero.
    bool WriteString(const char* valueName, const char* text);

protected:
    HKEY GetCurrentKey() const { return m_currentKey; }

private:
    HKEY m_currentKey = nullptr;   // last key of the chain (or the root); NULL while closed
    std::vector<HKEY> m_keyChain;  // every key opened by Open, root side first
};
