// CZRPopupMenu: a context menu from a menu resource, drawn with images by a CZRMenuHook on the
// owner window for as long as the menu shows; the entries' command state is asked of the owner
// first, and the owner receives the chosen command.
// Threads: UI thread. Ownership: the owner window and the command table are borrowed; the hook
// and the loaded menu live only during Track.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Wnd.h"

class CZRPopupMenu {
public:
    // `disableIfNoHandler`: entries without a command handler are greyed; `mask`: the
    // see-through colour of the images' bitmap.
    CZRPopupMenu(BOOL disableIfNoHandler, COLORREF mask);

    // The owner, the menu's top-left corner in screen coordinates, and the images: a bitmap
    // strip and the commands its pictures belong to in order (0 for none). FALSE without owner.
    BOOL SetOwner(CWnd* owner, POINT position, UINT bitmapId, const UINT* commandIds, int count);
    // Forgets the owner.
    void Reset() { m_pOwner = nullptr; }
    // Shows sub-menu `index` of menu resource `menuId` and returns after the choice (posted to
    // the owner as WM_COMMAND). FALSE without owner or when the menu or sub-menu is missing.
    BOOL Track(UINT menuId, int index);

private:
    int m_bDisable;
    COLORREF m_crMask;
    CWnd* m_pOwner = nullptr;
    POINT m_ptPosition{0, 0};
    UINT m_nBitmapID = 0;
    const UINT* m_pCommandIDs = nullptr;
    int m_nCount = 0;
};
