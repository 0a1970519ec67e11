// The context menu of a free screen: its resource and its captions from the language texts.
// Its commands: CFreeScreenCommands, CViewOutput. All on the control's user-interface thread.
#include "vqapp/tarvos/TarvosContextMenu.h"

#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// The pop-up's items by position and the text keys of their captions.
struct ContextCaption {
    // Counted from 0 with the separators included, as the menu functions count.
    UINT position;
    const char* key;
    const char* items[2];  // keys of a pop-up's two items; null for a command
};

// Positions follow the order of the push_back calls in RegisterContextMenuResource. 3 and 5 are
// missing because separators stand there; an entry inserted in the pop-up shifts the numbers after
// it, and this table must shift with it.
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

// `entries` is taken by value and moved in, so a caller can hand over a long list such as the
// twenty pages without a copy.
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
    // 0xFFFFFFFF is the answer for a position that does not exist; the menu then stays as it is.
    const UINT state = ::GetMenuState(menu, position, MF_BYPOSITION);
    if (state == 0xFFFFFFFFu)
        return;
    if (state & MF_POPUP) {
        // ModifyMenu rewrites the whole entry, so the pop-up handle, or below the command
        // identifier, is read first and passed back. A grey or check mark is not carried over;
        // such states have to be set after the captions.
        HMENU sub = ::GetSubMenu(menu, static_cast<int>(position));
        ::ModifyMenu(menu, position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.GetString());
    } else {
        ::ModifyMenu(menu, position, MF_BYPOSITION | MF_STRING, ::GetMenuItemID(menu, static_cast<int>(position)),
                     text.GetString());
    }
}

}  // namespace

int ContextMenuPageOf(UINT command)
{
    // The page identifiers lie in two ranges with other commands between them (32796, 32797,
    // 32799), so one subtraction cannot serve both: 32777 gives page 3, 32802 gives page 9.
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
            // Two characters and the terminator; "%2d" pads pages 1 to 9 with a leading blank.
            char text[4];
            std::snprintf(text, sizeof text, "%2d", page);
            // The reverse of ContextMenuPageOf: page 6 gets 32780, page 7 starts the second range
            // at 32800.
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
        // The pop-up hangs under a single uncaptioned entry of a menu bar, which is why
        // LoadContextMenu takes sub-menu 0.
        platform::RegisterMenuResource(kContextMenuResource, {ContextPopup("", std::move(popup))});
    });
}

HMENU LoadContextMenu(HMENU* popup)
{
    RegisterContextMenuResource();
    HMENU bar = ::LoadMenu(nullptr, MAKEINTRESOURCE(kContextMenuResource));
    HMENU menu = bar != nullptr ? ::GetSubMenu(bar, 0) : nullptr;
    if (menu == nullptr) {
        // On failure *popup is left unwritten, so the caller must test the returned bar first.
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
    // The pop-up is part of the bar: destroying the bar ends both, and the pop-up's handle must
    // not be used after that.
    return bar;
}
