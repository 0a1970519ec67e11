// Menus: popup and menu-bar menus with their entries (command identifier, text, state, submenu),
// menus loaded from menu resources that the program registers in code, tracked popup menus
// (shown with Qt's QMenu), the menu bar of a top-level window (Qt's QMenuBar) and the system
// menu of a window. The Win32 calls and the class
// library's CMenu over them.
//
// A tracked menu answers its chosen entry with the command identifier (TPM_RETURNCMD) or posts
// WM_COMMAND with it to the owner window; a system menu posts WM_SYSCOMMAND. A window with
// WS_SYSMENU shows its system menu on Alt+Space. When nobody can interact (offscreen, no
// display) a tracked menu is dismissed at once; a test program picks an entry
// (platform/testing/ui/DialogAnswers.h).
//
// Threads: menus are made and changed on any thread (one lock), tracked on the UI thread.
// Ownership: a menu belongs to its creator until DestroyMenu, which also destroys its
// submenus; a window's system menu belongs to the window and goes with it. CMenu objects made
// by FromHandle are temporary wrappers owned by the layer.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_ENABLED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_UNCHECKED 0x00000000u
#define MF_CHECKED 0x00000008u
#define MF_STRING 0x00000000u
#define MF_POPUP 0x00000010u
// The owner measures (WM_MEASUREITEM) and draws (WM_DRAWITEM, ODT_MENU) the entry.
#define MF_OWNERDRAW 0x00000100u

// GetMenuItemInfo / SetMenuItemInfo.
#define MIIM_STATE 0x0001u
#define MIIM_ID 0x0002u
#define MIIM_SUBMENU 0x0004u
#define MIIM_DATA 0x0020u
#define MIIM_STRING 0x0040u
#define MIIM_FTYPE 0x0100u
#define MFT_STRING 0x0000u
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_ENABLED 0x0000u
#define MFS_GRAYED 0x0003u
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED

struct MENUITEMINFO {
    UINT cbSize;
    UINT fMask;   // MIIM_*: the fields read or written
    UINT fType;   // MFT_*
    UINT fState;  // MFS_*
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;    // not kept
    HBITMAP hbmpUnchecked;  // not kept
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;  // the text: a buffer of cch characters when reading
    UINT cch;          // characters without the terminator
    HBITMAP hbmpItem;  // not kept
};
typedef MENUITEMINFO* LPMENUITEMINFO;
typedef const MENUITEMINFO* LPCMENUITEMINFO;

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

#define SC_KEYMENU 0xF100

// Win32 menu calls. Failures return FALSE, NULL, -1 or 0xFFFFFFFF as on Windows.
PLATFORM_API HMENU CreateMenu();
PLATFORM_API HMENU CreatePopupMenu();
PLATFORM_API BOOL DestroyMenu(HMENU menu);
PLATFORM_API BOOL IsMenu(HMENU menu);
// `item` is the command identifier, or the submenu's handle with MF_POPUP.
PLATFORM_API BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
PLATFORM_API BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
PLATFORM_API BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// DeleteMenu destroys a submenu of the entry; RemoveMenu leaves it to the caller.
PLATFORM_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
PLATFORM_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or 0xFFFFFFFF for no such entry.
PLATFORM_API UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The previous state (MF_CHECKED or MF_UNCHECKED), or 0xFFFFFFFF for no such entry.
PLATFORM_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
PLATFORM_API int GetMenuItemCount(HMENU menu);
// The entry's command identifier; 0xFFFFFFFF for a submenu entry or no such position; 0 for
// a separator.
PLATFORM_API UINT GetMenuItemID(HMENU menu, int position);
// Copies at most max - 1 characters and a terminator; returns the text's length. With a NULL
// buffer returns the length only.
PLATFORM_API int GetMenuString(HMENU menu, UINT item, LPSTR text, int max, UINT flags);
// The entry's flags (MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...); 0xFFFFFFFF for none.
PLATFORM_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
PLATFORM_API HMENU GetSubMenu(HMENU menu, int position);
// An entry's type, state, id, submenu, item data and text, as fMask names them. Reading the
// text copies at most cch - 1 characters and sets cch to the text's length.
PLATFORM_API BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info);
PLATFORM_API BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
// Shows the menu at the screen point and waits for a choice; the owner gets WM_INITMENUPOPUP
// for the menu first (and for each submenu when it opens), and measures and draws the
// MF_OWNERDRAW entries (WM_MEASUREITEM, WM_DRAWITEM with ODT_MENU, hwndItem the menu's handle). With TPM_RETURNCMD returns the
// chosen command identifier (0 when dismissed); otherwise posts WM_COMMAND(id, 0) to the owner
// (unless TPM_NONOTIFY) and returns TRUE when an entry was chosen.
PLATFORM_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// The window's system menu, made with the standard entries on first use; revert = TRUE puts
// the standard menu back and returns NULL. NULL for windows without WS_SYSMENU.
PLATFORM_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// A menu made from a registered menu resource; NULL when none is registered under the id.
PLATFORM_API HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// The menu bar of a top-level window (also the menu given to CreateWindowEx): shown along the
// top of the window above its client area; its popups are prepared by the window
// (WM_INITMENUPOPUP) each time they open, a highlighted entry is reported as WM_MENUSELECT and
// a chosen one posted as WM_COMMAND; Alt with an entry's underlined letter opens it. The window
// destroys its menu when it goes; SetMenu (NULL removes the bar) leaves the old one to the caller.
PLATFORM_API BOOL SetMenu(HWND hwnd, HMENU menu);
PLATFORM_API HMENU GetMenu(HWND hwnd);
// Shows the menu's top-level entries again after they changed.
PLATFORM_API BOOL DrawMenuBar(HWND hwnd);

namespace platform {

// One entry of a menu resource: a command (id, text, flags such as MF_GRAYED | MF_CHECKED),
// a separator (MF_SEPARATOR) or a submenu (MF_POPUP with its entries).
struct MenuTemplateItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    std::string text;
    std::vector<MenuTemplateItem> entries;
};
// Registers the entries of menu resource `id` (a menu bar whose entries are usually popups).
PLATFORM_API void RegisterMenuResource(UINT id, std::vector<MenuTemplateItem> entries);

// A menu about to be tracked: the menu, the flags and screen point, the owner, and whether it
// is the owner's system menu.
struct TrackMenuRequest {
    HMENU menu = nullptr;
    UINT flags = 0;
    int x = 0;
    int y = 0;
    HWND owner = nullptr;
    bool systemMenu = false;
};
// Answers the command identifier of the entry picked (0: dismissed). The layer then acts as if
// that entry had been chosen (a disabled entry or an unknown identifier counts as dismissed).
using TrackMenuHandler = std::function<UINT(const TrackMenuRequest& request)>;

// Draws the menu as it would be shown (its entries with their states, separators and submenu
// arrows) into a PNG file; false when the menu is unknown or the file cannot be written. Owner-drawn
// entries (separators too) are measured and drawn by `owner` (left empty without one). The entry
// at position `selected` (-1: none) is shown selected, as under the mouse. UI thread.
PLATFORM_API bool RenderMenuToPng(HMENU menu, const std::string& path, HWND owner = nullptr, int selected = -1);

}  // namespace platform

// The class library's menu object over an HMENU. The destructor destroys an attached menu
// (as the class library does); Detach first to keep it.
class PLATFORM_API CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    // A wrapper for the handle: the one attached to it, else a temporary object of the layer
    // that lives until the next FromHandle of the same handle or the menu's destruction.
    static CMenu* PASCAL FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR item = 0, LPCSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR item = 0, LPCSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR item = 0, LPCSTR text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    int GetMenuString(UINT item, LPSTR text, int max, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

private:
    friend struct CMenuAccess;
    bool m_temporary = false;  // a FromHandle wrapper: never destroys the menu
};
