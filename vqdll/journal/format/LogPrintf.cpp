#include "vqdll/journal/format/LogPrintf.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <langinfo.h>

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

// The fixed notation of most logged values (below a billion, at most nine decimals) in integer
// arithmetic: the general conversion costs several hundred instructions per value.
constexpr int kMaxExactPrecision = 9;
constexpr double kMaxExactMagnitude = 1e9;
constexpr uint32_t kPowersOfFive[kMaxExactPrecision + 1] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
constexpr uint64_t kPowersOfTen[kMaxExactPrecision + 1] = {1,      10,      100,      1000,      10000,
                                                           100000, 1000000, 10000000, 100000000, 1000000000};

// Writes `value` with `precision` decimals (`point` between the integer part and the decimals)
// into `text`, rounded as the C library rounds: the exact binary value, a tie to the even
// neighbour. Returns the end of the text, or nullptr when the value is outside the range above.
char* FixedText(double value, int precision, char point, char* text)
{
    if (precision > kMaxExactPrecision || !(std::fabs(value) < kMaxExactMagnitude))
        return nullptr;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    int exponent = -1074;  // a subnormal value
    if (biased != 0) {
        mantissa |= uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // value * 10^precision = mantissa * 5^precision * 2^(exponent + precision), below 10^18.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowersOfFive[precision];
    const int shift = exponent + precision;
    uint64_t units = 0;
    if (shift >= 0) {
        units = static_cast<uint64_t>(scaled << shift);
    } else if (-shift < 100) {  // else scaled (below 2^75) is less than half a unit
        const int drop = -shift;
        units = static_cast<uint64_t>(scaled >> drop);
        const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << drop) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
        if (rest > half || (rest == half && (units & 1u) != 0))
            ++units;
    }
    char* at = text;
    if (std::signbit(value))
        *at++ = '-';
    at = std::to_chars(at, at + 20, units / kPowersOfTen[precision]).ptr;
    if (precision == 0)
        return at;
    *at++ = point;
    uint64_t decimals = units % kPowersOfTen[precision];
    for (int i = precision - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    return at + precision;
}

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
            // The decimal point is the locale's, as the C library writes it.
            const char* point = ::nl_langinfo(RADIXCHAR);
            if (point == nullptr || point[0] == '\0' || point[1] != '\0')
                return -1;
            const int decimals = precision < 0 ? 6 : precision;
            char digits[400];
            if (const char* end = FixedText(value, decimals, point[0], digits)) {
                out.Append(digits, static_cast<size_t>(end - digits));
                break;
            }
            // Fixed notation with a precision is the C library's %.*f, rounding included.
            const std::to_chars_result r =
                std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
            if (r.ec != std::errc())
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
