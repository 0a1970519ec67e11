// Reads a terminal's settings with TCGETS2 (custom baud rates included) for serial tests. Include
// it only in a source file that does not include <termios.h> (both define struct termios).
#pragma once

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace kvtest {

struct CTermiosView {
    bool ok = false;
    unsigned ospeed = 0;  // bits per second
    unsigned cflag = 0;
    unsigned iflag = 0;
    unsigned lflag = 0;
};

inline CTermiosView ReadTermios(int fd)
{
    termios2 t{};
    CTermiosView view;
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return view;
    view.ok = true;
    view.ospeed = t.c_ospeed;
    view.cflag = t.c_cflag;
    view.iflag = t.c_iflag;
    view.lflag = t.c_lflag;
    return view;
}

// Flag bits of the settings, named for assertions.
inline constexpr unsigned kCflagCrtscts = CRTSCTS;
inline constexpr unsigned kCflagCsize = CSIZE;
inline constexpr unsigned kCflagCs8 = CS8;
inline constexpr unsigned kCflagParenb = PARENB;
inline constexpr unsigned kCflagCstopb = CSTOPB;
inline constexpr unsigned kLflagIcanon = ICANON;

}  // namespace kvtest
