// The topic of the online help that a page's help context code stands for: the file name of the
// help page inside the help file of the module family ("A001.htm", "_B000.htm", "C014", ...),
// empty for a code without a topic. Pure data; any thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

CString HelpTopicOfContext(DWORD context);
