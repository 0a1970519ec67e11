// The control's drawing: the start-up screen (background, page box of a free screen, start-up
// error or the "no module" texts) and the layout of the module tiles, which draw themselves.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/util/gui/ZRColor.h"

namespace {

constexpr COLORREF kStartupTextColor = 0x0000FFu;  // red (COLORREF)
constexpr double kBackgroundLightness = -0.1;      // the button face 10 % darker
constexpr int kTextLeft = 10;
constexpr int kTextTop = 10;
constexpr int kSecondTextTop = 45;
// The page box of a free screen: three rectangles stepped by 2 pixels at the right edge.
constexpr int kPageBoxLeft = 34;  // from the right edge
constexpr int kPageBoxRight = 6;  // from the right edge
constexpr int kPageBoxHeight = 18;
constexpr int kPageNumberLeft = 26;  // from the right edge
constexpr int kPageNumberTop = 6;
// Module tiles: 65 x 20 pixels on a pitch of 66, rows of 20; a row ends before 100 pixels of
// the right edge, so that a tile's right edge stays left of the page box. The module screens
// place their pages from y = 30 on, so a second row would lie under them: when the tiles do not
// fit one row, they narrow (one pixel apart, never below kNarrowestTilePitch) to fit it.
constexpr int kTileWidth = 65;
constexpr int kTileHeight = 20;
constexpr int kTilePitch = 66;
constexpr int kTileRowReserve = 100;
constexpr int kNarrowestTilePitch = 56;  // tiles of 55 pixels: the labels (about 50) stay whole
// A channel with more framing errors than this is taken to run at the wrong baud rate.
constexpr int kWrongBaudRateFramingErrors = 10;

void DrawText(CDC& dc, int x, int y, const CString& text)
{
    dc.TextOut(x, y, text.GetString(), text.GetLength());
}

// The start-up texts (error, no module, no bus).
void DrawStartupTexts(CDC& dc, BOOL startupError, const CSystemConfiguration& modules)
{
    if (!startupError && modules.GetModuleCount() > 0)
        return;
    const COLORREF oldColor = dc.SetTextColor(kStartupTextColor);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (startupError) {
        DrawText(dc, kTextLeft, kTextTop, "Startup errors occurred!");
    } else {
        DrawText(dc, kTextLeft, kTextTop, GetText("NO_MODULE_FOUND"));
        if (GetFramingErrors() > kWrongBaudRateFramingErrors)
            DrawText(dc, kTextLeft, kSecondTextTop, GetText("WRONG_BAUDRATE"));
        else if (GetSerialState() == 0)
            DrawText(dc, kTextLeft, kSecondTextTop, GetText("NO_HANDSHAKE"));
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
}

// The pitch of the tiles: 66, or narrower when that fits all of them into the one row that 66
// would not (else they wrap at 66).
int TilePitch(int tiles, int clientRight)
{
    const int rowEnd = clientRight - kTileRowReserve + kTilePitch;  // right edge of the row's last pitch
    if (tiles <= 1 || kTilePitch * tiles <= rowEnd)
        return kTilePitch;
    const int narrowed = rowEnd / tiles;
    return narrowed >= kNarrowestTilePitch ? narrowed : kTilePitch;
}

// Moves and shows (or hides) the module tiles in rows across the client width.
void LayoutModuleTiles(CSystemConfiguration& systemConfiguration, int clientRight)
{
    const CModuleList& modules = systemConfiguration.GetModules();
    const int pitch = TilePitch(systemConfiguration.GetModuleCount(), clientRight);
    int column = 0;
    int top = 1;
    for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;) {
        CModule* const module = modules.GetNext(pos);
        if (column > 0 && pitch * column > clientRight - kTileRowReserve + (kTilePitch - pitch)) {
            column = 0;
            top += kTileHeight;
        }
        const int left = pitch * column + 1;
        const CRect tile(left, top, left + pitch - (kTilePitch - kTileWidth), top + kTileHeight);
        if (module != nullptr && module->GetSafeHwnd() != nullptr) {
            if (systemConfiguration.IsAreaOccupied(tile)) {
                module->ShowWindow(SW_HIDE);
            } else {
                module->MoveWindow(&tile, FALSE);
                module->ShowWindow(SW_SHOW);
            }
        }
        ++column;
    }
}

}  // namespace

void CTarvosCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& /*rcInvalid*/)
{
    m_impl->Draw(*pdc, rcBounds);
}

void CTarvosCtrl::CImpl::Draw(CDC& dc, const CRect& rcBounds)
{
    CFont* const oldFont = dc.SelectObject(&m_fontBold);
    if (m_control.GetSafeHwnd() == nullptr) {
        // Drawn by a container in design mode.
        DrawText(dc, 10, 10, "Tarvos.ocx");
        DrawText(dc, 10, 30, "Module host of the control center");
        DrawText(dc, 10, 70, "Shows its modules and pages when running");
        dc.SelectObject(oldFont);
        return;
    }

    dc.FillSolidRect(&rcBounds, CZRColor(kBackgroundLightness));
    const int right = rcBounds.right;
    if (m_parts.Pages().CurrentPage() >= 1 && m_parts.Pages().CurrentPage() <= 99) {
        for (int t = 1; t <= 5; t += 2)
            dc.Rectangle(right - kPageBoxLeft + t, t, right - kPageBoxRight + t, t + kPageBoxHeight);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        CString number;
        number.Format("%3d", m_parts.Pages().CurrentPage());
        DrawText(dc, right - kPageNumberLeft, kPageNumberTop, number);
        dc.SetBkMode(oldMode);
    }
    DrawStartupTexts(dc, m_bStartupError, m_model.Modules());
    if (m_model.Views().IsActive() && m_model.Views().Tracker() != nullptr)
        m_model.Views().Tracker()->Draw(&dc);
    LayoutModuleTiles(m_model.Modules(), right);
    dc.SelectObject(oldFont);
}
