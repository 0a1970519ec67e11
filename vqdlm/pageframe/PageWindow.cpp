/*
 * Supplies default answers to the host's page messages and the drawing helpers that pages share.
 * TakeFrameColors stores two colours in the window; OnSelectView later picks one of them, or only
 * records the selection and leaves the drawing to the page's next paint.
 */
#include "vqdlm/pageframe/PageWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cstring>

namespace PageFrame {

BEGIN_MESSAGE_MAP(CPageWindow, CWnd)
ON_MESSAGE(WM_INITWINDOW, OnInitWindow)
ON_MESSAGE(WM_SELECTVIEW, OnSelectView)
ON_MESSAGE(WM_ACCESSLEVELCHANGED, OnAccessLevelChanged)
ON_MESSAGE(WM_LANGUAGECHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

void CPageWindow::CreatePageFont(CFont& font, int height)
{
    LOGFONT description{};
    description.lfHeight = height;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    description.lfPitchAndFamily = FF_MODERN;
    std::strcpy(description.lfFaceName, "Arial");
    font.CreateFontIndirect(&description);
}

void CPageWindow::CreateTabFont(CFont& font)
{
    LOGFONT description{};
    description.lfHeight = 12;
    description.lfWeight = FW_EXTRABOLD;
    description.lfItalic = TRUE;
    description.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(description.lfFaceName, "Arial");
    font.CreateFontIndirect(&description);
}

int CPageWindow::OfflineTextLeft(int clientWidth, int textWidth)
{
    // The frame's 4 pixels and a gap of 2 on either side.
    constexpr int kInside = 6;
    // The inner limit keeps the text's right end inside, and the outer one wins when both cannot
    // hold. Width 400 with text 300 gives min(100, 94) = 94; width 150 with text 100 gives
    // min(-25, 44), raised to 6.
    const int usual = clientWidth / 2 - 100;
    return std::max(std::min(usual, clientWidth - kInside - textWidth), kInside);
}

void CPageWindow::TakeFrameColors(COLORREF& inactive, COLORREF& active)
{
    CClientDC dc(this);
    const CFrameColors colors = FrameColorsOf(&dc);
    // The members are set along with the caller's variables because FrameColor and OnSelectView
    // read them.
    inactive = m_frameInactive = colors.inactive;
    active = m_frameActive = colors.active;
}

void CPageWindow::TakeFrameColors()
{
    COLORREF inactive = 0;
    COLORREF active = 0;
    TakeFrameColors(inactive, active);
}

void CPageWindow::DrawSelectionFrameNow(COLORREF color)
{
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawSelectionFrame(&dc, client, color);
}

CRect CPageWindow::ClientInset(int inset) const
{
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(inset, inset);
    return rect;
}

LRESULT CPageWindow::OnInitWindow(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CPageWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    // In this mode m_selectedView is left untouched, so IsSelectedView() stays false.
    if (m_selectionShow == SelectionShow::eOwnHandler)
        return Default();
    m_selectedView = wParam != 0;
    // Drawing at once needs an earlier TakeFrameColors; until then both colours are 0, which is
    // black. The flag is set first so that a repaint sees the new state.
    if (m_selectionShow == SelectionShow::eFrameNow)
        DrawSelectionFrameNow(m_selectedView ? m_frameActive : m_frameInactive);
    else
        Invalidate(FALSE);
    return 1;
}

LRESULT CPageWindow::OnAccessLevelChanged(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CPageWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    return Default();
}

}  // namespace PageFrame
