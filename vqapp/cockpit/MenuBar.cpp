/*
 * Draws a row of function keys at eight positions and turns key and mouse input on them into
 * WM_BUTTONEVENT messages to the parent. Several buttons share a position: a standard button for
 * any text, and dedicated buttons that each stand for one icon caption. SetCaptions chooses which
 * one is shown, EnableButtons sets the state by position, and Layout places them by width. Keys
 * arrive through PreTranslateMessage, the mouse through CMenuButton::WindowProc and
 * OnButtonPointer; both paths share m_keyReleased and end in Post.
 */
#include "vqapp/cockpit/MenuBar.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/CaptionLines.h"
#include "vqapp/cockpit/MenuBarIcons.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// One button: its control id, key position, and the caption it stands for (null: the standard
// button, shown for any caption that no dedicated button of its position takes).
struct ButtonRow {
    int id;
    // Slot from 0 to 7. Buttons with the same position lie on top of each other, and the caption
    // decides which one shows.
    int position;
    const char* iconCaption;
    UINT icon;  // the dedicated button's icon resource
};

// In the order of the bar's members.
constexpr ButtonRow kButtonRows[CMenuBar::kButtons] = {
    {1018, 2, "IDI_INC", IDI_INC},   {1019, 3, "IDI_DEC", IDI_DEC},   {1014, 0, "IDI_SBA1", IDI_SBA1},
    {1017, 3, "IDI_SBA4", IDI_SBA4}, {1016, 2, "IDI_SBA3", IDI_SBA3}, {1015, 1, "IDI_SBA2", IDI_SBA2},
    {1011, 1, "IDI_DOWN", IDI_DOWN}, {1010, 0, "IDI_UP", IDI_UP},     {1013, 3, "IDI_RIGHT", IDI_RIGHT},
    {1012, 2, "IDI_LEFT", IDI_LEFT}, {1021, 6, "IDI_NEXT", IDI_NEXT}, {1022, 7, "IDI_BACK", IDI_BACK},
    {1009, 7, nullptr, 0},           {1008, 6, nullptr, 0},           {1007, 5, nullptr, 0},
    {1006, 4, nullptr, 0},           {1005, 3, nullptr, 0},           {1004, 2, nullptr, 0},
    {1003, 1, nullptr, 0},           {1002, 0, nullptr, 0},
};

// The pictures of the standard buttons: an icon caption at its position shows the icon instead of
// the text. Position 7 never shows one.
struct StandardImage {
    int position;
    const char* caption;
    UINT icon;
};

// None of these pairs has a dedicated button in kButtonRows, since such a button would hide the
// standard one together with its picture. IDI_INC is listed for positions 0, 1 and 4 but not for
// 2, where button 1018 takes it.
constexpr StandardImage kStandardImages[] = {
    {0, "IDI_LEFTARROW", IDI_LEFTARROW},
    {0, "IDI_INC2", IDI_INC2},
    {0, "IDI_INC", IDI_INC},
    {0, "IDI_DEC2", IDI_DEC2},
    {0, "IDI_ROTATE", IDI_ROTATE},
    {1, "IDI_DEC2", IDI_DEC2},
    {1, "IDI_DEC", IDI_DEC},
    {1, "IDI_INC", IDI_INC},
    {2, "IDI_DEC", IDI_DEC},
    {3, "IDI_INC2", IDI_INC2},
    {4, "IDI_INC", IDI_INC},
    {5, "IDI_DEC", IDI_DEC},
    {6, "IDI_RIGHTARROW", IDI_RIGHTARROW},
};

HICON StandardImageOf(int position, const CString& caption)
{
    for (const StandardImage& image : kStandardImages) {
        if (image.position == position && caption == image.caption)
            return MenuBarIcon(image.icon);
    }
    return nullptr;
}

constexpr int kStandardButton[CMenuBar::kPositions] = {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009};
constexpr int kFontHeights[15] = {10, 10, 10, 10, 10, 10, 10, 12, 14, 14, 16, 16, 16, 16, 16};

// Whether the caption belongs to a dedicated button of the position.
bool IsDedicatedCaption(int position, const CString& caption)
{
    return std::any_of(std::begin(kButtonRows), std::end(kButtonRows), [&](const ButtonRow& row) {
        return row.position == position && row.iconCaption && caption == row.iconCaption;
    });
}

// The caption's lines in a box, measured with the caption's font at each height tried.
CaptionLayout LayOutCaption(CDC& dc, const LOGFONT& font, const CString& caption, CSize box)
{
    // The fonts live until the function returns. Both measuring callbacks put the old font back,
    // because a font must not be deleted while it is selected into a device context.
    std::map<int, std::unique_ptr<CFont>> fonts;  // by height, made when first tried
    const auto select = [&](int fontHeight) {
        std::unique_ptr<CFont>& sized = fonts[fontHeight];
        if (!sized) {
            LOGFONT log = font;
            log.lfHeight = fontHeight;
            sized = std::make_unique<CFont>();
            sized->CreateFontIndirect(&log);
        }
        return dc.SelectObject(sized.get());
    };
    const CCaptionLines layout(
        [&](int fontHeight, const CString& text) {
            CFont* old = select(fontHeight);
            const int width = static_cast<int>(dc.GetTextExtent(text).cx);
            dc.SelectObject(old);
            return width;
        },
        [&](int fontHeight) {
            CFont* old = select(fontHeight);
            TEXTMETRIC metrics{};
            dc.GetTextMetrics(&metrics);
            dc.SelectObject(old);
            return static_cast<int>(metrics.tmHeight);
        });
    return layout.LayOut(caption, box.cx, box.cy, std::abs(static_cast<int>(font.lfHeight)));
}

bool IsKeyDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

// The key label font takes its face, height and weight from here and its other fields from the
// stock GUI font.
CMenuButton::CMenuButton()
{
    LOGFONT log{};
    if (!::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log)) {
        log.lfHeight = 11;
        log.lfWeight = FW_NORMAL;
        std::strcpy(log.lfFaceName, "MS Sans Serif");
    }
    std::strcpy(log.lfFaceName, "Arial");
    log.lfHeight = 14;
    log.lfWeight = FW_NORMAL;
    m_keyLabelFont.CreateFontIndirect(&log);
}

// Paints the whole button, as Windows draws nothing for an owner-drawn one: face, edge, then icon
// or caption, and the key label last so that it lies on top.
void CMenuButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    const CRect rect(drawItem->rcItem);
    const int width = rect.Width();
    const int height = rect.Height();
    const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
    const bool disabled = (drawItem->itemState & ODS_DISABLED) != 0;

    // The face: light in the top third, then two steps darker per row.
    if (dc->GetDeviceCaps(BITSPIXEL) <= 8) {
        dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    } else {
        // For height 30, light is 30 / 3 + 1 = 11: rows up to 11 keep 250, and row 20 is 2 * (11 -
        // 20) = -18 darker, which gives 232. The max keeps very tall buttons from going below 0.
        const int light = static_cast<int>(height / 3.0 + 1);
        for (int row = 0; row < height; ++row) {
            const int darker = row < light ? 0 : 2 * (light - row);
            const int rg = std::max(250 + darker, 0);
            dc->FillSolidRect(rect.left, rect.top + row, width, 1, RGB(rg, rg, std::max(248 + darker, 0)));
        }
    }
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    CRect edge(rect.left - 1, rect.top - 1, rect.right, rect.bottom);
    dc->DrawEdge(&edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int shift = pressed ? 1 : 0;  // pixels the content moves right and down while pressed

    if (HICON icon = GetIcon()) {
        const int x = rect.left + width / 2 - kMenuBarIconSize / 2 + shift;
        const int y = rect.top + height / 2 - kMenuBarIconSize / 2 + shift;
        ::DrawState(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, kMenuBarIconSize,
                    kMenuBarIconSize, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
    } else {
        // Lines break between words or after a hyphen; a word wider than the key makes the
        // caption smaller instead of losing letters (CCaptionLines).
        constexpr UINT kCaptionFormat = DT_CENTER;
        CString caption;
        GetWindowText(caption);
        CFont* font = GetFont();  // the caption font; none on a dedicated button
        LOGFONT log{};
        if (font == nullptr || !font->GetLogFont(&log))
            ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log);
        CRect box(rect.left + 2, rect.top, rect.right - 2, rect.bottom);
        const CaptionLayout layout = LayOutCaption(*dc, log, caption, box.Size());
        CFont fitted;
        log.lfHeight = layout.fontHeight;
        fitted.CreateFontIndirect(&log);
        CFont* oldFont = dc->SelectObject(&fitted);
        CString text;
        for (size_t i = 0; i < layout.lines.size(); ++i)
            text += (i == 0 ? "" : "\n") + layout.lines[i];
        // DrawText centres vertically for single lines only, so the block is measured first and
        // its top worked out by hand. A block 14 high in a button 31 high starts 17 / 2.0 + 0.5 =
        // 9 pixels down.
        CRect measured = box;
        dc->DrawText(text, &measured, kCaptionFormat | DT_CALCRECT);
        box.top = rect.top + static_cast<int>((height - measured.Height()) / 2.0 + 0.5);
        box.OffsetRect(shift, shift);
        // A disabled key looks engraved: a white copy one pixel to the right and below, then the
        // grey text over it.
        if (disabled) {
            CRect engraved = box;
            engraved.OffsetRect(1, 1);
            dc->SetTextColor(RGB(255, 255, 255));
            dc->DrawText(text, &engraved, kCaptionFormat);
            dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        }
        dc->DrawText(text, &box, kCaptionFormat);
        // The font fitted is destroyed at the end of this block and must no longer be selected by
        // then.
        dc->SelectObject(oldFont);
    }

    if (!m_keyLabel.IsEmpty()) {
        CFont* oldFont = dc->SelectObject(&m_keyLabelFont);
        dc->SetTextColor(RGB(0, 0, 0));
        CRect corner(rect.left + shift, rect.top + 1 + shift, rect.right - 2 + shift, rect.bottom + shift);
        dc->DrawText(m_keyLabel, &corner, DT_RIGHT | DT_SINGLELINE);
        dc->SelectObject(oldFont);
    }
}

// Tells the bar about left-button presses and releases before the standard button handling runs; a
// button that is not bound to a bar skips that step.
LRESULT CMenuButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;  // a fast second press is a press
    if (m_bar && (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP))
        m_bar->OnButtonPointer(*this, message, lParam);
    return CButton::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CMenuBar, CDialog)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMenuBar::CMenuBar()
{
    for (int k = 0; k < kPositions; ++k)
        m_keyCodes[static_cast<size_t>(k)] = VK_F1 + k;
}

void CMenuBar::RegisterTemplate()
{
    platform::DialogTemplate bar;
    bar.style = WS_CHILD | DS_CONTROL;
    bar.cx = 500;
    bar.cy = 30;
    for (const ButtonRow& row : kButtonRows) {
        const std::string text = row.iconCaption ? std::string() : "F" + std::to_string(row.position + 1);
        bar.items.push_back(platform::DialogItem::PushButton(text, row.id, 0, 0, 50, 28,
                                                             BS_OWNERDRAW | BS_MULTILINE | BS_CENTER | WS_TABSTOP)
                                .Hidden());
    }
    bar.items.push_back(platform::DialogItem::DefPushButton("Button1", 1020, 0, 0, 1, 1).Hidden());
    platform::RegisterDialogTemplate(IDD_MENUBAR, bar);
}

// Other counts are ignored and the old one stays. A new number takes effect at the next Layout,
// which divides the width by it.
void CMenuBar::SetNumberOfButtons(int n)
{
    if (n == 8 || n == 10 || n == 12)
        m_numberOfButtons = n;
}

// Number of slots left free before the first key, used by Layout with more than 8 buttons. The
// limit of 2 fits ten slots: 2 free and 8 keys.
void CMenuBar::SetKeyOffset(int n)
{
    if (n >= 0 && n <= 2)
        m_keyOffset = n;
}

// Maps the positions to consecutive keys. Labels are written only for ranges that start at F1 or
// F2: from F2 on, position 0 gets 1 + 1 + 0 = "F2" and position 7 "F9". In other cases the labels
// stay as they are.
void CMenuBar::SetKeyRange(int firstKey, int showKeyCode)
{
    for (int k = 0; k < kPositions; ++k)
        m_keyCodes[static_cast<size_t>(k)] = firstKey + k;
    if (!showKeyCode || (firstKey != VK_F1 && firstKey != VK_F1 + 1))
        return;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i].m_keyLabel.Format("F%d", firstKey - VK_F1 + 1 + kButtonRows[i].position);
}

CMenuButton* CMenuBar::ButtonById(int id)
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (kButtonRows[i].id == id)
            return &m_buttons[i];
    }
    return nullptr;
}

BOOL CMenuBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Row i is tied to m_buttons[i] here, so both arrays must keep the same order. Layout
        // moves the windows and therefore has to come after this loop.
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(kButtonRows[i].id), this);
        m_buttons[i].Bind(this, kButtonRows[i].position);
    }
    m_background.CreateSysColorBrush(COLOR_APPWORKSPACE);
    COCKPIT_LOG(LOGLEVEL_DEBUG, "disabling gesture detection of menu bar buttons");
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    return TRUE;
}

void CMenuBar::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created, before OnInitDialog has attached
    // the buttons.
    if (m_buttons[0].GetSafeHwnd())
        Layout(cx, cy);
}

HBRUSH CMenuBar::OnCtlColor(CDC*, CWnd*, UINT)
{
    return static_cast<HBRUSH>(m_background);
}

void CMenuBar::Layout(int width, int height)
{
    // Maps the width to an index of kFontHeights: 675 gives 7.5, cut to 7, which is height 12. A
    // width of 1350 would give 15 and is held at 14.
    m_fontIndex = std::clamp(static_cast<int>(width / 1350.0 * 15), 0, 14);
    m_captionFont.DeleteObject();
    m_captionFont.CreateFont(kFontHeights[m_fontIndex], 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 48, "Arial");
    for (int id : kStandardButton)
        ButtonById(id)->SetFont(&m_captionFont);

    const int n = m_numberOfButtons;
    const int slot = width / n;
    // With width 1000, 10 buttons and key offset 1, the first key moves right by 100 pixels; with
    // 8 buttons the offset is ignored.
    const int offset = n <= 8 ? 0 : static_cast<int>(m_keyOffset * static_cast<double>(width) / n + 0.5);
    const int x0 = offset + 1;
    const double exact = static_cast<double>(width) / n;
    // Whole slots lose pixels at the right end, and the last position gets them back. Width 1003
    // with 8 buttons has slots of 125 and fraction 0.375, so button 1009 gets 8 * 0.375 = 3 more
    // and is 128 wide.
    const double fraction = exact - std::floor(exact);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonRow& row = kButtonRows[i];
        int buttonWidth = slot;
        if (row.id == 1009)
            buttonWidth = slot + static_cast<int>(8 * fraction);
        else if (row.id == 1022)
            buttonWidth = slot + static_cast<int>(n * fraction);
        m_buttons[i].MoveWindow(x0 + row.position * slot, 0, buttonWidth, height);
    }
}

// Keeps the captions even while there are no windows, since IsHoldButton reads them. At each
// position at most one button ends up shown: the dedicated one whose caption matches, or else the
// standard one. IDI_INC at position 2 shows 1018 and hides 1004.
void CMenuBar::SetCaptions(const CString captions[kPositions])
{
    for (int k = 0; k < kPositions; ++k)
        m_captions[static_cast<size_t>(k)] = captions[k];
    if (!m_buttons[0].GetSafeHwnd())
        return;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonRow& row = kButtonRows[i];
        const CString& caption = m_captions[static_cast<size_t>(row.position)];
        CMenuButton& button = m_buttons[i];
        bool show = false;
        if (row.iconCaption) {
            show = caption == row.iconCaption;
            // A dedicated button's picture is drawn when the button is first shown.
            if (show && button.GetIcon() == nullptr)
                button.SetIcon(MenuBarIcon(row.icon));
        } else {
            button.SetWindowText(caption);
            // Set on each call, also to null, so that the picture of an earlier caption does not
            // stay on a button that now shows text.
            button.SetIcon(StandardImageOf(row.position, caption));
            show = !caption.IsEmpty() && !IsDedicatedCaption(row.position, caption);
            // With forced visibility an empty position still shows its standard button, disabled;
            // position 7 stays hidden.
            if (m_forceVisibleButtons && caption.IsEmpty()) {
                show = row.position != 7;
                button.EnableWindow(FALSE);
            }
        }
        button.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

// The array is indexed by position and applies to all buttons there, hidden ones too. Key releases
// rely on that when they test a standard button that is not visible.
void CMenuBar::EnableButtons(const int enabled[kPositions])
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].GetSafeHwnd())
            m_buttons[i].EnableWindow(enabled[kButtonRows[i].position] ? TRUE : FALSE);
    }
}

bool CMenuBar::IsEnabledButton(int id)
{
    CMenuButton* button = ButtonById(id);
    return button && button->GetSafeHwnd() && button->IsWindowEnabled();
}

// IsEnabledButton has to come first: it rules out a null button and one without a window before
// the pointer is used.
bool CMenuBar::IsShown(int id)
{
    CMenuButton* button = ButtonById(id);
    return IsEnabledButton(id) && button->IsWindowVisible();
}

// Decides whether a key press at the position counts. Positions 0, 5 and 7 accept their standard
// button when it is enabled even if hidden; otherwise a button must be both enabled and visible.
bool CMenuBar::HasUsableButton(int position)
{
    switch (position) {
    case 0:
        return IsEnabledButton(1002) || IsShown(1010) || IsShown(1014);
    case 1:
        return IsShown(1003) || IsShown(1011) || IsShown(1015);
    case 2:
        return IsShown(1004) || IsShown(1012) || IsShown(1018) || IsShown(1016);
    case 3:
        return IsShown(1005) || IsShown(1013) || IsShown(1019) || IsShown(1017);
    case 4:
        return IsShown(1006);
    case 5:
        return IsEnabledButton(1007);
    case 6:
        return IsShown(1008) || IsShown(1021);
    case 7:
        return IsEnabledButton(1009) || IsShown(1022);
    default:
        return false;
    }
}

// In `state`, 0x100 marks a press and 0x001 the keyboard: key down is 0x101, key up 0x001, mouse
// down 0x100 and mouse up 0. The message is posted, so the parent handles it later, not inside
// this call.
void CMenuBar::Post(int state, int position)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_BUTTONEVENT, static_cast<WPARAM>(state), static_cast<LPARAM>(position));
}

BOOL CMenuBar::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const int key = static_cast<int>(msg->wParam);
        if (key == VK_RETURN || key == VK_ESCAPE)
            return TRUE;
        // Bit 30 of lParam is set when the key was already down. Such a repeat is left unhandled
        // unless a release has been seen since the last press.
        if ((msg->lParam & (1L << 30)) != 0 && !m_keyReleased)
            return FALSE;  // auto-repeat of a key held down
        m_keyReleased = 0;
        if (key == VK_F1 && m_keyCodes[0] != VK_F1 && m_onlineHelp)
            m_onlineHelp();
        // With a modifier held, no position matches in the loop below, so the key is passed on.
        const bool special = m_disableSpecialKeys && (IsKeyDown(VK_SHIFT) || IsKeyDown(VK_CONTROL));
        for (int k = 0; k < kPositions; ++k) {
            if (key != m_keyCodes[static_cast<size_t>(k)] || special)
                continue;
            if (HasUsableButton(k)) {
                Post(0x101, k);
                return TRUE;
            }
            // Position 5 is consumed even without a usable button; the other keys go on to the
            // normal handling.
            return k == 5 ? TRUE : FALSE;
        }
        return FALSE;
    }
    if (msg->message == WM_KEYUP) {
        m_keyReleased = 1;
        const int key = static_cast<int>(msg->wParam);
        for (int k = 0; k < kPositions; ++k) {
            if (key != m_keyCodes[static_cast<size_t>(k)])
                continue;
            // The standard button is tested even if a dedicated one covers it, because
            // EnableButtons gives both the same state. The release of a mapped key is consumed in
            // any case, but posted only if a button is usable.
            bool usable = IsEnabledButton(kStandardButton[k]);
            if (k <= 3)
                usable = usable || IsShown(1014 + k);
            else if (k == 6)
                usable = usable || IsShown(1021);
            else if (k == 7)
                usable = usable || IsShown(1022);
            if (usable)
                Post(0x001, k);
            return TRUE;
        }
        return FALSE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// A hold button reports its release even when the pointer has left it. The ids 1012 to 1019 count
// as such whatever their caption, while 1002 to 1005 depend on the caption currently at their
// position.
bool CMenuBar::IsHoldButton(const CMenuButton& button)
{
    const int id = button.GetDlgCtrlID();
    if (id >= 1012 && id <= 1019)
        return true;
    if (id < 1002 || id > 1005)
        return false;
    const CString& caption = m_captions[static_cast<size_t>(id - 1002)];
    const auto is = [&](const char* text) { return caption == text; };
    const auto isText = [&](const char* key) { return caption == GetText(key); };
    switch (id) {
    case 1002:
        return isText("CHAMBER1") || is("IDI_INC2");
    case 1003:
        return isText("CHAMBER2") || is("IDI_DEC2") || is("IDI_INC");
    case 1004:
        return isText("CHAMBER3") || is("IDI_INC") || is("IDI_DEC");
    default:
        return isText("CHAMBER4") || is("IDI_DEC");
    }
}

// A press is posted at once. For an ordinary button the release is posted only if the pointer is
// still on it, so sliding off before letting go sends no release.
void CMenuBar::OnButtonPointer(CMenuButton& button, UINT message, LPARAM lParam)
{
    if (!button.IsWindowEnabled())
        return;  // a disabled button posts nothing
    if (message == WM_LBUTTONDOWN) {
        m_keyReleased = 0;
        Post(0x100, button.Position());
        return;
    }
    m_keyReleased = 1;
    CRect client;
    button.GetClientRect(&client);
    // The cast to short keeps coordinates left of or above the button negative; -5 would otherwise
    // be read as 65531.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (IsHoldButton(button) || client.PtInRect(point))
        Post(0x000, button.Position());
}
