// The context menu of a free screen and the commands that arrange and delete the views: a page
// of the screen, the views aligned to a 10-pixel raster, the views rearranged in rows from the
// top left, the selected or all views deleted. Printing and data export are handled elsewhere.
// All on the control's user-interface thread.
#include "vqapp/tarvos/TarvosContextMenu.h"

#include "platform/ui/Menu.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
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

// The pop-up's items by position and the text keys of their captions.
struct ContextCaption {
    UINT position;
    const char* key;
    const char* items[2];  // keys of a pop-up's two items; null for a command
};

constexpr ContextCaption kContextCaptions[] = {
    {0, "PAGE_SELECT", {nullptr, nullptr}},
    {1, "PRINT", {"PRINT_SELECTED", "PRINT_CONTENT"}},
    {2, "EXPORT_DATA", {nullptr, nullptr}},
    {4, "ALIGN", {"ALIGN_RASTER", "REARRANGE"}},
    {6, "DELETE", {"DELETE_SELECTED_VIEWS", "DELETE_ALL_VIEWS"}},
};

platform::MenuTemplateItem ContextCommand(UINT id, const char* text)
{
    platform::MenuTemplateItem item;
    item.id = id;
    item.text = text;
    return item;
}

platform::MenuTemplateItem ContextPopup(const char* text, std::vector<platform::MenuTemplateItem> entries)
{
    platform::MenuTemplateItem item;
    item.flags = MF_POPUP;
    item.text = text;
    item.entries = std::move(entries);
    return item;
}

platform::MenuTemplateItem ContextSeparator()
{
    platform::MenuTemplateItem item;
    item.flags = MF_SEPARATOR;
    return item;
}

// Replaces the caption of the entry at `position`, keeping its command or pop-up.
void ContextSetCaption(HMENU menu, UINT position, const CString& text)
{
    const UINT state = ::GetMenuState(menu, position, MF_BYPOSITION);
    if (state == 0xFFFFFFFFu)
        return;
    if (state & MF_POPUP) {
        HMENU sub = ::GetSubMenu(menu, static_cast<int>(position));
        ::ModifyMenu(menu, position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.GetString());
    } else {
        ::ModifyMenu(menu, position, MF_BYPOSITION | MF_STRING, ::GetMenuItemID(menu, static_cast<int>(position)),
                     text.GetString());
    }
}

// The windows of the shown screen, valid ones only.
std::vector<CWnd*> ContextPageWindows()
{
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
    const int rounded = static_cast<int>(std::lround(static_cast<double>(value) / kContextRaster)) * kContextRaster;
    return std::max(rounded, minimum);
}

}  // namespace

int ContextMenuPageOf(UINT command)
{
    if (command >= kContextPage1 && command <= kContextPage6)
        return static_cast<int>(command - kContextPage1) + 1;
    if (command >= kContextPage7 && command <= kContextPage20)
        return static_cast<int>(command - kContextPage7) + 7;
    return 0;
}

void RegisterContextMenuResource()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<platform::MenuTemplateItem> pages;
        for (int page = 1; page <= 20; ++page) {
            char text[4];
            std::snprintf(text, sizeof text, "%2d", page);
            pages.push_back(ContextCommand(page <= 6 ? kContextPage1 + static_cast<UINT>(page - 1)
                                                     : kContextPage7 + static_cast<UINT>(page - 7),
                                           text));
        }
        std::vector<platform::MenuTemplateItem> popup;
        popup.push_back(ContextPopup("<SelectPage>", std::move(pages)));
        popup.push_back(ContextPopup("<Print>", {ContextCommand(kContextPrintSelected, "<PrintSelected>"),
                                                 ContextCommand(kContextPrintContent, "<PrintContent>")}));
        popup.push_back(ContextCommand(kContextExportData, "<Export>"));
        popup.push_back(ContextSeparator());
        popup.push_back(ContextPopup("<ARRANGE>", {ContextCommand(kContextAlignRaster, "<RasterAlign>"),
                                                   ContextCommand(kContextRearrange, "<Rearrange>")}));
        popup.push_back(ContextSeparator());
        popup.push_back(ContextPopup("<Delete>", {ContextCommand(kContextDeleteSelectedViews, "<DeleteSelectedViews>"),
                                                  ContextCommand(kContextDeleteAllViews, "<DeleteAllViews>")}));
        platform::RegisterMenuResource(kContextMenuResource, {ContextPopup("", std::move(popup))});
    });
}

HMENU LoadContextMenu(HMENU* popup)
{
    RegisterContextMenuResource();
    HMENU bar = ::LoadMenu(nullptr, MAKEINTRESOURCE(kContextMenuResource));
    HMENU menu = bar != nullptr ? ::GetSubMenu(bar, 0) : nullptr;
    if (menu == nullptr) {
        if (bar != nullptr)
            ::DestroyMenu(bar);
        return nullptr;
    }
    for (const ContextCaption& caption : kContextCaptions) {
        for (UINT item = 0; item < 2; ++item) {
            if (caption.items[item] == nullptr)
                continue;
            HMENU sub = ::GetSubMenu(menu, static_cast<int>(caption.position));
            if (sub != nullptr)
                ContextSetCaption(sub, item, GetText(caption.items[item]));
        }
        ContextSetCaption(menu, caption.position, GetText(caption.key));
    }
    *popup = menu;
    return bar;
}

void CTarvosCtrl::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    StopSelectedModuleTimer();
    if (IsModuleScreen())
        return;
    HMENU popup = nullptr;
    HMENU bar = LoadContextMenu(&popup);
    if (bar == nullptr) {
        TARVOS_CTRL_LOG("CTarvosCtrl::OnRButtonDown", kTarvosError, "menu %u not loaded", kContextMenuResource);
        return;
    }
    // Only a view whose page writes export files can be exported.
    ::EnableMenuItem(popup, kContextExportData, MF_BYCOMMAND | (CanExport() ? MF_ENABLED : MF_GRAYED));
    ClientToScreen(&point);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, GetSafeHwnd(), nullptr);
    ::DestroyMenu(bar);
}

void CTarvosCtrl::OnContextPage(UINT id)
{
    const int page = ContextMenuPageOf(id);
    if (page > 0)
        OnSelectModulePage(static_cast<WPARAM>(page), 0);
}

void CTarvosCtrl::OnDeleteSelectedViews()
{
    DeleteSelectedElements();
}

void CTarvosCtrl::OnDeleteAllViews()
{
    if (m_access.Level() == 0)
        return;
    EndTrackerSelection();
    m_systemConfiguration.DeleteAllViews(1);
    Invalidate(TRUE);
}

void CTarvosCtrl::OnAlignRaster()
{
    if (m_access.Level() == 0 || m_systemConfiguration.GetModuleCount() == 0)
        return;
    EndTrackerSelection();
    // Nearest the screen origin first; equal distances keep the list order.
    struct Placed {
        CWnd* window;
        CRect rect;  // screen coordinates
        double distance;
    };
    std::vector<Placed> windows;
    for (CWnd* window : ContextPageWindows()) {
        CRect rect;
        window->GetWindowRect(&rect);
        windows.push_back({window, rect, std::hypot(static_cast<double>(rect.left), static_cast<double>(rect.top))});
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
    ContextShowWindows(SW_HIDE);

    CRect control;
    GetWindowRect(&control);
    std::vector<CRect> aligned;  // relative to the control
    for (const Placed& placed : windows) {
        const int width = placed.rect.Width();
        const int height = placed.rect.Height();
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
            if (std::abs(y - obstacle->top) <= std::abs(x - obstacle->left)) {
                // To the right while the screen is wide enough, else down.
                if (x < control.Width()) {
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
            CRect stays = placed.rect;
            stays.OffsetRect(-control.left, -control.top);
            aligned.push_back(stays);
        }
    }
    const CModuleList& modules = m_systemConfiguration.GetModules();
    for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;)
        modules.GetNext(pos)->SaveViews();
    ContextShowWindows(SW_SHOW);
}

void CTarvosCtrl::OnRearrangeViews()
{
    if (m_access.Level() == 0 || m_systemConfiguration.GetModuleCount() == 0)
        return;
    EndTrackerSelection();
    ContextShowWindows(SW_HIDE);
    CRect screen;
    GetClientRect(&screen);
    ClientToScreen(&screen);
    std::vector<CRect> placed;  // screen coordinates
    const CModuleList& modules = m_systemConfiguration.GetModules();
    for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;) {
        CModule* const module = modules.GetNext(pos);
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
            if (h + kContextFirstY < screen.Height()) {
                for (int y = kContextFirstY; !found && screen.top + y + h <= screen.bottom; y += kContextRowStep) {
                    view->MoveTo(kContextFirstX, y);
                    for (int x = kContextFirstX; !found && screen.left + x + w <= screen.right; x += kContextRowStep) {
                        view->MoveTo(x, y);
                        const CRect rect = view->GetWindowRect();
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
        module->SaveViews();
    }
    ContextShowWindows(SW_SHOW);
}
