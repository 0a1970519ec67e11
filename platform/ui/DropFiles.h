// Files dropped on a window: a window with WS_EX_ACCEPTFILES (or DragAcceptFiles) gets
// WM_DROPFILES with a drop handle when local files are dropped on it; the handle names the files
// and the point, and the receiver releases it with DragFinish.
//
// Threads: UI thread. Ownership: a drop handle belongs to the receiver of WM_DROPFILES until
// DragFinish (a handle not released stays until the process ends).
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

// Switches WS_EX_ACCEPTFILES of the window on or off.
PLATFORM_API void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. Buffer null: the length of the file's name without the
// terminating zero. Otherwise the name (UTF-8), cut to the buffer, and the characters copied;
// 0 for an index or handle that does not exist.
PLATFORM_API UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point in the window's client coordinates; TRUE when it lies in the client area.
PLATFORM_API BOOL DragQueryPoint(HDROP drop, LPPOINT point);
PLATFORM_API void DragFinish(HDROP drop);

namespace platform {

// A drop handle for the files at the client point, as a drop makes it (tests and programs that
// hand files on with WM_DROPFILES).
PLATFORM_API HDROP MakeDropHandle(const std::vector<std::string>& files, POINT point, bool inClient = true);

}  // namespace platform
