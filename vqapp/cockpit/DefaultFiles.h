// The program's default files: files of the configuration directory that it writes from its
// own resources when they are missing (today the configuration file cockpit.xdb, resource 201 of
// type "CONFIG"), and the defaults that an existing cockpit.xdb lacks. UI thread, at the main
// dialog's construction; the functions own nothing.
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

// Writes the list of the main dialog's default files where missing. A cockpit.xdb that the
// configuration store refuses is first moved aside (KeepDamagedConfiguration), so the default
// takes its place; one that the store reads gets the default sections and entries it lacks
// (AddMissingConfigurationDefaults), what it holds stays. An Error is logged when they cannot
// be added.
void WriteDefaultFiles();
// When the configuration store refuses the readable file at `path` (no text, damaged XML, too
// large), renames it with a time stamp (KeepRefusedConfiguration) and logs an Error with the
// store's reason and the kept name; true when it was moved. Without this the program would run
// on built-in defaults that no save can write back, and every password check would fail.
bool KeepDamagedConfiguration(const char* path);
void WriteMissingResourceFiles(const std::vector<ResourceFileEntry>& entries);
// Writes the resource's bytes to the file, whether or not it exists; an unknown resource gives
// an empty file. False when the file cannot be created.
bool WriteResourceToFile(const char* type, WORD id, const char* path);
