// The resources of the envelope editor libraries, registered in code at the library's start:
// the preview picture (bitmap 3000), the context menu of the previews (menu 3016), the edit
// window's button images (bitmap 3009) and the graph's cursors (12001 to 12004).
// Called on the loading thread; the resources are copied into the process's store.
#pragma once

#include "platform/core/Types.h"

class CWnd;

namespace CurveEditor {

constexpr UINT kPreviewBitmap = 3000;
constexpr UINT kToolbarBitmap = 3009;

void RegisterResources();
// A new page window of the device type (no system window yet).
CWnd* MakeEnvelopeWindow(int deviceType);

}  // namespace CurveEditor
