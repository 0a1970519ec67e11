// The proxy configuration files (*.prx): the link string alone, in the class library's archive
// text form (length prefix, then the 8-bit characters; the wide form is read as well). Free
// functions on the calling thread; the file is open only during the call.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace RelaySetup {

// Reads the one text of the file; FALSE (text untouched) when the file cannot be opened or is
// shorter than its length says.
BOOL ReadPrxFile(const char* path, CString& linkString);
// Creates or truncates the file and writes the text; FALSE when it cannot be opened or written.
BOOL WritePrxFile(const char* path, const CString& linkString);

}  // namespace RelaySetup
