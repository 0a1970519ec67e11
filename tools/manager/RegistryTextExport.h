// Writes one key tree of the platform registry to a file in the registry file's own text form
// ("REGEDIT4", one "[HKEY_...\path]" section per key with its values), the form the registry
// editor's export has, so an export can be read back or merged into another registry file.
// Free function; the manager's UI thread. The file is written with mode 0640.
#pragma once

// `key` is the full name with its root ("HKEY_LOCAL_MACHINE\Software\..."). A missing key gives
// a file with the header only. False when the root is unknown or the file cannot be written.
bool ExportRegistryKeyText(const char* key, const char* file);
