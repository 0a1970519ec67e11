// The system's own words for a socket error code that the socket layer left (GetLastError):
// the error number behind the code, as strerror gives it ("Address already in use"). Any
// thread.
#pragma once

#include "platform/core/CString.h"

namespace Proxy {

// "error <code>" for a code that no single system error number maps to.
CString SocketErrorText(int error);

}  // namespace Proxy
