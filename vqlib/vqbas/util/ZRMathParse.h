// CZRMathParse: the arithmetic expression evaluator behind the calculator mode of the number
// edit control. It evaluates one typed text into a double: decimal numbers (and hexadecimal ones
// in base 16), prefixed numbers h.., d.., o.., b.., the constants E and PI, arithmetic,
// comparison, logical, shift and bit operators and eighteen one-argument functions (sin, sqrt,
// round ...). An operator-precedence parser with one stack on which operators and values
// alternate; its grouping follows the operator codes (see Reduce in the source), so
// 2 * 3 ^ 1 MOD 4 is 2 * ((3 ^ 1) MOD 4) and every binary operator groups from the left.
//
// Operands of the integer operators (SHL SHR AND OR XOR NOT) are truncated toward zero to 32
// bits: a magnitude up to 4294967295 gives its low 32 bits, a larger one or a NaN gives -1.
// round and trunc give the same 32-bit pattern and fail (error 6) beyond 4294967295; a NaN gives
// -1 there too. Shift counts are taken modulo 32 into 0..31, also for a negative count.
//
// The C library's errno is the evaluator's second error flag: one evaluation runs on one thread
// from start to end. Each evaluation has its own object; EvaluateExpression makes one per call.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/CString.h"

// Evaluates `text` in `numberBase` (10, or 16 where A-F start numbers); angleFlag non-zero takes
// the arguments of the trigonometric and hyperbolic functions in radians, 0 in degrees. False
// with `result` 0 when the text is no valid expression or a function or operator failed; an
// empty or blank text is 0 with success, and a word that is not recognised ends the
// expression ("3 = 4" is 3).
bool EvaluateExpression(const char* text, double& result, int numberBase = 10, int angleFlag = 1);

class CZRMathParse : public CObject {
public:
    // Error codes of an evaluation.
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorSyntax = 1;
    static constexpr int kErrorDivideByZero = 2;
    static constexpr int kErrorUnaryOperand = 3;
    static constexpr int kErrorUnmatchedParenthesis = 5;
    static constexpr int kErrorMath = 6;  // domain or range error, number too large
    static constexpr int kErrorStackFull = 7;
    static constexpr int kErrorBinaryOperand = 12;

    static constexpr int kStackSize = 50;
    // The longest run of letters and digits that is read as a function name; a longer one
    // fails the evaluation (error 1).
    static constexpr int kMaxNameLength = 259;

    CZRMathParse() = default;
    ~CZRMathParse() override = default;
    CZRMathParse(const CZRMathParse&) = delete;
    CZRMathParse& operator=(const CZRMathParse&) = delete;

    // See EvaluateExpression. Clears errno first; `result` is 0 on failure.
    bool Evaluate(const char* text, double& result, int numberBase, int angleFlag);
    // The error code of the last evaluation (kError*); a failure reported through errno is 6.
    int GetErrorCode() const { return m_error; }

private:
    struct Entry {
        int code = 0;
        double value = 0.0;
    };

    int ScanToken();
    int ScanFunctionName();
    int ScanNumber();
    int ScanPrefixedNumber(int base);
    int ScanWord();
    double ParseExpression();
    void Reduce(int code);
    void ApplyOperator(int code);
    void ApplyBinary(int code);
    void ApplyFunction();
    void Push(const Entry& entry);
    Entry Pop();
    void PushAndScan(int code);
    int CodeBelowTop() const;
    void SkipBlanks();
    void SetError(int code);

    CString m_text;  // private copy; m_cursor points into it
    const char* m_cursor = nullptr;
    int m_base = 10;
    int m_angleMode = 1;  // 0 degrees, 1 radians
    int m_error = kErrorNone;
    int m_token = 0;
    int m_below = 0;  // code of the entry under the top, refreshed at each step
    Entry m_stack[kStackSize];
    int m_top = -1;
    Entry m_current;
};
