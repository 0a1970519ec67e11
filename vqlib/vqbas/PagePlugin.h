// The page plug-in contract as the host binds it: the five exports of a page library, looked up
// by their C++ (Itanium) mangled names, and the signatures to call them with. A page library
// declares the exports with PageExports.h; the host loads it with LoadLibraryWithProcs
// (LibraryProcs.h) and casts each FARPROC with PagePlugin::As. Header only; any thread.
#pragma once

#include "platform/core/Library.h"

class CBitmap;
class CRect;
class CWnd;

namespace PagePlugin {

// The preferred position and size of a new page window (a rectangle held by the library).
inline constexpr char kGetPreferredSize[] = "_Z16GetPreferredSizev";
// A new page window object without a system window, or null.
inline constexpr char kGetWindow[] = "_Z9GetWindowv";
// Non-zero when the operator may resize the page window.
inline constexpr char kScalingAllowed[] = "_Z14ScalingAllowedv";
// Deletes a window object that this library's GetWindow returned.
inline constexpr char kDeleteDllWindow[] = "_Z15DeleteDllWindowP4CWnd";
// The library's preview bitmap (188 x 189 pixels) or null; optional.
inline constexpr char kGetPreviewBitmap[] = "_Z16GetPreviewBitmapv";

using GetPreferredSizeProc = CRect* (*)();
using GetWindowProc = CWnd* (*)();
using ScalingAllowedProc = short (*)();
using DeleteDllWindowProc = void (*)(CWnd*);
using GetPreviewBitmapProc = CBitmap* (*)();

// A bound entry point as the signature it has.
template <typename Proc>
Proc As(FARPROC proc)
{
    return reinterpret_cast<Proc>(proc);
}

}  // namespace PagePlugin
