// CPageWindow: the window base of every page. It owns the map of the host's page messages
// (WM_INITWINDOW, WM_SELECTVIEW, WM_ACCESSLEVELCHANGED, WM_LANGUAGECHANGED) so that a page only
// overrides the handlers it answers; one it leaves alone passes the message on (Default()), as
// a page without the entry did. It also gives what the pages decode and create alike: the access
// level out of the host's level code, the pages' Arial font, the selection frame's colours and
// the place of the children before the first layout. A page that shows its selection the common
// way names it when constructed (SelectionShow): the frame then answers WM_SELECTVIEW, keeps
// whether the page is the selected view (IsSelectedView) and draws the frame at once or has the
// page repaint itself.
// Thread: the host's GUI thread. Owner: the page library's window list, through the page class.
#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

// The message-map entries of a page whose protocol object sorts the delivered telegrams itself:
// every delivery message with a telegram (debug text, state, data, other, set, vector) goes to
// the one `handler`. The page includes the delivery messages (vqdll/devlink/delivery/ReceiveSlot.h).
#define ON_MODULE_TELEGRAM_MESSAGES(handler)                                                                           \
    ON_MESSAGE(WM_MODULEDEBUGTEXT, handler)                                                                            \
    ON_MESSAGE(WM_MODULESTATE, handler)                                                                                \
    ON_MESSAGE(WM_MODULEDATA, handler)                                                                                 \
    ON_MESSAGE(WM_MODULEOTHER, handler)                                                                                \
    ON_MESSAGE(WM_MODULESET, handler)                                                                                  \
    ON_MESSAGE(WM_MODULEVECTOR, handler)

namespace PageFrame {

class CPageWindow : public CWnd {
public:
    // How the page answers WM_SELECTVIEW.
    enum class SelectionShow {
        eOwnHandler,  // OnSelectView of the page (the frame's own passes the message on)
        eFrameNow,    // the selection frame drawn at once in the colours TakeFrameColors took
        eRepaint,     // the page invalidated; its painting asks IsSelectedView()
    };
    explicit CPageWindow(SelectionShow show = SelectionShow::eOwnHandler) : m_selectionShow(show) {}

    // The pages' font height in pixels.
    static constexpr int kPageFontHeight = 14;

    // The access level (0..5, up to 255 for a stray code) in the top byte of the host's level code
    // (the lParam of WM_INITWINDOW, the wParam of WM_ACCESSLEVELCHANGED).
    static int AccessLevelOf(uintptr_t code) { return static_cast<int>((static_cast<uint32_t>(code) >> 24) & 0xFF); }
    // The pages' font: Arial, normal weight, `height` pixels, ANSI characters, modern pitch.
    static void CreatePageFont(CFont& font, int height = kPageFontHeight);
    // The settings pages' tab captions: Arial, 12 pixels, extra-bold italic.
    static void CreateTabFont(CFont& font);
    // The left end (pixels) of the offline text, `textWidth` pixels wide, on a page `clientWidth`
    // pixels wide: 100 pixels left of the middle, but in a narrow page never over the page's
    // 4-pixel frame, so that the text starts whole (and ends inside it where the page has room).
    static int OfflineTextLeft(int clientWidth, int textWidth);

protected:
    // The selection frame's colours for this window's colour depth (see SelectionFrame.h), taken
    // when the window is created.
    void TakeFrameColors(COLORREF& inactive, COLORREF& active);
    void TakeFrameColors();
    // The frame's colour taken for the selected or the unselected page.
    COLORREF FrameColor(bool selected) const { return selected ? m_frameActive : m_frameInactive; }
    // The selection frame in `color` drawn at once (outside WM_PAINT).
    void DrawSelectionFrameNow(COLORREF color);
    // The page is the selected view (kept for the pages whose selection the frame answers).
    bool IsSelectedView() const { return m_selectedView; }
    // The client rectangle less `inset` pixels on every side: where a page makes its children
    // before its first layout.
    CRect ClientInset(int inset) const;

protected:
    // wParam the module's bus address, lParam the level code (or 0).
    afx_msg virtual LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam);
    // wParam 1 when the page becomes the selected view, 0 when it stops being it.
    afx_msg virtual LRESULT OnSelectView(WPARAM wParam, LPARAM lParam);
    // wParam the new level code.
    afx_msg virtual LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam);
    afx_msg virtual LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    SelectionShow m_selectionShow;
    bool m_selectedView = false;
    COLORREF m_frameInactive = 0;  // as TakeFrameColors took them
    COLORREF m_frameActive = 0;
};

}  // namespace PageFrame
