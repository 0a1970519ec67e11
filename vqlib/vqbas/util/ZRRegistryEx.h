// CZRRegistryEx: the registry key chain with writing, reading and deleting values of its
// current key, and deleting a whole key tree below a path.
// Owned by its user and used on one thread at a time; it closes its chain when it dies.
#pragma once

#include "platform/core/Registry.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/util/ZRRegistry.h"

class CZRRegistryEx : public CZRRegistry {
public:
    CZRRegistryEx() = default;
    ~CZRRegistryEx() override;

    // Opens the path below the root (creating missing keys when the access allows it) and
    // deletes the sub-key below it with all its sub-keys and values; the opened keys are
    // closed again. True when both steps succeeded (a missing sub-key is false, the path above
    // it stays created).
    static bool DeleteKey(HKEY root, const char* path, const char* subKey, REGSAM access, const char* separator = "\\");

    // Writes a string value (REG_SZ) with the text and its terminating zero.
    bool WriteString(const char* name, const char* text);
    // Writes `size` bytes of the data as a value of type REG_SZ.
    bool WriteValue(const char* name, const void* data, unsigned size);
    // Reads the value into the buffer of `size` bytes; true when the registry reports success
    // (the stored type and length are not returned; `type` is not looked at).
    bool ReadValue(unsigned type, const char* name, void* buffer, unsigned size) const;
    bool DeleteValue(const char* name);
};
