// The five exports every page plug-in defines, declared with the visibility that exports them
// from a library built with hidden symbols. The host binds them by their mangled names
// (PagePlugin.h), so the signatures here must stay exactly as they are. Included by the page
// libraries only; each function runs on the host's user-interface thread.
#pragma once

#include "platform/core/Export.h"

class CBitmap;
class CRect;
class CWnd;

// A new page window object (no system window yet); the host creates its window.
KV_EXPORT CWnd* GetWindow();
// Deletes a window object that GetWindow returned (its system window is already gone).
KV_EXPORT void DeleteDllWindow(CWnd* window);
// The preferred rectangle of a new page window, held by the library.
KV_EXPORT CRect* GetPreferredSize();
// The preview bitmap of the view wizard, held by the library, or null.
KV_EXPORT CBitmap* GetPreviewBitmap();
// Non-zero when the operator may resize the page window.
KV_EXPORT short ScalingAllowed();
