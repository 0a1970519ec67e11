/*
 * Shows one sensor's properties in a child dialog and turns the page's key calls into edits of the
 * marked field. SetProperties fills the members and pushes them to the controls; the other way, a
 * change message of the identification or action field leads through TakeFields into the members,
 * or back to the old values when the exchange refuses. Up and Down move the marker position, which
 * FieldAtArrow turns into the window that the step methods send keys or clicks to. A full
 * SetEditable or SetReadOnly call is needed once before release changes are reported to the owner.
 */
#include "vqdlm/m_gaging/editchannel/EditChannelDialog.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/m_gaging/dialogtemplates/GagingDialogTemplates.h"

#include <cstdlib>

namespace {

// Labels of the template and their text keys.
struct LabelText {
    int id;
    const char* key;
};
// The status captions have consecutive ids, 4024 to 4027, of which the enum names only the first.
constexpr LabelText kLabelTexts[] = {
    {GagingDialogs::kIdentificationCaption, "IDENTIFICATION"},
    {GagingDialogs::kActionCaption, "ACTION"},
    {GagingDialogs::kReleaseCaption, "GAGING_FREIGABE"},
    {GagingDialogs::kProbeTypeCaption, "GAGING_MESSKOPFTYP"},
    {GagingDialogs::kSoftwareVersionCaption, "GAGING_SOFTWARE_VERSION"},
    {GagingDialogs::kStatus1Caption, "GAGING_STATUS1"},
    {GagingDialogs::kStatus1Caption + 1, "GAGING_STATUS2"},
    {GagingDialogs::kStatus1Caption + 2, "GAGING_STATUS3"},
    {GagingDialogs::kStatus1Caption + 3, "GAGING_STATUS4"},
};

// Resize items in their order: controls, kind, x factor, y factor (twelfths of the height).
struct ResizeRow {
    // Unused places hold 0, which OnInitDialog skips, so 0 cannot serve as a control id here.
    int ids[4];
    int kind;
    float x;
    float y;
};
// Slightly below one twelfth, which shows after the cut to whole pixels: a growth of 24 gives
// 1.99.. and moves the control by 1, not 2.
constexpr float kTwelfth = 0.0833333f;
// The two groups have two rows each because a row has one kind and a group both moves and grows.
// With 40 more in width and 24 more in height the sensor data group moves by 10 and 7 and grows by
// 20 and 12. The y factors rise from row to row, so the gaps between the fields grow too.
constexpr ResizeRow kResizeRows[] = {
    {{GagingDialogs::kArrow0Icon, GagingDialogs::kIdentificationCaption, GagingDialogs::kIdentificationEdit,
      GagingDialogs::kIdentificationUpDown},
     CResizer::kMoveXY,
     0.25f,
     kTwelfth},
    {{GagingDialogs::kArrow0Icon + 1, GagingDialogs::kActionCaption, GagingDialogs::kActionEdit,
      GagingDialogs::kActionUpDown},
     CResizer::kMoveXY,
     0.25f,
     0.1666667f},
    {{GagingDialogs::kArrow0Icon + 2, GagingDialogs::kReleaseCaption, GagingDialogs::kReleaseTextEdit,
      GagingDialogs::kReleaseUpDown},
     CResizer::kMoveXY,
     0.25f,
     0.25f},
    {{GagingDialogs::kSensorDataGroup, 0, 0, 0}, CResizer::kMoveXY, 0.25f, 0.3333333f},
    {{GagingDialogs::kSensorDataGroup, 0, 0, 0}, CResizer::kWidenHeighten, 0.5f, 0.5f},
    {{GagingDialogs::kProbeGroup, 0, 0, 0}, CResizer::kMoveXY, 0.25f, 0.3333333f},
    {{GagingDialogs::kProbeGroup, 0, 0, 0}, CResizer::kWidenHeighten, 0.5f, 0.1666667f},
    {{GagingDialogs::kProbeTypeCaption, GagingDialogs::kProbeTypeLabel, 0, 0}, CResizer::kMoveXY, 0.25f, 0.4166667f},
    {{GagingDialogs::kSoftwareVersionCaption, GagingDialogs::kSoftwareVersionLabel, 0, 0},
     CResizer::kMoveXY,
     0.25f,
     0.5f},
    {{GagingDialogs::kStatus1Caption, GagingDialogs::kStatus1Label, 0, 0}, CResizer::kMoveXY, 0.25f, 0.5833333f},
    {{GagingDialogs::kStatus1Caption + 1, GagingDialogs::kStatus1Label + 1, 0, 0},
     CResizer::kMoveXY,
     0.25f,
     0.6666667f},
    {{GagingDialogs::kStatus1Caption + 2, GagingDialogs::kStatus1Label + 2, 0, 0}, CResizer::kMoveXY, 0.25f, 0.75f},
    {{GagingDialogs::kStatus1Caption + 3, GagingDialogs::kStatus1Label + 3, 0, 0},
     CResizer::kMoveXY,
     0.25f,
     0.8333333f},
};

// A text of the bus (Latin-1 bytes) as the program's text.
CString BusText(const CString& bytes)
{
    CString text;
    for (int i = 0; i < bytes.GetLength(); ++i) {
        // Plain char may be signed; without this cast a byte such as 0xE4 could be negative and
        // pass the test for ASCII.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Two UTF-8 bytes are enough for 0x80 to 0xFF: 0xE4 gives 0xC0 | 3 = 0xC3 and 0x80 |
            // 0x24 = 0xA4.
            const char utf8[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), '\0'};
            text += utf8;
        }
    }
    return text;
}

// The field marker: a red triangle pointing right.
platform::ImageData ArrowPicture()
{
    constexpr int kSize = 32;
    platform::ImageData icon;
    icon.width = kSize;
    icon.height = kSize;
    icon.pixels.assign(static_cast<size_t>(kSize) * kSize, 0xECE9D8u);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The base of the triangle is at x 8, where half the height is 8 and rows 8 to 24 are
            // red; it shrinks by one row on each side every two columns down to the single pixel
            // at x 24, y 16.
            const int along = x - 8;
            if (along >= 0 && along <= 16 && std::abs(y - 16) <= (16 - along) / 2)
                icon.pixels[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = 0xFF0000u;
        }
    }
    return icon;
}

}  // namespace

// The release is watched through its hidden value field, the buddy of its up-down; the visible
// text field has no change handler.
BEGIN_MESSAGE_MAP(CEditChannelDialog, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_TIMER()
ON_WM_SIZE()
ON_EN_CHANGE(GagingDialogs::kIdentificationEdit, OnChangeIdentification)
ON_EN_CHANGE(GagingDialogs::kActionEdit, OnChangeAction)
ON_EN_CHANGE(GagingDialogs::kReleaseValueEdit, OnChangeReleaseValue)
END_MESSAGE_MAP()

CEditChannelDialog::CEditChannelDialog(CEditChannelOwner* owner)
    : CDialog(IDD), CResizer(this), m_pOwner(owner), m_BkColor(::GetSysColor(COLOR_BACKGROUND))
{
    m_BkBrush.CreateSolidBrush(m_BkColor);
    // The page library registers them at its start; a dialog made without it still has them.
    platform::DialogTemplate registered;
    if (!platform::FindDialogTemplate(IDD, registered))
        GagingDialogs::RegisterChannelDialogTemplate();
    // An icon already registered under this id is kept, so making a dialog does not replace it.
    if (platform::LoadIconResource(GagingDialogs::kArrowIcon) == nullptr)
        platform::RegisterIconResource(GagingDialogs::kArrowIcon, ArrowPicture());
}

// The window goes while this class is still whole: left to the base destructor, it would outlive
// the brush and properties its handlers use.
CEditChannelDialog::~CEditChannelDialog()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// Static, so the resources can be registered before a dialog exists. Unlike the constructor it
// registers both without looking whether they are there.
void CEditChannelDialog::RegisterResources()
{
    GagingDialogs::RegisterChannelDialogTemplate();
    platform::RegisterIconResource(GagingDialogs::kArrowIcon, ArrowPicture());
}

// --- Initialisation and texts ------------------------------------------------------------------

BOOL CEditChannelDialog::OnInitDialog()
{
    // The base call runs the first data exchange, which puts the members' starting values into the
    // fields.
    CDialog::OnInitDialog();
    // The low word is the upper limit and the high word the lower one, so this is 0 to 127. The
    // limits must agree with those checked in DoDataExchange, or the up-down could step to a value
    // that is then refused.
    SendDlgItemMessage(GagingDialogs::kIdentificationUpDown, UDM_SETRANGE, 0, MAKELPARAM(127, 0));
    SendDlgItemMessage(GagingDialogs::kActionUpDown, UDM_SETRANGE, 0, MAKELPARAM(255, 0));
    SendDlgItemMessage(GagingDialogs::kReleaseUpDown, UDM_SETRANGE, 0, MAKELPARAM(1, 0));
    SetTexts();
    for (const ResizeRow& row : kResizeRows) {
        for (const int id : row.ids) {
            if (id != 0)
                AddItem(id, row.kind, row.x, row.y);
        }
    }
    // The constructor has seen to it that this icon is registered. The three markers share the one
    // handle.
    const HICON arrow = ::LoadIcon(nullptr, MAKEINTRESOURCE(GagingDialogs::kArrowIcon));
    for (int i = 0; i < 3; ++i)
        SendDlgItemMessage(GagingDialogs::kArrow0Icon + i, STM_SETICON, reinterpret_cast<WPARAM>(arrow), 0);
    return TRUE;
}

void CEditChannelDialog::SetTexts()
{
    // Texts are looked up anew on each call, so calling again after a language change renews the
    // captions. The YES or NO of the release is set by SetProperties instead.
    for (const LabelText& label : kLabelTexts) {
        if (CWnd* control = GetSafeHwnd() != nullptr ? GetDlgItem(label.id) : nullptr)
            control->SetWindowText(GetGagingText(label.key));
    }
}

void CEditChannelDialog::DoDataExchange(CDataExchange* dx)
{
    // The same list serves both directions: UpdateData(FALSE) writes the controls,
    // UpdateData(TRUE) reads them. Each range check must directly follow the exchange of its
    // field, since MFC reports a failure against the control exchanged last. A failure ends the
    // pass with the value already stored: a typed 200 is in m_Identifikation when the check
    // refuses it, and the fields after it are not read.
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, GagingDialogs::kIdentificationEdit, m_Identifikation);
    DDV_MinMaxByte(dx, m_Identifikation, 0, 127);
    DDX_Text(dx, GagingDialogs::kReleaseTextEdit, m_FreigabeText);
    DDX_Text(dx, GagingDialogs::kReleaseValueEdit, m_Freigabe);
    DDX_Text(dx, GagingDialogs::kActionEdit, m_Aktion);
    DDV_MinMaxByte(dx, m_Aktion, 0, 255);
}

// --- Properties ------------------------------------------------------------------------------------

void CEditChannelDialog::SetProperties(const Merlin::CDigitalSensorProperies& properties)
{
    // The copy is allocated once and later overwritten, so a pointer from GetProperties stays
    // valid but shows the new sensor after the next call.
    if (!m_pProperties)
        m_pProperties = std::make_unique<Merlin::CDigitalSensorProperies>();
    *m_pProperties = properties;
    m_Identifikation = properties.GetIdentifikation();
    m_Freigabe = properties.GetFreigabe();
    // Without a window only the copy and the two values are kept; the labels and the release text
    // are filled only when a window exists.
    if (GetSafeHwnd() == nullptr)
        return;
    if (CWnd* label = GetDlgItem(GagingDialogs::kProbeTypeLabel))
        label->SetWindowText(BusText(properties.GetMesskopftyp()));
    if (CWnd* label = GetDlgItem(GagingDialogs::kSoftwareVersionLabel))
        label->SetWindowText(BusText(properties.GetSoftwareversion()));
    for (int i = 0; i < 4; ++i) {
        if (CWnd* label = GetDlgItem(GagingDialogs::kStatus1Label + i)) {
            CString text;
            text.Format("%d", static_cast<unsigned>(properties.GetStatus(i)));
            label->SetWindowText(text);
        }
    }
    // MFC drops control notifications while UpdateData runs, so a release going from 0 to 1 here
    // does not reach OnChangeReleaseValue and the owner is not told. The reading pass also refills
    // m_FreigabeText from its control, hence the word is chosen after it and the last pass shows
    // it. The action number is not taken from the properties and keeps its value.
    UpdateData(FALSE);
    UpdateData(TRUE);
    m_FreigabeText = GetGagingText(m_Freigabe != 0 ? "YES" : "NO");
    UpdateData(FALSE);
}

// --- Editability and the marker ----------------------------------------------------------------------

void CEditChannelDialog::SetFieldWritable(int edit, int upDown, bool writable)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CWnd* field = GetDlgItem(edit);
    CWnd* spin = GetDlgItem(upDown);
    // Both controls must exist before either is changed, so the pair cannot end up half locked.
    if (field == nullptr || spin == nullptr)
        return;
    // A read-only edit still shows its text and asks for its colour as a static, which gives it
    // the page background in OnCtlColor. An up-down has no read-only state and is disabled
    // instead.
    field->SendMessage(EM_SETREADONLY, writable ? FALSE : TRUE, 0);
    spin->EnableWindow(writable ? TRUE : FALSE);
}

void CEditChannelDialog::SetEditable(bool partial)
{
    // The partial call leaves the identification alone, because OnChangeIdentification makes it
    // while the operator is changing that very field.
    if (!partial) {
        ShowArrow(m_ArrowPos);
        SetFieldWritable(GagingDialogs::kIdentificationEdit, GagingDialogs::kIdentificationUpDown, true);
        m_bArmed = 1;
    }
    SetFieldWritable(GagingDialogs::kActionEdit, GagingDialogs::kActionUpDown, true);
    SetFieldWritable(GagingDialogs::kReleaseTextEdit, GagingDialogs::kReleaseUpDown, true);
}

void CEditChannelDialog::SetReadOnly(bool partial)
{
    if (!partial) {
        SetFieldWritable(GagingDialogs::kIdentificationEdit, GagingDialogs::kIdentificationUpDown, false);
        // Locking the fields arms the report too; nothing in this class sets the flag back to 0.
        m_bArmed = 1;
        // Only the icons are hidden. m_ArrowPos stays, so the next full SetEditable shows the
        // marker at the same field.
        HideArrows();
    }
    SetFieldWritable(GagingDialogs::kActionEdit, GagingDialogs::kActionUpDown, false);
    SetFieldWritable(GagingDialogs::kReleaseTextEdit, GagingDialogs::kReleaseUpDown, false);
}

void CEditChannelDialog::HideArrows()
{
    if (GetSafeHwnd() == nullptr)
        return;
    for (int i = 0; i < 3; ++i) {
        if (CWnd* icon = GetDlgItem(GagingDialogs::kArrow0Icon + i))
            icon->ShowWindow(SW_HIDE);
    }
}

void CEditChannelDialog::ShowArrow(int position)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CWnd* icons[3] = {GetDlgItem(GagingDialogs::kArrow0Icon), GetDlgItem(GagingDialogs::kArrow0Icon + 1),
                      GetDlgItem(GagingDialogs::kArrow0Icon + 2)};
    if (icons[0] == nullptr || icons[1] == nullptr || icons[2] == nullptr)
        return;
    // All are hidden first, so at most one marker shows; a position outside 0 to 2 leaves none.
    // m_ArrowPos is not changed here, that is up to the caller.
    for (CWnd* icon : icons)
        icon->ShowWindow(SW_HIDE);
    if (position >= 0 && position <= 2)
        icons[position]->ShowWindow(SW_SHOW);
}

void CEditChannelDialog::Up()
{
    CLogComponent* log = PageFrame::CPageLibrary::LibraryLog();
    LOG_ASSERT(log, m_ArrowPos >= 0 && m_ArrowPos <= 2, "invalid range");
    // The order is 2, 1, 0 and then 2 again. The position moves even when there is no window to
    // show it.
    const int p = m_ArrowPos % 3;
    m_ArrowPos = p == 0 ? 2 : p - 1;
    ShowArrow(m_ArrowPos);
}

void CEditChannelDialog::Down()
{
    CLogComponent* log = PageFrame::CPageLibrary::LibraryLog();
    LOG_ASSERT(log, m_ArrowPos >= 0 && m_ArrowPos <= 2, "invalid range");
    const int p = m_ArrowPos % 3;
    m_ArrowPos = p == 2 ? 0 : p + 1;
    ShowArrow(m_ArrowPos);
}

// --- Stepping the marked field ---------------------------------------------------------------------------

CWnd* CEditChannelDialog::FieldAtArrow() const
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    // For the release the up-down itself is returned, since its buddy is hidden and it is stepped
    // by a click, not by a key.
    switch (m_ArrowPos) {
    case kIdentificationField:
        return GetDlgItem(GagingDialogs::kIdentificationEdit);
    case kActionField:
        return GetDlgItem(GagingDialogs::kActionEdit);
    case kReleaseField:
        return GetDlgItem(GagingDialogs::kReleaseUpDown);
    default:
        return nullptr;
    }
}

// Mouse messages let the up-down do the counting: it writes the new value into its hidden buddy,
// whose change message then reaches OnChangeReleaseValue. Button down and up go as a pair, so that
// the control does not go on repeating. Call it only with the marker on the release, as it clicks
// whatever field is marked.
void CEditChannelDialog::ClickRelease(bool upper)
{
    CWnd* upDown = FieldAtArrow();
    if (upDown == nullptr)
        return;
    CRect client;
    upDown->GetClientRect(&client);
    // A click on the upper arrow at (1, 1), on the lower one at (1, height).
    const LPARAM point = upper ? MAKELPARAM(1, 1) : MAKELPARAM(1, client.Height());
    upDown->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    upDown->SendMessage(WM_LBUTTONUP, MK_LBUTTON, point);
}

// No number is changed here: VK_UP sent to an edit showing 125 leaves 126, and the new value comes
// back through the field's change handler.
void CEditChannelDialog::SendKeyToField(UINT message)
{
    if (CWnd* field = FieldAtArrow())
        field->SendMessage(message, static_cast<WPARAM>(m_nStepKey), 0);
}

void CEditChannelDialog::StepUp()
{
    if (FieldAtArrow() == nullptr)
        return;
    // The release makes one step per call and starts no timer, so it does not repeat while held.
    if (m_ArrowPos == kReleaseField) {
        ClickRelease(true);
        return;
    }
    // The key is stored first because SendKeyToField and OnTimer read it. The first step happens
    // at once, the next ones with each timer tick until StopStep.
    m_nStepKey = VK_UP;
    SendKeyToField(WM_KEYDOWN);
    SetTimer(kStepTimer, kStepPeriodMs, nullptr);
}

// The mirror of StepUp; at the lower end the action field goes from 0 to 255.
void CEditChannelDialog::StepDown()
{
    if (FieldAtArrow() == nullptr)
        return;
    if (m_ArrowPos == kReleaseField) {
        ClickRelease(false);
        return;
    }
    m_nStepKey = VK_DOWN;
    SendKeyToField(WM_KEYDOWN);
    SetTimer(kStepTimer, kStepPeriodMs, nullptr);
}

void CEditChannelDialog::StopStep()
{
    if (FieldAtArrow() == nullptr || m_ArrowPos == kReleaseField)
        return;
    KillTimer(kStepTimer);
    SendKeyToField(WM_KEYUP);
    // Cleared last, since the key-up message above still needs the code.
    m_nStepKey = 0;
}

void CEditChannelDialog::OnTimer(UINT_PTR id)
{
    if (id != kStepTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // KillTimer does not remove a tick already in the queue; the cleared key makes such a late
    // tick do nothing.
    if (m_nStepKey != 0 && m_ArrowPos != kReleaseField)
        SendKeyToField(WM_KEYDOWN);
}

// --- Field changes ------------------------------------------------------------------------------------------

void CEditChannelDialog::TakeFields()
{
    // A refused exchange may have stored some fields already, so all four are saved and restored
    // together.
    const BYTE identification = m_Identifikation;
    const BYTE action = m_Aktion;
    const int release = m_Freigabe;
    const CString releaseText = m_FreigabeText;
    if (UpdateData(TRUE))
        return;
    // Refused (and told): the fields show the values before it again.
    m_Identifikation = identification;
    m_Aktion = action;
    m_Freigabe = release;
    m_FreigabeText = releaseText;
    UpdateData(FALSE);
}

void CEditChannelDialog::OnChangeIdentification()
{
    // A change in a dialog that is not visible, as during its creation, is not read into the
    // members.
    if (!IsWindowVisible())
        return;
    TakeFields();
    if (!m_pProperties)
        return;
    // Action and release apply to the sensor whose properties are held. With sensor 5 shown,
    // typing 9 locks both and typing 5 again unlocks them; the partial calls keep the
    // identification editable and the marker in place.
    if (m_Identifikation == m_pProperties->GetIdentifikation())
        SetEditable(true);
    else
        SetReadOnly(true);
}

void CEditChannelDialog::OnChangeAction()
{
    if (IsWindowVisible())
        TakeFields();
}

void CEditChannelDialog::OnChangeReleaseValue()
{
    // The flag is 0 until the first full SetEditable or SetReadOnly, which keeps changes during
    // set-up from the owner. The fields are not read here, so m_Freigabe still has the value of
    // the last exchange when the owner is called.
    if (m_bArmed != 0 && m_pOwner != nullptr)
        m_pOwner->ToggleFreigebe();
}

// --- Painting, colours and size -------------------------------------------------------------------------------

void CEditChannelDialog::SetBackgroundColor(COLORREF color)
{
    m_BkColor = color;
    // The brush object must be emptied before a new handle can be attached to it. Colour and brush
    // change together, as OnPaint uses the one and OnCtlColor the other.
    m_BkBrush.DeleteObject();
    m_BkBrush.CreateSolidBrush(color);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CEditChannelDialog::OnPaint()
{
    // The paint context must be made even for a plain fill: it validates the area, and without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_BkColor);
}

HBRUSH CEditChannelDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_EDIT)
        return CDialog::OnCtlColor(dc, wnd, ctlColor);  // writable edits stay white
    if (ctlColor == CTLCOLOR_STATIC)
        dc->SetBkMode(TRANSPARENT);  // labels and read-only edits
    // The dialog keeps ownership; the brush has to live as long as controls are painted with it.
    return static_cast<HBRUSH>(m_BkBrush);
}

void CEditChannelDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // The first size to arrive only sets the reference and moves nothing.
    Resize(cx, cy);
}
