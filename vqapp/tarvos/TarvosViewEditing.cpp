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
    CRectTracker* const tracker = m_views.Tracker();
    if (tracker == nullptr || !IsFreeScreen() || m_access.Level() == 0) {
        COleControl::OnLButtonDown(nFlags, point);
        return;
    }
    const int hit = tracker->HitTest(point);
    if (hit != CRectTracker::hitNothing && m_views.IsActive()) {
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
    CModuleView* const view = m_views.ResizableView();
    if (view == nullptr)
        return;
    CRectTracker& tracker = *m_views.Tracker();
    const CRect before = tracker.m_rect;
    tracker.Track(this, point, TRUE);
    tracker.NormalizeRect();
    if (!m_views.PlaceView(*view, tracker.m_rect, before, m_systemConfiguration))
        ReportOverlap(before);
}

void CTarvosCtrl::TrackSelectionMove(CPoint point)
{
    CRectTracker& tracker = *m_views.Tracker();
    const CRect before = tracker.m_rect;
    tracker.Track(this, point, TRUE);
    const int dx = tracker.m_rect.left - before.left;
    const int dy = tracker.m_rect.top - before.top;
    if (dx == 0 && dy == 0)
        return;
    if (!m_views.MoveBy(dx, dy, m_systemConfiguration))
        ReportOverlap(before);
}

void CTarvosCtrl::TrackRubberBandSelection(CPoint point)
{
    CRectTracker& tracker = *m_views.Tracker();
    m_views.BeginRubberBand();
    tracker.TrackRubberBand(this, point, TRUE);
    tracker.NormalizeRect();
    CRect band = tracker.m_rect;
    ClientToScreen(&band);
    if (m_views.SelectIn(band, m_systemConfiguration)) {
        ScreenToClient(&band);
        tracker.m_rect = band;
    }
    Invalidate(FALSE);
}

void CTarvosCtrl::ReportOverlap(const CRect& rect)
{
    TARVOS_CTRL_LOG("CTarvosCtrl::OnLButtonDown", kTarvosInformation, "views would overlap: change taken back");
    m_views.Tracker()->m_rect = rect;
    MessageBox(GetText("ERR_OVERLAPPED_REGIONS").GetString(), kEditingBoxCaption, MB_ICONINFORMATION);
    Invalidate(TRUE);
}

BOOL CTarvosCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && m_views.IsActive() && m_views.Tracker() != nullptr &&
        m_views.Tracker()->SetCursor(this, nHitTest))
        return TRUE;
    return COleControl::OnSetCursor(pWnd, nHitTest, message);
}

void CTarvosCtrl::EndTrackerSelection()
{
    m_views.Clear();
    Invalidate(TRUE);
}
