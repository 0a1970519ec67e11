// The log component of the pre-balancing run engine ("trimguide", the guide page that holds the
// engine) with its named levels (the page's error, warning and information, the engine's flow,
// math and data), the matrix dump and the failed-check convention of the engine. The component is
// a static object of the deliverable that carries this library; the pointer is null while it does
// not exist and every macro tests it. Any thread; owns nothing.
#pragma once

#include "platform/matrix/Matrix.h"
#include "vqdll/journal/LogMacros.h"

namespace Trimguide {

extern CLogComponent* g_pLogTrimguide;

#define PB_LEVEL_ERROR LOG_LEVEL_ARGS(0x00000001u, "Error")
#define PB_LEVEL_WARNING LOG_LEVEL_ARGS(0x00000002u, "Warning")
#define PB_LEVEL_INFO LOG_LEVEL_ARGS(0x00000004u, "Information")
#define PB_LEVEL_FLOW LOG_LEVEL_ARGS(0x00000008u, "PbFlow")
#define PB_LEVEL_MATH LOG_LEVEL_ARGS(0x00001000u, "PbMath")
#define PB_LEVEL_DATA LOG_LEVEL_ARGS(0x00020000u, "PbData")

#define PB_LOG(level, ...)                                                                                             \
    do {                                                                                                               \
        if (LOG_IS_ON(g_pLogTrimguide, level))                                                                         \
            g_pLogTrimguide->Log(level, __VA_ARGS__);                                                                  \
    } while (0)

// A check that is only logged; yields whether `expr` held.
#define PB_CHECK(expr, ...)                                                                                            \
    (static_cast<bool>(expr) || (::Trimguide::Prebalancing::ReportFailedCheck(__FILE__, static_cast<DWORD>(__LINE__),  \
                                                                              __func__, #expr, false, __VA_ARGS__),    \
                                 false))
// A branch that must not be reached: logged as "FALSE", shown in the "Error" box.
#define PB_CHECK_FALSE(...)                                                                                            \
    ::Trimguide::Prebalancing::ReportFailedCheck(__FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE", true,      \
                                                 __VA_ARGS__)
// A named condition that is also shown in the "Error" box.
#define PB_CHECK_SHOWN(expr, ...)                                                                                      \
    (static_cast<bool>(expr) || (::Trimguide::Prebalancing::ReportFailedCheck(__FILE__, static_cast<DWORD>(__LINE__),  \
                                                                              __func__, #expr, true, __VA_ARGS__),     \
                                 false))

// Opens a timed log block of the engine's component for the scope.
#define PB_LOG_BLOCK() CLogBlockScope pbLogBlock(g_pLogTrimguide)

namespace Prebalancing {

[[gnu::format(printf, 6, 7)]] void ReportFailedCheck(const char* file, DWORD line, const char* function,
                                                     const char* expression, bool shown, const char* format, ...);

// Writes `m` at "PbMath", one line per row: row 0 begins with the label and " =", the others
// with blanks of the same width; then " |", every element "%10.4lf  " and "|".
void DumpMatrix(const math::matrix<double>& m, const char* file, DWORD line, const char* function, const char* label);

}  // namespace Prebalancing

#define PB_DUMP(m, label)                                                                                              \
    ::Trimguide::Prebalancing::DumpMatrix((m), __FILE__, static_cast<DWORD>(__LINE__), __func__, (label))

}  // namespace Trimguide
