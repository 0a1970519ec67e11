/*
 * Evaluates an arithmetic expression given as text, using one stack of values and operators.
 * ParseExpression drives the work: it looks at the token ScanToken has read, reduces stacked
 * operators that bind at least as tightly, then pushes the token and scans the next. A parenthesis
 * or function argument recurses into ParseExpression, and each level puts its own marker on the
 * shared stack. Results travel between levels in m_current. Failure is recorded in m_error or
 * errno; the loop checks both in each round, so Evaluate must clear them before parsing starts.
 */
#include "vqlib/vqbas/util/ZRMathParse.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Token and stack-entry codes; the operator codes double as their order within a level.
enum MathParseCode : int {
    kMathMarker = -1,  // begins each parenthesis level on the stack
    // The numeric order carries meaning: ParseExpression tests ranges of codes, and Reduce
    // compares a stacked code with the arriving token. A new operator has to sit inside the range
    // of its level, and the codes of values, parentheses and the end must stay above the
    // operators.
    kMathAndAnd = 1,
    kMathOrOr = 2,
    kMathGreater = 3,
    kMathLess = 4,
    kMathGreaterEqual = 5,
    kMathLessEqual = 6,
    kMathNotEqual = 7,
    kMathEqual = 8,
    kMathShl = 9,
    kMathShr = 10,
    kMathAnd = 11,
    kMathOr = 12,
    kMathXor = 13,
    kMathPlus = 14,
    kMathMinus = 15,
    kMathTimes = 16,
    kMathDivide = 17,
    kMathMod = 18,
    kMathPower = 19,
    kMathNegate = 20,
    kMathNot = 21,
    kMathFunction = 22,
    kMathValue = 23,
    kMathOpen = 31,
    kMathClose = 32,
    kMathEnd = 33,
    kMathUnknown = 34,
};

struct MathParseKeyword {
    const char* text;
    int code;
};

// Tried in this order as prefixes of the remaining text; no word end is required.
constexpr MathParseKeyword kMathKeywords[] = {
    {"SHL", kMathShl},      {"SHR", kMathShr},     {"AND", kMathAnd},   {"OR", kMathOr},   {"XOR", kMathXor},
    {"NOT", kMathNot},      {"MOD", kMathMod},     {"&&", kMathAndAnd}, {"||", kMathOrOr}, {">=", kMathGreaterEqual},
    {"<=", kMathLessEqual}, {"!=", kMathNotEqual}, {"==", kMathEqual},
};

// Function numbers; a name matches when the typed name begins with it, so longer names come
// before their prefixes (cosh before cos, sqrt before sqr).
constexpr MathParseKeyword kMathFunctions[] = {
    {"abs", 18}, {"acos", 1},  {"asin", 2}, {"atan", 3},  {"cosh", 4},   {"cos", 5},
    {"exp", 6},  {"log", 7},   {"ln", 8},   {"pow10", 9}, {"round", 10}, {"sinh", 11},
    {"sin", 12}, {"sqrt", 13}, {"sqr", 14}, {"tanh", 15}, {"tan", 16},   {"trunc", 17},
};

constexpr double kMathE = 2.718281828459045;
constexpr double kMathPi = 3.141592653589793;
constexpr double kMathUInt32Max = 4294967295.0;

bool MathIsBlank(char c)
{
    // Bytes of multibyte characters (0x80 and above) are never blanks.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool MathIsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool MathIsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool MathIsAlnum(char c)
{
    return MathIsLetter(c) || MathIsDigit(c);
}

// The operand of an integer operator as a 32-bit pattern: truncated toward zero, a magnitude
// up to 4294967295 keeps its low 32 bits, a larger one or a NaN is -1.
uint32_t MathToInt32Pattern(double value)
{
    if (std::isnan(value))
        return 0xFFFFFFFFu;
    const double whole = std::trunc(value);
    if (std::fabs(whole) > kMathUInt32Max)
        return 0xFFFFFFFFu;
    // The detour through int64_t matters, because converting a negative double straight to
    // uint32_t is undefined. As a result -1 and 4294967295 both become FFFFFFFF.
    return static_cast<uint32_t>(static_cast<int64_t>(whole));
}

// Reads the pattern as signed, so integer operators give results from -2147483648 to 2147483647:
// NOT 0 is -1.
double MathPatternValue(uint32_t pattern)
{
    return static_cast<double>(static_cast<int32_t>(pattern));
}

// strtoul of a 32-bit unsigned long: a magnitude beyond 32 bits is 4294967295 with ERANGE, a
// negative number is negated in 32 bits.
unsigned long MathStrToUInt32(const char* text, char** end, int base)
{
    const char* p = text;
    while (MathIsBlank(*p))
        ++p;
    // strtoull negates in 64 bits, so the sign is noted here and undone below: "-1" is read as
    // 2^64 - 1, the magnitude becomes 1, and the 32-bit negation gives 4294967295.
    const bool negative = *p == '-';
    // errno doubles as the failure flag of the whole evaluation, so it is cleared to see this
    // conversion's own error and restored when there is none.
    const int savedErrno = errno;
    errno = 0;
    *end = const_cast<char*>(text);  // left as it is for a base strtoull does not know
    const unsigned long long read = std::strtoull(text, end, base);
    if (errno != 0)
        return errno == ERANGE ? 0xFFFFFFFFul : 0ul;  // errno stays set: the evaluation fails
    errno = savedErrno;
    const unsigned long long magnitude = negative ? 0ull - read : read;
    if (magnitude > 0xFFFFFFFFull) {
        errno = ERANGE;
        return 0xFFFFFFFFul;
    }
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

}  // namespace

bool EvaluateExpression(const char* text, double& result, int numberBase, int angleFlag)
{
    CZRMathParse parser;
    return parser.Evaluate(text, result, numberBase, angleFlag);
}

bool CZRMathParse::Evaluate(const char* text, double& result, int numberBase, int angleFlag)
{
    // m_cursor points into the buffer of m_text, so m_text must not change until parsing ends. A
    // null text counts as empty, and empty or blank text succeeds with 0.
    m_text = text ? text : "";
    m_cursor = m_text.GetString();
    m_base = numberBase;
    m_angleMode = angleFlag != 0 ? 1 : 0;
    m_top = -1;
    m_error = kErrorNone;
    m_token = 0;
    m_below = 0;
    m_current = Entry();
    // Conversions and math functions may report a range or domain error through errno alone;
    // without this reset an old value would fail a good expression.
    errno = 0;
    const double value = ParseExpression();
    const bool ok = m_error == kErrorNone && errno == 0;
    result = ok ? value : 0.0;
    return ok;
}

void CZRMathParse::SetError(int code)
{
    // Keeps the first code, so a follow-up error reported here does not hide its cause. Push and
    // Pop write m_error directly, so their codes replace an earlier one.
    if (m_error == kErrorNone)
        m_error = code;
}

void CZRMathParse::SkipBlanks()
{
    while (MathIsBlank(*m_cursor))
        ++m_cursor;
}

void CZRMathParse::Push(const Entry& entry)
{
    if (m_top >= kStackSize - 1) {
        m_error = kErrorStackFull;
        return;
    }
    if (m_top < -1)
        return;  // popped below empty: the evaluation has failed already
    m_stack[++m_top] = entry;
}

CZRMathParse::Entry CZRMathParse::Pop()
{
    if (m_top < 0) {
        m_error = kErrorSyntax;
        // An m_top below -1 marks the underflow: Push then stores nothing, further pops take this
        // branch again, and ParseExpression stops.
        --m_top;
        return Entry();
    }
    return m_stack[m_top--];
}

// The 0 for a stack of fewer than two entries is neither the marker nor an operator. No level test
// reduces on it, and a closing loop that meets it ends with the syntax error of ApplyOperator.
int CZRMathParse::CodeBelowTop() const
{
    return m_top >= 1 ? m_stack[m_top - 1].code : 0;
}

void CZRMathParse::PushAndScan(int code)
{
    // The push has to come before the scan, because ScanToken overwrites m_current.value with the
    // next number or function number. For an operator the stored value is a leftover that is not
    // used.
    m_current.code = code;
    Push(m_current);
    m_token = ScanToken();
}

int CZRMathParse::ScanToken()
{
    if (m_error != kErrorNone)
        return kMathUnknown;
    SkipBlanks();
    // Keywords go first so that ">=" is not split at the ">", and so that "AND" is not taken for
    // the digit A in base 16.
    for (const MathParseKeyword& keyword : kMathKeywords) {
        const size_t length = std::strlen(keyword.text);
        if (std::strncmp(m_cursor, keyword.text, length) == 0) {
            m_cursor += length;
            return keyword.code;
        }
    }
    const int function = ScanFunctionName();
    if (function != 0 || m_error != kErrorNone)
        return m_error != kErrorNone ? kMathUnknown : function;

    const char c = *m_cursor;
    switch (c) {
    case '\0':
        return kMathEnd;
    case '+':
        ++m_cursor;
        return kMathPlus;
    case '-':
        ++m_cursor;
        return kMathMinus;
    case '*':
        ++m_cursor;
        return kMathTimes;
    case '/':
        ++m_cursor;
        return kMathDivide;
    case '^':
        ++m_cursor;
        return kMathPower;
    case '(':
        ++m_cursor;
        return kMathOpen;
    case ')':
        ++m_cursor;
        return kMathClose;
    case '>':
        ++m_cursor;
        return kMathGreater;
    case '<':
        ++m_cursor;
        return kMathLess;
    default:
        break;
    }
    if (MathIsDigit(c) || c == '.' || c == ',')
        return ScanNumber();
    // In a base other than 10 these letters start a number, so the constant E can be reached in
    // base 10 only.
    if (c >= 'A' && c <= 'F' && m_base != 10)
        return ScanNumber();
    // A prefix letter sets the base for this one number: "b101" is 5 and "h10" is 16, whatever
    // m_base is.
    if ((c == 'h' || c == 'd' || c == 'o' || c == 'b') && m_cursor[1] != '\0' && m_cursor[2] != '\0' &&
        !MathIsLetter(m_cursor[2]))
        return ScanPrefixedNumber(c == 'h' ? 16 : c == 'd' ? 10 : c == 'o' ? 8 : 2);
    return ScanWord();
}

// The function number into the current entry's value and kMathFunction, the cursor on the "(";
// 0 with the cursor unmoved when no function name stands here.
int CZRMathParse::ScanFunctionName()
{
    const char* end = m_cursor;
    while (MathIsAlnum(*end))
        ++end;
    const ptrdiff_t length = end - m_cursor;
    // The limit applies to any run of letters and digits, so a long number is rejected here as
    // well as a long name.
    if (length > kMaxNameLength) {
        SetError(kErrorSyntax);
        return 0;
    }
    const char* open = end;
    while (MathIsBlank(*open))
        ++open;
    // The range of first letters mirrors the table, from abs to trunc; a new name starting after t
    // would need it widened.
    if (length == 0 || *open != '(' || m_cursor[0] < 'a' || m_cursor[0] > 't')
        return 0;
    for (const MathParseKeyword& name : kMathFunctions) {
        const size_t nameLength = std::strlen(name.text);
        if (static_cast<size_t>(length) >= nameLength && std::strncmp(m_cursor, name.text, nameLength) == 0) {
            m_cursor = open;
            m_current.value = name.code;
            return kMathFunction;
        }
    }
    return 0;
}

int CZRMathParse::ScanNumber()
{
    char* end = nullptr;
    if (m_base == 10) {
        const int savedErrno = errno;
        errno = 0;
        const double value = std::strtod(m_cursor, &end);
        const bool overflow = errno == ERANGE;
        errno = savedErrno;
        if (overflow) {
            m_error = kErrorMath;
            return kMathUnknown;
        }
        // Text the conversion cannot read ("," in the C locale) is 0 and stays unread.
        m_cursor = end;
        m_current.value = value;
        return kMathValue;
    }
    const unsigned long value = MathStrToUInt32(m_cursor, &end, m_base);
    m_cursor = end;
    // A digit outside the base is an error and does not just end the number: "19" in base 8 reads
    // the 1 and then meets the 9.
    if (MathIsAlnum(*m_cursor)) {
        m_error = kErrorSyntax;
        return kMathUnknown;
    }
    m_current.value = static_cast<double>(value);
    return kMathValue;
}

int CZRMathParse::ScanPrefixedNumber(int base)
{
    char* end = nullptr;
    const unsigned long value = MathStrToUInt32(m_cursor + 1, &end, base);
    m_cursor = end;
    m_current.value = static_cast<double>(value);
    return kMathValue;
}

int CZRMathParse::ScanWord()
{
    if (m_cursor[0] == 'E') {
        ++m_cursor;
        m_current.value = kMathE;
        return kMathValue;
    }
    if (m_cursor[0] == 'P' && m_cursor[1] == 'I') {
        m_cursor += 2;
        m_current.value = kMathPi;
        return kMathValue;
    }
    return kMathUnknown;  // ends the expression; nothing consumed
}

double CZRMathParse::ParseExpression()
{
    SkipBlanks();
    // Returns without a marker on the stack or a value in m_current, so the callers for nested
    // levels have to rule this case out beforehand or check m_current.code afterwards.
    if (*m_cursor == '\0')
        return 0.0;
    // Reductions stop at the marker, which shields the outer level's entries. Each nested level
    // adds at least this one entry, so kStackSize also bounds the recursion depth.
    Push(Entry{kMathMarker, 0.0});
    m_token = ScanToken();

    bool complete = false;
    // In "1+2*3" the "*" finds "+" below the top, which binds more loosely, so it is just pushed;
    // the end of the text then reduces 2*3 to 6 and 1+6 to 7. In "2*3+1" the "+" finds "*" there
    // and reduces it first.
    while (!complete) {
        const int t = m_token;
        m_below = CodeBelowTop();
        if (t >= kMathAndAnd && t <= kMathEqual) {
            if (m_below >= kMathAndAnd)
                Reduce(m_below);
            PushAndScan(t);
        } else if (t >= kMathShl && t <= kMathXor) {
            if (m_below >= kMathShl)
                Reduce(m_below);
            PushAndScan(t);
        } else if (t == kMathPlus) {
            // The entry below can also be a value when two values stand side by side, as in "2
            // 3+1". Its code passes this test too, and ApplyOperator rejects it as a syntax error.
            if (m_below >= kMathPlus)
                Reduce(m_below);
            PushAndScan(t);
        } else if (t == kMathMinus) {
            // After a value the minus is binary, anywhere else it is a sign. The sign is pushed
            // without reducing, so "2*-3" gives -6, and its code above kMathPower makes "-2^2"
            // equal 4.
            if (m_top >= 0 && m_stack[m_top].code == kMathValue) {
                if (m_below >= kMathPlus)
                    Reduce(m_below);
                PushAndScan(kMathMinus);
            } else {
                PushAndScan(kMathNegate);
            }
        } else if (t >= kMathTimes && t <= kMathMod) {
            if (m_below >= kMathTimes)
                Reduce(m_below);
            PushAndScan(t);
        } else if (t == kMathPower) {
            // An equal code reduces as well, so powers group from the left: "2^3^2" is 64.
            if (m_below >= kMathPower)
                Reduce(m_below);
            PushAndScan(t);
        } else if (t == kMathNot) {
            if (m_below >= kMathNot)
                Reduce(m_below);
            PushAndScan(t);
        } else if (t == kMathFunction) {
            PushAndScan(kMathFunction);
            if (m_token != kMathOpen) {
                SetError(kErrorSyntax);
            } else {
                // Evaluating the argument at once makes a function bind tighter than any operator:
                // "sqr(3)^2" is 81. Afterwards m_token still holds the token that ended the
                // argument, hence the new scan.
                Reduce(kMathFunction);
                m_token = ScanToken();
            }
        } else if (t == kMathValue) {
            PushAndScan(kMathValue);
        } else if (t == kMathOpen) {
            SkipBlanks();
            if (*m_cursor == '\0') {
                SetError(kErrorSyntax);  // "(" at the very end of the text
            } else {
                ParseExpression();
                if (m_error == kErrorNone && errno == 0) {
                    if (m_current.code == kMathValue) {
                        Push(m_current);
                        m_token = ScanToken();
                    } else {
                        SetError(kErrorSyntax);
                    }
                }
            }
        } else if (t == kMathClose) {
            // The closing codes exceed those of stacked operators, so one Reduce call applies a
            // single operator and this loop has to repeat until the marker is next.
            while (m_below != kMathMarker && m_error == kErrorNone) {
                Reduce(m_below);
                m_below = CodeBelowTop();
            }
            // By now the outermost level is down to its marker at index 0 and its value at 1,
            // while a nested level has at least one more entry beneath it. Hence "1)" fails and
            // "(1)" passes.
            if (m_top > 1)
                complete = true;
            else
                SetError(kErrorUnmatchedParenthesis);
        } else if (t == kMathEnd || t == kMathUnknown) {
            while (m_below != kMathMarker && m_error == kErrorNone) {
                Reduce(m_below);
                m_below = CodeBelowTop();
            }
            complete = true;
        } else {
            SetError(kErrorSyntax);
        }

        if (m_top < -1) {
            SetError(kErrorSyntax);
            break;
        }
        if (m_error != kErrorNone || errno != 0)
            break;
    }

    if (m_error != kErrorNone || errno != 0) {
        // Gives a code to a failure known through errno alone; an existing code stays.
        SetError(kErrorMath);
        m_top = -1;
        return 0.0;
    }
    m_current = Pop();
    Pop();  // the level's marker
    if (m_current.code != kMathValue) {
        SetError(kErrorSyntax);
        return 0.0;
    }
    return m_current.value;
}

// Applies `code` and then, while the entry below the top is an operator whose code is not
// smaller than the arriving token's, that one too. Codes, not precedence levels, are compared
// here: within a level an operator with a higher code than the arriving one is reduced first.
void CZRMathParse::Reduce(int code)
{
    if (code == kMathMarker)
        return;
    for (;;) {
        if (m_error != kErrorNone)
            return;
        ApplyOperator(code);
        code = CodeBelowTop();
        // In "1+2*3-4" the "-" applies "*" first; "+" (14) is below "-" (15) and stays on the
        // stack, which gives 1+(6-4) = 3.
        if (code < m_token || code == kMathMarker)
            return;
    }
}

void CZRMathParse::ApplyOperator(int code)
{
    if (code == kMathMarker)
        return;
    if (code >= kMathAndAnd && code <= kMathPower) {
        ApplyBinary(code);
        return;
    }
    if (code == kMathNegate || code == kMathNot) {
        // The operand lies on top and its operator beneath it, so the second Pop discards the
        // operator.
        const Entry operand = Pop();
        Pop();
        if (operand.code != kMathValue) {
            SetError(kErrorUnaryOperand);
            return;
        }
        const double result =
            code == kMathNegate ? -operand.value : MathPatternValue(~MathToInt32Pattern(operand.value));
        if (m_error == kErrorNone) {
            m_current = Entry{kMathValue, result};
            Push(m_current);
        }
        return;
    }
    if (code == kMathFunction) {
        ApplyFunction();
        return;
    }
    SetError(kErrorSyntax);
}

void CZRMathParse::ApplyBinary(int code)
{
    // The right operand was pushed last and comes off first, then the operator, then the left
    // operand. There is no unary plus: for "+2" the left entry is the level's marker, which the
    // check below rejects.
    const Entry right = Pop();
    Pop();
    const Entry left = Pop();
    if (left.code != kMathValue || right.code != kMathValue) {
        SetError(kErrorBinaryOperand);
        return;
    }
    const double l = left.value;
    const double r = right.value;
    double result = 0.0;
    switch (code) {
    case kMathAndAnd:
        result = (l != 0.0 && r != 0.0) ? 1.0 : 0.0;
        break;
    case kMathOrOr:
        result = (l != 0.0 || r != 0.0) ? 1.0 : 0.0;
        break;
    case kMathGreater:
        result = l > r ? 1.0 : 0.0;
        break;
    case kMathLess:
        result = l < r ? 1.0 : 0.0;
        break;
    case kMathGreaterEqual:
        result = l >= r ? 1.0 : 0.0;
        break;
    case kMathLessEqual:
        result = l <= r ? 1.0 : 0.0;
        break;
    case kMathNotEqual:
        result = l == r ? 0.0 : 1.0;
        break;
    case kMathEqual:
        result = l == r ? 1.0 : 0.0;
        break;
    case kMathShl:
    case kMathShr:
    case kMathAnd:
    case kMathOr:
    case kMathXor: {
        // Shifting left works on unsigned bits, while shifting right goes through int32_t to keep
        // the sign: "-8 SHR 1" is -4. "1 SHL 33" shifts by 1 and gives 2.
        const uint32_t a = MathToInt32Pattern(l);
        const uint32_t b = MathToInt32Pattern(r);
        const unsigned shift = b & 31u;  // the count modulo 32, also for a negative one
        uint32_t bits = 0;
        if (code == kMathShl)
            bits = a << shift;
        else if (code == kMathShr)
            bits = static_cast<uint32_t>(static_cast<int32_t>(a) >> shift);
        else if (code == kMathAnd)
            bits = a & b;
        else if (code == kMathOr)
            bits = a | b;
        else
            bits = a ^ b;
        result = MathPatternValue(bits);
        break;
    }
    case kMathPlus:
        result = l + r;
        break;
    case kMathMinus:
        result = l - r;
        break;
    case kMathTimes:
        result = l * r;
        break;
    case kMathDivide:
        // Tested here because floating-point division by zero would give an infinity or a NaN
        // without setting errno.
        if (r == 0.0) {
            SetError(kErrorDivideByZero);
            return;
        }
        result = l / r;
        break;
    case kMathMod:
        result = std::fmod(l, r);
        break;
    default:
        result = std::pow(l, r);
        break;  // kMathPower
    }
    m_current = Entry{kMathValue, result};
    Push(m_current);
}

void CZRMathParse::ApplyFunction()
{
    const Entry function = Pop();
    ParseExpression();  // the argument: the cursor stands behind the "("
    if (m_error != kErrorNone)
        return;
    // A "(" that ends the text leaves m_current as the function entry, since ParseExpression
    // returns early; that case fails here.
    if (m_current.code != kMathValue) {
        SetError(kErrorSyntax);
        return;
    }
    const int number = static_cast<int>(function.value);
    // After this test the default case of the switch can stand for 18 alone. A new function number
    // needs the bound raised and its own case.
    if (function.code != kMathFunction || number < 1 || number > 18) {
        SetError(kErrorSyntax);
        return;
    }
    // Functions on plain numbers use x, the others the converted angle: in degree mode 90 becomes
    // pi / 2, and 0 passes through an infinite quotient back to 0.
    const double x = m_current.value;
    // Degrees to radians for the trigonometric and hyperbolic functions, their inverses too.
    const double angle = m_angleMode == 0 ? kMathPi / (180.0 / x) : x;
    double result = 0.0;
    switch (number) {
    case 1:
        result = std::acos(angle);
        break;
    case 2:
        result = std::asin(angle);
        break;
    case 3:
        result = std::atan(angle);
        break;
    case 4:
        result = std::cosh(angle);
        break;
    case 5:
        result = std::cos(angle);
        break;
    case 6:
        result = std::exp(x);
        break;
    case 7:
        result = std::log10(x);
        break;
    case 8:
        result = std::log(x);
        break;
    case 9:
        result = std::pow(x, 10.0);
        break;
    case 10:
    case 17: {
        const double whole = std::trunc(number == 10 ? x + 0.5 : x);
        if (std::isnan(whole)) {
            result = -1.0;
        } else if (std::fabs(whole) > kMathUInt32Max) {
            SetError(kErrorMath);
            return;
        } else {
            // The result wraps into signed 32 bits: trunc(3000000000) is -1294967296.
            result = MathPatternValue(MathToInt32Pattern(whole));
        }
        break;
    }
    case 11:
        result = std::sinh(angle);
        break;
    case 12:
        result = std::sin(angle);
        break;
    case 13:
        result = std::sqrt(x);
        break;
    case 14:
        result = x * x;
        break;
    case 15:
        result = std::tanh(angle);
        break;
    case 16:
        result = std::tan(angle);
        break;
    default:
        result = std::fabs(x);
        break;  // 18 abs
    }
    m_current = Entry{kMathValue, result};
    Push(m_current);
}
