/*
 * Defines the log pointer, null at first, and the static component that is given its address.
 */
#include "vqdlm/pageframe/commoncurveeditor/CurveEditorLog.h"

#include "vqdll/journal/LogComponent.h"

namespace CurveEditor {

CLogComponent* g_pLogCommonCurveeditor = nullptr;

namespace {
CLogComponent g_componentCommonCurveeditor("CommonCurveeditor", &g_pLogCommonCurveeditor);
}

}  // namespace CurveEditor
