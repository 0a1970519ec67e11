// The program's default files: files of the configuration directory that it writes from its
// own resources when they are missing (today the configuration file cockpit.xdb, resource 201 of
// type "CONFIG"). UI thread, at the main dialog's construction; the functions own nothing.
#pragma once

#include "platform/core/Types.h"

#include <string>
#include <vector>

struct ResourceFileEntry {
    WORD id;
    std::string type;
    std::string fileName;  // relative to the configuration directory
};

inline constexpr WORD IDR_DEFAULT_CONFIG = 201;

// Registers the program's resources (once per process).
void RegisterCockpitResources();
// The bytes of resource 201: the default configuration file.
const std::string& DefaultConfigurationText();

// Writes the list of the main dialog's default files where missing.
void WriteDefaultFiles();
void WriteMissingResourceFiles(const std::vector<ResourceFileEntry>& entries);
// Writes the resource's bytes to the file, whether or not it exists; an unknown resource gives
// an empty file. False when the file cannot be created.
bool WriteResourceToFile(const char* type, WORD id, const char* path);
