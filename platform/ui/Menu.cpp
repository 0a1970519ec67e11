// Menus: the menu records behind HMENU, menu resources, tracking with QMenu and system menus.
#include "platform/ui/Menu.h"

#include "platform/ui/DialogTestSeams.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/Window.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/internal/MenuInternal.h"
#include "platform/ui/internal/MenuOwnerDraw.h"
#include "platform/ui/internal/WindowHost.h"

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

// Keeps menus as plain records in one process-wide store, keyed by made-up handles, and turns them
// into Qt menus only when they are shown or drawn. The Win32-style calls edit the records under
// the store's lock, and CMenu objects forward to those calls. Tracking lets the owner prepare the
// menu, shows a QMenu filled from the record or asks an installed handler, then checks the answer
// against the record before returning or posting it. Helpers that return pointers into the store
// need the lock held for as long as the pointer is used.
struct CMenuAccess {
    static void SetTemporary(CMenu& menu) { menu.m_temporary = true; }
};

namespace {

// The state bits that callers may set on an entry: 1, 2 and 8, together 0xB. The separator, popup
// and owner-draw bits stay outside this mask, so a state change cannot alter an entry's kind.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// One entry of a menu. `sub` counts only with MF_POPUP, and MakeItem gives popups and separators
// the id 0, which is also the answer for "nothing chosen".
struct MenuItem {
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    std::string text;
    HMENU sub = nullptr;
    ULONG_PTR data = 0;  // the owner's item data
};

struct MenuRecord {
    std::vector<MenuItem> items;
};

// All menus of the process. Handles are numbers that are never used twice.
struct MenuStore {
    // Recursive because locked calls use other locked calls: DeleteMenu calls RemoveMenu, and
    // GetSystemMenu calls AppendMenu.
    std::recursive_mutex lock;
    std::unordered_map<HMENU, MenuRecord> menus;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> wrappers;  // FromHandle's temporary objects
    // CMenu objects owned by the program. The pointers are not owned here; DestroyLocked clears
    // the object's handle when its menu goes.
    std::unordered_map<HMENU, CMenu*> attached;
    std::map<HWND, HMENU> systemMenus;
    std::map<UINT, std::vector<platform::MenuTemplateItem>> resources;
    // NewMenu adds 4 before use, so the first handles are 0x4004 and 0x4008. Null is therefore
    // never a known menu.
    uintptr_t next = 0x4000;
};

MenuStore& Menus()
{
    static MenuStore* store = new MenuStore;  // used until process exit, also from static destructors
    return *store;
}

HMENU NewMenu()
{
    MenuStore& store = Menus();
    std::lock_guard guard(store.lock);
    store.next += 4;
    const auto handle = reinterpret_cast<HMENU>(store.next);
    store.menus.emplace(handle, MenuRecord{});
    return handle;
}

// Null for an unknown or destroyed handle. The caller holds the lock. The record stays in place
// while other menus are added, but the pointer ends with the menu itself.
MenuRecord* Find(HMENU menu)
{
    const auto it = Menus().menus.find(menu);
    return it == Menus().menus.end() ? nullptr : &it->second;
}

// The entry at a position, or the entry with a command identifier (submenus searched too);
// `owner` receives the record that holds it.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, MenuRecord** owner = nullptr)
{
    MenuRecord* record = Find(menu);
    if (!record)
        return nullptr;
    // A position counts only in the given menu; submenus are not searched.
    if (flags & MF_BYPOSITION) {
        if (item >= record->items.size())
            return nullptr;
        if (owner)
            *owner = record;
        return &record->items[item];
    }
    // The menu's own commands are tried before any submenu, so an identifier used at both levels
    // finds the outer entry. Popups and separators never match an identifier, and can be reached
    // only by position.
    for (MenuItem& entry : record->items) {
        if (!(entry.flags & (MF_POPUP | MF_SEPARATOR)) && entry.id == item) {
            if (owner)
                *owner = record;
            return &entry;
        }
    }
    for (MenuItem& entry : record->items) {
        if (entry.flags & MF_POPUP) {
            if (MenuItem* found = FindItem(entry.sub, item, flags, owner))
                return found;
        }
    }
    return nullptr;
}

// Fills an entry from the arguments of a Win32 call. Lookup bits such as MF_BYPOSITION are masked
// out so that they don't end up in the stored flags. It fails only for a popup whose submenu
// handle is unknown; callers must then leave the menu as it was.
bool MakeItem(UINT flags, UINT_PTR item, LPCSTR text, MenuItem& out)
{
    out.flags = flags & (kStateFlags | MF_SEPARATOR | MF_POPUP | MF_OWNERDRAW);
    if (flags & MF_OWNERDRAW) {
        out.data = reinterpret_cast<ULONG_PTR>(text);  // an owner-drawn entry's "text" is its data
        out.text.clear();
    } else {
        out.data = 0;
        out.text = (text && !(flags & MF_SEPARATOR)) ? text : "";
    }
    if (flags & MF_POPUP) {
        out.sub = reinterpret_cast<HMENU>(item);
        out.id = 0;
        return Find(out.sub) != nullptr;
    }
    out.sub = nullptr;
    out.id = (flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(item);
    return true;
}

// Destroys a menu and everything below it; the caller holds the lock. Unknown handles are ignored,
// so a submenu that was destroyed earlier does no harm.
void DestroyLocked(HMENU menu)
{
    MenuStore& store = Menus();
    const auto it = store.menus.find(menu);
    if (it == store.menus.end())
        return;
    // The submenu handles are copied first, because erasing the record ends the entries that hold
    // them.
    std::vector<HMENU> subs;
    for (const MenuItem& entry : it->second.items) {
        if (entry.flags & MF_POPUP)
            subs.push_back(entry.sub);
    }
    store.menus.erase(it);
    if (const auto wrapper = store.wrappers.find(menu); wrapper != store.wrappers.end()) {
        // The handle is cleared before the wrapper is deleted, so that its destructor has no menu
        // to destroy.
        wrapper->second->m_hMenu = nullptr;
        store.wrappers.erase(wrapper);
    }
    if (const auto object = store.attached.find(menu); object != store.attached.end()) {
        // The program's object lives on without a menu, and its destructor won't try to destroy
        // this one again.
        object->second->m_hMenu = nullptr;
        store.attached.erase(object);
    }
    for (HMENU sub : subs)
        DestroyLocked(sub);
}

HMENU BuildFromTemplate(const std::vector<platform::MenuTemplateItem>& entries, bool popup)
{
    const HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    for (const platform::MenuTemplateItem& entry : entries) {
        if (entry.flags & MF_POPUP) {
            // The submenu is built before its entry is appended, since MakeItem accepts a popup
            // only when its handle is already known.
            const HMENU sub = BuildFromTemplate(entry.entries, true);
            AppendMenu(menu, entry.flags, reinterpret_cast<UINT_PTR>(sub), entry.text.c_str());
        } else {
            AppendMenu(menu, entry.flags, entry.id, entry.text.c_str());
        }
    }
    return menu;
}

constexpr char kMenuProperty[] = "kvMenu";  // the HMENU that holds an action's entry

// Whether `id` names an entry of the menu (or its submenus) that can be chosen.
bool IsChoosable(HMENU menu, UINT id)
{
    // 0 stands for a dismissed menu, so it is turned away before the search.
    if (id == 0)
        return false;
    std::lock_guard guard(Menus().lock);
    const MenuItem* entry = FindItem(menu, id, MF_BYCOMMAND);
    return entry && !(entry->flags & (MF_GRAYED | MF_DISABLED));
}

// Adds an action to `target` for each entry of the record, going down into submenus. The caller
// holds the lock. `chosen` is kept by the connected handlers, so what it points to must stay alive
// while the menu can be used.
void FillQMenu(QMenu& target, HMENU menu, HWND owner, UINT* chosen)
{
    const MenuRecord* record = Find(menu);
    if (!record)
        return;
    // The entry's position, separators included; an opening submenu reports it to the owner in the
    // low word of WM_INITMENUPOPUP's lParam.
    int index = 0;
    for (const MenuItem& entry : record->items) {
        if ((entry.flags & MF_SEPARATOR) && !(entry.flags & MF_OWNERDRAW)) {
            target.addSeparator();
        } else if (entry.flags & MF_POPUP) {
            QMenu* sub = target.addMenu(QString::fromUtf8(entry.text.c_str()));
            sub->setEnabled(!(entry.flags & (MF_GRAYED | MF_DISABLED)));
            sub->menuAction()->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
            FillQMenu(*sub, entry.sub, owner, chosen);
            if (owner) {
                // The owner prepares the submenu when it opens; it is filled again from the record.
                const HMENU handle = entry.sub;
                // The message goes out before the lock is taken, so the owner's handler doesn't
                // run under a lock taken here. The refill comes after it and shows what the
                // handler changed.
                QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, handle, owner, chosen, index] {
                    ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(index, FALSE));
                    sub->clear();
                    std::lock_guard guard(Menus().lock);
                    FillQMenu(*sub, handle, owner, chosen);
                });
            }
        } else if (entry.flags & MF_OWNERDRAW) {
            // An owner-drawn separator is drawn by the owner too, and never chosen.
            const UINT state = (entry.flags & kStateFlags) | ((entry.flags & MF_SEPARATOR) ? MF_DISABLED : 0u);
            platform::ui::detail::AddOwnerDrawAction(target, {owner, menu, entry.id, state, entry.data}, chosen);
            // The text the owner draws keeps its underlined letter for the keyboard.
            QAction* action = target.actions().constLast();
            // The action just added is taken to be the last one in `target`, so AddOwnerDrawAction
            // has to append.
            action->setText(QString::fromUtf8(entry.text.c_str()));
            action->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
        } else {
            QAction* action = target.addAction(QString::fromUtf8(entry.text.c_str()));
            // ShowWithQt and ReportHighlighted read the command identifier back from the action's
            // data.
            action->setData(entry.id);
            action->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
            action->setEnabled(!(entry.flags & (MF_GRAYED | MF_DISABLED)));
            if (entry.flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        ++index;
    }
}

// Shows the menu with Qt and waits for the choice; 0 when dismissed.
UINT ShowWithQt(const platform::TrackMenuRequest& request)
{
    // Without the UI thread or an interactive display nobody could close the menu, and exec would
    // wait for an answer that can't come.
    if (!platform::ui::detail::IsUiThread() || !platform::IsUiInteractive()) {
        OutputDebugStringA("TrackPopupMenu: dismissed (the display cannot interact)\n");
        return 0;
    }
    QMenu menu;
    UINT ownerDrawn = 0;  // an owner-drawn entry that was clicked
    {
        // The lock covers the filling only. exec runs its own event loop, and holding the lock
        // there would block other threads' menu calls until the menu closes.
        std::lock_guard guard(Menus().lock);
        FillQMenu(menu, request.menu, request.owner, &ownerDrawn);
    }
    if (request.owner) {
        // Passing the window flags again keeps the menu a popup window; setParent without them
        // would make it a plain child widget.
        if (auto* host = platform::ui::detail::WindowHost::Of(request.owner); host && host->Widget())
            menu.setParent(host->Widget()->window(), menu.windowFlags());
    }
    const HWND owner = request.owner;
    if (owner)
        QObject::connect(&menu, &QMenu::hovered, &menu,
                         [owner](QAction* action) { platform::ui::detail::ReportHighlighted(owner, action); });
    QAction* chosen = menu.exec(QPoint(request.x, request.y));
    // The owner may have been destroyed while the menu was open, so it is checked again before it
    // gets a message.
    if (owner && ::IsWindow(owner))
        platform::ui::detail::ReportMenuClosed(owner);
    // exec gives null for a dismissed menu, and `ownerDrawn` is then still 0 unless a click on an
    // owner-drawn entry set it.
    return chosen ? chosen->data().toUInt() : ownerDrawn;
}

}  // namespace

bool platform::RenderMenuToPng(HMENU handle, const std::string& path, HWND owner, int selected)
{
    QMenu menu;
    {
        std::lock_guard guard(Menus().lock);
        if (!Find(handle))
            return false;
        FillQMenu(menu, handle, owner, nullptr);
    }
    // The menu is never shown, so it has to be given its size before it is drawn.
    menu.adjustSize();
    const QList<QAction*> actions = menu.actions();
    // -1 or a position past the end draws the menu with nothing selected.
    if (selected >= 0 && selected < actions.size()) {
        QAction* action = actions[selected];
        auto* drawn = qobject_cast<QWidgetAction*>(action);
        if (drawn != nullptr && drawn->defaultWidget() != nullptr) {
            // The owner-drawn entry is selected while the mouse is over it.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(drawn->defaultWidget(), &enter);
        } else {
            menu.setActiveAction(action);
        }
    }
    return menu.grab().save(QString::fromStdString(path), "PNG");
}

namespace {

// Common path of TrackPopupMenu and ShowSystemMenu. With TPM_RETURNCMD, choosing entry 40 returns
// 40 and posts nothing; without it, the result is TRUE and the owner is posted message 40. The
// lock is not held while the owner, the handler or Qt runs.
BOOL Track(HMENU menu, UINT flags, int x, int y, HWND owner, bool systemMenu)
{
    {
        std::lock_guard guard(Menus().lock);
        if (!Find(menu))
            return FALSE;
    }
    const platform::TrackMenuHandler hook = platform::TestSeamHandler(&platform::InstalledTrackMenuAnswerer);
    // The owner prepares the menu (states, owner-drawn entries) before it shows.
    if (owner)
        ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                      MAKELPARAM(0, systemMenu ? TRUE : FALSE));
    if (!IsMenu(menu))
        return FALSE;  // the owner destroyed it
    const platform::TrackMenuRequest request{menu, flags, x, y, owner, systemMenu};
    // An installed handler takes the place of the Qt menu altogether.
    UINT id = hook ? hook(request) : ShowWithQt(request);
    // The answer is checked against the menu as it is now: an unknown or disabled identifier, or
    // an entry removed in the meantime, counts as dismissed.
    if (!IsChoosable(menu, id))
        id = 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id == 0)
        return FALSE;
    // Posted, not sent, so the owner handles the command from its message queue and not inside
    // this call.
    if (!(flags & TPM_NONOTIFY) && owner)
        ::PostMessage(owner, systemMenu ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
    return TRUE;
}

// The identifiers are the SC_ commands, which Track posts in WM_SYSCOMMAND when one is chosen.
void AddStandardSystemEntries(HMENU menu)
{
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // Qt shows the part after the tab as the shortcut, in a column of its own.
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

}  // namespace

// --- Win32 calls -------------------------------------------------------------------------------

HMENU CreateMenu()
{
    return NewMenu();
}

// The store makes no difference between bar menus and popups; both calls create the same empty
// record.
HMENU CreatePopupMenu()
{
    return NewMenu();
}

// Takes all submenus along. A handle destroyed before is unknown and gives FALSE.
BOOL DestroyMenu(HMENU menu)
{
    std::lock_guard guard(Menus().lock);
    if (!Find(menu))
        return FALSE;
    DestroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    std::lock_guard guard(Menus().lock);
    return Find(menu) ? TRUE : FALSE;
}

// The text is copied into the entry, so the caller's buffer may go afterwards. With MF_OWNERDRAW
// only the pointer value is kept, as item data.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text)
{
    std::lock_guard guard(Menus().lock);
    MenuRecord* record = Find(menu);
    MenuItem entry;
    if (!record || !MakeItem(flags, item, text, entry))
        return FALSE;
    record->items.push_back(std::move(entry));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    std::lock_guard guard(Menus().lock);
    MenuItem entry;
    if (!Find(menu) || !MakeItem(flags, item, text, entry))
        return FALSE;
    // Position 0xFFFFFFFF appends even without MF_BYPOSITION. Positions past the end are cut to
    // the end: 5 in a menu of 3 entries inserts at 3.
    if ((flags & MF_BYPOSITION) || position == 0xFFFFFFFFu) {
        MenuRecord* record = Find(menu);
        const size_t at = std::min<size_t>(position, record->items.size());  // -1 appends
        record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        return TRUE;
    }
    // A command may be found inside a submenu, and the new entry then goes into that submenu,
    // before the one found.
    MenuRecord* owner = nullptr;
    MenuItem* before = FindItem(menu, position, MF_BYCOMMAND, &owner);
    if (!before)
        return FALSE;
    // The index is worked out before the insert, which may move the entries and leave `before`
    // dangling.
    const auto at = before - owner->items.data();
    owner->items.insert(owner->items.begin() + at, std::move(entry));
    return TRUE;
}

// Replaces the whole entry, so state, text and item data not given again are lost. The new entry
// is made first, and a failure leaves the old one untouched.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    std::lock_guard guard(Menus().lock);
    MenuItem* entry = FindItem(menu, position, flags & MF_BYPOSITION);
    MenuItem changed;
    if (!entry || !MakeItem(flags, item, text, changed))
        return FALSE;
    // Giving the same submenu again keeps it alive. A change to a plain command has a null `sub`,
    // so the old submenu is destroyed.
    if ((entry->flags & MF_POPUP) && entry->sub != changed.sub)
        DestroyLocked(entry->sub);  // the replaced submenu goes with its entry
    *entry = std::move(changed);
    return TRUE;
}

// Takes the entry out but leaves its submenu in the store; the caller must destroy that or use it
// elsewhere.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    std::lock_guard guard(Menus().lock);
    MenuRecord* owner = nullptr;
    MenuItem* entry = FindItem(menu, position, flags & MF_BYPOSITION, &owner);
    if (!entry)
        return FALSE;
    owner->items.erase(owner->items.begin() + (entry - owner->items.data()));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    std::lock_guard guard(Menus().lock);
    MenuItem* entry = FindItem(menu, position, flags & MF_BYPOSITION);
    if (!entry)
        return FALSE;
    // Saved now, because `entry` no longer points to this entry once RemoveMenu has erased it. The
    // lock stays held, so RemoveMenu's own search finds the same entry.
    const HMENU sub = (entry->flags & MF_POPUP) ? entry->sub : nullptr;
    RemoveMenu(menu, position, flags);
    if (sub)
        DestroyLocked(sub);
    return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard guard(Menus().lock);
    MenuItem* entry = FindItem(menu, item, flags & MF_BYPOSITION);
    if (!entry)
        return 0xFFFFFFFFu;
    const UINT previous = entry->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so flags with neither of them enable the entry. The check
    // mark is kept.
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard guard(Menus().lock);
    MenuItem* entry = FindItem(menu, item, flags & MF_BYPOSITION);
    if (!entry)
        return 0xFFFFFFFFu;
    const DWORD previous = entry->flags & MF_CHECKED;
    entry->flags = (entry->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

// -1 marks an unknown menu, while 0 is a known but empty one.
int GetMenuItemCount(HMENU menu)
{
    std::lock_guard guard(Menus().lock);
    const MenuRecord* record = Find(menu);
    return record ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    std::lock_guard guard(Menus().lock);
    const MenuRecord* record = Find(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& entry = record->items[static_cast<size_t>(position)];
    return (entry.flags & MF_POPUP) ? 0xFFFFFFFFu : entry.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR text, int max, UINT flags)
{
    std::lock_guard guard(Menus().lock);
    const MenuItem* entry = FindItem(menu, item, flags & MF_BYPOSITION);
    if (!entry) {
        // Leaves an empty string, so that a caller who ignores the result doesn't read old buffer
        // contents.
        if (text && max > 0)
            text[0] = '\0';
        return 0;
    }
    if (!text || max <= 0)
        return static_cast<int>(entry->text.size());
    // One place is kept for the terminator: "Hello" with max 4 copies "Hel" and returns 3, while a
    // null buffer returns 5.
    const size_t count = std::min(entry->text.size(), static_cast<size_t>(max - 1));
    std::memcpy(text, entry->text.data(), count);
    text[count] = '\0';
    return static_cast<int>(count);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard guard(Menus().lock);
    const MenuItem* entry = FindItem(menu, item, flags & MF_BYPOSITION);
    if (!entry)
        return 0xFFFFFFFFu;
    if (entry->flags & MF_POPUP) {
        const MenuRecord* sub = Find(entry->sub);
        // A popup carries its entry count above the low byte: a plain submenu with 3 entries gives
        // 0x310.
        return ((sub ? static_cast<UINT>(sub->items.size()) : 0u) << 8) | entry->flags;
    }
    return entry->flags;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    std::lock_guard guard(Menus().lock);
    const MenuRecord* record = Find(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return nullptr;
    const MenuItem& entry = record->items[static_cast<size_t>(position)];
    return (entry.flags & MF_POPUP) ? entry.sub : nullptr;
}

// Only the fields named in fMask are written; the others keep the caller's values.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info)
{
    if (info == nullptr)
        return FALSE;
    std::lock_guard guard(Menus().lock);
    const MenuItem* entry = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!entry)
        return FALSE;
    if (info->fMask & MIIM_FTYPE)
        info->fType = entry->flags & (MF_SEPARATOR | MF_OWNERDRAW);
    if (info->fMask & MIIM_STATE)
        info->fState = entry->flags & kStateFlags;
    if (info->fMask & MIIM_ID)
        info->wID = entry->id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = (entry->flags & MF_POPUP) ? entry->sub : nullptr;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = entry->data;
    if (info->fMask & MIIM_STRING) {
        if (info->dwTypeData != nullptr && info->cch > 0) {
            const size_t count = std::min(entry->text.size(), static_cast<size_t>(info->cch - 1));
            std::memcpy(info->dwTypeData, entry->text.data(), count);
            info->dwTypeData[count] = '\0';
        }
        // The full length is reported even when the copy was cut: "Open" with cch 3 copies "Op"
        // and sets cch to 4. A caller can ask with a null buffer first and then allocate cch + 1.
        info->cch = static_cast<UINT>(entry->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info)
{
    if (info == nullptr)
        return FALSE;
    std::lock_guard guard(Menus().lock);
    MenuItem* entry = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!entry)
        return FALSE;
    // MF_POPUP is outside the replaced bits, so changing the type doesn't detach a submenu.
    if (info->fMask & MIIM_FTYPE)
        entry->flags = (entry->flags & ~(MF_SEPARATOR | MF_OWNERDRAW)) | (info->fType & (MF_SEPARATOR | MF_OWNERDRAW));
    if (info->fMask & MIIM_STATE)
        entry->flags = (entry->flags & ~kStateFlags) | (info->fState & kStateFlags);
    // A popup keeps the id 0 that MakeItem gave it.
    if ((info->fMask & MIIM_ID) && !(entry->flags & MF_POPUP))
        entry->id = info->wID;
    if (info->fMask & MIIM_DATA)
        entry->data = info->dwItemData;
    if (info->fMask & MIIM_STRING)
        entry->text = info->dwTypeData != nullptr ? info->dwTypeData : "";
    return TRUE;
}

// The menu counts as a system menu only if it is the one stored for this owner; that decides
// between WM_SYSCOMMAND and WM_COMMAND. The reserved argument and the rectangle are not used.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    bool systemMenu = false;
    {
        std::lock_guard guard(Menus().lock);
        const auto it = Menus().systemMenus.find(owner);
        systemMenu = it != Menus().systemMenus.end() && it->second == menu;
    }
    return Track(menu, flags, x, y, owner, systemMenu);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    if (!::IsWindow(hwnd) || !(static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE)) & WS_SYSMENU))
        return nullptr;
    MenuStore& store = Menus();
    std::lock_guard guard(store.lock);
    const auto it = store.systemMenus.find(hwnd);
    // Only drops the current menu. The next call without revert builds the standard one again,
    // under a new handle.
    if (revert) {
        if (it != store.systemMenus.end()) {
            DestroyLocked(it->second);
            store.systemMenus.erase(it);
        }
        return nullptr;
    }
    if (it != store.systemMenus.end())
        return it->second;
    // Made and stored under one lock, so two threads asking at once get the same menu.
    const HMENU menu = NewMenu();
    AddStandardSystemEntries(menu);
    store.systemMenus.emplace(hwnd, menu);
    return menu;
}

HMENU LoadMenu(HINSTANCE, LPCSTR name)
{
    // The name carries a numeric resource id in the pointer itself and is never read as a string.
    const auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    std::vector<platform::MenuTemplateItem> entries;
    {
        std::lock_guard guard(Menus().lock);
        const auto it = Menus().resources.find(id);
        if (id > 0xFFFFu || it == Menus().resources.end())
            return nullptr;
        // Copied so that the menu is built without the lock and a new registration can't change
        // the entries halfway.
        entries = it->second;
    }
    return BuildFromTemplate(entries, false);
}

// --- The layer's own services -----------------------------------------------------------------

namespace platform {

// Registering an id again replaces its entries. Menus loaded earlier keep theirs, since they have
// records of their own.
void RegisterMenuResource(UINT id, std::vector<MenuTemplateItem> entries)
{
    std::lock_guard guard(Menus().lock);
    Menus().resources[id] = std::move(entries);
}

}  // namespace platform

namespace platform::ui::detail {

// Destroys the window's system menu and drops the window from the map, so that the same HWND
// starts without one. Does nothing if none was ever made.
void ForgetSystemMenu(HWND hwnd)
{
    MenuStore& store = Menus();
    std::lock_guard guard(store.lock);
    const auto it = store.systemMenus.find(hwnd);
    if (it == store.systemMenus.end())
        return;
    DestroyLocked(it->second);
    store.systemMenus.erase(it);
}

// Takes the lock that FillQMenu expects its caller to hold.
void FillMenu(QMenu& target, HMENU menu, HWND owner, UINT* chosen)
{
    std::lock_guard guard(Menus().lock);
    FillQMenu(target, menu, owner, chosen);
}

bool IsChoosableEntry(HMENU menu, UINT id)
{
    return IsChoosable(menu, id);
}

// Tells the owner which entry is highlighted: the id in the low word and the flags in the high
// word of WM_MENUSELECT. A checked, enabled entry 40 gives 0x00080028.
void ReportHighlighted(HWND owner, const QAction* action)
{
    if (owner == nullptr || action == nullptr)
        return;
    // Plain separators and foreign actions lack the property, which then reads as 0, and nothing
    // is sent.
    const auto menu = reinterpret_cast<HMENU>(action->property(kMenuProperty).value<quintptr>());
    if (menu == nullptr)
        return;
    UINT flags = action->isEnabled() ? 0u : static_cast<UINT>(MF_GRAYED);
    if (action->isChecked())
        flags |= MF_CHECKED;
    UINT id = action->data().toUInt();
    if (action->menu() != nullptr) {
        flags |= MF_POPUP;
        id = 0;
    }
    ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
}

// Flags 0xFFFF with a null menu are the Win32 sign that the menu has closed.
void ReportMenuClosed(HWND owner)
{
    if (owner != nullptr)
        ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

// Opens at the window's upper left corner. A window without WS_SYSMENU has no menu here, and
// nothing happens.
void ShowSystemMenu(HWND hwnd)
{
    const HMENU menu = ::GetSystemMenu(hwnd, FALSE);
    if (!menu)
        return;
    RECT window{};
    ::GetWindowRect(hwnd, &window);
    Track(menu, TPM_LEFTALIGN | TPM_TOPALIGN, window.left, window.top, hwnd, true);
}

}  // namespace platform::ui::detail

// --- CMenu -------------------------------------------------------------------------------------

CMenu::~CMenu()
{
    // Temporary wrappers only refer to a menu that someone else owns, so they leave it alone.
    if (m_hMenu && !m_temporary)
        ::DestroyMenu(m_hMenu);
}

CMenu* PASCAL CMenu::FromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    MenuStore& store = Menus();
    std::lock_guard guard(store.lock);
    if (!Find(menu))
        return nullptr;
    // An attached object comes first, so callers get the program's own CMenu and not a second
    // object for the same menu.
    if (const auto it = store.attached.find(menu); it != store.attached.end())
        return it->second;
    // Later calls for the same handle return the same wrapper. The store owns it and deletes it
    // with the menu, so callers must neither delete it nor keep it longer.
    auto& wrapper = store.wrappers[menu];
    if (!wrapper) {
        wrapper = std::make_unique<CMenu>();
        // Set directly and not through Attach, which would list the wrapper as an attached object.
        wrapper->m_hMenu = menu;
        CMenuAccess::SetTemporary(*wrapper);
    }
    return wrapper.get();
}

// Fails if this object already holds a menu or the handle is unknown. On success the object owns
// the menu, and its destructor destroys it.
BOOL CMenu::Attach(HMENU menu)
{
    std::lock_guard guard(Menus().lock);
    if (m_hMenu || !Find(menu))
        return FALSE;
    m_hMenu = menu;
    Menus().attached[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    std::lock_guard guard(Menus().lock);
    const HMENU menu = m_hMenu;
    // The entry is erased only if it names this object, so another object attached to the same
    // handle stays registered.
    if (const auto it = Menus().attached.find(menu); it != Menus().attached.end() && it->second == this)
        Menus().attached.erase(it);
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT id)
{
    const HMENU menu = ::LoadMenu(nullptr, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)));
    // A menu that this object can't take has no other owner, so it is destroyed here.
    if (menu && !Attach(menu)) {
        ::DestroyMenu(menu);
        return FALSE;
    }
    return menu ? TRUE : FALSE;
}

BOOL CMenu::DestroyMenu()
{
    // Detached first, so the object is already empty when the menu and its submenus go.
    const HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

// Like the forwarding calls below, this works on m_hMenu; with no menu attached the handle is
// null, which the store never knows, and the call fails.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR item, LPCSTR text)
{
    return ::AppendMenu(m_hMenu, flags, item, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    return ::InsertMenu(m_hMenu, position, flags, item, text);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    return ::ModifyMenu(m_hMenu, position, flags, item, text);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    return ::DeleteMenu(m_hMenu, position, flags);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    return ::RemoveMenu(m_hMenu, position, flags);
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    return ::EnableMenuItem(m_hMenu, item, flags);
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    return ::CheckMenuItem(m_hMenu, item, flags);
}

// An unknown menu's -1 becomes 0xFFFFFFFF here, so a loop up to this count needs a valid menu.
UINT CMenu::GetMenuItemCount() const
{
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int position) const
{
    return ::GetMenuItemID(m_hMenu, position);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    return ::GetMenuState(m_hMenu, item, flags);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    // The first call only measures. For "Save" it gives 4, the buffer gets 5 places with the
    // terminator, and is then cut back to the 4 characters copied.
    const int length = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetMenuString(m_hMenu, item, buffer.data(), length + 1, flags);
    buffer.resize(static_cast<size_t>(copied));
    text = buffer.c_str();
    return copied;
}

int CMenu::GetMenuString(UINT item, LPSTR text, int max, UINT flags) const
{
    return ::GetMenuString(m_hMenu, item, text, max, flags);
}

// The result belongs to the layer or to the object attached to the submenu, not to the caller. It
// is null for entries without a submenu.
CMenu* CMenu::GetSubMenu(int position) const
{
    return FromHandle(::GetSubMenu(m_hMenu, position));
}

// Without an owner no messages are sent, so the caller needs TPM_RETURNCMD to learn which entry
// was chosen.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}
