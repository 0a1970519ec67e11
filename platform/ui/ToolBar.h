// Tool bars: CToolBarCtrl, a row of buttons showing pictures of an image list and captions
// below them; a click on an enabled button sends WM_COMMAND (its command, BN_CLICKED) to the
// bar's owner, and a check button (TBSTYLE_CHECK) toggles its checked state first. Checked
// buttons are drawn sunken on a dithered face, disabled ones with embossed picture and text.
// CToolBar is the class library's bar on top of it (GetToolBarCtrl, SetSizes, SetButtonText).
// Tips are the owner's business: it adds the button rectangles (GetItemRect) to a tool-tip
// control with the bar as the tool window; SetToolTips only keeps that control for GetToolTips.
//
// A hot image list gives the button under the pointer its own picture, a disabled image list
// the disabled buttons theirs. A drop-down button's owner hears of its arrow with TBN_DROPDOWN.
// Threads: UI thread. Ownership: as CWnd; the image lists and tool-tip control are borrowed and
// must outlive the bar or be replaced first.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CImageList;
class CToolTipCtrl;

#define TBSTYLE_BUTTON 0x0000u
#define TBSTYLE_SEP 0x0001u
#define TBSTYLE_CHECK 0x0002u
#define TBSTYLE_TOOLTIPS 0x0100u
#define TBSTYLE_FLAT 0x0800u
#define TBSTYLE_EX_DRAWDDARROWS 0x00000001u

#define TBSTATE_CHECKED 0x01u
#define TBSTATE_PRESSED 0x02u
#define TBSTATE_ENABLED 0x04u

#define AFX_IDW_TOOLBAR 0xE800u

// The drop-down notification of a tool bar: its owner gets WM_NOTIFY with an NMTOOLBAR whose
// iItem is the button's command and rcButton its rectangle in the bar's client coordinates.
#define TBN_FIRST KV_NM(-700)
#define TBN_DROPDOWN KV_NM(-710)
#define TBDDRET_DEFAULT 0
#define TBDDRET_NODEFAULT 1

struct TBBUTTON {
    int iBitmap;    // picture of the image list; -1: none
    int idCommand;  // command sent with WM_COMMAND
    BYTE fsState;   // TBSTATE_*
    BYTE fsStyle;   // TBSTYLE_BUTTON or TBSTYLE_CHECK
    DWORD_PTR dwData;
    INT_PTR iString;  // not used: captions are set with CToolBar::SetButtonText
};
typedef TBBUTTON* LPTBBUTTON;

struct NMTOOLBAR {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
    RECT rcButton;
};
typedef NMTOOLBAR* LPNMTOOLBAR;

class PLATFORM_API CToolBarCtrl : public CWnd {
public:
    CToolBarCtrl();
    ~CToolBarCtrl() override;

    // `style`: window styles and TBSTYLE_* of the bar.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Widths a button may take, pixels; a button size outside them is clamped.
    BOOL SetButtonWidth(int minimum, int maximum);
    DWORD SetExtendedStyle(DWORD style);  // returns the previous one; kept, no drop-down buttons exist
    DWORD GetExtendedStyle() const { return m_extendedStyle; }
    CImageList* SetImageList(CImageList* images);  // returns the previous one
    CImageList* GetImageList() const { return m_images; }
    // Pictures shown instead of the normal ones: for the button under the pointer (hot) and
    // for disabled buttons (drawn as they are, not embossed). Each returns the previous list;
    // null switches that look off.
    CImageList* SetHotImageList(CImageList* images);
    CImageList* GetHotImageList() const { return m_hotImages; }
    CImageList* SetDisabledImageList(CImageList* images);
    CImageList* GetDisabledImageList() const { return m_disabledImages; }
    // The enabled button under the pointer; -1 when none.
    int GetHotItem() const { return m_hot; }
    void SetToolTips(CToolTipCtrl* tips) { m_toolTips = tips; }
    CToolTipCtrl* GetToolTips() const { return m_toolTips; }

    BOOL AddButtons(int count, const TBBUTTON* buttons);
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    BOOL SetButtonSize(SIZE size);
    BOOL SetBitmapSize(SIZE size);
    // The client rectangle of button `index`; FALSE for a bad index.
    BOOL GetItemRect(int index, LPRECT rect) const;
    int CommandToIndex(UINT id) const;  // -1: no such button

    // By command identifier, as the Windows control: FALSE when there is no such button.
    BOOL CheckButton(int id, BOOL check = TRUE);
    BOOL IsButtonChecked(int id) const;
    BOOL EnableButton(int id, BOOL enable = TRUE);
    BOOL IsButtonEnabled(int id) const;

protected:
    struct Button {
        TBBUTTON info;
        CString text;
    };
    std::vector<Button> m_buttons;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    BOOL SetSize(SIZE& member, SIZE size);  // a button or picture size; FALSE when not positive
    int ButtonWidth() const;
    int HitTest(CPoint point) const;
    void DrawButton(CDC& dc, int index);
    void RedrawButton(int index);

    SIZE m_buttonSize{23, 22};  // pixels
    SIZE m_imageSize{16, 15};   // pixels
    int m_minWidth = 0;         // pixels; 0: no bound
    int m_maxWidth = 0;         // pixels; 0: no bound
    DWORD m_extendedStyle = 0;
    CImageList* m_images = nullptr;          // borrowed
    CImageList* m_hotImages = nullptr;       // borrowed
    CImageList* m_disabledImages = nullptr;  // borrowed
    int m_hot = -1;                          // enabled button under the pointer; -1: none
    CToolTipCtrl* m_toolTips = nullptr;      // borrowed
    int m_tracked = -1;                      // button under a held left button; -1: none
    bool m_trackedInside = false;
};

class PLATFORM_API CToolBar : public CToolBarCtrl {
public:
    // `ctrlStyle`: TBSTYLE_*; `borders` is kept for the class library's shape (the bar has none).
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    CToolBarCtrl& GetToolBarCtrl() { return *this; }
    BOOL SetButtonText(int index, LPCTSTR text);
    CString GetButtonText(int index) const;
    void SetSizes(SIZE button, SIZE image);
};
