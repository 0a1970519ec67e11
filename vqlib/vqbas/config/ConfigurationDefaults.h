// Bringing the configuration store (cockpit.xdb) up to the defaults of a new installation, for
// whichever program touches it first: the control-center program at its start, the demo tool.
// A file the store refuses (no text, damaged XML, too large) is renamed aside, so that a good
// file can take its name; a store without a file, or one that lacks default sections or entries
// (the page lists of the module types, the proxy links, the access levels), gets them; what the
// file holds is never overwritten.
//
// Nothing here logs: the caller reports the result. Callable from any thread; saving goes
// through CVQXMLConfig (locked, merged with other writers, atomic). Nothing is owned.
#pragma once

#include "platform/core/CString.h"

#include <string>

// What the store found in a file it refused, and where the file was kept.
struct CRefusedConfiguration {
    bool refused = false;
    CString reason;      // the store's reason
    std::string keptAs;  // the renamed file; empty when it could not be renamed (it is left as it was)
};

// When the store refuses the readable file at `path`, renames it with a time stamp
// (platform::KeepDamagedFile). With `alsoNonFile`, something other than a file standing in its
// place (a folder, a named pipe, a device) is refused and renamed too; it is looked at, never
// opened (a pipe would wait for a writer). A missing file, one that cannot be read now and one
// the store reads give refused == false.
CRefusedConfiguration KeepRefusedConfiguration(const char* path, bool alsoNonFile = false);

// Opens the store at `path` (a missing file: a new one), adds every default section and entry
// it lacks (CVQXMLConfig::SetDefaultContent) and saves when it added something. 1 when the
// store holds every default afterwards; 0 when it cannot be opened or saved (`errorText` says
// why, when given).
int AddMissingConfigurationDefaults(const char* path, CString* errorText = nullptr);

// Both in turn: a refused file is kept aside and the defaults take its place.
struct CConfigurationCompletion {
    CRefusedConfiguration refused;
    int complete = 0;   // AddMissingConfigurationDefaults' result
    CString errorText;  // why it is not complete
};
CConfigurationCompletion CompleteConfiguration(const char* path);
