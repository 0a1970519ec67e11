// CViewSelection: the views of a free screen that the operator selected on the control window
// with a rubber band, and the rectangle tracker that draws the selection and follows the mouse.
// It collects the views a rectangle meets, moves them or resizes one (storing each change through
// the view's module at once and taking it back when two views of the screen would overlap),
// deletes them and finds the one selected view. The selection does not own its views: a view is
// touched only while a module of the list still holds it. The mouse loops and the messages to
// the operator stay with the control.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/RectTracker.h"

#include <memory>

class CModule;
class CModuleView;
class CSystemConfiguration;

class CViewSelection {
public:
    using CViewList = CList<CModuleView*, CModuleView*>;

    // The tracker, made with the control's window (solid line, hatched border, handles outside).
    void CreateTracker();
    // Null before the window exists.
    CRectTracker* Tracker() const { return m_pTracker.get(); }

    // Set while views are selected.
    bool IsActive() const { return m_bTrackerSelection != 0; }
    // The number of selected views; 0 without a selection.
    int Count() const;
    const CViewList& Views() const { return m_selectedViews; }

    // Selects the views whose windows meet `screenRect` (screen coordinates; on return the
    // rectangle the views cover); false, and no selection, when it met none.
    bool SelectIn(CRect& screenRect, CSystemConfiguration& modules);
    // No selection (a page change, a command of the context menu).
    void Clear();
    // A new rubber band starts: the views selected so far are forgotten, while the selection
    // stays set (its tracker drawn) until SelectIn ends the band.
    void BeginRubberBand() { m_selectedViews.RemoveAll(); }

    // Moves every selected view by (dx, dy) and stores each module's views; when two views then
    // overlap, moves them back, stores again and answers false.
    bool MoveBy(int dx, int dy, CSystemConfiguration& modules);
    // The one selected view that may be resized: its page scales and it has a window; else null.
    CModuleView* ResizableView() const;
    // Places `view` on `rect` and stores its module's views; when two views then overlap, puts it
    // back on `before`, stores again and answers false.
    bool PlaceView(CModuleView& view, const CRect& rect, const CRect& before, CSystemConfiguration& modules);

    // The one selected view while a module still holds it (that module into *owner); null when
    // none or more than one is selected.
    CModuleView* Single(const CSystemConfiguration& modules, CModule** owner) const;
    // Deletes the selected views a module still holds (saving their screens) and ends the
    // selection; their number, 0 without a selection.
    int DeleteViews(const CSystemConfiguration& modules);

    // The module of the list that holds `view`; null when none does.
    static CModule* HolderOf(const CModuleView* view, const CSystemConfiguration& modules);

private:
    int m_bTrackerSelection = 0;
    CViewList m_selectedViews;  // not owned; emptied by every page change
    std::unique_ptr<CRectTracker> m_pTracker;
};
