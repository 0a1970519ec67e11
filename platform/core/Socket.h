// Winsock-shaped socket calls over the system's sockets.
//
// The names the system's code uses for address families, socket types, options and address
// structures (AF_INET, SOCK_STREAM, SOL_SOCKET, SO_BROADCAST, IPPROTO_TCP, TCP_NODELAY,
// sockaddr_in, in_addr, INADDR_ANY, htons, inet_addr, inet_ntoa ...) are the same on both
// systems, so they come from the system's own headers, which this header includes: a second
// definition of those names would break every file that also includes the system's headers.
// This header adds what Windows names differently: the SOCKET handle type with INVALID_SOCKET
// and SOCKET_ERROR, closesocket, ioctlsocket, WSAStartup/WSACleanup, the WSA error codes read
// with WSAGetLastError, the FD_* notification bits and the calls that take a SOCKET.
//
// The calls that take a SOCKET (bind, listen, accept, connect, send, recv, sendto, recvfrom,
// setsockopt, getsockopt, getsockname, getpeername, shutdown) are overloads beside the system's
// calls of the same names: called with a SOCKET they behave as on Windows (errors as WSA codes
// through WSAGetLastError, interrupted calls retried, no SIGPIPE, SO_RCVTIMEO/SO_SNDTIMEO in
// milliseconds, SO_ERROR as a WSA code). socket() has the same arguments on both systems and so
// stays the system's own call; WSASocket is the Winsock-shaped way to make a socket
// (close-on-exec, WSA errors).
//
// Threads: every call may be made from any thread. The error code is the calling thread's last
// error (WSAGetLastError is GetLastError, as on Windows). The caller owns every SOCKET it gets
// and closes it with closesocket.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <climits>
#include <type_traits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

// --- Handles and structures ------------------------------------------------------------------

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))
#define SOCKET_ERROR (-1)

typedef struct sockaddr SOCKADDR;
typedef struct sockaddr* PSOCKADDR;
typedef struct sockaddr* LPSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
typedef struct sockaddr_in* PSOCKADDR_IN;
typedef struct sockaddr_in* LPSOCKADDR_IN;
typedef struct in_addr IN_ADDR;
typedef struct in_addr* PIN_ADDR;
typedef struct in_addr* LPIN_ADDR;

// What WSAStartup reports. Only the versions are filled in.
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

// shutdown() directions.
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

// Notification bits of the asynchronous socket (CAsyncSocket::AsyncSelect).
#define FD_READ 0x01L
#define FD_WRITE 0x02L
#define FD_OOB 0x04L
#define FD_ACCEPT 0x08L
#define FD_CONNECT 0x10L
#define FD_CLOSE 0x20L

// --- Error codes (WSAGetLastError) -------------------------------------------------------------

#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSAENOTEMPTY 10066
#define WSAEUSERS 10068
#define WSAEDQUOT 10069
#define WSAESTALE 10070
#define WSAEREMOTE 10071
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAEDISCON 10101
#define WSASYSCALLFAILURE 10107
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// --- Start-up and errors ---------------------------------------------------------------------

// Nothing to start on this system: fills *data (may be NULL) with the requested version and
// returns 0.
PLATFORM_API int WSAStartup(WORD versionRequested, LPWSADATA data);
// Returns 0.
PLATFORM_API int WSACleanup();
// The calling thread's last error (the same value as GetLastError).
PLATFORM_API int WSAGetLastError();
PLATFORM_API void WSASetLastError(int error);

// --- Sockets -----------------------------------------------------------------------------------

// A new socket (close-on-exec, blocking). protocolInfo and group must be NULL/0; flags are
// ignored. INVALID_SOCKET + WSA error on failure.
PLATFORM_API SOCKET WSASocket(int af, int type, int protocol, void* protocolInfo, unsigned group, DWORD flags);
// Closes the socket. 0, or SOCKET_ERROR + WSAENOTSOCK for a handle that is no socket.
PLATFORM_API int closesocket(SOCKET s);
// FIONBIO (*arg non-zero: non-blocking) and FIONREAD (*arg: bytes waiting; for a datagram
// socket the size of the next datagram). 0 or SOCKET_ERROR.
PLATFORM_API int ioctlsocket(SOCKET s, long command, u_long* arg);

PLATFORM_API int bind(SOCKET s, const SOCKADDR* name, int nameLength);
PLATFORM_API int listen(SOCKET s, int backlog);
// The new socket is close-on-exec and non-blocking when `s` is (as on Windows it takes over the
// listening socket's properties). addr/addrLength may be NULL.
PLATFORM_API SOCKET accept(SOCKET s, SOCKADDR* addr, int* addrLength);
// On a non-blocking socket a connection under way fails with WSAEWOULDBLOCK, as on Windows.
PLATFORM_API int connect(SOCKET s, const SOCKADDR* name, int nameLength);
// Never raises SIGPIPE: a send on a broken connection fails with WSAECONNRESET.
PLATFORM_API int send(SOCKET s, const char* buffer, int length, int flags);
// 0 at the end of the stream. A blocking socket whose SO_RCVTIMEO ran out fails with
// WSAETIMEDOUT; a non-blocking one without data with WSAEWOULDBLOCK.
PLATFORM_API int recv(SOCKET s, char* buffer, int length, int flags);
PLATFORM_API int sendto(SOCKET s, const char* buffer, int length, int flags, const SOCKADDR* to, int toLength);
// A datagram longer than `length` is cut and the call fails with WSAEMSGSIZE, as on Windows.
PLATFORM_API int recvfrom(SOCKET s, char* buffer, int length, int flags, SOCKADDR* from, int* fromLength);
// SO_RCVTIMEO and SO_SNDTIMEO take a DWORD of milliseconds (0 = no time-out); BOOL options an
// int. Everything else is passed on as it is.
PLATFORM_API int setsockopt(SOCKET s, int level, int optionName, const char* optionValue, int optionLength);
// SO_RCVTIMEO/SO_SNDTIMEO give a DWORD of milliseconds, SO_ERROR a WSA code (and clears it).
PLATFORM_API int getsockopt(SOCKET s, int level, int optionName, char* optionValue, int* optionLength);
PLATFORM_API int getsockname(SOCKET s, SOCKADDR* name, int* nameLength);
PLATFORM_API int getpeername(SOCKET s, SOCKADDR* name, int* nameLength);
// how: SD_RECEIVE, SD_SEND or SD_BOTH.
PLATFORM_API int shutdown(SOCKET s, int how);

// Lengths of another integer type than int (sizeof gives size_t): without these, a call like
// recv(s, buffer, sizeof buffer, 0) would match the system's call as well as the one above.
namespace platform::detail {
template <typename T>
concept OtherSocketLength = std::is_integral_v<T> && !std::is_same_v<T, int> && !std::is_same_v<T, bool>;
template <typename T>
constexpr int ClampSocketLength(T length)
{
    if constexpr (std::is_signed_v<T>)
        return length > INT_MAX ? INT_MAX : (length < INT_MIN ? INT_MIN : static_cast<int>(length));
    else
        return length > static_cast<std::make_unsigned_t<int>>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}
}  // namespace platform::detail

template <platform::detail::OtherSocketLength Length>
inline int send(SOCKET s, const char* buffer, Length length, int flags)
{
    return send(s, buffer, platform::detail::ClampSocketLength(length), flags);
}
template <platform::detail::OtherSocketLength Length>
inline int recv(SOCKET s, char* buffer, Length length, int flags)
{
    return recv(s, buffer, platform::detail::ClampSocketLength(length), flags);
}
template <platform::detail::OtherSocketLength Length>
inline int sendto(SOCKET s, const char* buffer, Length length, int flags, const SOCKADDR* to, int toLength)
{
    return sendto(s, buffer, platform::detail::ClampSocketLength(length), flags, to, toLength);
}
template <platform::detail::OtherSocketLength Length>
inline int recvfrom(SOCKET s, char* buffer, Length length, int flags, SOCKADDR* from, int* fromLength)
{
    return recvfrom(s, buffer, platform::detail::ClampSocketLength(length), flags, from, fromLength);
}

namespace platform {

// The WSA code closest to an errno value (WSASYSCALLFAILURE for values without one).
PLATFORM_API int WsaErrorFromErrno(int err);
// The WSA code of a getaddrinfo() result (EAI_*).
PLATFORM_API int WsaErrorFromAddrInfo(int result);

// Fills *address with the IPv4 address of `host` (dotted text or a host name, resolved with
// getaddrinfo) and `port` (host byte order). NULL or "" gives INADDR_ANY. False + WSA error
// (WSAHOST_NOT_FOUND, WSATRY_AGAIN, ...) when the name cannot be resolved. May block while a
// name server answers.
PLATFORM_API bool ResolveIPv4(const char* host, unsigned port, sockaddr_in* address);

}  // namespace platform
