#include "proxy/lib/proxylib/SocketErrorText.h"

#include "platform/core/Socket.h"

#include <cstring>

namespace Proxy {

CString SocketErrorText(int error)
{
    // The socket layer maps each system error number to one code, a few numbers to the same
    // one; of those the highest is the socket's own (EACCES before EPERM, ENOBUFS before ENOMEM,
    // ECONNRESET before EPIPE).
    constexpr int kLastErrno = 255;
    for (int number = kLastErrno; error != WSASYSCALLFAILURE && number > 0; --number) {
        if (platform::WsaErrorFromErrno(number) == error)
            return CString(std::strerror(number));
    }
    CString text;
    text.Format("error %d", error);
    return text;
}

}  // namespace Proxy
