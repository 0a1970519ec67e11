// Values and key trees through the registry key chain.
#include "vqlib/vqbas/util/ZRRegistryEx.h"

#include <cstring>

CZRRegistryEx::~CZRRegistryEx() = default;

// Works on a local chain, so its destructor closes the opened keys on each way out. The access
// rights are requested for every level of the path, not just the last.
bool CZRRegistryEx::DeleteKey(HKEY root, const char* path, const char* subKey, REGSAM access, const char* separator)
{
    if (subKey == nullptr || *subKey == '\0')
        return false;  // an empty name would empty the key of the path itself
    CZRRegistryEx chain;
    if (!chain.Open(root, path, access, separator))
        return false;
    return RegDeleteTree(chain.GetCurrentKey(), subKey) == ERROR_SUCCESS;
}

bool CZRRegistryEx::WriteString(const char* name, const char* text)
{
    const char* value = text != nullptr ? text : "";
    return WriteValue(name, value, static_cast<unsigned>(std::strlen(value) + 1));
}

// Hides the base class's four-argument WriteValue: on a CZRRegistryEx object, another value type
// needs the qualified call CZRRegistry::WriteValue.
bool CZRRegistryEx::WriteValue(const char* name, const void* data, unsigned size)
{
    if (!IsOpen())
        return false;
    return RegSetValueEx(GetCurrentKey(), name, 0, REG_SZ, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool CZRRegistryEx::ReadValue(unsigned /*type*/, const char* name, void* buffer, unsigned size) const
{
    if (!IsOpen())
        return false;
    DWORD storedType = 0;
    // Passes in the room in the buffer. A longer value makes the query fail, and no terminating
    // zero is added to what was stored.
    DWORD length = size;
    return RegQueryValueEx(GetCurrentKey(), name, nullptr, &storedType, static_cast<BYTE*>(buffer), &length) ==
           ERROR_SUCCESS;
}

bool CZRRegistryEx::DeleteValue(const char* name)
{
    if (!IsOpen())
        return false;
    // A name that does not exist also gives false.
    return RegDeleteValue(GetCurrentKey(), name) == ERROR_SUCCESS;
}
