// The views of a free screen edited with the mouse on the control window, and the screen's
// context menu on the right button (its commands: CFreeScreenCommands, CViewOutput).
#include "vqapp/tarvos/FreeScreenEditor.h"

#include "platform/ui/Menu.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/TarvosContextMenu.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/ViewOutput.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

// A balancer module repeats a held manual-balancing key on this timer of its window; a click
// on the control ends the repetition.
constexpr UINT_PTR kEditingRepeatTimer = 200;
constexpr char kEditingBoxCaption[] = "Korvel Cockpit";

}  // namespace

// Called first on either mouse button, before any test of page or access level, so a click ends
// the repetition on module screens too.
void CFreeScreenEditor::StopSelectedModuleTimer()
{
    CModule* const selected = m_model.Modules().GetSelectedModule();
    if (selected != nullptr && selected->GetSafeHwnd() != nullptr)
        selected->KillTimer(kEditingRepeatTimer);
}

// Returns true when the click was used for editing: a drag on the active selection, or else a new
// rubber band. False means there is no tracker, a module screen is shown or the access level is 0.
bool CFreeScreenEditor::OnLButtonDown(CPoint point)
{
    StopSelectedModuleTimer();
    CRectTracker* const tracker = m_model.Views().Tracker();
    if (tracker == nullptr || m_model.Pages().IsModuleScreen() || m_model.Access().Level() == 0)
        return false;
    const int hit = tracker->HitTest(point);
    if (hit != CRectTracker::hitNothing && m_model.Views().IsActive()) {
        // The middle moves the whole selection; the other hits are the resize handles.
        if (hit == CRectTracker::hitMiddle)
            TrackSelectionMove(point);
        else
            TrackSelectionResize(point);
        m_host.InvalidateControl(false);
        return true;
    }
    TrackRubberBandSelection(point);
    return true;
}

void CFreeScreenEditor::TrackSelectionResize(CPoint point)
{
    // Null when the selection offers no view to resize; the drag is then not started.
    CModuleView* const view = m_model.Views().ResizableView();
    if (view == nullptr)
        return;
    CRectTracker& tracker = *m_model.Views().Tracker();
    const CRect before = tracker.m_rect;
    // Track runs its own message loop until the button is released. An edge may be dragged past
    // the opposite one, which leaves left greater than right, so the rectangle is normalized
    // before use.
    tracker.Track(&m_host.ControlWindow(), point, TRUE);
    tracker.NormalizeRect();
    if (!m_model.Views().PlaceView(*view, tracker.m_rect, before, m_model.Modules()))
        ReportOverlap(before);
}

void CFreeScreenEditor::TrackSelectionMove(CPoint point)
{
    CRectTracker& tracker = *m_model.Views().Tracker();
    const CRect before = tracker.m_rect;
    tracker.Track(&m_host.ControlWindow(), point, TRUE);
    const int dx = tracker.m_rect.left - before.left;
    const int dy = tracker.m_rect.top - before.top;
    // A click without a drag ends here, so the views are neither moved nor checked for overlap.
    if (dx == 0 && dy == 0)
        return;
    if (!m_model.Views().MoveBy(dx, dy, m_model.Modules()))
        ReportOverlap(before);
}

void CFreeScreenEditor::TrackRubberBandSelection(CPoint point)
{
    CWnd& window = m_host.ControlWindow();
    CRectTracker& tracker = *m_model.Views().Tracker();
    // Called before the tracking starts, so the old selection's state does not carry over into the
    // new band.
    m_model.Views().BeginRubberBand();
    tracker.TrackRubberBand(&window, point, TRUE);
    tracker.NormalizeRect();
    CRect band = tracker.m_rect;
    // The band is compared with the views in screen coordinates, while the tracker's rectangle is
    // in the control's client coordinates; hence the way there and back.
    window.ClientToScreen(&band);
    if (m_model.Views().SelectIn(band, m_model.Modules())) {
        window.ScreenToClient(&band);
        tracker.m_rect = band;
    }
    m_host.InvalidateControl(false);
}

void CFreeScreenEditor::ReportOverlap(const CRect& rect)
{
    TARVOS_CTRL_LOG("CTarvosCtrl::OnLButtonDown", kTarvosInformation, "views would overlap: change taken back");
    // Put back before the message box opens, because the control can be redrawn while the box is
    // up and must then show the old frame.
    m_model.Views().Tracker()->m_rect = rect;
    m_host.MessageToOperator(m_model.Text("ERR_OVERLAPPED_REGIONS").GetString(), kEditingBoxCaption,
                             MB_ICONINFORMATION);
    m_host.InvalidateControl(true);
}

bool CFreeScreenEditor::OnSetCursor(const CWnd* window, UINT hitTest)
{
    CWnd& control = m_host.ControlWindow();
    // The tests run from left to right, so the tracker is used only once it is known to exist. A
    // cursor over a child window is left to that window.
    return window == &control && m_model.Views().IsActive() && m_model.Views().Tracker() != nullptr &&
           m_model.Views().Tracker()->SetCursor(&control, hitTest);
}

void CFreeScreenEditor::EndSelection()
{
    m_model.Views().Clear();
    m_host.InvalidateControl(true);
}

void CFreeScreenEditor::OnRButtonDown(CPoint point)
{
    StopSelectedModuleTimer();
    if (m_model.Pages().IsModuleScreen())
        return;
    HMENU popup = nullptr;
    // Two handles come back: popup is the menu shown, while bar is the one to destroy once the
    // menu has closed.
    HMENU bar = LoadContextMenu(&popup);
    if (bar == nullptr) {
        TARVOS_CTRL_LOG("CTarvosCtrl::OnRButtonDown", kTarvosError, "menu %u not loaded", kContextMenuResource);
        return;
    }
    // Only a view whose page writes export files can be exported.
    ::EnableMenuItem(popup, kContextExportData,
                     MF_BYCOMMAND | (CViewOutput::CanExport(m_model) ? MF_ENABLED : MF_GRAYED));
    CWnd& window = m_host.ControlWindow();
    // TrackPopupMenu expects screen coordinates, the mouse message gave client ones. The chosen
    // command reaches the control window as WM_COMMAND.
    window.ClientToScreen(&point);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window.GetSafeHwnd(), nullptr);
    ::DestroyMenu(bar);
}
