// The five exports of a page library over its one CPageLibrary. A page library's source writes
//
//   PAGE_FRAME_LIBRARY(kPageRow)   // the library object and GetWindow, DeleteDllWindow,
//                                  // GetPreferredSize, ScalingAllowed
//   PAGE_FRAME_PREVIEW_EXPORT()    // GetPreviewBitmap, for the pages that have a preview
//
// once, at file scope. The exports must be defined in the page library's own object files: the
// frame is a static library, whose symbols a deliverable never exports. Thread: the host's
// user-interface thread.
#pragma once

#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqbas/PageExports.h"

#define PAGE_FRAME_LIBRARY(row)                                                                                        \
    namespace {                                                                                                        \
    ::PageFrame::CPageLibrary g_pageLibrary(row);                                                                      \
    }                                                                                                                  \
    CWnd* GetWindow()                                                                                                  \
    {                                                                                                                  \
        return g_pageLibrary.GetWindow();                                                                              \
    }                                                                                                                  \
    void DeleteDllWindow(CWnd* window)                                                                                 \
    {                                                                                                                  \
        g_pageLibrary.DeleteDllWindow(window);                                                                         \
    }                                                                                                                  \
    CRect* GetPreferredSize()                                                                                          \
    {                                                                                                                  \
        return g_pageLibrary.GetPreferredSize();                                                                       \
    }                                                                                                                  \
    short ScalingAllowed()                                                                                             \
    {                                                                                                                  \
        return g_pageLibrary.ScalingAllowed();                                                                         \
    }                                                                                                                  \
    static_assert(true, "")

#define PAGE_FRAME_PREVIEW_EXPORT()                                                                                    \
    CBitmap* GetPreviewBitmap()                                                                                        \
    {                                                                                                                  \
        return g_pageLibrary.GetPreviewBitmap();                                                                       \
    }                                                                                                                  \
    static_assert(true, "")
