#include "vqdll/journal/format/LogPrintf.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

namespace journal {

namespace {

// Appends to the buffer as far as it reaches; counts every character.
class Output {
public:
    Output(char* buffer, size_t size) : m_buffer(buffer), m_size(size) {}

    void Append(const char* text, size_t length)
    {
        if (m_length < m_size) {
            const size_t room = m_size - m_length;
            std::memcpy(m_buffer + m_length, text, length < room ? length : room);
        }
        m_length += length;
    }
    void Append(char c) { Append(&c, 1); }
    template <typename T>
    void AppendInteger(T value, int base, bool upper)
    {
        char digits[24];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value, base);
        if (upper) {
            for (char* p = digits; p != r.ptr; ++p) {
                if (*p >= 'a' && *p <= 'f')
                    *p = static_cast<char>(*p - 'a' + 'A');
            }
        }
        Append(digits, static_cast<size_t>(r.ptr - digits));
    }
    // Terminates the text (cut to the buffer) and returns its whole length.
    int Finish()
    {
        if (m_size > 0)
            m_buffer[m_length < m_size ? m_length : m_size - 1] = '\0';
        return static_cast<int>(m_length);
    }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

constexpr int kMaxPrecision = 20;

}  // namespace

int FormatPlain(char* buffer, size_t size, const char* format, va_list args)
{
    Output out(buffer, size);
    const char* p = format;
    for (;;) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.Append(p, std::strlen(p));
            return out.Finish();
        }
        out.Append(p, static_cast<size_t>(percent - p));
        p = percent + 1;
        int precision = -1;
        if (*p == '.') {
            ++p;
            if (*p < '0' || *p > '9')
                return -1;
            precision = 0;
            while (*p >= '0' && *p <= '9') {
                precision = precision * 10 + (*p - '0');
                if (precision > kMaxPrecision)
                    return -1;
                ++p;
            }
            if (*p != 'f')
                return -1;  // a precision of anything else (a string's, an integer's)
        }
        int longs = 0;
        while (*p == 'l' && longs < 2) {
            ++longs;
            ++p;
        }
        const char conversion = *p++;
        switch (conversion) {
        case '%':
            if (longs != 0)
                return -1;
            out.Append('%');
            break;
        case 'd':
        case 'i':
            if (longs == 0)
                out.AppendInteger(va_arg(args, int), 10, false);
            else if (longs == 1)
                out.AppendInteger(va_arg(args, long), 10, false);
            else
                out.AppendInteger(va_arg(args, long long), 10, false);
            break;
        case 'u':
        case 'x':
        case 'X': {
            const int base = conversion == 'u' ? 10 : 16;
            const bool upper = conversion == 'X';
            if (longs == 0)
                out.AppendInteger(va_arg(args, unsigned), base, upper);
            else if (longs == 1)
                out.AppendInteger(va_arg(args, unsigned long), base, upper);
            else
                out.AppendInteger(va_arg(args, unsigned long long), base, upper);
            break;
        }
        case 'c':
            if (longs != 0)
                return -1;
            out.Append(static_cast<char>(static_cast<unsigned char>(va_arg(args, int))));
            break;
        case 's': {
            if (longs != 0)
                return -1;
            const char* text = va_arg(args, const char*);
            if (text == nullptr)
                text = "(null)";  // as the C library writes it
            out.Append(text, std::strlen(text));
            break;
        }
        case 'f': {
            if (longs != 0)
                return -1;
            const double value = va_arg(args, double);
            if (!std::isfinite(value))
                return -1;
            // Fixed notation with a precision is the C library's %.*f, rounding included.
            char digits[400];
            const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value,
                                                         std::chars_format::fixed, precision < 0 ? 6 : precision);
            if (r.ec != std::errc())
                return -1;
            // The decimal point is the locale's, as the C library writes it.
            const char* point = std::localeconv()->decimal_point;
            if (point == nullptr || point[0] == '\0' || point[1] != '\0')
                return -1;
            if (point[0] != '.') {
                if (char* dot = static_cast<char*>(std::memchr(digits, '.', static_cast<size_t>(r.ptr - digits))))
                    *dot = point[0];
            }
            out.Append(digits, static_cast<size_t>(r.ptr - digits));
            break;
        }
        default:
            return -1;  // flags, widths, other conversions, or the end of the text
        }
    }
}

}  // namespace journal
