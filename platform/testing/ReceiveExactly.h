// Reads exactly `size` bytes from a stream socket, for test peers and benchmark clients that
// speak a framed protocol: false when the peer closed the stream or the socket failed first.
#pragma once

#include <cerrno>
#include <cstddef>

#include <sys/socket.h>
#include <sys/types.h>

namespace kvtest {

inline bool ReceiveExactly(int fd, char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace kvtest
