// CPageLibrary: the state that every page library of the acoustic-emission pages (and the other
// pages built on this frame) holds once: its log component, the list of page windows it handed
// out, the preferred rectangle, the preview bitmap and the row of per-page values. A page library
// makes exactly one, as a static object (PAGE_FRAME_LIBRARY in PageExports.h), so that its
// construction is the library's start and its destruction the library's end:
//
//   start: log the start text ("Debug", function "DllMain"), register the page's resources,
//          load the preview bitmap;
//   end:   log the end text, delete the preview bitmap, delete the windows still listed (head
//          first).
//
// Thread: made and destroyed by the loader on the thread that loads and frees the library (the
// host's user-interface thread); every other call on that thread. Owned by the page library.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Geometry.h"
#include "vqdlm/pageframe/PageWindowList.h"
#include "vqdll/journal/LogComponent.h"

namespace PageFrame {

// What distinguishes one page library from another.
struct CPageRow {
    const char* logName;    // the library's own log component ("emitbasic2")
    const char* startText;  // logged at the start ("EMITBASIC2.DLL Initializing!")
    const char* endText;    // logged at the end
    int width;              // preferred size, pixels
    int height;
    short scalingAllowed;   // 1: the operator may resize the view
    UINT previewBitmap;     // bitmap resource of the view wizard's preview; 0: none
    UINT cursors[3];        // the time graph's pointer cursors; 0: none
    CWnd* (*makeWindow)();  // a new page-window object (no system window)
    void (*registerResources)();  // registers the library's pictures; may be null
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
    CBitmap m_preview;  // empty handle when the resource is missing
    CPageWindowList m_windows;  // last: its windows go first at the end
};

}  // namespace PageFrame
