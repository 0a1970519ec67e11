// The expression evaluator (ZRMathParse.h): grouping by operator codes, numbers in every base,
// functions and angle modes, the error code of each kind of failure, and the defined integer
// conversions of NaN, infinities and values beyond 31 bits.
#include "vqlib/vqbas/util/ZRMathParse.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>

namespace {

struct MathCase {
    const char* text;
    double expected;  // the value on success
    int error;        // 0: succeeds; else the failure's error code
    int base = 10;
    int angleFlag = 1;
};

void CheckMathCases(const MathCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const MathCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" base " << c.base << " angle " << c.angleFlag);
        CZRMathParse parser;
        double value = 12345.0;
        const bool ok = parser.Evaluate(c.text, value, c.base, c.angleFlag);
        if (c.error == 0) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(parser.GetErrorCode(), 0);
            EXPECT_DOUBLE_EQ(value, c.expected);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(parser.GetErrorCode(), c.error);
            EXPECT_EQ(value, 0.0);
        }
        double again = 12345.0;
        EXPECT_EQ(EvaluateExpression(c.text, again, c.base, c.angleFlag), ok);
        EXPECT_EQ(again, value);
    }
}

}  // namespace

TEST(ZRMathParse, EvaluatesTheDocumentedTable)
{
    const MathCase cases[] = {
        {"1+2*3", 7, 0},
        {"(1+2)*3", 9, 0},
        {"2^3^2", 64, 0},  // every binary operator groups from the left
        {"-2^2", 4, 0},    // unary minus binds tighter than the power
        {"2--3", 5, 0},
        {"2*-3", -6, 0},
        {"NOT 0", -1, 0},
        {"NOT 1 + 1", -1, 0},
        {"1 SHL 31", -2147483648.0, 0},
        {"5 SHR 1", 2, 0},
        {"h10 + b101", 21, 0},
        {"d12 / o17", 12.0 / 15.0, 0},
        {"7 MOD 4 * 2", 6, 0},
        {"2 * 3 ^ 1 MOD 4", 6, 0},  // 2 * ((3 ^ 1) MOD 4)
        {"1 && 2 < 3", 1, 0},       // (1 && 2) < 3
        {"pow10(2)", 1024, 0},
        {"round(2.5)", 3, 0},
        {"round(-2.7)", -2, 0},
        {"trunc(-2.7)", -2, 0},
        {"sqr(3)", 9, 0},
        {"abs(-4)", 4, 0},
        {"log(1000)", 3, 0},
        {"ln(E)", 1, 0},
        {"sin(90)", 1, 0, 10, 0},
        {"sin(90)", std::sin(90.0), 0, 10, 1},
        {"1.5e3", 1500, 0},
        {"", 0, 0},
        {"   \t ", 0, 0},
        {"3 = 4", 3, 0},  // the equals sign is no token and ends the expression
        {"3 + =", 0, 1},
        {"1/0", 0, 2},
        {"sqrt(-1)", 0, 6},
        {"ln(0)", 0, 6},
        {"3)", 0, 5},
        {"*3", 0, 12},
        {"3 4", 0, 1},
        {"sin 3", 0, 1},
        {"(", 0, 1},
        {"2*(", 0, 1},
        {"ORDER", 0, 1},  // the keyword OR, then a word that is not recognised
        {"FF", 255, 0, 16},
        {"1f", 31, 0, 16},
        {"ff", 0, 1, 16},  // lower-case letters do not start a number
        {"E", 14, 0, 16},
        {"E", 2.718281828459045, 0, 10},
    };
    CheckMathCases(cases, std::size(cases));
}

TEST(ZRMathParse, GroupsByOperatorCodesWithinALevel)
{
    const MathCase cases[] = {
        {"1 AND 2 + 4 OR 8", 1 & ((2 + 4) | 8), 0},  // a AND ((b + c) OR d)
        {"0 && 0 < 1", 1, 0},                        // (0 && 0) < 1
        {"1 || 0 > 0 == 0", 0, 0},                   // ((1 || 0) > 0) == 0
        {"1 + 2 AND 3", 3, 0},                       // (1 + 2) AND 3
        {"8 / 2 / 2", 2, 0},
        {"10 - 4 - 3", 3, 0},
        {"-(2+3)*2", -10, 0},
        {"2 ^ -1", 0.5, 0},
        {"NOT NOT 5", 5, 0},
        {"2 >= 2 && 3 <= 2", 1, 0},  // ((2 >= 2) && 3) <= 2: one level, from the left
        {"1 != 1 || 2 == 2", 0, 0},  // ((1 != 1) || 2) == 2
        {"(2)(3)", 0, 1},
        {"()", 0, 5},
        {"(3", 3, 0},  // the text may end inside a parenthesis
        {"PI * 2", 2 * 3.141592653589793, 0},
        {"absolute (-3)", 3, 0},  // a name that begins with a function name
        {"cosh(0) + cos(0)", 2, 0},
        {"sqrt(16) + sqr(2)", 8, 0},
        {"foo(1)", 0, 1},
        {"u(1)", 0, 1},  // a name must begin with a letter from a to t
        {"sin(", 0, 1},
        {"sin()", 0, 5},
        {"+", 0, 1},
        {"3 +", 0, 1},
        {"-", 0, 1},  // the operator is left on the stack
        {"-+", 0, 3},
        {"NOT *", 0, 3},
    };
    CheckMathCases(cases, std::size(cases));
}

TEST(ZRMathParse, ReadsNumbersOfEveryBase)
{
    const MathCase cases[] = {
        {"hA0", 160, 0},
        {"h0A", 0, 1},  // a letter two places after the prefix: a word
        {"h5", 0, 1},   // nothing two places after the prefix: a word
        {"b1 + 1", 2, 0},
        {"d4294967295", 4294967295.0, 0},
        {"d4294967296", 0, 6},
        {"h100000000", 0, 6},  // beyond 32 bits
        {"1G", 0, 1, 16},
        {"ABC + 1", 0xABD, 0, 16},
        {"FFFFFFFFF", 0, 6, 16},
        {"AND", 0, 1, 16},  // keywords come before hexadecimal digits
        {"1e999", 0, 6},
        // The C locale's conversion does not read a comma: 0, unread, until the stack is full.
        {",5", 0, 7},
        {"1, 2", 0, 7},
    };
    CheckMathCases(cases, std::size(cases));
}

TEST(ZRMathParse, ConvertsEveryDoubleToADefinedInteger)
{
    const char* nan = "(1e308*10 - 1e308*10)";  // infinity minus infinity, no errno
    const std::string nanOr = std::string(nan) + " OR 0";
    const std::string nanNot = std::string("NOT ") + nan;
    const std::string roundNan = std::string("round(") + nan + ")";
    const MathCase cases[] = {
        {nanOr.c_str(), -1, 0},
        {nanNot.c_str(), 0, 0},
        {roundNan.c_str(), -1, 0},
        {"(1e308*10) AND 1", 1, 0},             // infinite magnitude counts as -1
        {"4294967296 OR 0", -1, 0},             // beyond 32 bits counts as -1
        {"4294967295 OR 0", -1, 0},             // the pattern of all ones
        {"3000000000 OR 0", -1294967296.0, 0},  // 2^31..2^32: the 32-bit pattern, signed
        {"-3000000000 OR 0", 1294967296.0, 0},
        {"2147483648 XOR 0", -2147483648.0, 0},
        {"NOT 4294967295", 0, 0},
        {"round(3000000000)", -1294967296.0, 0},
        {"trunc(4294967295.9)", -1, 0},
        {"trunc(4294967296)", 0, 6},
        {"round(-4294967296)", 1, 0},  // -4294967295.5 truncates to -4294967295
        {"round(-4294967297)", 0, 6},
        {"trunc(1e300)", 0, 6},
        {"1 SHL 33", 2, 0},              // counts modulo 32
        {"1 SHL -1", -2147483648.0, 0},  // a negative count too
        {"-8 SHR -30", -2, 0},           // -30 modulo 32 is 2; the sign is copied
        {"-1 SHR 31", -1, 0},
    };
    CheckMathCases(cases, std::size(cases));
}

TEST(ZRMathParse, FailsOnLongNamesAndDeepNesting)
{
    const std::string longName = std::string(260, 'a') + "(1)";
    const std::string longestName = "abs" + std::string(256, 'x') + "(-1)";
    const std::string deep = std::string(60, '(') + "1";
    const std::string fine = std::string(20, '(') + "1" + std::string(20, ')');
    const MathCase cases[] = {
        {longName.c_str(), 0, 1},
        {longestName.c_str(), 1, 0},
        {deep.c_str(), 0, 7},
        {fine.c_str(), 1, 0},
    };
    CheckMathCases(cases, std::size(cases));
}

TEST(ZRMathParse, ReportsMathLibraryErrorsOnlyForItsOwnEvaluation)
{
    errno = ERANGE;  // left over from elsewhere: cleared before the evaluation
    double value = 0;
    EXPECT_TRUE(EvaluateExpression("1+1", value));
    EXPECT_EQ(value, 2);
    const MathCase cases[] = {
        {"7 MOD 0", 0, 6},
        {"exp(1000)", 0, 6},
        {"acos(2)", 0, 6},
        {"10 ^ 400", 0, 6},
        {"atan(45)", std::atan(3.141592653589793 / 4), 0, 10, 0},  // degrees converted first
        {"asin(90)", 0, 6, 10, 0},                                 // pi / 2 is outside asin's domain
    };
    CheckMathCases(cases, std::size(cases));
}
