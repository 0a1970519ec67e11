/*
 * Checks printf-style formats before use, rewrites Windows length modifiers for glibc and formats
 * the arguments. A scanner splits the text into directives holding offsets and parsed fields, and
 * both the narrow and the wide path start from that list. The narrow path swaps only the modifier
 * text and hands the whole format to vsnprintf. The wide path walks the directives itself, pulls
 * the arguments from one va_list in order and builds UTF-16 output. No state outlives a call, and
 * a refused format stops before an argument is read.
 */
#include "platform/core/PrintfFormat.h"

#include "platform/core/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace platform {

namespace {

// Largest width or precision written as digits; larger ones only waste memory.
constexpr long kMaxFieldSize = 65535;

// The Windows forms stay separate from the C ones, so the scanner records what was written;
// GlibcLength and FormatNumber later give them a glibc spelling and an argument type.
enum class Length {
    None,
    Char,
    Short,
    Long,
    LongLong,
    LongDouble,
    IntMax,
    Size,
    PtrDiff,
    Windows64,
    Windows32,
    WindowsPtr
};

// One conversion of a format. Offsets index the format text.
struct Directive {
    size_t begin = 0;        // the '%'
    size_t end = 0;          // one past the conversion character
    // Translate replaces just this range. Both offsets are equal when there is no modifier.
    size_t lengthBegin = 0;  // the length modifier text [lengthBegin, lengthEnd)
    size_t lengthEnd = 0;
    std::string flags;
    bool widthStar = false;
    long width = -1;  // -1: none
    bool precisionStar = false;
    long precision = -1;  // -1: none
    Length length = Length::None;
    char conversion = 0;  // '%' for "%%"
    int argument = 0;     // 1-based positional index; 0 when not positional
    int widthArgument = 0;
    int precisionArgument = 0;
};

struct ScanRules {
    bool wide = false;  // CStringW formats: %s/%ls are UTF-16, %hs/%S narrow
};

class FormatScanner {
public:
    FormatScanner(const char* format, ScanRules rules) : m_text(format), m_rules(rules) {}

    // Fills directives in text order. On false the vector may still hold those read before the
    // refusal, so callers must not use it then.
    bool Scan(std::vector<Directive>& directives)
    {
        size_t pos = 0;
        while (m_text[pos] != '\0') {
            if (m_text[pos] != '%') {
                ++pos;
                continue;
            }
            Directive directive;
            if (!ScanDirective(pos, directive))
                return false;
            pos = directive.end;
            directives.push_back(directive);
        }
        return CheckPositional(directives);
    }

private:
    bool IsDigit(size_t pos) const { return m_text[pos] >= '0' && m_text[pos] <= '9'; }

    // Reads digits; false when the number is larger than the limit.
    bool ReadNumber(size_t& pos, long& value) const
    {
        value = 0;
        while (IsDigit(pos)) {
            value = value * 10 + (m_text[pos] - '0');
            // Testing after each digit keeps value at 65535 * 10 + 9 or below, so a long run of
            // digits cannot overflow it.
            if (value > kMaxFieldSize)
                return false;
            ++pos;
        }
        return true;
    }

    // "n$" at pos (n >= 1): consumes it and returns n; otherwise leaves pos and returns 0.
    int ReadPosition(size_t& pos) const
    {
        // A leading '0' is a flag, not a position: in "%05d" nothing is consumed here and the flag
        // loop takes the '0'.
        if (!IsDigit(pos) || m_text[pos] == '0')
            return 0;
        size_t probe = pos;
        long value = 0;
        // Digits without '$' are a width. For "%12d" probe stops at 'd' and pos stays on the '1',
        // so the caller reads 12 again as the width; for "%2$s" pos moves to the 's' and 2 is
        // returned.
        if (!ReadNumber(probe, value) || m_text[probe] != '$')
            return 0;
        pos = probe + 1;
        return static_cast<int>(value);
    }

    // Reads the parts in printf's fixed order: position, flags, width, precision, length,
    // conversion. pos is a copy; the caller moves on through d.end.
    bool ScanDirective(size_t pos, Directive& d) const
    {
        d.begin = pos++;
        // Only a '%' directly after the first counts as "%%"; "%5%" runs on to ConversionFits and
        // is refused.
        if (m_text[pos] == '%') {
            d.conversion = '%';
            d.end = pos + 1;
            return true;
        }
        d.argument = ReadPosition(pos);
        // strchr also finds the NUL that ends its set, so the end of the text needs its own test;
        // without it the loop would run past the format.
        while (std::strchr("-+ #0'", m_text[pos]) != nullptr && m_text[pos] != '\0')
            d.flags += m_text[pos++];
        if (m_text[pos] == '*') {
            ++pos;
            d.widthStar = true;
            d.widthArgument = ReadPosition(pos);
        } else if (IsDigit(pos) && !ReadNumber(pos, d.width)) {
            return false;
        }
        if (m_text[pos] == '.') {
            // A '.' without digits leaves ReadNumber at 0, so "%.f" means precision 0, as in C.
            ++pos;
            if (m_text[pos] == '*') {
                ++pos;
                d.precisionStar = true;
                d.precisionArgument = ReadPosition(pos);
            } else if (!ReadNumber(pos, d.precision)) {
                return false;
            }
        }
        d.lengthBegin = pos;
        d.length = ReadLength(pos);
        d.lengthEnd = pos;
        d.conversion = m_text[pos];
        if (d.conversion == '\0')
            return false;
        d.end = pos + 1;
        return ConversionFits(d);
    }

    Length ReadLength(size_t& pos) const
    {
        const char* at = m_text + pos;
        struct Modifier {
            const char* text;
            Length length;
        };
        // Longest first so that "hh" wins over "h" and "I64" over "I".
        static constexpr Modifier kModifiers[] = {
            {"hh", Length::Char},  {"ll", Length::LongLong}, {"I64", Length::Windows64}, {"I32", Length::Windows32},
            {"h", Length::Short},  {"l", Length::Long},      {"q", Length::LongLong},    {"L", Length::LongDouble},
            {"j", Length::IntMax}, {"z", Length::Size},      {"t", Length::PtrDiff},     {"I", Length::WindowsPtr},
        };
        for (const Modifier& modifier : kModifiers) {
            const size_t size = std::strlen(modifier.text);
            if (std::strncmp(at, modifier.text, size) == 0) {
                pos += size;
                return modifier.length;
            }
        }
        return Length::None;
    }

    bool ConversionFits(const Directive& d) const
    {
        const Length l = d.length;
        switch (d.conversion) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            return l != Length::LongDouble;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            return l == Length::None || l == Length::Long || l == Length::LongDouble;
        case 'c':
        case 's':
            // 'h' is Windows' "narrow" marker. 'l' means wchar_t to glibc: only the wide
            // formatter, where it means UTF-16, takes it.
            return l == Length::None || l == Length::Short || (m_rules.wide && l == Length::Long);
        case 'C':
        case 'S':
            return m_rules.wide && l == Length::None;
        case 'p':
        case 'm':
            return l == Length::None;
        default:
            // 'n' (writes through a pointer) and everything unknown.
            return false;
        }
    }

    // Either every argument is positional and the positions leave no gap, or none is.
    static bool CheckPositional(const std::vector<Directive>& directives)
    {
        bool anyPositional = false;
        bool anySequential = false;
        std::set<int> used;
        for (const Directive& d : directives) {
            if (d.conversion == '%')
                continue;
            // "%m" prints the text for errno and reads no argument, so a plain "%m" may stand
            // beside either style.
            const bool takesValue = d.conversion != 'm';
            auto note = [&](bool present, int position) {
                if (!present)
                    return;
                if (position > 0) {
                    anyPositional = true;
                    used.insert(position);
                } else {
                    anySequential = true;
                }
            };
            note(d.widthStar, d.widthArgument);
            note(d.precisionStar, d.precisionArgument);
            if (takesValue)
                note(true, d.argument);
            else if (d.argument > 0)
                anyPositional = true;
        }
        if (anyPositional && anySequential)
            return false;
        // Positions from 1 without gaps have a largest one equal to their count: {1, 2} passes,
        // {1, 3} has 3 against 2 entries and is refused. vsnprintf needs a type for each position
        // to step through the list. A repeated position counts once.
        return used.empty() || (*used.begin() == 1 && *used.rbegin() == static_cast<int>(used.size()));
    }

    const char* m_text;
    ScanRules m_rules;
};

bool ScanFormat(const char* format, ScanRules rules, std::vector<Directive>& directives)
{
    return format != nullptr && FormatScanner(format, rules).Scan(directives);
}

// glibc's spelling of a length modifier.
const char* GlibcLength(Length length)
{
    switch (length) {
    case Length::None:
        return "";
    case Length::Char:
        return "hh";
    case Length::Short:
        return "h";
    case Length::Long:
        return "l";
    case Length::LongLong:
        return "ll";
    case Length::LongDouble:
        return "L";
    case Length::IntMax:
        return "j";
    case Length::Size:
        return "z";
    case Length::PtrDiff:
        return "t";
    case Length::Windows64:
        return "ll";
    case Length::Windows32:
        return "";
    case Length::WindowsPtr:
        return "z";
    }
    return "";
}

// The length text to write for a directive of the narrow formatter.
const char* TranslatedLength(const Directive& d)
{
    // On strings and characters 'h' is only the Windows "narrow" marker; dropping it leaves the
    // plain glibc form. On integers it keeps its C meaning.
    if ((d.conversion == 'c' || d.conversion == 's') && d.length == Length::Short)
        return "";
    return GlibcLength(d.length);
}

// Needs the directives of a successful scan of the same text. done marks how far the input has
// been used: for "%I64d ms" the '%' is copied, "ll" replaces offsets [1, 4) and the tail "d ms"
// follows, giving "%lld ms".
std::string Translate(const char* format, const std::vector<Directive>& directives)
{
    std::string out;
    size_t done = 0;
    for (const Directive& d : directives) {
        if (d.conversion == '%')
            continue;
        out.append(format + done, d.lengthBegin - done);
        out += TranslatedLength(d);
        done = d.lengthEnd;
    }
    out.append(format + done);
    return out;
}

// va_list wrapped so that helpers can read arguments in turn.
struct Arguments {
    // On some ABIs, x86-64 among them, va_list is an array type that decays when passed. A
    // reference to this struct lets each helper advance the same list.
    va_list list;
};

// Formats one value with a single-directive format, e.g. "%-08.3llx".
template <typename Value>
std::string FormatOne(const std::string& directive, Value value)
{
    char stack[128];
    const int size = std::snprintf(stack, sizeof stack, directive.c_str(), value);
    if (size < 0)
        return {};
    // snprintf returns the full length without the NUL, so 127 characters fit the buffer and 128
    // need the second call.
    if (static_cast<size_t>(size) < sizeof stack)
        return std::string(stack, static_cast<size_t>(size));
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, directive.c_str(), value);
    return text;
}

// Pads a UTF-16 piece to the field width (in UTF-16 units).
void AppendPadded(std::u16string& out, const std::u16string& piece, long width, bool leftAlign)
{
    // A width of -1 (none), or one not above the piece's length, pads nothing; the piece is not
    // cut here. Width 6 with 4 units gives 2 spaces.
    const size_t padding =
        width > 0 && static_cast<size_t>(width) > piece.size() ? static_cast<size_t>(width) - piece.size() : 0;
    if (!leftAlign)
        out.append(padding, u' ');
    out += piece;
    if (leftAlign)
        out.append(padding, u' ');
}

// Formats one wide text. It refers to the caller's format and arguments, which must outlive it,
// and reads the list strictly forwards, so the directives must come from an accepted scan without
// positions.
class WideFormatter {
public:
    WideFormatter(const char16_t* format, Arguments& args) : m_format(format), m_args(args) {}

    std::u16string Run(const std::vector<Directive>& directives)
    {
        size_t done = 0;
        for (const Directive& d : directives) {
            m_out.append(m_format + done, d.begin - done);
            done = d.end;
            if (d.conversion == '%')
                m_out += u'%';
            else
                Convert(d);
        }
        m_out.append(m_format + done);
        // The result is moved out, so one object serves one Run.
        return std::move(m_out);
    }

private:
    // d is a copy because star values are written into it. Arguments are read in C's order of
    // width, precision, value; another order would hand later conversions the wrong arguments.
    void Convert(Directive d)
    {
        bool leftAlign = d.flags.find('-') != std::string::npos;
        if (d.widthStar) {
            const int width = va_arg(m_args.list, int);
            leftAlign = leftAlign || width < 0;
            // A negative star width means left alignment with its magnitude: -8 becomes '-' and 8.
            // The cast comes before the negation because -INT_MIN does not fit an int.
            d.width = width < 0 ? -static_cast<long>(width) : width;
        }
        if (d.precisionStar) {
            const int precision = va_arg(m_args.list, int);
            // A negative star precision counts as none, as C defines it.
            d.precision = precision < 0 ? -1 : precision;
        }
        switch (d.conversion) {
        case 's':
        case 'S':
            return AppendString(d, leftAlign);
        case 'c':
        case 'C':
            return AppendChar(d, leftAlign);
        default:
            m_out += Utf8ToUtf16(FormatNumber(d, leftAlign));
        }
    }

    bool IsNarrow(const Directive& d) const
    {
        return d.conversion == 'S' || d.conversion == 'C' || d.length == Length::Short;
    }

    void AppendString(const Directive& d, bool leftAlign)
    {
        std::u16string piece;
        if (IsNarrow(d)) {
            const char* text = va_arg(m_args.list, const char*);
            std::string_view view = text != nullptr ? std::string_view(text) : std::string_view("(null)");
            // Precision counts bytes for narrow text and UTF-16 units for wide text; the width
            // counts UTF-16 units in both cases, after conversion.
            if (d.precision >= 0 && view.size() > static_cast<size_t>(d.precision))
                view = view.substr(0, static_cast<size_t>(d.precision));
            piece = Utf8ToUtf16(view);
        } else {
            const char16_t* text = va_arg(m_args.list, const char16_t*);
            piece = text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
            if (d.precision >= 0 && piece.size() > static_cast<size_t>(d.precision))
                piece.resize(static_cast<size_t>(d.precision));
        }
        AppendPadded(m_out, piece, d.width, leftAlign);
    }

    void AppendChar(const Directive& d, bool leftAlign)
    {
        // Both char and char16_t are promoted to int when passed through "...", so int is the type
        // to read.
        const int value = va_arg(m_args.list, int);
        // A narrow character is taken as Latin-1: a lone byte of UTF-8 has no meaning.
        const char16_t unit =
            IsNarrow(d) ? static_cast<char16_t>(static_cast<unsigned char>(value)) : static_cast<char16_t>(value);
        AppendPadded(m_out, std::u16string(1, unit), d.width, leftAlign);
    }

    // Builds a directive for one value, with star values written out as digits so that snprintf
    // needs no further argument: "%*I64x" with width -8 becomes "%-8llx". The type read by va_arg
    // must match both what the caller passed and what the directive expects.
    std::string FormatNumber(const Directive& d, bool leftAlign)
    {
        std::string directive = "%" + d.flags;
        if (leftAlign && d.flags.find('-') == std::string::npos)
            directive += '-';
        if (d.width >= 0)
            directive += std::to_string(d.width);
        if (d.precision >= 0)
            directive += "." + std::to_string(d.precision);
        directive += GlibcLength(d.length);
        directive += d.conversion;
        va_list& list = m_args.list;
        switch (d.conversion) {
        case 'd':
        case 'i':
            switch (d.length) {
            case Length::Long:
                return FormatOne(directive, va_arg(list, long));
            case Length::LongLong:
            case Length::Windows64:
                return FormatOne(directive, va_arg(list, long long));
            case Length::IntMax:
                return FormatOne(directive, va_arg(list, intmax_t));
            case Length::Size:
            case Length::WindowsPtr:
                return FormatOne(directive, va_arg(list, ptrdiff_t));
            case Length::PtrDiff:
                return FormatOne(directive, va_arg(list, ptrdiff_t));
            // Without a modifier, and for hh, h and I32, the argument arrives as int; an hh or h
            // in the directive makes snprintf narrow it again.
            default:
                return FormatOne(directive, va_arg(list, int));
            }
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            switch (d.length) {
            case Length::Long:
                return FormatOne(directive, va_arg(list, unsigned long));
            case Length::LongLong:
            case Length::Windows64:
                return FormatOne(directive, va_arg(list, unsigned long long));
            case Length::IntMax:
                return FormatOne(directive, va_arg(list, uintmax_t));
            case Length::Size:
            case Length::WindowsPtr:
                return FormatOne(directive, va_arg(list, size_t));
            case Length::PtrDiff:
                return FormatOne(directive, va_arg(list, ptrdiff_t));
            default:
                return FormatOne(directive, va_arg(list, unsigned int));
            }
        case 'p':
            return FormatOne(directive, va_arg(list, void*));
        case 'm':
            // "%m" consumes no argument; the 0 only fills FormatOne's parameter, and printf
            // ignores surplus arguments.
            return FormatOne(directive, 0);
        default:
            // An 'l' changes nothing for floating conversions, so only 'L' reads a long double.
            if (d.length == Length::LongDouble)
                return FormatOne(directive, va_arg(list, long double));
            return FormatOne(directive, va_arg(list, double));
        }
    }

    const char16_t* m_format;
    Arguments& m_args;
    std::u16string m_out;
};

}  // namespace

bool IsSafePrintfFormat(const char* format)
{
    std::vector<Directive> directives;
    return ScanFormat(format, ScanRules{}, directives);
}

// A refused format comes back unchanged and nullptr as an empty string, so the result alone does
// not tell whether the check passed.
std::string TranslateWindowsFormat(const char* format)
{
    std::vector<Directive> directives;
    if (!ScanFormat(format, ScanRules{}, directives))
        return format != nullptr ? std::string(format) : std::string();
    return Translate(format, directives);
}

FormatResult FormatV(const char* format, va_list args)
{
    std::vector<Directive> directives;
    if (!ScanFormat(format, ScanRules{}, directives))
        return {};
    const std::string translated = Translate(format, directives);

    char stack[512];
    va_list probe;
    // vsnprintf uses up the list it is given and a long text needs a second pass, so each pass
    // works on its own copy.
    va_copy(probe, args);
    const int size = std::vsnprintf(stack, sizeof stack, translated.c_str(), probe);
    va_end(probe);
    if (size < 0)
        return {};
    if (static_cast<size_t>(size) < sizeof stack)
        return {std::string(stack, static_cast<size_t>(size)), true};

    std::string text(static_cast<size_t>(size), '\0');
    va_list again;
    va_copy(again, args);
    std::vsnprintf(text.data(), text.size() + 1, translated.c_str(), again);
    va_end(again);
    return {std::move(text), true};
}

FormatResult Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatResult result = FormatV(format, args);
    va_end(args);
    return result;
}

WideFormatResult FormatWideV(const char16_t* format, va_list args)
{
    if (format == nullptr)
        return {};
    // The scanner reads ASCII; every other unit becomes a byte that cannot be part of a
    // directive, so offsets are the same in both texts.
    std::string ascii;
    // One byte per unit keeps the offsets aligned: with one non-ASCII letter before "%d" the
    // directive spans [1, 3) in both texts, and a surrogate pair becomes two bytes. Such a byte
    // inside a directive makes the scan refuse the format.
    for (const char16_t* unit = format; *unit != u'\0'; ++unit)
        ascii += *unit < 0x80 ? static_cast<char>(*unit) : '\x1A';

    std::vector<Directive> directives;
    if (!ScanFormat(ascii.c_str(), ScanRules{true}, directives))
        return {};
    // Convert takes arguments one after the other and cannot jump to a position.
    for (const Directive& d : directives) {
        if (d.argument > 0 || d.widthArgument > 0 || d.precisionArgument > 0)
            return {};
    }
    Arguments arguments;
    va_copy(arguments.list, args);
    std::u16string text = WideFormatter(format, arguments).Run(directives);
    va_end(arguments.list);
    return {std::move(text), true};
}

WideFormatResult FormatWide(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    WideFormatResult result = FormatWideV(format, args);
    va_end(args);
    return result;
}

}  // namespace platform
