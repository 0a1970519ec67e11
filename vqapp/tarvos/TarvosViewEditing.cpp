// The views of a free screen edited with the mouse on the control window: a rubber band selects
// the views whose windows it meets, a drag on the selection's border moves them, a drag on a
// handle resizes a single view whose page scales. Every change is stored at once through the
// views' modules and taken back when two views would overlap. The right button opens the
// screen's context menu (TarvosContextMenu.cpp). All on the control's user-interface thread;
// the tracker runs its own mouse loop until the button is released.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

constexpr int kEditingPageMenu = 100;
constexpr int kEditingPageSettings = 110;
constexpr int kEditingPageSpecial = 120;
constexpr int kEditingGagingFirst = 200;
constexpr int kEditingGagingLast = 299;
// A balancer module repeats a held manual-balancing key on this timer of its window; a click
// on the control ends the repetition.
constexpr UINT_PTR kEditingRepeatTimer = 200;
constexpr char kEditingBoxCaption[] = "Korvel Cockpit";

}  // namespace

bool CTarvosCtrl::IsModuleScreen() const
{
    return m_nCurrentPage == kEditingPageMenu || m_nCurrentPage == kEditingPageSettings ||
           m_nCurrentPage == kEditingPageSpecial ||
           (m_nCurrentPage >= kEditingGagingFirst && m_nCurrentPage <= kEditingGagingLast);
}

bool CTarvosCtrl::IsFreeScreen() const
{
    return !IsModuleScreen();
}

void CTarvosCtrl::StopSelectedModuleTimer()
{
    CModule* const selected = m_systemConfiguration.GetSelectedModule();
    if (selected != nullptr && selected->GetSafeHwnd() != nullptr)
        selected->KillTimer(kEditingRepeatTimer);
}

void CTarvosCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    StopSelectedModuleTimer();
    if (!m_pTracker || !IsFreeScreen() || m_nAccessLevel == 0) {
        COleControl::OnLButtonDown(nFlags, point);
        return;
    }
    const int hit = m_pTracker->HitTest(point);
    if (hit != CRectTracker::hitNothing && m_bTrackerSelection) {
        if (hit == CRectTracker::hitMiddle)
            TrackSelectionMove(point);
        else
            TrackSelectionResize(point);
        Invalidate(FALSE);
        return;
    }
    TrackRubberBandSelection(point);
}

void CTarvosCtrl::TrackSelectionResize(CPoint point)
{
    // A handle resizes only a single view whose page scales; with more views nothing moves.
    if (m_selectedViews.GetCount() != 1)
        return;
    CModuleView* const view = m_selectedViews.GetHead();
    if (!view->IsScalingAllowed() || !view->HasWindow())
        return;
    const CRect before = m_pTracker->m_rect;
    m_pTracker->Track(this, point, TRUE);
    m_pTracker->NormalizeRect();
    view->MoveToRect(m_pTracker->m_rect);
    CModule* const module = m_systemConfiguration.FindModule(view->m_nModuleAddress);
    if (module != nullptr)
        module->SaveViews();
    if (!m_systemConfiguration.HaveOverlappingViews())
        return;
    view->MoveToRect(before);
    if (module != nullptr)
        module->SaveViews();
    ReportOverlap(before);
}

void CTarvosCtrl::TrackSelectionMove(CPoint point)
{
    const CRect before = m_pTracker->m_rect;
    m_pTracker->Track(this, point, TRUE);
    const int dx = m_pTracker->m_rect.left - before.left;
    const int dy = m_pTracker->m_rect.top - before.top;
    const auto moveAll = [this](int x, int y) {
        for (POSITION pos = m_selectedViews.GetHeadPosition(); pos != nullptr;) {
            CModuleView* const view = m_selectedViews.GetNext(pos);
            view->MoveBy(x, y);
            if (CModule* const module = m_systemConfiguration.FindModule(view->m_nModuleAddress))
                module->SaveViews();
        }
    };
    if (dx == 0 && dy == 0)
        return;
    moveAll(dx, dy);
    if (!m_systemConfiguration.HaveOverlappingViews())
        return;
    moveAll(-dx, -dy);
    ReportOverlap(before);
}

void CTarvosCtrl::TrackRubberBandSelection(CPoint point)
{
    m_selectedViews.RemoveAll();
    m_pTracker->TrackRubberBand(this, point, TRUE);
    m_pTracker->NormalizeRect();
    CRect band = m_pTracker->m_rect;
    ClientToScreen(&band);
    if (m_systemConfiguration.CollectViewsInRect(band, m_selectedViews)) {
        ScreenToClient(&band);
        m_pTracker->m_rect = band;
        m_bTrackerSelection = 1;
    } else {
        m_bTrackerSelection = 0;
    }
    Invalidate(FALSE);
}

void CTarvosCtrl::ReportOverlap(const CRect& rect)
{
    TARVOS_CTRL_LOG("CTarvosCtrl::OnLButtonDown", kTarvosInformation, "views would overlap: change taken back");
    m_pTracker->m_rect = rect;
    MessageBox(GetText("ERR_OVERLAPPED_REGIONS").GetString(), kEditingBoxCaption, MB_ICONINFORMATION);
    Invalidate(TRUE);
}

BOOL CTarvosCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && m_bTrackerSelection && m_pTracker && m_pTracker->SetCursor(this, nHitTest))
        return TRUE;
    return COleControl::OnSetCursor(pWnd, nHitTest, message);
}

void CTarvosCtrl::EndTrackerSelection()
{
    m_bTrackerSelection = 0;
    m_selectedViews.RemoveAll();
    Invalidate(TRUE);
}
