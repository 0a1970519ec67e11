// Export macro of the logging library (libjournal.so). Everything is compiled with hidden
// visibility; JOURNAL_API marks exactly the classes and functions that other deliverables call.
// On Linux the same default visibility serves the library and its users, so the macro needs no
// import/export switch.
#pragma once

#include "platform/core/Export.h"

#define JOURNAL_API KV_EXPORT
