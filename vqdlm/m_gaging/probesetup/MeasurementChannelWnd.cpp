/*
 * Draws one channel tile and feeds its three text lines. Creating the window makes the lines,
 * sizing places them, and SetConfiguration fills them from a stored copy of the channel's
 * configuration, which ShowIdentification reads again when it is called by itself. A click only
 * asks the page for the channel; the tile is marked later through SetSelected. Setters that touch
 * the lines test for them first, because they may run before the window exists.
 */
#include "vqdlm/m_gaging/probesetup/MeasurementChannelWnd.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/probesetup/ProbesetupWnd.h"
#include "vqdlm/m_gaging/probesetup/internal/Colours.h"

namespace {

constexpr int kTitleWeight = 700;
constexpr int kIdentificationWeight = 400;
constexpr int kCharsPerWidth = 12;
constexpr int kMinCaptionFontHeight = 10;
constexpr int kProvisionalHeight = 20;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kOuterShadow = RGB(0x71, 0x6F, 0x64);
constexpr COLORREF kInnerShadow = RGB(0xAC, 0xA8, 0x99);
constexpr COLORREF kInnerLight = RGB(0xF1, 0xEF, 0xE2);

}  // namespace

CProbeValueLine::CProbeValueLine(CWnd* parent, COLORREF background)
    : Merlin::CDoubleNumericLine(parent, background, Merlin::UnitMillimetre)
{
    m_nMinCaptionFontHeight = kMinCaptionFontHeight;
}

BEGIN_MESSAGE_MAP(CMeasurementChannelWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CMeasurementChannelWnd::~CMeasurementChannelWnd()
{
    // The lines were given this window as parent, so they are released while it still exists.
    m_pTitle.reset();
    m_pIdentification.reset();
    m_pValue.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int CMeasurementChannelWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The background is handed over here, and SetBkColor later changes only the stored colour and
    // repaints, so the owner has to set the colour before creating the tile. The height is
    // provisional until OnSize places the line.
    m_pTitle = std::make_unique<Merlin::CTextLine>(this, m_BkColor, kProvisionalHeight, kBlack, kBlack, 0, kTitleWeight,
                                                   kTitleWeight);
    m_pTitle->SetCharsPerWidth(kCharsPerWidth);
    m_pIdentification = std::make_unique<Merlin::CTextLine>(this, m_BkColor, kProvisionalHeight, kBlack, kBlack, 0,
                                                            kIdentificationWeight, kIdentificationWeight);
    m_pIdentification->SetCharsPerWidth(kCharsPerWidth);
    // The identification and value lines stay hidden until a configuration with a display colour
    // shows them.
    m_pIdentification->Show(0);
    m_pValue = std::make_unique<CProbeValueLine>(this, m_BkColor);
    m_pValue->Show(0);
    m_pTitle->SetTransparent(1);
    m_pIdentification->SetTransparent(1);
    m_pValue->SetTransparent(1);
    return 0;
}

void CMeasurementChannelWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // One test covers all three lines, since OnCreate makes them together.
    if (!m_pTitle)
        return;
    // For a client area of 140 x 70 the title lies at y 3 and the identification at y 15, both 10
    // high, and the value at y 36, 14 high. Each is 132 wide from x 5.
    m_pTitle->MoveLine(5, 3, cx - 8, cy / 5 - 4);
    m_pIdentification->MoveLine(5, cy / 5 + 1, cx - 8, cy / 5 - 4);
    m_pValue->MoveLine(5, cy / 2 + 1, cx - 8, cy / 5);
}

void CMeasurementChannelWnd::SetBkColor(COLORREF color)
{
    m_BkColor = color;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CMeasurementChannelWnd::SetSelected(bool selected)
{
    m_bSelected = selected ? 1 : 0;
    if (m_pTitle)
        m_pTitle->Label().SetBkColor(selected ? kWhite : m_BkColor);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CMeasurementChannelWnd::SetConfiguration(const Merlin::CDigitalSensorConfiguration& configuration, int channel)
{
    // Stored first because ShowIdentification below reads the member, not the parameter.
    m_Configuration = configuration;
    if (channel != m_nChannel || configuration.GetKurzbezeichnung() != m_ShownName) {
        m_nChannel = channel;
        m_ShownName = configuration.GetKurzbezeichnung();
        CString title;
        title.Format("M%02d  ", channel);
        if (m_pTitle)
            m_pTitle->SetText(title + m_ShownName);
    }
    ShowIdentification();
    if (!m_pValue)
        return;
    m_pValue->SetText(configuration.GetMesskopftyp());
    COLORREF color = kBlack;
    switch (configuration.GetMesswertfarbe()) {
    case Merlin::CDigitalSensorConfiguration::eMesswertGrau:
        color = kGrey;
        break;
    // Both the green and the grey code show the line, but green is drawn in black.
    case Merlin::CDigitalSensorConfiguration::eMesswertGruen:
        color = kBlack;
        break;
    case Merlin::CDigitalSensorConfiguration::eMesswertRot:
        color = kRed;
        break;
    case Merlin::CDigitalSensorConfiguration::eMesswertKein:
        // Returns before the common end, which would show the line again.
        m_pValue->Show(0);
        return;
    default:
        return;  // colours and visibility stay
    }
    m_pValue->CaptionLabel().SetTextColor(color);
    m_pValue->ValueLabel().SetTextColor(color);
    m_pValue->UnitLabel().SetTextColor(color);
    m_pValue->Show(1);
}

void CMeasurementChannelWnd::ShowIdentification()
{
    if (!m_pIdentification)
        return;
    CString text;
    // Identification 0 stands for an analog probe and shows a fixed word; any other number follows
    // its label, such as "label: 12".
    if (m_Configuration.GetIdentifikation() != 0)
        text.Format("%s: %d", GetGagingText("IDENTIFICATION").GetString(), m_Configuration.GetIdentifikation());
    else
        text = GetGagingText("ANALOG");
    COLORREF color = kBlack;
    bool known = true;
    switch (m_Configuration.GetIdentifikationsfarbe()) {
    case Merlin::CDigitalSensorConfiguration::eGrau:
        color = kGrey;
        break;
    case Merlin::CDigitalSensorConfiguration::eGruen:
        color = kBlack;
        break;
    case Merlin::CDigitalSensorConfiguration::eRot:
        color = kRed;
        break;
    case Merlin::CDigitalSensorConfiguration::eWeiss:
        m_pIdentification->Show(0);
        // Keeps the block below from showing the line that was just hidden.
        known = false;
        break;
    default:
        known = false;
        break;  // colours and visibility stay
    }
    if (known) {
        m_pIdentification->Label().SetTextColor(color);
        m_pIdentification->Label().SetSecondTextColor(color);
        m_pIdentification->Show(1);
    }
    // The text is set even while the line is hidden or its colour code is unknown, so it is
    // current whenever the line appears.
    m_pIdentification->SetText(text);
}

BOOL CMeasurementChannelWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;  // OnPaint fills the whole client area
}

void CMeasurementChannelWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_BkColor);
    dc.SetBkMode(TRANSPARENT);
    // Two nested 3D rectangles form the title's raised box. With a height of 70 the outer one
    // covers rows 0 to 14 and the inner one rows 1 to 13.
    dc.Draw3dRect(client.left, client.top, client.right, client.bottom / 5 + 1, kOuterShadow, kWhite);
    dc.Draw3dRect(client.left + 1, client.top + 1, client.right - 2, client.bottom / 5 - 1, kInnerShadow, kInnerLight);
    if (m_bSelected) {
        // Rectangle fills its inside with the current brush, so without the null brush the frame
        // would paint over the tile. Three rectangles, each one pixel further in, give a border
        // three pixels thick.
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        for (int i = 0; i < 3; ++i)
            dc.Rectangle(client.left + i, client.top + i, client.right - i, client.bottom - i);
        dc.SelectObject(oldBrush);
    }
}

void CMeasurementChannelWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // Without an assigned page the parent is used if it is a CProbesetupWnd; otherwise the click
    // only reaches the base class.
    CProbesetupWnd* page = m_pPage != nullptr ? m_pPage : dynamic_cast<CProbesetupWnd*>(GetParent());
    if (page != nullptr)
        page->SelectChannel(m_nChannel);
    CWnd::OnLButtonDown(flags, point);
}
