// journal::FormatPlain: printf formatting of the plain conversions that log lines use, without
// the C library's general machinery (its floating-point path alone cost a third of a written
// line). The result is the C library's to the byte; a format with anything else is left to it.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace journal {

// Formats `format` with `args` into `buffer` (`size` bytes, terminated when size > 0), as
// vsnprintf does, for formats whose conversions are all plain: %d %i %u %x %X (with l or ll),
// %c, %s and %f with an optional precision (%.3f), and %%; no flags, widths or other
// precisions. Returns the length of the whole text (the buffer may have been too small, as
// with vsnprintf), or -1 for any other format, which the caller then gives to vsnprintf with
// a fresh copy of the arguments (`args` may have been read).
int FormatPlain(char* buffer, size_t size, const char* format, va_list args);

}  // namespace journal
