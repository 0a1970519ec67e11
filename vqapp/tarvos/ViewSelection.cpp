// The selected views of a free screen: collected by a rectangle, moved, resized and deleted.
#include "vqapp/tarvos/ViewSelection.h"

#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

namespace {

void SelectionSaveViewsOf(const CModuleView& view, CSystemConfiguration& modules)
{
    // Stores nothing when no module has the view's address.
    if (CModule* const module = modules.FindModule(view.m_nModuleAddress))
        module->SaveViews();
}

}  // namespace

void CViewSelection::CreateTracker()
{
    const CRect trackerRect(1, 1, 2, 2);
    m_pTracker = std::make_unique<CRectTracker>(&trackerRect, CRectTracker::solidLine | CRectTracker::hatchedBorder |
                                                                  CRectTracker::resizeOutside);
}

int CViewSelection::Count() const
{
    // The flag decides, not the list: without a selection in force the answer is 0 whatever the
    // list holds.
    return m_bTrackerSelection ? static_cast<int>(m_selectedViews.GetCount()) : 0;
}

bool CViewSelection::SelectIn(CRect& screenRect, CSystemConfiguration& modules)
{
    // The former selection goes first, so a rectangle that meets no view also deselects.
    m_selectedViews.RemoveAll();
    m_bTrackerSelection = modules.CollectViewsInRect(screenRect, m_selectedViews) ? 1 : 0;
    return m_bTrackerSelection != 0;
}

void CViewSelection::Clear()
{
    m_bTrackerSelection = 0;
    m_selectedViews.RemoveAll();
}

bool CViewSelection::MoveBy(int dx, int dy, CSystemConfiguration& modules)
{
    const auto moveAll = [&](int x, int y) {
        for (POSITION pos = m_selectedViews.GetHeadPosition(); pos != nullptr;) {
            CModuleView* const view = m_selectedViews.GetNext(pos);
            view->MoveBy(x, y);
            SelectionSaveViewsOf(*view, modules);
        }
    };
    // All views move before the one overlap test, so selected views cannot collide with each other
    // halfway through a common move.
    moveAll(dx, dy);
    if (!modules.HaveOverlappingViews())
        return true;
    // The new places are already stored, so taking them back has to move and save again: a refused
    // move by 15, 0 is followed by one by -15, 0.
    moveAll(-dx, -dy);
    return false;
}

CModuleView* CViewSelection::ResizableView() const
{
    // A handle resizes only a single view whose page scales; with more views nothing moves.
    if (m_selectedViews.GetCount() != 1)
        return nullptr;
    CModuleView* const view = m_selectedViews.GetHead();
    return view->IsScalingAllowed() && view->HasWindow() ? view : nullptr;
}

bool CViewSelection::PlaceView(CModuleView& view, const CRect& rect, const CRect& before, CSystemConfiguration& modules)
{
    view.MoveToRect(rect);
    SelectionSaveViewsOf(view, modules);
    if (!modules.HaveOverlappingViews())
        return true;
    // The view returns to the caller's rectangle, not to a place remembered here, so `before` must
    // be where the view stood.
    view.MoveToRect(before);
    SelectionSaveViewsOf(view, modules);
    return false;
}

CModule* CViewSelection::HolderOf(const CModuleView* view, const CSystemConfiguration& modules)
{
    const CModuleList& list = modules.GetModules();
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        CModule* const module = list.GetNext(at);
        // Only the pointer's value is compared and the view is not read, so the question may be
        // asked of a view that has been deleted. The list must be searched before the pointer is
        // used.
        if (module->m_viewList.Find(const_cast<CModuleView*>(view)) != nullptr)
            return module;
    }
    return nullptr;
}

CModuleView* CViewSelection::Single(const CSystemConfiguration& modules, CModule** owner) const
{
    // Cleared first, so that the caller finds null here whenever the answer is null.
    if (owner != nullptr)
        *owner = nullptr;
    if (Count() != 1)
        return nullptr;
    CModuleView* const view = m_selectedViews.GetHead();
    // The selection does not own its views: the view is used only while a module still holds it.
    CModule* const holder = HolderOf(view, modules);
    if (holder == nullptr)
        return nullptr;
    if (owner != nullptr)
        *owner = holder;
    return view;
}

int CViewSelection::DeleteViews(const CSystemConfiguration& modules)
{
    if (!m_bTrackerSelection)
        return 0;
    // Dropped before the first deletion, so Count and Single already report no selection while the
    // views go.
    m_bTrackerSelection = 0;
    int deleted = 0;
    for (POSITION pos = m_selectedViews.GetHeadPosition(); pos != nullptr;) {
        // GetNext steps on before the view is deleted, and the holder is looked up afresh for each
        // view because an earlier deletion may have changed the modules' lists.
        CModuleView* const view = m_selectedViews.GetNext(pos);
        // A module that went, or deleted its views, left nothing to delete.
        CModule* const owner = HolderOf(view, modules);
        if (owner == nullptr)
            continue;
        owner->DeleteView(view, 1);
        // Counts only real deletions: of three selected views with one already gone, the answer is
        // 2.
        ++deleted;
    }
    // The pointers left in the list now name deleted views and must not outlive this call.
    m_selectedViews.RemoveAll();
    return deleted;
}
