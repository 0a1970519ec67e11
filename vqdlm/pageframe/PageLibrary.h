// CPageLibrary: the state that every page library of the acoustic-emission pages (and the other
// pages built on this frame) holds once: its log component, the list of page windows it handed
// out, the preferred rectangle, the preview bitmap and the row of per-page values. A page library
// makes exactly one, as a static object (PAGE_FRAME_LIBRARY in PageExports.h), so that its
// construction is the library's start and its destruction the library's end:
//
//   start: log the start text ("Debug", function "DllMain"), register the preview and the page's
//          other resources, load the preview bitmap;
//   end:   log the end text, delete the preview bitmap, delete the windows still listed (head
//          first).
//
// Thread: made and destroyed by the loader on the thread that loads and frees the library (the
// host's user-interface thread); every other call on that thread. Owned by the page library.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Geometry.h"
#include "vqdlm/pageframe/PageWindowList.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdll/journal/LogComponent.h"

#include <cstdint>
#include <span>

namespace PageFrame {

// The view wizard's preview of a page: a bitmap resource drawn from shapes at the library's start.
struct CPreviewRow {
    UINT bitmap = 0;                          // bitmap resource; 0: none
    std::span<const CPictureShape> shapes{};  // empty: the page registers the picture itself
    uint32_t background = kPreviewBackground;
};

// A page window made with `new` (no system window), for CPageRow::makeWindow.
template <class Window>
CWnd* NewWindow()
{
    return new Window;
}

// What distinguishes one page library from another. A page's entry file fills it with
// designated initializers, naming only what it has:
//
//   constexpr PageFrame::CPageRow kPageRow{
//       .logName = "acqview1", .startText = "…", .endText = "…", .width = 290, .height = 290,
//       .scalingAllowed = 1, .makeWindow = PageFrame::NewWindow<CDAWindow>,
//       .preview = {.bitmap = 1000, .shapes = kPreview}};
struct CPageRow {
    const char* logName = nullptr;    // the library's own log component ("emitbasic2")
    const char* startText = nullptr;  // logged at the start ("EMITBASIC2.DLL Initializing!")
    const char* endText = nullptr;    // logged at the end
    int width = 0;                    // preferred size, pixels
    int height = 0;
    short scalingAllowed = 0;               // 1: the operator may resize the view
    CWnd* (*makeWindow)() = nullptr;        // a new page-window object (no system window)
    CPreviewRow preview{};                  // registered (when it has shapes) and loaded at the start
    void (*registerResources)() = nullptr;  // registers the library's other pictures; may be null
};

class CPageLibrary {
public:
    explicit CPageLibrary(const CPageRow& row);
    ~CPageLibrary();
    CPageLibrary(const CPageLibrary&) = delete;
    CPageLibrary& operator=(const CPageLibrary&) = delete;

    // The five page operations behind the exports.
    CWnd* GetWindow();
    void DeleteDllWindow(CWnd* window);
    CRect* GetPreferredSize() { return &m_preferred; }
    CBitmap* GetPreviewBitmap() { return &m_preview; }
    short ScalingAllowed() const { return m_row.scalingAllowed; }

    const CPageRow& Row() const { return m_row; }
    const CPageWindowList& Windows() const { return m_windows; }
    // The library's own log component; null before the start and after the end.
    CLogComponent* Log() const { return m_pLog; }
    // The log component of this deliverable's library object (each deliverable holds its own
    // copy of the frame); null while there is none, as in a test that makes page windows
    // without loading their library.
    static CLogComponent* LibraryLog();

private:
    void LogLifecycle(const char* text);

    const CPageRow& m_row;
    CLogComponent* m_pLog = nullptr;  // set by m_logComponent
    CLogComponent m_logComponent;
    CRect m_preferred;
    CBitmap m_preview;          // empty handle when the resource is missing
    CPageWindowList m_windows;  // last: its windows go first at the end
};

}  // namespace PageFrame
