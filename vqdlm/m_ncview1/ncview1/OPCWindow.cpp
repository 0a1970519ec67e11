/*
 * Turns the notifications of five OPC items into the fields of one page. The items are bases of
 * the window and ask for their group in the constructor, so values can arrive before any child
 * window exists; OnCreate then builds the labels, the bar and the indicator and connects the
 * client last. A change runs the item's own handler, then ShowQuality for the colour, then fills
 * the label or bar; a failure goes through ShowFailure instead. OnPaint draws only the frame,
 * backgrounds, captions and units, because the values sit in child windows.
 */
#include "vqdlm/m_ncview1/ncview1/OPCWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Static.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

namespace {

constexpr int kOpcPageInset = 4;
constexpr int kOpcCaptionX = 20;
constexpr int kOpcUnitX = 230;
constexpr const char* kOpcSpeedUnit = "U/min";

struct OpcCaption {
    const char* key;
    int y;
};
constexpr OpcCaption kOpcCaptions[] = {
    {"SPINDLE", 15}, {"OPMODE", 50}, {"CUR_RPM", 80}, {"PRG_RPM", 110}, {"POWER", 140},
};
constexpr int kOpcUnitRows[] = {80, 110};

// Every item of the page asks for its group itself: a group lives only while items are in it.
constexpr DWORD kOpcUpdateRateMs = 100;

COPCGroup* OpcPageGroup(COPCConnection& connection)
{
    return &connection.CreateGroup(kOpcUpdateRateMs, COPCGroup::OPCAsync);
}

// The ProgID of the OPC server the machine database marks as selected.
CString OpcSelectedServer()
{
    COpcDatabase& database = COpcDatabase::GetInstance();
    database.AddRef("COPCWindow");
    const CString progId = database.GetSelectedOpcServer();
    database.Release("COPCWindow");
    return progId;
}

}  // namespace

BEGIN_MESSAGE_MAP(COPCWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(WM_MODULEOFFLINE, OnIgnored)
ON_MESSAGE(WM_DESTROYPENDING, OnIgnored)
END_MESSAGE_MAP()

COPCWindow::COPCWindow()
    : CPageWindow(SelectionShow::eFrameNow), COPCConnectionRef("COPCWindow"),
      COperatingModeItem(OpcPageGroup(OPCConnection()), "COPCWindow::COperatingModeItem"),
      CActualSpindleSpeed(OpcPageGroup(OPCConnection()), "COPCWindow::CActualSpindleSpeed"),
      CCmdSpindleSpeed(OpcPageGroup(OPCConnection()), "COPCWindow::CCmdSpindleSpeed"),
      CSpindleDriveLoad(OpcPageGroup(OPCConnection()), "COPCWindow::CSpindleDriveLoad"),
      CSpindleName(OpcPageGroup(OPCConnection()), "COPCWindow::CSpindleName")
{
    // OnCreate hands this font to the labels and the bar, so it has to exist before the window
    // does.
    Base::CreateBoldGuiFont(&m_BoldFont);
}

COPCWindow::~COPCWindow()
{
    // The window goes first, while the child controls and the font they draw with still exist. The
    // bases follow after the members, the items before the connection they use.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_BoldFont.DeleteObject();
}

int COPCWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    TakeFrameColors(m_InactiveColor, m_ActiveColor);
    struct LabelPlace {
        CLabel& label;
        CRect rect;
        DWORD align;
        COLORREF background;
    };
    const LabelPlace labels[] = {
        {m_mode, CRect(160, 50, 220, 69), SS_RIGHT, m_InactiveColor},
        {m_actualSpeed, CRect(140, 80, 220, 99), SS_RIGHT, m_InactiveColor},
        {m_cmdSpeed, CRect(140, 110, 220, 129), SS_RIGHT, m_InactiveColor},
        {m_name, CRect(100, 15, 220, 34), SS_LEFT, kSilver},
    };
    for (const LabelPlace& place : labels) {
        place.label.Create("", WS_CHILD | WS_VISIBLE | place.align, place.rect, this);
        place.label.SetFont(&m_BoldFont);
        place.label.SetBkColor(place.background);
    }
    m_load.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(140, 140, 270, 159), this, 0);
    m_load.SetFont(&m_BoldFont);
    m_load.SetRange();
    m_load.SetPosition(0);
    m_load.SetBackgroundColour(m_InactiveColor);
    m_spin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(250, 10, 250 + CSpinWnd::kSide, 10 + CSpinWnd::kSide), this,
                  1);
    m_spin.SetBitmap(kSpindleStanding);
    // Caller-thread mode: the OPC work and the notifications stay on this thread. A connection
    // that fails leaves the fields empty; the library logs it.
    COPCConnection& connection = OPCConnection();
    // Stands last so that the fields exist for the values a connection brings. A client already
    // connected keeps its server, whatever the database selects, and the result of Connect does
    // not stop the page from opening.
    if (!connection.IsConnected())
        connection.Connect(OpcSelectedServer(), 0);
    return 0;
}

void COPCWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PageFrame::DrawRaisedBorder(&dc, client, IsSelectedView() ? m_ActiveColor : m_InactiveColor);
    CRect inner = client;
    inner.DeflateRect(kOpcPageInset, kOpcPageInset);
    dc.FillSolidRect(&inner, m_InactiveColor);
    // Left, top, width and height: the band covers x 15 to 244 and y 10 to 33, behind the name
    // label, whose silver background blends into it.
    dc.FillSolidRect(15, 10, 230, 24, kSilver);
    dc.SetBkMode(TRANSPARENT);
    CFont* const oldFont = dc.SelectObject(&m_BoldFont);
    for (const OpcCaption& caption : kOpcCaptions) {
        const CString text = GetText(caption.key);
        dc.TextOut(kOpcCaptionX, caption.y, text, text.GetLength());
    }
    // The count 5 is the length of kOpcSpeedUnit and has to change with it.
    for (const int y : kOpcUnitRows)
        dc.TextOut(kOpcUnitX, y, kOpcSpeedUnit, 5);
    dc.SelectObject(oldFont);
}

LRESULT COPCWindow::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    m_nModuleAddress = static_cast<int>(wParam);
    return 1;
}

LRESULT COPCWindow::OnIgnored(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The values come from the OPC items and not from the module, so an offline module leaves the
    // fields as they are.
    return 1;
}

void COPCWindow::SetLabel(CLabel& label, const CString& text)
{
    // Text that comes before the label has its window is dropped, not kept: the field stays empty
    // until the next notification.
    if (::IsWindow(label.m_hWnd))
        label.SetWindowText(text);
}

CLabel* COPCWindow::LabelOf(Field field)
{
    switch (field) {
    case Field::kOperatingMode:
        return &m_mode;
    case Field::kActualSpeed:
        return &m_actualSpeed;
    case Field::kCmdSpeed:
        return &m_cmdSpeed;
    case Field::kSpindleName:
        return &m_name;
    // The load is shown by the bar and has no label. ShowFailure, ShowQuality and FieldIsStale use
    // the result unchecked, so they deal with kDriveLoad first.
    case Field::kDriveLoad:
        break;
    }
    return nullptr;
}

void COPCWindow::ShowActualSpeed(double speed, const CString& text)
{
    // Only the sign counts, with no dead band: -0.5 shows backward, 0 standing, 12 forward.
    if (::IsWindow(m_spin.m_hWnd))
        m_spin.SetBitmap(speed < 0 ? kSpindleBackward : speed > 0 ? kSpindleForward : kSpindleStanding);
    SetLabel(m_actualSpeed, text);
}

void COPCWindow::ShowDriveLoad(double load)
{
    // Rounds a load of zero or more to the nearest whole percent: 49.5 + 0.5 is cut to 50, 49.4 +
    // 0.5 to 49. SetPosition also empties an earlier ERROR text.
    if (::IsWindow(m_load.m_hWnd))
        m_load.SetPosition(static_cast<int>(load + 0.5));
}

void COPCWindow::ShowFailure(Field field)
{
    if (field == Field::kDriveLoad) {
        m_load.SetStale(false);
        if (::IsWindow(m_load.m_hWnd))
            m_load.SetText(GetText("ERROR"));
        return;
    }
    // Good quality is passed to get the normal text colour, so that ERROR does not appear in the
    // grey of a lost link.
    ShowQuality(field, OPC_QUALITY_GOOD);
    SetLabel(*LabelOf(field), GetText("ERROR"));
}

void COPCWindow::ShowQuality(Field field, WORD quality)
{
    // Only the quality bits count, not the substatus: 0xD8 (good, local override) masks to 0xC0
    // and is current, while uncertain (0x40) is stale just like bad (0x00).
    const bool stale = (quality & OPC_QUALITY_MASK) != OPC_QUALITY_GOOD;
    if (field == Field::kDriveLoad) {
        m_load.SetStale(stale);
        return;
    }
    CLabel& label = *LabelOf(field);
    const COLORREF colour = stale ? kStaleText : kCurrentText;
    if (label.GetTextColor() != colour)
        label.SetTextColor(colour);
}

bool COPCWindow::FieldIsStale(Field field) const
{
    if (field == Field::kDriveLoad)
        return m_load.IsStale();
    // The label's colour is the only record of staleness, so kStaleText and kCurrentText have to
    // differ.
    return const_cast<COPCWindow*>(this)->LabelOf(field)->GetTextColor() == kStaleText;
}

CString COPCWindow::FieldText(Field field) const
{
    if (field == Field::kDriveLoad)
        return m_load.ShownText();
    CString text;
    if (CLabel* label = const_cast<COPCWindow*>(this)->LabelOf(field); label != nullptr && ::IsWindow(label->m_hWnd))
        label->GetWindowText(text);
    return text;
}

// ---- the items' notifications: the item's own first, then the field while the page exists ----

void COPCWindow::OnOperationModeItemChanged(eOperatingMode mode, const CString& text, const FILETIME& timeStamp,
                                            WORD quality)
{
    // The item's own handler has to run in every override; the OPC client checks for it and logs
    // an override that leaves it out.
    COperatingModeItem::OnOperationModeItemChanged(mode, text, timeStamp, quality);
    ShowQuality(Field::kOperatingMode, quality);
    SetLabel(m_mode, text);
}

void COPCWindow::OnOperationModeItemFailure()
{
    COperatingModeItem::OnOperationModeItemFailure();
    ShowFailure(Field::kOperatingMode);
}

void COPCWindow::OnActualSpindleSpeedItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                                 WORD quality)
{
    CActualSpindleSpeed::OnActualSpindleSpeedItemChanged(value, text, timeStamp, quality);
    ShowQuality(Field::kActualSpeed, quality);
    ShowActualSpeed(value, text);
}

void COPCWindow::OnActualSpindleSpeedItemFailure()
{
    CActualSpindleSpeed::OnActualSpindleSpeedItemFailure();
    ShowFailure(Field::kActualSpeed);
}

void COPCWindow::OnCmdSpindleSpeedItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                              WORD quality)
{
    CCmdSpindleSpeed::OnCmdSpindleSpeedItemChanged(value, text, timeStamp, quality);
    ShowQuality(Field::kCmdSpeed, quality);
    SetLabel(m_cmdSpeed, text);
}

void COPCWindow::OnCmdSpindleSpeedItemFailure()
{
    CCmdSpindleSpeed::OnCmdSpindleSpeedItemFailure();
    ShowFailure(Field::kCmdSpeed);
}

void COPCWindow::OnSpindleDriveLoadItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                               WORD quality)
{
    CSpindleDriveLoad::OnSpindleDriveLoadItemChanged(value, text, timeStamp, quality);
    ShowQuality(Field::kDriveLoad, quality);
    // The bar takes the number and makes its own percentage; the item's text, such as 49.500, is
    // not shown.
    ShowDriveLoad(value);
}

void COPCWindow::OnSpindleDriveLoadItemFailure()
{
    CSpindleDriveLoad::OnSpindleDriveLoadItemFailure();
    ShowFailure(Field::kDriveLoad);
}

void COPCWindow::OnSpindleNameItemChanged(const CString& text, const FILETIME& timeStamp, WORD quality)
{
    CSpindleName::OnSpindleNameItemChanged(text, timeStamp, quality);
    ShowQuality(Field::kSpindleName, quality);
    SetLabel(m_name, text);
}

void COPCWindow::OnSpindleNameItemFailure()
{
    CSpindleName::OnSpindleNameItemFailure();
    // The label keeps ERROR until OnSpindleNameItemChanged writes over it.
    ShowFailure(Field::kSpindleName);
}
