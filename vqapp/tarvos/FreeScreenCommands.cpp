// The commands of a free screen's context menu that choose a page and arrange or delete the
// views.
#include "vqapp/tarvos/FreeScreenCommands.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/TarvosContextMenu.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The raster of the alignment and the first free row and column of the screens, pixels.
constexpr int kContextRaster = 10;
constexpr int kContextFirstX = 10;
constexpr int kContextFirstY = 30;
// The rearrangement's step between two tried positions.
constexpr int kContextRowStep = 20;
// The alignment's tries for one window; its rule can step back and forth between two positions
// on a crowded screen, so a window that finds no place within them keeps the one it had.
constexpr int kContextAlignTries = 10000;

// The windows of the shown screen, valid ones only.
std::vector<CWnd*> ContextPageWindows()
{
    // Collected into a vector first, so callers work on a fixed set; null entries and windows
    // already destroyed are left out.
    std::vector<CWnd*> windows;
    for (POSITION pos = CModule::m_wndList.GetHeadPosition(); pos != nullptr;) {
        CWnd* const window = CModule::m_wndList.GetNext(pos);
        if (window != nullptr && ::IsWindow(window->GetSafeHwnd()))
            windows.push_back(window);
    }
    return windows;
}

void ContextShowWindows(int show)
{
    for (CWnd* window : ContextPageWindows())
        window->ShowWindow(show);
}

int ContextToRaster(int value, int minimum)
{
    // Rounds to the nearest multiple of 10, halves away from zero, then lifts to the minimum: 47
    // gives 50, 45 gives 50, and 3 gives 0 and so the minimum.
    const int rounded = static_cast<int>(std::lround(static_cast<double>(value) / kContextRaster)) * kContextRaster;
    return std::max(rounded, minimum);
}

}  // namespace

void CFreeScreenCommands::EndSelection(CWnd& control)
{
    m_model.Views().Clear();
    control.Invalidate(TRUE);
}

void CFreeScreenCommands::OnContextPage(UINT id)
{
    const int page = ContextMenuPageOf(id);
    // An id that belongs to no page gives no positive number and is ignored. SendMessage returns
    // only when the page change has been handled.
    if (page > 0)
        m_host.ControlWindow().SendMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(page), 0);
}

void CFreeScreenCommands::OnDeleteSelectedViews()
{
    m_host.DeleteSelectedViews();
}

void CFreeScreenCommands::OnDeleteAllViews()
{
    if (m_model.Access().Level() == 0)
        return;
    CWnd& controlWindow = m_host.ControlWindow();
    // The selection is cleared while its views still exist; the second Invalidate below has the
    // control drawn without them.
    EndSelection(controlWindow);
    m_model.Modules().DeleteAllViews(1);
    controlWindow.Invalidate(TRUE);
}

void CFreeScreenCommands::OnAlignRaster()
{
    if (m_model.Access().Level() == 0 || m_model.Modules().GetModuleCount() == 0)
        return;
    CWnd& controlWindow = m_host.ControlWindow();
    EndSelection(controlWindow);
    // Nearest the screen origin first; equal distances keep the list order.
    struct Placed {
        CWnd* window;
        CRect rect;  // screen coordinates
        double distance;
    };
    // The order decides who gives way: a window placed earlier keeps its place, and later ones
    // have to move around it.
    std::vector<Placed> windows;
    for (CWnd* window : ContextPageWindows()) {
        CRect rect;
        window->GetWindowRect(&rect);
        windows.push_back({window, rect, std::hypot(static_cast<double>(rect.left), static_cast<double>(rect.top))});
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
    // Hidden while they are moved, so the steps in between are not seen; shown again at the end.
    ContextShowWindows(SW_HIDE);

    CRect control;
    controlWindow.GetWindowRect(&control);
    std::vector<CRect> aligned;  // relative to the control
    for (const Placed& placed : windows) {
        const int width = placed.rect.Width();
        const int height = placed.rect.Height();
        // Screen position turned into one relative to the control, then rounded: a window at 247
        // on a control at 200 gives 47 and so 50.
        const int baseX = ContextToRaster(placed.rect.left - control.left, kContextFirstX);
        const int baseY = ContextToRaster(placed.rect.top - control.top, kContextFirstY);
        int dx = 0;
        int dy = 0;
        int a = 0;
        int c = 0;
        bool done = false;
        for (int tries = 0; tries < kContextAlignTries && !done; ++tries) {
            const int x = baseX + dx;
            const int y = baseY + dy;
            const CRect rect(x, y, x + width, y + height);
            const CRect* obstacle = nullptr;
            for (const CRect& other : aligned) {
                CRect grown = other;
                // Grown by one pixel so that touching windows count as overlapping. Beside a
                // window from 10 to 110, x 110 is refused and 120, the next raster step, is
                // accepted.
                grown.InflateRect(1, 1);
                CRect overlap;
                if (overlap.IntersectRect(&rect, &grown)) {
                    obstacle = &other;
                    break;
                }
            }
            if (obstacle == nullptr) {
                placed.window->MoveWindow(x, y, width, height, TRUE);
                aligned.push_back(rect);
                done = true;
                break;
            }
            // If the top edges are no further apart than the left edges, the obstacle counts as
            // standing beside the window and it moves sideways; otherwise it moves down.
            if (std::abs(y - obstacle->top) <= std::abs(x - obstacle->left)) {
                // To the right while the screen is wide enough, else down.
                if (x < control.Width()) {
                    // The counter is raised after use, so the offsets run 0, 10, 20 and so on, the
                    // first being the base place again. A change of direction resets the other
                    // counter and offset, and the search starts again from the base.
                    dx = kContextRaster * a++;
                    dy = 0;
                    c = 0;
                } else {
                    dx = 0;
                    dy = kContextRaster * c++;
                    a = 0;
                }
            } else if (y < control.Height()) {
                dy = kContextRaster * c++;
                dx = 0;
                a = 0;
            } else {
                dx = kContextRaster * a++;
                dy = 0;
                c = 0;
            }
        }
        if (!done) {
            TARVOS_CTRL_LOG("CTarvosCtrl::OnAlignRaster", kTarvosWarning, "no raster place for a view; it stays");
            // The old place joins the list, in the control's coordinates like the others, so that
            // later windows keep clear of it.
            CRect stays = placed.rect;
            stays.OffsetRect(-control.left, -control.top);
            aligned.push_back(stays);
        }
    }
    // Saved only now, when the windows have their final places.
    const CModuleList& modules = m_model.Modules().GetModules();
    for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;)
        modules.GetNext(pos)->SaveViews();
    ContextShowWindows(SW_SHOW);
}

void CFreeScreenCommands::OnRearrangeViews()
{
    if (m_model.Access().Level() == 0 || m_model.Modules().GetModuleCount() == 0)
        return;
    CWnd& controlWindow = m_host.ControlWindow();
    EndSelection(controlWindow);
    ContextShowWindows(SW_HIDE);
    CRect screen;
    // The client area is turned into screen coordinates because the views' window rectangles,
    // compared with it below, are in them too.
    controlWindow.GetClientRect(&screen);
    controlWindow.ClientToScreen(&screen);
    std::vector<CRect> placed;  // screen coordinates
    const CModuleList& modules = m_model.Modules().GetModules();
    for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;) {
        CModule* const module = modules.GetNext(pos);
        // A copy of the list, because DeleteView below can take views out of the module's own list
        // during the walk.
        std::vector<CModuleView*> views;
        for (POSITION at = module->m_viewList.GetHeadPosition(); at != nullptr;)
            views.push_back(module->m_viewList.GetNext(at));
        for (CModuleView* view : views) {
            if (!view->HasWindow())
                continue;  // a view without a page window takes no room
            CRect client;
            view->m_pWnd->GetClientRect(&client);
            const int w = client.Width();
            const int h = client.Height();
            bool found = false;
            // A view too tall for the first row is not tried at all: on a screen 600 high, 569
            // passes and 570 does not. It then counts as not found and is deleted.
            if (h + kContextFirstY < screen.Height()) {
                for (int y = kContextFirstY; !found && screen.top + y + h <= screen.bottom; y += kContextRowStep) {
                    view->MoveTo(kContextFirstX, y);
                    // Tries the places row by row from the left, 20 pixels apart, and takes the
                    // first that is free. Views of modules early in the list therefore get room
                    // first, and those at the end are the ones deleted when it runs out.
                    for (int x = kContextFirstX; !found && screen.left + x + w <= screen.right; x += kContextRowStep) {
                        view->MoveTo(x, y);
                        // Read back after the move, so the rectangle the window really has is the
                        // one compared and kept.
                        const CRect rect = view->GetWindowRect();
                        // Touching edges are allowed here, unlike in the alignment: a view 200
                        // wide at x 10 ends at 210, and the next can start at 210. With nothing
                        // placed yet the first position is taken.
                        found = std::none_of(placed.begin(), placed.end(), [&](const CRect& other) {
                            CRect overlap;
                            return overlap.IntersectRect(&rect, &other) != FALSE;
                        });
                        if (found)
                            placed.push_back(rect);
                    }
                }
            }
            if (!found)
                module->DeleteView(view, 1);
        }
        // Saved for each module once its views are placed or deleted.
        module->SaveViews();
    }
    ContextShowWindows(SW_SHOW);
}
