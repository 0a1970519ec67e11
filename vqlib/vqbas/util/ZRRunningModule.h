// FindRunningModule: whether a module whose path contains a name is loaded in any running
// process, and the file description of its version resource.
// A free function without state; any thread.
#pragma once

#include "platform/core/CString.h"

// Searches the modules (program and shared libraries) of every process that may be examined
// for one whose full path contains the name, compared without regard to case (a folder's name
// matches too). For each match the description becomes the file description of the module's
// version resource when it has one; a later match overwrites an earlier one. False when no
// module matched; true with the description unchanged when the process list cannot be read.
bool FindRunningModule(const char* name, CString& description);
