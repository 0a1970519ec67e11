// The configuration pages of the label (CNewViewCFG2), of the balancer value pages
// (CNewViewCFG3), of the pre-balancer pages (CNewViewCFG7) and of a Q5 page (CNewViewCFG9).
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqapp/tarvos/modules/addview/NewViewPages.h"
#include "vqapp/tarvos/modules/addview/internal/CommandParts.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

using platform::DialogItem;

}  // namespace

// --- CNewViewCFG2 --------------------------------------------------------------------------------

namespace {
constexpr int kLabelTextLabelId = 242;
constexpr int kAlignmentGroupId = 269;
constexpr int kLabelTextLimit = 254;  // characters
}  // namespace

platform::DialogTemplate CNewViewCFG2::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    page.items.push_back(DialogItem::LText("", kLabelTextLabelId, 10, 12, 120, 8));
    page.items.push_back(DialogItem::EditText(kTextId, 10, 24, 286, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
    page.items.push_back(DialogItem::GroupBox("", kAlignmentGroupId, 10, 46, 140, 58));
    // WS_GROUP stands on the first radio alone, so the three alignments exclude one another.
    page.items.push_back(DialogItem::AutoRadioButton("", kRadioLeft, 18, 58, 120, 10, WS_GROUP | WS_TABSTOP));
    page.items.push_back(DialogItem::AutoRadioButton("", kRadioCentre, 18, 72, 120, 10));
    page.items.push_back(DialogItem::AutoRadioButton("", kRadioRight, 18, 86, 120, 10));
    return page;
}

BOOL CNewViewCFG2::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetButtonTexts();
    SetDlgItemText(kLabelTextLabelId, GetText("LABEL_NAME"));
    SetDlgItemText(kAlignmentGroupId, GetText("TEXTALIGNMENT"));
    SetDlgItemText(kRadioLeft, GetText("ALIGN_LEFT"));
    SetDlgItemText(kRadioCentre, GetText("CENTER"));
    SetDlgItemText(kRadioRight, GetText("ALIGN_RIGHT"));
    // EM_LIMITTEXT bounds what the operator types or pastes, not a text set by the program, so a
    // longer preset text would not be cut.
    SendDlgItemMessage(kTextId, EM_LIMITTEXT, kLabelTextLimit);
    SetDlgItemText(kTextId, "Korvel System 4700");
    CheckRadioButton(kRadioLeft, kRadioRight, kRadioLeft);
    return TRUE;
}

LRESULT CNewViewCFG2::OnWizardNext()
{
    GetDlgItemText(kTextId, m_pWizard->m_strViewText);
    const int checked = GetCheckedRadioButton(kRadioLeft, kRadioRight);
    // Left is 0, centre 1 and right 2; left also stands in when no radio is checked. The text
    // above is taken as entered, even when it is empty.
    m_pWizard->m_nLabelAlignment = checked == kRadioCentre ? 1 : checked == kRadioRight ? 2 : 0;
    return 0;
}

// --- CNewViewCFG3 --------------------------------------------------------------------------------

namespace {

constexpr int kModeHeaderId = 252;
constexpr int kModePictureWidth = 234;  // pixels
constexpr int kModePictureHeight = 148;

// The pictures of the two display modes: mode 0 shows the values as a vector in a circle,
// mode 1 as bars. A hydro balancer's pictures are drawn in its tile's blue-green.
void DrawModePicture(CWnd* page, CBitmap& picture, int mode, bool hydro)
{
    CClientDC screen(page);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    picture.DeleteObject();
    // The bitmap is made to match the screen, not the memory context: a new memory context holds a
    // monochrome bitmap, and one made to match it would lose the ink colour.
    picture.CreateCompatibleBitmap(&screen, kModePictureWidth, kModePictureHeight);
    CBitmap* old = memory.SelectObject(&picture);
    const COLORREF ink = hydro ? RGB(0, 128, 160) : RGB(0, 96, 0);
    memory.FillSolidRect(0, 0, kModePictureWidth, kModePictureHeight, RGB(255, 255, 255));
    if (mode == 0) {
        CPen pen(PS_SOLID, 3, ink);
        CPen* oldPen = memory.SelectObject(&pen);
        // Equal start and end points make Arc draw the whole ellipse, here a circle of radius 50
        // around (117, 74). The line below runs from that centre to (150, 40), about 47 pixels,
        // and so ends inside the circle.
        memory.Arc(67, 24, 167, 124, 167, 74, 167, 74);
        memory.MoveTo(117, 74);
        memory.LineTo(150, 40);
        // The pen must be out of the context before it is destroyed at the end of this block.
        memory.SelectObject(oldPen);
    } else {
        for (int bar = 0; bar < 4; ++bar)
            memory.FillSolidRect(30 + 48 * bar, 124 - 20 * (bar + 1), 30, 20 * (bar + 1), ink);
    }
    // Taking the bitmap out of the context frees it for the static control, since a bitmap cannot
    // be selected elsewhere while a context holds it.
    memory.SelectObject(old);
}

}  // namespace

platform::DialogTemplate CNewViewCFG3::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    page.items.push_back(DialogItem::LText("", kModeHeaderId, 10, 8, 200, 8));
    page.items.push_back(DialogItem::AutoRadioButton("", kMode0Id, 10, 22, 140, 10, WS_GROUP | WS_TABSTOP));
    page.items.push_back(DialogItem::AutoRadioButton("", kMode1Id, 156, 22, 140, 10));
    page.items.push_back(DialogItem::Control("", kPicture0Id, WC_STATIC, SS_BITMAP | WS_VISIBLE, 75, 40, 156, 96));
    // Both pictures lie on the same rectangle, and this one starts without WS_VISIBLE; OnCommand
    // then shows one and hides the other.
    page.items.push_back(DialogItem::Control("", kPicture1Id, WC_STATIC, SS_BITMAP, 75, 40, 156, 96));
    return page;
}

BOOL CNewViewCFG3::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetButtonTexts();
    SetDlgItemText(kModeHeaderId, GetText("DISPLAY_MODE_HEADER_TXT"));
    SetDlgItemText(kMode0Id, GetText("DISPLAY_MODE0_TXT"));
    SetDlgItemText(kMode1Id, GetText("DISPLAY_MODE1_TXT"));
    CheckRadioButton(kMode0Id, kMode1Id, kMode0Id);
    // Find returns -1 when the mark is absent, so a match at position 0 counts as well. The three
    // leading spaces are part of the mark.
    const bool hydro = m_pWizard->GetModuleDisplayName().Find("   H:") >= 0;
    const int pictures[2] = {kPicture0Id, kPicture1Id};
    for (int mode = 0; mode < 2; ++mode) {
        DrawModePicture(this, m_pictures[mode], mode, hydro);
        // The control keeps the handle without taking ownership, so the bitmaps are members of the
        // page and not locals.
        SendDlgItemMessage(pictures[mode], STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_pictures[mode])));
    }
    GetDlgItem(kPicture0Id)->ShowWindow(SW_SHOW);
    GetDlgItem(kPicture1Id)->ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CNewViewCFG3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (NotifyCode(wParam) == BN_CLICKED && (ControlId(wParam) == kMode0Id || ControlId(wParam) == kMode1Id)) {
        const bool first = ControlId(wParam) == kMode0Id;
        GetDlgItem(kPicture0Id)->ShowWindow(first ? SW_SHOW : SW_HIDE);
        GetDlgItem(kPicture1Id)->ShowWindow(first ? SW_HIDE : SW_SHOW);
        return TRUE;
    }
    return CNewViewPage::OnCommand(wParam, lParam);
}

LRESULT CNewViewCFG3::OnWizardNext()
{
    // Anything but a checked second radio counts as mode 0.
    m_pWizard->m_nDisplayWord = GetCheckedRadioButton(kMode0Id, kMode1Id) == kMode1Id ? 1 : 0;
    return 0;
}

// --- CNewViewCFG7 --------------------------------------------------------------------------------

namespace {
constexpr int kModeGroupId = 316;
}  // namespace

platform::DialogTemplate CNewViewCFG7::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    page.items.push_back(DialogItem::GroupBox("", kModeGroupId, 10, 8, 200, 46));
    page.items.push_back(DialogItem::AutoRadioButton("", kMode0Id, 18, 20, 180, 10, WS_GROUP | WS_TABSTOP));
    page.items.push_back(DialogItem::AutoRadioButton("", kMode1Id, 18, 36, 180, 10));
    // WS_GROUP ends the group of the two mode radios, so the check box stands apart from them.
    page.items.push_back(DialogItem::AutoCheckBox("", kAngleId, 10, 64, 200, 10, WS_GROUP | WS_TABSTOP));
    return page;
}

BOOL CNewViewCFG7::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetDlgItemText(kModeGroupId, GetText("DISPLAY_MODE_HEADER_TXT"));
    SetDlgItemText(kMode0Id, GetText("DISPLAY_MODE0_TXT"));
    SetDlgItemText(kMode1Id, GetText("DISPLAY_MODE1_TXT"));
    SetDlgItemText(kAngleId, GetText("MEASUREMENT_ANGLE"));
    CheckRadioButton(kMode0Id, kMode1Id, kMode0Id);
    CheckDlgButton(kAngleId, BST_UNCHECKED);
    return TRUE;
}

LRESULT CNewViewCFG7::OnWizardNext()
{
    const int mode = GetCheckedRadioButton(kMode0Id, kMode1Id) == kMode1Id ? 1 : 0;
    const int angle = IsDlgButtonChecked(kAngleId) == BST_CHECKED ? 1 : 0;
    // The mode takes bit 0, as on CNewViewCFG3, which writes the same member, and the angle tick
    // takes bit 8. Mode 1 with the angle gives 0x101, mode 0 with the angle 0x100.
    m_pWizard->m_nDisplayWord = mode | (angle << 8);
    return 0;
}

// --- CNewViewCFG9 --------------------------------------------------------------------------------

platform::DialogTemplate CNewViewCFG9::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    static const char* const kNames[] = {"PageID", "FuncID", "Part", "Cycle"};
    for (int i = 0; i < 4; ++i) {
        page.items.push_back(DialogItem::LText(kNames[i], 0, 10, 12 + 18 * i, 60, 8));
        // The fields are numbered upwards from kPageIdId, so the identifiers of the four fields
        // must stay consecutive and in the order of the names above. The labels share identifier 0
        // because no code here addresses them.
        page.items.push_back(DialogItem::EditText(kPageIdId + i, 72, 10 + 18 * i, 60, 12, WS_BORDER | WS_TABSTOP));
    }
    return page;
}

BOOL CNewViewCFG9::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetDlgItemInt(kPageIdId, 23);
    SetDlgItemInt(kFuncIdId, 1);
    // The cast only carries the bits of -1 through the unsigned parameter; OnWizardNext casts the
    // value back to int.
    SetDlgItemInt(kPartId, static_cast<UINT>(-1));
    SetDlgItemInt(kCycleId, static_cast<UINT>(-1));
    return TRUE;
}

LRESULT CNewViewCFG9::OnWizardNext()
{
    // GetDlgItemInt gives 0 for a field that is empty or holds no number, so a cleared field
    // yields 0 and not its preset value.
    m_pWizard->m_nPageID = static_cast<int>(GetDlgItemInt(kPageIdId));
    m_pWizard->m_nFuncID = static_cast<int>(GetDlgItemInt(kFuncIdId));
    m_pWizard->m_nPart = static_cast<int>(GetDlgItemInt(kPartId));
    m_pWizard->m_nCycle = static_cast<int>(GetDlgItemInt(kCycleId));
    return 0;
}
