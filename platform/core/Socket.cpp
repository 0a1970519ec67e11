// Winsock-shaped socket calls over the system's sockets: each system call wrapped once, EINTR
// retried, errno mapped to WSA codes.
#include "platform/core/Socket.h"

#include "platform/core/LastError.h"
#include "platform/core/internal/KernelObjectPosix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

// A pure table with no side effects, so it also translates error numbers that did not come from
// errno, such as a pending SO_ERROR value. 0 stays 0, so "no error" survives translation, and an
// errno without a case becomes WSASYSCALLFAILURE.
int WsaErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    case EBADF:
        return WSAENOTSOCK;  // a handle that is no open descriptor is no socket either
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    // EWOULDBLOCK gets its own label only where its value differs from EAGAIN; two case labels of
    // the same value would not compile.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return WSAEWOULDBLOCK;
    // connect() handles EINPROGRESS before it gets here, because callers expect WSAEWOULDBLOCK
    // from it.
    case EINPROGRESS:
        return WSAEINPROGRESS;
    case EALREADY:
        return WSAEALREADY;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
        return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:  // writing to a connection the peer has reset
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETOOMANYREFS:
        return WSAETOOMANYREFS;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ELOOP:
        return WSAELOOP;
    case ENAMETOOLONG:
        return WSAENAMETOOLONG;
    case EHOSTDOWN:
        return WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    case ENOTEMPTY:
        return WSAENOTEMPTY;
    case EUSERS:
        return WSAEUSERS;
    case EDQUOT:
        return WSAEDQUOT;
    case ESTALE:
        return WSAESTALE;
    case EREMOTE:
        return WSAEREMOTE;
    default:
        return WSASYSCALLFAILURE;
    }
}

// Takes the return value of getaddrinfo, which has its own error numbers. For EAI_SYSTEM the real
// cause is in errno, so call this before anything else can overwrite errno.
int WsaErrorFromAddrInfo(int result)
{
    switch (result) {
    case 0:
        return 0;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return WSANO_DATA;
    case EAI_MEMORY:
        return WSAENOBUFS;
    case EAI_SYSTEM:
        return WsaErrorFromErrno(errno);
    default:
        return WSANO_RECOVERY;
    }
}

// Tries the cheapest reading of host first: empty or null means any local address, then a dotted
// literal, then a name lookup that may block. The port is in host byte order. On a failed lookup
// the address has already been cleared and holds the family and port.
bool ResolveIPv4(const char* host, unsigned port, sockaddr_in* address)
{
    if (!address) {
        WSASetLastError(WSAEFAULT);
        return false;
    }
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    if (!host || !*host) {
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    if (inet_pton(AF_INET, host, &address->sin_addr) == 1)
        return true;
    // Asking for AF_INET alone is what makes the cast to sockaddr_in below valid.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host, nullptr, &hints, &found);
    if (result != 0 || !found) {
        WSASetLastError(result != 0 ? WsaErrorFromAddrInfo(result) : WSAHOST_NOT_FOUND);
        return false;
    }
    // Only the first result is used, and it is copied out before the list that owns it is freed.
    address->sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace platform

using platform::kernel::RetryOnEintr;

namespace {

// Handles are descriptors; anything that does not fit an int is no socket.
bool ToFd(SOCKET s, int* fd)
{
    // On failure *fd stays unset, so callers must return before using it.
    if (s > static_cast<SOCKET>(INT32_MAX)) {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    *fd = static_cast<int>(s);
    return true;
}

// Call it straight after the failed system call, while errno still belongs to that call. The
// result lets int functions fail in one statement; those that return a SOCKET ignore it and return
// INVALID_SOCKET.
int FailWithErrno()
{
    WSASetLastError(platform::WsaErrorFromErrno(errno));
    return SOCKET_ERROR;
}

// A descriptor whose flags cannot be read counts as blocking. The fcntl call may change errno, so
// callers that still need the old value save it first.
bool IsNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

// The socket and buffer length of the data calls (send, recv, sendto, recvfrom): a negative
// length is refused.
bool ToFdAndLength(SOCKET s, int length, int* fd)
{
    // The handle is checked first, so a bad handle with a negative length reports WSAENOTSOCK, not
    // WSAEINVAL.
    if (!ToFd(s, fd))
        return false;
    if (length < 0) {
        WSASetLastError(WSAEINVAL);
        return false;
    }
    return true;
}

// The error of a failed receive (errno `err`): a blocking socket only "would block" when its
// receive time-out ran out.
int FailReceive(int fd, int flags, int err)
{
    // With a 500 ms SO_RCVTIMEO on a blocking socket, the system's EAGAIN after 500 ms becomes
    // WSAETIMEDOUT. The same errno under MSG_DONTWAIT or O_NONBLOCK stays WSAEWOULDBLOCK. The
    // errno arrives as an argument because IsNonBlocking may overwrite the global one.
    if ((err == EAGAIN || err == EWOULDBLOCK) && !(flags & MSG_DONTWAIT) && !IsNonBlocking(fd))
        WSASetLastError(WSAETIMEDOUT);
    else
        WSASetLastError(platform::WsaErrorFromErrno(err));
    return SOCKET_ERROR;
}

// The length argument of the address calls: negative lengths are refused as on Windows.
bool ToSockLen(int length, socklen_t* out)
{
    if (length < 0) {
        WSASetLastError(WSAEFAULT);
        return false;
    }
    *out = static_cast<socklen_t>(length);
    return true;
}

// Waits (retrying interruptions) until a connect that a signal interrupted has finished,
// and returns its result as an errno value.
int FinishInterruptedConnect(int fd)
{
    // A connecting socket turns writable when the attempt ends, whether it succeeded or failed, so
    // poll only tells when; SO_ERROR below tells which. The time-out of -1 waits without limit, as
    // a blocking connect would.
    pollfd entry{fd, POLLOUT, 0};
    const int ready = RetryOnEintr([&] { return poll(&entry, 1, -1); });
    if (ready < 0)
        return errno;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

// These two options are a DWORD of milliseconds to the caller but a timeval to the system, so
// setsockopt and getsockopt both convert them.
bool IsTimeoutOption(int level, int optionName)
{
    return level == SOL_SOCKET && (optionName == SO_RCVTIMEO || optionName == SO_SNDTIMEO);
}

}  // namespace

// There is nothing to initialise, so it succeeds for whatever version is requested and data may be
// null. The requested version is echoed back, with 2.2 as the highest.
int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested;
        data->wHighVersion = MAKEWORD(2, 2);
        std::strcpy(data->szDescription, "POSIX sockets");
        std::strcpy(data->szSystemStatus, "Running");
    }
    return 0;
}

// WSAStartup acquires nothing, so there is nothing to release and open sockets are not affected.
int WSACleanup()
{
    return 0;
}

// Socket errors share the slot of GetLastError, so a later SetLastError replaces them; read the
// code right after the failed call.
int WSAGetLastError()
{
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int error)
{
    SetLastError(static_cast<DWORD>(error));
}

// Protocol info and socket groups are refused instead of silently dropped, while flags have no
// effect. SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
SOCKET WSASocket(int af, int type, int protocol, void* protocolInfo, unsigned group, DWORD flags)
{
    (void)flags;
    if (protocolInfo || group) {
        WSASetLastError(WSAEINVAL);
        return INVALID_SOCKET;
    }
    const int fd = ::socket(af, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        FailWithErrno();
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

// An interrupted close counts as success. Closing again could hit a descriptor that another thread
// has just been given under the same number.
int closesocket(SOCKET s)
{
    int fd;
    if (!ToFd(s, &fd))
        return SOCKET_ERROR;
    // Never retried: Linux has released the descriptor even when close() is interrupted.
    if (::close(fd) != 0 && errno != EINTR)
        return FailWithErrno();
    return 0;
}

int ioctlsocket(SOCKET s, long command, u_long* arg)
{
    int fd;
    if (!ToFd(s, &fd))
        return SOCKET_ERROR;
    if (!arg) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (command == static_cast<long>(FIONBIO)) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0)
            return FailWithErrno();
        // Changes only O_NONBLOCK and keeps the other status flags; when the mode is already
        // right, the second fcntl is skipped.
        const int wanted = *arg ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        if (wanted != flags && fcntl(fd, F_SETFL, wanted) != 0)
            return FailWithErrno();
        return 0;
    }
    if (command == static_cast<long>(FIONREAD)) {
        // The system writes an int here, so it goes through a local one and is then widened to the
        // caller's u_long.
        int waiting = 0;
        if (::ioctl(fd, FIONREAD, &waiting) != 0)
            return FailWithErrno();
        *arg = static_cast<u_long>(waiting);
        return 0;
    }
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
}

int bind(SOCKET s, const SOCKADDR* name, int nameLength)
{
    int fd;
    socklen_t length;
    if (!ToFd(s, &fd) || !ToSockLen(nameLength, &length))
        return SOCKET_ERROR;
    // Here and in the other wrappers, the int descriptor is what selects the system's function
    // over the one being defined; passing s instead would make the wrapper call itself.
    if (::bind(fd, name, length) != 0)
        return FailWithErrno();
    return 0;
}

int listen(SOCKET s, int backlog)
{
    int fd;
    if (!ToFd(s, &fd))
        return SOCKET_ERROR;
    if (::listen(fd, backlog) != 0)
        return FailWithErrno();
    return 0;
}

SOCKET accept(SOCKET s, SOCKADDR* addr, int* addrLength)
{
    int fd;
    if (!ToFd(s, &fd))
        return INVALID_SOCKET;
    socklen_t length = 0;
    if (addr && addrLength && !ToSockLen(*addrLength, &length))
        return INVALID_SOCKET;
    // On Windows an accepted socket takes over the listener's non-blocking mode. Linux does not do
    // this, so the mode is read from the listener and passed on.
    const int flags = SOCK_CLOEXEC | (IsNonBlocking(fd) ? SOCK_NONBLOCK : 0);
    const int accepted =
        RetryOnEintr([&] { return ::accept4(fd, addrLength ? addr : nullptr, addrLength ? &length : nullptr, flags); });
    if (accepted < 0) {
        FailWithErrno();
        return INVALID_SOCKET;
    }
    // If the caller's buffer was too small, the address is cut short and this length is larger
    // than the one passed in.
    if (addr && addrLength)
        *addrLength = static_cast<int>(length);
    return static_cast<SOCKET>(accepted);
}

int connect(SOCKET s, const SOCKADDR* name, int nameLength)
{
    int fd;
    socklen_t length;
    if (!ToFd(s, &fd) || !ToSockLen(nameLength, &length))
        return SOCKET_ERROR;
    if (::connect(fd, name, length) == 0)
        return 0;
    // Saved at once, because the fcntl in IsNonBlocking may overwrite errno. An interrupted
    // attempt continues in the kernel: a blocking socket waits for its result, a non-blocking one
    // reports it as still under way.
    int err = errno;
    // A signal does not stop a connection under way: wait for its outcome.
    if (err == EINTR && !IsNonBlocking(fd))
        err = FinishInterruptedConnect(fd);
    else if (err == EINTR)
        err = EINPROGRESS;
    // Reached with 0 only when the interrupted connect has since succeeded.
    if (err == 0)
        return 0;
    // Windows reports a non-blocking connect under way as "would block".
    WSASetLastError(err == EINPROGRESS ? WSAEWOULDBLOCK : platform::WsaErrorFromErrno(err));
    return SOCKET_ERROR;
}

int send(SOCKET s, const char* buffer, int length, int flags)
{
    int fd;
    if (!ToFdAndLength(s, length, &fd))
        return SOCKET_ERROR;
    const ssize_t sent = RetryOnEintr([&] {
        // MSG_NOSIGNAL turns a write to a broken connection into EPIPE, reported as WSAECONNRESET,
        // where SIGPIPE would by default end the process. The cast to const void* is needed too:
        // with a char pointer, the call would be ambiguous between the system's send and this one.
        return ::send(fd, static_cast<const void*>(buffer), static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    });
    if (sent < 0)
        return FailWithErrno();
    // This may be less than length, so callers that need everything sent must loop. The cast
    // cannot overflow, since length is itself an int.
    return static_cast<int>(sent);
}

int recv(SOCKET s, char* buffer, int length, int flags)
{
    int fd;
    if (!ToFdAndLength(s, length, &fd))
        return SOCKET_ERROR;
    const ssize_t got =
        RetryOnEintr([&] { return ::recv(fd, static_cast<void*>(buffer), static_cast<size_t>(length), flags); });
    if (got < 0)
        return FailReceive(fd, flags, errno);
    // On a stream socket, 0 for a non-empty buffer means the peer has finished sending.
    return static_cast<int>(got);
}

int sendto(SOCKET s, const char* buffer, int length, int flags, const SOCKADDR* to, int toLength)
{
    int fd;
    socklen_t addressLength = 0;
    // Without a destination, toLength is ignored and the system gets a null address of length 0,
    // as suits a connected socket.
    if (!ToFd(s, &fd) || (to && !ToSockLen(toLength, &addressLength)))
        return SOCKET_ERROR;
    if (length < 0) {
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    const ssize_t sent = RetryOnEintr([&] {
        return ::sendto(fd, static_cast<const void*>(buffer), static_cast<size_t>(length), flags | MSG_NOSIGNAL, to,
                        to ? addressLength : 0);
    });
    if (sent < 0)
        return FailWithErrno();
    return static_cast<int>(sent);
}

int recvfrom(SOCKET s, char* buffer, int length, int flags, SOCKADDR* from, int* fromLength)
{
    int fd;
    if (!ToFdAndLength(s, length, &fd))
        return SOCKET_ERROR;
    socklen_t addressLength = 0;
    // The sender's address is reported only when both from and fromLength are given; otherwise
    // recvmsg is not asked for it.
    if (from && fromLength && !ToSockLen(*fromLength, &addressLength))
        return SOCKET_ERROR;
    iovec part{buffer, static_cast<size_t>(length)};
    msghdr header{};
    header.msg_name = (from && fromLength) ? from : nullptr;
    header.msg_namelen = (from && fromLength) ? addressLength : 0;
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // recvmsg is used because it returns msg_flags, which show whether the datagram was cut off.
    const ssize_t got = RetryOnEintr([&] { return ::recvmsg(fd, &header, flags); });
    if (got < 0)
        return FailReceive(fd, flags, errno);
    // Set before the truncation check, so the caller learns the sender even when the call fails. A
    // 1500-byte datagram read into 512 bytes leaves its first 512 in the buffer, but returns
    // SOCKET_ERROR with WSAEMSGSIZE.
    if (from && fromLength)
        *fromLength = static_cast<int>(header.msg_namelen);
    // Windows fails a datagram that did not fit (the buffer holds its first part).
    if (header.msg_flags & MSG_TRUNC) {
        WSASetLastError(WSAEMSGSIZE);
        return SOCKET_ERROR;
    }
    return static_cast<int>(got);
}

int setsockopt(SOCKET s, int level, int optionName, const char* optionValue, int optionLength)
{
    int fd;
    if (!ToFd(s, &fd))
        return SOCKET_ERROR;
    // A null value is accepted only with length 0.
    if (optionLength < 0 || (!optionValue && optionLength > 0)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (IsTimeoutOption(level, optionName)) {
        if (optionLength < static_cast<int>(sizeof(DWORD))) {
            WSASetLastError(WSAEFAULT);
            return SOCKET_ERROR;
        }
        // Copied bytewise because the caller's char buffer need not be aligned for a DWORD.
        DWORD ms;
        std::memcpy(&ms, optionValue, sizeof ms);
        // 2500 ms becomes 2 s and 500000 µs. 0 ms becomes a zero timeval, which means no time-out
        // on both systems.
        timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
        if (::setsockopt(fd, level, optionName, &timeout, sizeof timeout) != 0)
            return FailWithErrno();
        return 0;
    }
    if (::setsockopt(fd, level, optionName, static_cast<const void*>(optionValue),
                     static_cast<socklen_t>(optionLength)) != 0)
        return FailWithErrno();
    return 0;
}

int getsockopt(SOCKET s, int level, int optionName, char* optionValue, int* optionLength)
{
    int fd;
    if (!ToFd(s, &fd))
        return SOCKET_ERROR;
    if (!optionValue || !optionLength || *optionLength < 0) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (IsTimeoutOption(level, optionName) || (level == SOL_SOCKET && optionName == SO_ERROR)) {
        if (*optionLength < static_cast<int>(sizeof(DWORD))) {
            WSASetLastError(WSAEFAULT);
            return SOCKET_ERROR;
        }
        DWORD value;
        // Reading SO_ERROR also clears it in the kernel. The value is an errno, so it is
        // translated: ECONNREFUSED is stored as WSAECONNREFUSED, and 0 stays 0.
        if (optionName == SO_ERROR) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, level, optionName, &error, &length) != 0)
                return FailWithErrno();
            value = static_cast<DWORD>(platform::WsaErrorFromErrno(error));
        } else {
            timeval timeout{};
            socklen_t length = sizeof timeout;
            if (::getsockopt(fd, level, optionName, &timeout, &length) != 0)
                return FailWithErrno();
            // The reverse of the conversion in setsockopt: 2 s and 500000 µs give 2500. Fractions
            // of a millisecond are dropped.
            value = static_cast<DWORD>(timeout.tv_sec * 1000 + timeout.tv_usec / 1000);
        }
        std::memcpy(optionValue, &value, sizeof value);
        *optionLength = sizeof value;
        return 0;
    }
    // Other options pass through unconverted, so their values have the system's own layout and
    // size.
    socklen_t length = static_cast<socklen_t>(*optionLength);
    if (::getsockopt(fd, level, optionName, static_cast<void*>(optionValue), &length) != 0)
        return FailWithErrno();
    *optionLength = static_cast<int>(length);
    return 0;
}

namespace {

// getsockname and getpeername share their checks and their size conversion.
int QueryAddress(int (*query)(int, sockaddr*, socklen_t*), SOCKET s, SOCKADDR* name, int* nameLength)
{
    int fd;
    socklen_t length;
    if (!ToFd(s, &fd))
        return SOCKET_ERROR;
    // ToSockLen sets the same WSAEFAULT, so all three bad arguments report alike.
    if (!name || !nameLength || !ToSockLen(*nameLength, &length)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (query(fd, name, &length) != 0)
        return FailWithErrno();
    *nameLength = static_cast<int>(length);
    return 0;
}

}  // namespace

int getsockname(SOCKET s, SOCKADDR* name, int* nameLength)
{
    // Two functions have this name; the parameter type of query picks the system's.
    return QueryAddress(&::getsockname, s, name, nameLength);
}

int getpeername(SOCKET s, SOCKADDR* name, int* nameLength)
{
    return QueryAddress(&::getpeername, s, name, nameLength);
}

int shutdown(SOCKET s, int how)
{
    int fd;
    if (!ToFd(s, &fd))
        return SOCKET_ERROR;
    // how passes unchanged, as Winsock's 0, 1 and 2 (receive, send, both) match the POSIX values.
    // The descriptor stays open until closesocket.
    if (::shutdown(fd, how) != 0)
        return FailWithErrno();
    return 0;
}
