// CZRMenuHook: gives the menus of a window images and a flat look. It joins the window's hook
// chain, makes every entry of a popup owner-drawn when the popup opens (entries another
// component draws are left alone), and measures and draws them: an image column on the left
// with the command's image or a check mark, the label left-aligned and the accelerator after the
// tab right-aligned, in the theme colour table's menu colours; classic or, while the application
// is themed, with the selection highlight.
// Threads: UI thread. Ownership: the hook belongs to its user; it owns its item records and
// image lists, never the hooked window or its menus.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"
#include "vqlib/vqbas/util/gui/ZRWindowHook.h"

#include <memory>
#include <unordered_map>

// The item data of entries the hook made owner-drawn: "ZRMH", the first character in the low byte.
inline constexpr ULONG_PTR kZRMenuHookMarker = 0x484D525Au;
// The bitmap of the hook's standard images (16 pixels, magenta see-through); image 8 is the check mark.
inline constexpr UINT kZRMenuStandardBitmap = 520;
inline constexpr int kZRMenuCheckImage = 8;

class CZRMenuHook : public CZRWindowHook {
public:
    // What the hook keeps of an entry it draws.
    struct Item {
        UINT type = 0;   // the entry's type with MFT_OWNERDRAW; MFT_SEPARATOR for a separator
        int image = -1;  // index into the command images, -1 for none
        CString text;    // label, then a tab and the accelerator when it has one
    };

    CZRMenuHook();
    ~CZRMenuHook() override;

    // Hooks the owner window and takes the standard images; TRUE.
    BOOL Create(CWnd* owner);
    // Adds the images of a bitmap strip (square pictures as high as the bitmap, `mask`
    // see-through) and gives them in order to the commands of the table; a 0 (separator) takes
    // none, a command that has an image keeps it but uses up its picture. FALSE when the bitmap
    // cannot be loaded or the list not made.
    BOOL LoadImages(UINT bitmapId, const UINT* commandIds, int count, COLORREF mask);
    // Forgets the entries and the command images and leaves the window (when active).
    void Reset();
    BOOL IsActive() const { return !m_items.empty() || IsHooked(); }

    // 0: disabled images tinted with the button-shadow colour instead of grey.
    int m_bGreyScale = 1;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Makes the popup's entries owner-drawn; the popup's entry count.
    int PrepareMenu(HMENU popup, BOOL windowMenu);
    BOOL MeasureItem(MEASUREITEMSTRUCT* measure);
    BOOL DrawItemClassic(const DRAWITEMSTRUCT* draw);
    BOOL DrawItemThemed(const DRAWITEMSTRUCT* draw);

private:
    // The record of an entry the hook drew; null for entries it does not draw.
    const Item* ItemOf(UINT ctlType, UINT id, ULONG_PTR data) const;
    // The parts every drawing shares: backgrounds, separator, text; FALSE when it is no entry of
    // the hook's. Fills the geometry for the variant's own part.
    struct Layout {
        CRect item;
        CRect column;
        CRect text;
        CRect check;
        CPoint image;
        bool selected;
        bool greyed;
        bool checked;
    };
    void LayOut(const DRAWITEMSTRUCT& draw, Layout& layout) const;
    void DrawBackground(CDC& dc, const Layout& layout) const;
    void DrawSeparator(CDC& dc, const Layout& layout) const;
    void DrawLabel(CDC& dc, const Layout& layout, const Item& item) const;
    // The command image, or standard image 8 centred in the column.
    void DrawCheckImage(CDC& dc, const Layout& layout) const;

    int m_nImageWidth = 16;
    int m_nImageHeight = 16;
    HIMAGELIST m_images = nullptr;          // the command images
    CMap<WORD, WORD, int, int> m_imageMap;  // command -> image index
    std::unordered_map<WORD, std::unique_ptr<Item>> m_items;
    HIMAGELIST m_standardImages = nullptr;  // bitmap 520
};
