// CZRCoolBar: the owner-drawn tool bar of the tool programs' frames. One row of image buttons
// (optionally with a caption and a drop-down arrow part) and separators, drawn flat on the bar
// gradient or a plain background, a hot button with a rounded frame (filled, or two face
// gradients in the plain look) and a checked one with a rounded frame on white; the pictures
// come from a bitmap strip with a see-through colour, the disabled ones from a grey (or
// button-shadow) copy of it. The pointer over a button shows its tool tip and posts its status
// prompt (WM_SETMESSAGESTRING) to the parent; a release posts the command, or, over the arrow
// part of a drop-down button, sends TBN_DROPDOWN. The frame's idle update enables, checks and
// captions the buttons through CZRCoolCmdUI. The bar is a CZRCtrlBar with its sizing strip off:
// that base paints through the memory context and owns the bar width and height.
//
// UI thread only. Ownership: the frame keeps the bar object; the bar owns its items, its three
// image lists, its tool tip and its theme data.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ToolBar.h"
#include "vqlib/vqbas/util/ZRList.h"
#include "vqlib/vqbas/util/gui/ZRCtrlBar.h"
#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"
#include "vqlib/vqbas/util/gui/ZRToolTipHook.h"

#include <vector>

class CMenu;

// The tool programs' see-through colour of bitmap strips.
inline constexpr COLORREF kZRCoolBarMask = RGB(255, 0, 255);
// The bitmap strip of small pictures (16 x 16); picture 2 is the drop-down arrow.
inline constexpr UINT kZRCoolBarSmallImages = 502;

class CZRCoolBar : public CZRCtrlBar {
public:
    // One button or separator; the bar's item list owns it.
    struct tag_BarItem {
        int nImage = -1;    // picture index; -1 for a separator
        int nID = 0;        // command; 0 for a separator
        int nWidth = 0;     // pixels
        int bDropDown = 0;  // has an arrow part (set by the owner)
        int bChecked = 0;
        int bDisabled = 1;  // enabled by the command update
        int bPressed = 0;
        int bHidden = 0;  // keeps its place, not drawn (set by the owner)
        CString strCaption;
        CString strToolTip;  // the command string's part after its first line break
    };

    // The state of one button as the command update sets it; m_pOther is the bar.
    class CZRCoolCmdUI : public CCmdUI {
    public:
        void Enable(BOOL on = TRUE) override;
        void SetCheck(int check = 1) override;
        void SetText(LPCTSTR text) override;
    };

    CZRCoolBar();
    ~CZRCoolBar() override;
    CZRCoolBar(const CZRCoolBar&) = delete;
    CZRCoolBar& operator=(const CZRCoolBar&) = delete;

    // A child bar of `parent` (WS_CHILD and WS_VISIBLE added) with the CBRS_* bits of `style`,
    // made through CZRCtrlBar::Create and never sizable; `gradient` 1 draws the two-band
    // background, 0 the plain one; `option` is kept for the owner. FALSE when the window cannot
    // be made.
    BOOL Create(CWnd* parent, DWORD style, UINT id, int gradient, DWORD option = 0);
    // The two-band bar with option 0; a CZRCtrlBar::Create call on a tool bar makes the same.
    BOOL Create(CWnd* parent, DWORD style, UINT id = AFX_IDW_TOOLBAR) override;
    // Appends one item per id (0: a separator) with pictures from the square images of bitmap
    // `bitmapId`, numbered on from the buttons already there; disabled pictures in grey with
    // `greyScale`, else white becomes see-through and the rest the button-shadow colour. FALSE
    // when the bitmap cannot be loaded.
    BOOL LoadToolBar(UINT bitmapId, const UINT* ids, int count, COLORREF mask = kZRCoolBarMask, BOOL greyScale = TRUE);
    // Captions the first button of `id` with the menu's text of the command (up to a tab, single
    // "&" removed) and widens it; FALSE for an empty menu text or no such button.
    BOOL SetButtonText(UINT id, CMenu* menu);
    // Captions the first button of `id` with the text: a text widens it by its extent in the
    // default GUI font plus 6 pixels, an empty one takes the 6 pixels off. FALSE for no such
    // button.
    BOOL SetButtonText(UINT id, LPCTSTR text);
    // Repaints the first item of the command (nothing when it has no area).
    void InvalidateItem(UINT id);
    // The button (an item with a command) under a client point and its rectangle; null if none.
    tag_BarItem* HitTest(CPoint point, CRect* rect);

    // The first item of the command; null when none.
    tag_BarItem* FindItem(UINT id) const;
    // Items in bar order; null for a bad index.
    tag_BarItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(m_items.GetCount()); }
    // Each item's rectangle in client coordinates, in bar order.
    std::vector<CRect> GetItemRects() const;
    tag_BarItem* GetHotItem() const { return m_pHotItem; }
    int GetImageWidth() const { return m_nImageWidth; }
    int GetImageHeight() const { return m_nImageHeight; }
    HIMAGELIST GetNormalImages() const { return m_hNormalImages; }
    HIMAGELIST GetDisabledImages() const { return m_hDisabledImages; }
    // The bar width and height (CZRCtrlBar's) LoadToolBar computed, pixels.
    CSize GetBarSize() const { return CSize(m_nBarWidth, m_nBarHeight); }
    DWORD GetOption() const { return m_dwOption; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    // Paints the background and every item into `dc` (the base's memory context over `client`).
    void DrawBar(CDC* dc, CRect& client) override;
    bool DrawBarCoversClient() const override { return true; }  // the bar's fill or gradient first

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnThemeChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Width by height of the items' row before borders, pixels.
    CSize ContentSize() const;
    CRect ItemRect(const tag_BarItem* item) const;
    void InvalidateBarItem(const tag_BarItem* item);
    void DrawItem(CDC* dc, tag_BarItem& item, CRect rect);
    void DrawButtonFrame(CDC* dc, const tag_BarItem& item, const CRect& rect, int bottom);
    void PostToParent(UINT message, WPARAM wParam);

    CZRList<tag_BarItem> m_items;
    HIMAGELIST m_hNormalImages = nullptr;
    HIMAGELIST m_hDisabledImages = nullptr;
    HIMAGELIST m_hSmallImages = nullptr;
    CZRToolTipHook m_toolTip;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    tag_BarItem* m_pHotItem = nullptr;
    int m_bGradient = 1;
    DWORD m_dwOption = 0;
    CZRThemeContainer m_theme;
};
