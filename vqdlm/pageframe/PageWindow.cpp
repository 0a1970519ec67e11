#include "vqdlm/pageframe/PageWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/PageMessages.h"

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

void CPageWindow::TakeFrameColors(COLORREF& inactive, COLORREF& active)
{
    CClientDC dc(this);
    const CFrameColors colors = FrameColorsOf(&dc);
    inactive = colors.inactive;
    active = colors.active;
}

void CPageWindow::DrawSelectionFrameNow(COLORREF color)
{
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawSelectionFrame(&dc, client, color);
}

LRESULT CPageWindow::OnInitWindow(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CPageWindow::OnSelectView(WPARAM, LPARAM)
{
    return Default();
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
