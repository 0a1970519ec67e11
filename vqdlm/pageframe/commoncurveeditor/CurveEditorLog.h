// The log component "CommonCurveeditor" of the envelope editor classes and its macros: entries
// and failed checks (logged as "Error" with the condition text; execution goes on).
// Macros only; any thread. The component is a static object of each deliverable's copy.
#pragma once

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/BaseLog.h"

namespace CurveEditor {
extern CLogComponent* g_pLogCommonCurveeditor;
}

#define CCE_LOG(level, ...)                                                                                            \
    do {                                                                                                               \
        CLogComponent* const cceLogComponent = ::CurveEditor::g_pLogCommonCurveeditor;                                 \
        if (cceLogComponent && (cceLogComponent->GetLevel() & ::Base::LevelBit(level)))                                \
            cceLogComponent->Log(level, __VA_ARGS__);                                                                  \
    } while (0)

// A failed check of the condition text `expr`, with its message; logged only.
#define CCE_CHECK_FAILED(expr, ...)                                                                                    \
    ::Base::ReportFailedCheck(::CurveEditor::g_pLogCommonCurveeditor, __FILE__, static_cast<DWORD>(__LINE__),          \
                              __func__, expr, nullptr, false, __VA_ARGS__)
