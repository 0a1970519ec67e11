// CModuleView: the host's object for one view on a screen, that is one page window made by a page
// plug-in library. It loads the library by its file name, binds the page exports, lets the library
// make the page window, creates that window's system window as a visible child of the control
// window, places it and deletes it again through the library before the library is unloaded.
//
// Ownership: a view stands in the view list of its module (CModule), which deletes it. The page
// window object belongs to the library (GetWindow / DeleteDllWindow); the view creates and
// destroys only its system window. Every call runs on the control's user-interface thread.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/Library.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/pagehost/ViewRecordPlace.h"

#include <optional>

class CModuleView;

using CModuleViewList = CList<CModuleView*, CModuleView*>;
using CPageWindowList = CList<CWnd*, CWnd*>;

// The page windows of the shown screen, of all modules of the deliverable (the module base's list):
// the list a view enters its page window in unless it is given another.
CPageWindowList& ShownPageWindows();

class CModuleView {
public:
    // An empty view of the owner's view list (not yet in it).
    explicit CModuleView(CModuleViewList* ownerList);
    // Without DeleteView: leaves both lists, unregisters and destroys the page window's system
    // window and unloads the library. DeleteDllWindow is not called on this path: the library
    // deletes the window objects it still holds when it is unloaded.
    virtual ~CModuleView();
    CModuleView(const CModuleView&) = delete;
    CModuleView& operator=(const CModuleView&) = delete;

    // Loads the library `dllName` (a bare file name; LoadLibraryWithProcs), binds GetPreferredSize,
    // GetWindow and ScalingAllowed, creates the page window at the preferred rectangle as a visible
    // child of `parent` (the control window), posts WM_INITWINDOW (module address, the control's
    // valid access level) and appends the view to the owner's list. 1 on success, 0 when the
    // library or an export is missing or no window was made (the library stays loaded until the
    // caller deletes the view).
    int CreateView(const CString& dllName, int moduleAddress, CWnd* parent);
    // The same, WM_INITWINDOW carrying `lParam` instead of the access level.
    int CreateViewWithParameter(const CString& dllName, int moduleAddress, CWnd* parent, LPARAM lParam);
    // Sends WM_DESTROYPENDING, leaves both lists, unregisters and destroys the system window, has
    // the library delete the window object (DeleteDllWindow), unloads the library and deletes
    // this object. A view that is not in its owner's list only gets the first two steps.
    void DeleteView();

    // Moves the page window to a point of the parent's client area, keeping its client size.
    void MoveTo(int x, int y);
    // Moves and sizes the page window to the rectangle (parent client coordinates).
    void MoveToRect(const CRect& rect);
    // Moves the page window by an offset from where it is, keeping its client size.
    void MoveBy(int dx, int dy);
    // The library's ScalingAllowed answer (low byte).
    int IsScalingAllowed() const { return m_nScalingAllowed; }

    // The view's window rectangle in screen coordinates; empty without a page window.
    CRect GetWindowRect() const;
    bool HasWindow() const { return m_pWnd != nullptr && ::IsWindow(m_pWnd->GetSafeHwnd()); }

    int m_nParameter[10];  // 0..3 stored as Config1..4, 4..9 as Color1..6 of the view record
    CString m_strText[4];  // Label1..4; the first is the view's name or label text
    CWnd* m_pWnd;          // the page window the library made; null before
    int m_nModuleAddress;  // bus address of the module the page shows; -1 before
    CString m_strDLLName;  // the library name as the view was created from it ("emitbasic1.dll")
    int m_nScalingAllowed;
    // Set when the view was loaded from a row of the machine database: that row's place and
    // where the view was shown (see CViewRecordPlace); empty for a view the operator added.
    std::optional<CViewRecordPlace> m_recordPlace;

private:
    int Create(const CString& dllName, int moduleAddress, CWnd* parent, bool withParameter, LPARAM lParam);
    // Unregisters and destroys the page window's system window (the object stays).
    void DestroyPageWindow();
    void UnloadLibrary();
    void RemoveFromWindowList();
    bool RemoveFromOwnerList();
    // Moves the page window so that its top-left corner is at the screen point, with the size.
    void PlaceWindow(POINT screenTopLeft, int width, int height);

    CModuleViewList* m_pViewList;  // the owning module's view list
    CPageWindowList* m_pWndList;   // ShownPageWindows() unless another list was given
    HMODULE m_hLibrary;            // null while no library is loaded
};
