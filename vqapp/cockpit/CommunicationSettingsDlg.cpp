#include "vqapp/cockpit/CommunicationSettingsDlg.h"

#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqcom/RS232.h"

#include <cstdlib>

// A failed internal check of the page: logged through "Cockpit" and shown in the "Error" box.
#define COMM_CHECK_FALSE(text)                                                                                         \
    ::Base::ReportFailedCheck(g_pLogCockpit, __FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE", nullptr, true, \
                              text)

namespace {

constexpr int kCommColumnConnecting = 140;  // pixels
constexpr int kCommColumnDescription = 155;
constexpr int kCommImageSide = 16;
constexpr int kCommImageCount = 10;
constexpr int kCommHighestListedComPort = 20;
constexpr int kCommHighestComPort = 19;
constexpr int kCommFirstPcAddress = 100;
constexpr int kCommLastPcAddress = 109;
// No row picture may use pure black, because those pixels would vanish when OnInitDialog makes the
// image list with black as its mask.
constexpr uint32_t kCommClear = 0x000000;  // black: see-through in the image list

uint32_t CommPixel(COLORREF c)
{
    // A COLORREF holds red in its lowest byte, while the picture holds it in the highest of three:
    // RGB(240, 200, 0) becomes 0xF0C800.
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// The colour of each row picture (bitmap 192): 0 manual input, 1 searching, 5 proxy, 6 adapter,
// 7 serial port, 8 unreachable adapter; 2 to 4 and 9 are spare.
constexpr COLORREF kCommImageColours[kCommImageCount] = {
    RGB(240, 200, 0), RGB(0, 0, 255),   RGB(128, 128, 128), RGB(128, 128, 128), RGB(128, 128, 128),
    RGB(0, 160, 0),   RGB(0, 128, 192), RGB(192, 96, 0),    RGB(220, 0, 0),     RGB(128, 128, 128),
};

// Each picture: a filled square (2..13) of its colour with a white bar through its upper half, on
// the see-through black.
platform::ImageData CommRowPictures()
{
    platform::ImageData strip;
    strip.width = kCommImageSide * kCommImageCount;
    strip.height = kCommImageSide;
    strip.pixels.assign(static_cast<size_t>(strip.width * strip.height), kCommClear);
    for (int image = 0; image < kCommImageCount; ++image) {
        for (int y = 2; y < 14; ++y) {
            for (int x = 2; x < 14; ++x) {
                const bool bar = y >= 4 && y < 6 && x >= 4 && x < 12;
                // The pictures lie side by side in one strip 160 pixels wide, so pixel x 5, y 3 of
                // picture 2 is at 3 * 160 + 2 * 16 + 5 = 517.
                strip.pixels[static_cast<size_t>(y * strip.width + image * kCommImageSide + x)] =
                    bar ? 0xFFFFFFu : CommPixel(kCommImageColours[image]);
            }
        }
    }
    return strip;
}

// The refresh button's icon: a green ring, open on the upper right.
platform::ImageData CommRefreshPicture()
{
    platform::ImageData icon;
    icon.width = kCommImageSide;
    icon.height = kCommImageSide;
    // The ground colour must equal the one RegisterTemplate names as see-through when it registers
    // the icon.
    icon.pixels.assign(static_cast<size_t>(kCommImageSide * kCommImageSide), 0xFF00FFu);
    for (int y = 0; y < kCommImageSide; ++y) {
        for (int x = 0; x < kCommImageSide; ++x) {
            // The centre of a 16-pixel side lies at 7.5, so distances are doubled to stay whole
            // numbers. The limits 100 and 196 are the squares of 10 and 14, a ring from radius 5
            // to 7; dx > 0 with dy < 0 is the quarter left open.
            const int dx = 2 * x - 15;
            const int dy = 2 * y - 15;
            const int distance = dx * dx + dy * dy;
            if (distance >= 100 && distance <= 196 && !(dx > 0 && dy < 0))
                icon.pixels[static_cast<size_t>(y * kCommImageSide + x)] = CommPixel(RGB(0, 140, 0));
        }
    }
    return icon;
}

// Builds the address a row carries; serial and helper rows pass four zeros and use only the port
// to say what they are.
Base::CIPAddress CommAddress(BYTE a, BYTE b, BYTE c, BYTE d, WORD port)
{
    Base::CIPAddress address;
    address.SetFromOctets(a, b, c, d);
    address.SetPort(port);
    return address;
}

// Ignores the port, so it is true for serial rows, the manual input row and the searching row
// alike.
bool CommIsZeroAddress(const Base::CIPAddress& address)
{
    return address.GetHostOrder() == 0;
}

}  // namespace

// The focus entries keep the jump mark on the control the operator has entered by mouse or Tab.
// The range entry needs the four octet fields to have consecutive identifiers.
BEGIN_MESSAGE_MAP(CCommunicationSettingsDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_BN_CLICKED(CCommunicationSettingsDlg::kEnabledCheck, OnClickedEnabled)
ON_BN_CLICKED(CCommunicationSettingsDlg::kRefreshButton, OnClickedRefresh)
ON_NOTIFY(LVN_ITEMCHANGED, CCommunicationSettingsDlg::kConnectionList, OnLvnItemchangedConnectionList)
ON_NOTIFY(NM_SETFOCUS, CCommunicationSettingsDlg::kConnectionList, OnSetFocusList)
ON_EN_SETFOCUS(CCommunicationSettingsDlg::kPcAddressEdit, OnSetFocusFirstField)
ON_BN_SETFOCUS(CCommunicationSettingsDlg::kEnabledCheck, OnSetFocusFirstField)
ON_CONTROL_RANGE(EN_SETFOCUS, CCommunicationSettingsDlg::kFirstOctetEdit,
                 CCommunicationSettingsDlg::kFirstOctetEdit + 3, OnSetFocusOctet)
ON_EN_SETFOCUS(CCommunicationSettingsDlg::kPortEdit, OnSetFocusPort)
ON_EN_KILLFOCUS(CCommunicationSettingsDlg::kPcAddressEdit, OnKillFocusPcAddress)
END_MESSAGE_MAP()

CCommunicationSettingsDlg::CCommunicationSettingsDlg(int channel) : CDialog(kTemplateId, nullptr), m_Channel(channel) {}

// The window is destroyed here, while this class's message map still applies, so that OnDestroy
// runs and frees the addresses of the rows.
CCommunicationSettingsDlg::~CCommunicationSettingsDlg()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// Must run before a page is created, since the window is made from the template, bitmap and icon
// registered here. The address field and the check box share one place; OnInitDialog hides the one
// that the channel does not use.
void CCommunicationSettingsDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    page.cx = 280;
    page.cy = 150;
    page.fontName = "MS Sans Serif";
    // The marks start hidden, and DisplayJumpMark shows those that belong to the current position.
    const auto mark = [](const char* text, int id, int x, int y) {
        return DialogItem::CText(text, id, x, y, 8, 10).Hidden();
    };
    page.items = {
        mark(">", kMarkFirstField, 2, 5),
        DialogItem::LText("", kPcAddressLabel, 12, 6, 70, 8),
        DialogItem::EditText(kPcAddressEdit, 84, 4, 30, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP),
        DialogItem::AutoCheckBox("", kEnabledCheck, 12, 5, 180, 10, WS_TABSTOP),
        DialogItem::Control("", kRefreshButton, WC_BUTTON, BS_PUSHBUTTON | BS_ICON | WS_TABSTOP | WS_VISIBLE, 250, 2,
                            20, 16),
        mark(">", kMarkList, 2, 24),
        DialogItem::Control("", kConnectionList, WC_LISTVIEW,
                            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 12,
                            22, 258, 92),
        mark(">", kMarkManual, 2, 122),
        DialogItem::LText("IP:", kIpLabel, 12, 123, 14, 8).Hidden(),
        DialogItem::EditText(kFirstOctetEdit, 28, 121, 20, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP).Hidden(),
        DialogItem::EditText(kFirstOctetEdit + 1, 52, 121, 20, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP).Hidden(),
        DialogItem::EditText(kFirstOctetEdit + 2, 76, 121, 20, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP).Hidden(),
        DialogItem::EditText(kFirstOctetEdit + 3, 100, 121, 20, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP).Hidden(),
        mark("^", kMarkFirstOctet, 34, 134),
        mark("^", kMarkFirstOctet + 1, 58, 134),
        mark("^", kMarkFirstOctet + 2, 82, 134),
        mark("^", kMarkFirstOctet + 3, 106, 134),
        DialogItem::LText("Port:", kPortLabel, 132, 123, 20, 8).Hidden(),
        DialogItem::EditText(kPortEdit, 154, 121, 36, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP).Hidden(),
        mark("^", kMarkPortLeft, 160, 134),
        mark("<", kMarkPortRight, 192, 122),
    };
    platform::RegisterDialogTemplate(kTemplateId, page);
    platform::RegisterBitmapResource(kImagesBitmapId, CommRowPictures());
    platform::RegisterIconResource(kRefreshIconId, CommRefreshPicture(), 0xFF00FFu);
}

void CCommunicationSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kEnabledCheck, m_Enabled);
    DDX_Text(dx, kPcAddressEdit, m_PcAddress);
    for (int i = 0; i < 4; ++i) {
        // The octet passes through an int so that 300 meets the range check as 300; narrowed to a
        // BYTE first it would be 44 and pass.
        int octet = m_ManualOctets[i];
        DDX_Text(dx, kFirstOctetEdit + i, octet);
        DDV_MinMaxInt(dx, octet, 0, 255);
        m_ManualOctets[i] = static_cast<BYTE>(octet);
    }
    DDX_Text(dx, kPortEdit, m_ManualPort);
    DDV_MinMaxDWord(dx, m_ManualPort, 0, 65535);
}

BOOL CCommunicationSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list object must be attached to the control before the styles, columns and images below
    // can reach it.
    m_List.SubclassDlgItem(kConnectionList, this);
    SendDlgItemMessage(kRefreshButton, BM_SETIMAGE, IMAGE_ICON,
                       reinterpret_cast<LPARAM>(LoadIcon(nullptr, MAKEINTRESOURCE(kRefreshIconId))));
    SetDlgItemText(kPcAddressLabel, GetText("PC_ADDRESS").GetString());
    SetDlgItemText(kEnabledCheck, GetText("COMMUNICATION_ENABLED").GetString());
    // Channel 0 has a PC address and no on/off switch; channel 1 has the switch and no address.
    if (m_Channel == 0) {
        GetDlgItem(kEnabledCheck)->ShowWindow(SW_HIDE);
    } else if (m_Channel == 1) {
        GetDlgItem(kPcAddressLabel)->ShowWindow(SW_HIDE);
        GetDlgItem(kPcAddressEdit)->ShowWindow(SW_HIDE);
    } else {
        COMM_CHECK_FALSE("impossible");
    }
    // Sorting is switched off so that rows stay in the order they are added: serial ports,
    // adapters, manual input.
    m_List.ModifyStyle(LVS_SORTASCENDING | LVS_SORTDESCENDING, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, GetText("CONNECTING").GetString(), LVCFMT_LEFT, kCommColumnConnecting);
    m_List.InsertColumn(1, GetText("DESCRIPTION").GetString(), LVCFMT_LEFT, kCommColumnDescription);
    m_Images.Create(kImagesBitmapId, kCommImageSide, 1, RGB(0, 0, 0));
    m_List.SetImageList(&m_Images, LVSIL_SMALL);
    DisplayJumpMark();
    return TRUE;
}

void CCommunicationSettingsDlg::OnDestroy()
{
    // The list control still exists at this point, so the addresses its rows own can be deleted.
    ClearConnectionList();
    CDialog::OnDestroy();
}

void CCommunicationSettingsDlg::SetComPort(const CString& text)
{
    // "3" selects COM 3, while "0", "25" or a word that is no number falls back to COM 1 and is
    // logged.
    const int port = std::atoi(text.GetString());
    if (port >= 1 && port <= kCommHighestComPort) {
        m_ComPort = port;
        return;
    }
    m_ComPort = 1;
    // An empty text names no port (the second channel's setting of a new installation): it
    // takes COM 1 as the control does, without a warning.
    if (!text.IsEmpty())
        COCKPIT_LOG(LOGLEVEL_WARNING, "Invalid ComPort selected: %s", text.GetString());
}

CString CCommunicationSettingsDlg::GetComPort() const
{
    CString text;
    text.Format("%d", m_ComPort);
    return text;
}

void CCommunicationSettingsDlg::SetIPAndPort(const CString& text)
{
    Base::CIPAddress parsed;
    // A text that cannot be read leaves the earlier connection in place.
    if (!parsed.SetFromEndpointString(text.GetString())) {
        COCKPIT_LOG(LOGLEVEL_WARNING, "no valid IP");
        return;
    }
    m_Connection = parsed;
}

CString CCommunicationSettingsDlg::GetIP() const
{
    // The fixed address stands in only for the text; m_Connection itself stays invalid.
    return m_Connection.IsValid() ? m_Connection.GetAddressText() : CString("192.168.10.10");
}

CString CCommunicationSettingsDlg::GetPort() const
{
    CString text;
    text.Format("%d", static_cast<int>(m_Connection.GetPort()));
    return text;
}

void CCommunicationSettingsDlg::DisplayConfiguration()
{
    if (GetSafeHwnd())
        UpdateData(FALSE);
    EnableControls();
    if (m_Medium == 0)
        m_UsedConnection = CommAddress(0, 0, 0, 0, static_cast<WORD>(m_ComPort));
    else if (m_Medium == 1)
        m_UsedConnection = m_Connection;
    else
        COMM_CHECK_FALSE("impossible");
}

void CCommunicationSettingsDlg::EnableControls()
{
    if (!GetSafeHwnd())
        return;
    // The check box is not in this list, so a channel that is switched off can be switched on
    // again.
    const int ids[] = {kPcAddressLabel,     kPcAddressEdit,      kConnectionList,     kIpLabel, kFirstOctetEdit,
                       kFirstOctetEdit + 1, kFirstOctetEdit + 2, kFirstOctetEdit + 3, kPortEdit};
    if (!m_Enabled) {
        ClearConnectionList();
        // With the list and the manual fields disabled, only the first field is left to stand on.
        m_JumpMark = 0;
    }
    for (const int id : ids)
        GetDlgItem(id)->EnableWindow(m_Enabled != 0);
}

// Reads the fields and the selected connection into the settings, then empties the list, so the
// next showing of the page searches again.
void CCommunicationSettingsDlg::BuildConfiguration()
{
    if (GetSafeHwnd())
        UpdateData(TRUE);
    if (m_Medium == 0) {
        if (!CommIsZeroAddress(m_UsedConnection))
            ::Base::ReportFailedCheck(g_pLogCockpit, __FILE__, static_cast<DWORD>(__LINE__), __func__,
                                      "m_UsedConnection is 0.0.0.0", nullptr, false, "invalid");
        m_ComPort = m_UsedConnection.GetPort();
    } else if (m_Medium == 1) {
        if (m_UsedConnection.GetAddressAndPortText() != "0.0.0.0:0") {
            m_Connection = m_UsedConnection;
        } else {
            m_Connection.SetFromOctets(m_ManualOctets[0], m_ManualOctets[1], m_ManualOctets[2], m_ManualOctets[3]);
            CString text;
            text.Format("%s:%u", m_Connection.GetAddressText().GetString(),
                        static_cast<unsigned>(m_ManualPort & 0xFFFFu));
            m_Connection.SetFromString(text.GetString());
        }
    } else {
        COMM_CHECK_FALSE("impossible");
    }
    ClearConnectionList();
}

void CCommunicationSettingsDlg::OnEnabledChanged()
{
    // EnableControls comes first because it may set the jump mark back to 0, which DisplayJumpMark
    // then shows.
    EnableControls();
    DisplayJumpMark();
    if (m_Enabled)
        FindAvailableConnections();
    else
        ClearConnectionList();
}

void CCommunicationSettingsDlg::OnClickedEnabled()
{
    // The new state of the check box must be in m_Enabled before OnEnabledChanged decides by it.
    UpdateData(TRUE);
    OnEnabledChanged();
}

void CCommunicationSettingsDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // A page that is hidden and shown again keeps a complete list; only an empty or unfinished one
    // starts a search.
    if (show && !m_ListComplete)
        FindAvailableConnections();
}

void CCommunicationSettingsDlg::OnClickedRefresh()
{
    m_JumpMark = 0;
    DisplayJumpMark();
    FindAvailableConnections();
}

void CCommunicationSettingsDlg::FindAvailableConnections()
{
    if (!m_Enabled || !GetSafeHwnd())
        return;
    ClearConnectionList();
    // While a search is running no second one is started; its result will replace the searching
    // row.
    if (IsProcessing()) {
        AddSearchingRow();
        return;
    }
    // When the search cannot be started, the serial ports and manual input are still offered, so
    // the page stays usable.
    if (!FindAdaptersEx()) {
        COCKPIT_LOG(LOGLEVEL_ERROR, "Find Adapters failed");
        AddComPorts();
        AddManualInputRow();
        m_ListComplete = 1;
        DisplayUsedConnection();
        return;
    }
    AddSearchingRow();
}

void CCommunicationSettingsDlg::OnAdapterInformationsProcessed(
    Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters)
{
    OnAdaptersEx(adapters);
}

// Replaces the searching row with the final list. A result that arrives after the channel was
// switched off or the window was destroyed is dropped.
void CCommunicationSettingsDlg::OnAdaptersEx(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters)
{
    if (!m_Enabled || !GetSafeHwnd())
        return;
    ClearConnectionList();
    AddComPorts();
    for (INT_PTR i = 0; i < adapters.GetSize(); ++i) {
        const Lantronix::CAdapterInformationEx& adapter = adapters[i];
        BYTE a = 0, b = 0, c = 0, d = 0;
        adapter.AdapterIP.GetOctets(a, b, c, d);
        CString first;
        // An adapter whose software type is none of "DX", "X7" and "X8" gets no row.
        if (adapter.SoftwareType == "DX") {
            first.Format("%d.%d.%d.%d:%d", a, b, c, d, static_cast<int>(adapter.ProxyPort));
            AddRow(first, GetText("ETHERNET_PROXY"), kImageProxy, CommAddress(a, b, c, d, adapter.ProxyPort));
        } else if (adapter.SoftwareType == "X7" || adapter.SoftwareType == "X8") {
            if (const Lantronix::CConfiguration* record = adapter.FindConfiguration()) {
                const Lantronix::CChannelParameters& channel = record->GetChannel(1);
                const WORD port = channel.GetOwnTCPPort();
                first.Format("%d.%d.%d.%d:%d", a, b, c, d, static_cast<int>(port));
                CString second = channel.GetTerminalName();  // whole unless laid out in its two pieces
                if (channel.HasDesignationLayout())
                    second.Format("%s SN:%s", channel.GetDeviceDesignation().GetString(),
                                  channel.GetSerialNumber().GetString());
                AddRow(first, second, kImageAdapter, CommAddress(a, b, c, d, port));
            } else {
                // Without a configuration record the port is unknown, so the row shows the address
                // alone and carries port 0.
                first.Format("%d.%d.%d.%d", a, b, c, d);
                AddRow(first, GetText("UNREACHABLE"), kImageUnreachable, CommAddress(a, b, c, d, 0));
            }
        }
    }
    // The manual row is added after the adapters and before DisplayUsedConnection, which needs it
    // for a connection that is not in the list.
    AddManualInputRow();
    m_ListComplete = 1;
    DisplayUsedConnection();
}

void CCommunicationSettingsDlg::ClearConnectionList()
{
    if (m_List.GetSafeHwnd()) {
        const int count = m_List.GetItemCount();
        for (int row = 0; row < count; ++row) {
            // The rows own their addresses, and deleting the items does not free them. Setting the
            // data to 0 leaves no row with a pointer to freed memory.
            delete reinterpret_cast<Base::CIPAddress*>(m_List.GetItemData(row));
            m_List.SetItemData(row, 0);
        }
        m_List.DeleteAllItems();
    }
    ShowManualControls(false);
    // Marks the list as unfinished, so callers that fill it completely set the flag again
    // afterwards.
    m_ListComplete = 0;
}

void CCommunicationSettingsDlg::AddRow(const CString& first, const CString& second, int image,
                                       const Base::CIPAddress& address)
{
    // The row gets its own heap copy of the address, which ClearConnectionList deletes. Inserting
    // sets only the first column; the second needs its own call.
    const int row = m_List.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_List.GetItemCount(), first.GetString(), 0,
                                      0, image, reinterpret_cast<LPARAM>(new Base::CIPAddress(address)));
    if (row >= 0)
        m_List.SetItemText(row, 1, second.GetString());
}

void CCommunicationSettingsDlg::AddComPorts()
{
    for (int port = 1; port <= kCommHighestListedComPort; ++port) {
        // Only ports reported as unavailable are left out; a port with another state still gets
        // its row.
        if (RS232::CRS232::IsComPortAvailable(static_cast<WORD>(port)) == RS232::CRS232Enums::ePortUnavailable)
            continue;
        CString first;
        first.Format("COM %d", port);
        AddRow(first, GetText("SERIAL_COMMUNICATION"), kImageSerial, CommAddress(0, 0, 0, 0, static_cast<WORD>(port)));
    }
}

void CCommunicationSettingsDlg::AddManualInputRow()
{
    AddRow(GetText("MANUAL_IP_INPUT"), CString(), kImageManual, CommAddress(0, 0, 0, 0, 0));
}

void CCommunicationSettingsDlg::AddSearchingRow()
{
    // This row carries an address as well, because FindIndexFromIP and the selection handler
    // report a row without one as a failed check.
    AddRow(GetText("SEARCHING") + "...", CString(), kImageSearching, CommAddress(0, 0, 0, 0, kSearchingPort));
}

int CCommunicationSettingsDlg::FindIndexFromIP(const Base::CIPAddress& address) const
{
    const int count = m_List.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const auto* data = reinterpret_cast<const Base::CIPAddress*>(m_List.GetItemData(row));
        if (data == nullptr) {
            COMM_CHECK_FALSE("no ItemData");
            continue;
        }
        if (*data == address)
            return row;
    }
    return -1;
}

void CCommunicationSettingsDlg::SelectRow(int row)
{
    // Changing the selection makes the list send LVN_ITEMCHANGED, so
    // OnLvnItemchangedConnectionList takes over the row's connection as if the operator had
    // clicked it.
    m_List.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_List.EnsureVisible(row, FALSE);
}

void CCommunicationSettingsDlg::ShowManualControls(bool show)
{
    if (!GetSafeHwnd())
        return;
    for (const int id : {kIpLabel, kFirstOctetEdit, kFirstOctetEdit + 1, kFirstOctetEdit + 2, kFirstOctetEdit + 3,
                         kPortLabel, kPortEdit}) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

// Selects the row of the used connection. If no row matches, a missing serial port falls back to
// the first row, and a network address moves into the manual fields.
void CCommunicationSettingsDlg::DisplayUsedConnection()
{
    const int found = FindIndexFromIP(m_UsedConnection);
    ShowManualControls(false);
    if (found >= 0) {
        SelectRow(found);
        const auto* data = reinterpret_cast<const Base::CIPAddress*>(m_List.GetItemData(found));
        if (data != nullptr && data->GetAddressAndPortText() == "0.0.0.0:0")
            ShowManualControls(true);
        return;
    }
    // For example, COM 3 was set but is not present now; the first row is chosen instead.
    if (CommIsZeroAddress(m_UsedConnection)) {
        SelectRow(0);
        return;
    }
    const int manual = FindIndexFromIP(CommAddress(0, 0, 0, 0, 0));
    if (manual < 0) {
        COMM_CHECK_FALSE("ListCtrl incomplete");
        return;
    }
    BYTE a = 0, b = 0, c = 0, d = 0;
    if (m_UsedConnection.GetOctets(a, b, c, d)) {
        m_ManualOctets[0] = a;
        m_ManualOctets[1] = b;
        m_ManualOctets[2] = c;
        m_ManualOctets[3] = d;
    }
    m_ManualPort = m_UsedConnection.GetPort();
    m_UsedConnection = CommAddress(0, 0, 0, 0, 0);
    SelectRow(manual);
    UpdateData(FALSE);
    ShowManualControls(true);
}

void CCommunicationSettingsDlg::OnLvnItemchangedConnectionList(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // A change of selection also notifies for the row that loses it; only the row that gains it
    // counts.
    if (!(change->uNewState & LVIS_SELECTED))
        return;
    ShowManualControls(false);
    const auto* data = reinterpret_cast<const Base::CIPAddress*>(m_List.GetItemData(change->iItem));
    if (data == nullptr) {
        COMM_CHECK_FALSE("impossible");
        return;
    }
    // The order of the tests matters: a non-zero address is a network target whatever its port,
    // and only for a zero address does the port tell manual input from a serial port. A zero
    // address with a port above the highest serial port changes nothing.
    if (!CommIsZeroAddress(*data)) {
        m_Medium = 1;
        m_UsedConnection = *data;
    } else if (data->GetPort() == 0) {
        m_Medium = 1;
        ShowManualControls(true);
        m_UsedConnection = *data;
    } else if (data->GetPort() <= kCommHighestComPort) {
        m_Medium = 0;
        m_ComPort = data->GetPort();
        m_UsedConnection = *data;
    }
}

// Changes the value at the jump mark by one step. If a field does not pass its check nothing is
// changed, and at the end the new values go back to the controls.
void CCommunicationSettingsDlg::UpDownHandler(int up)
{
    if (!UpdateData(TRUE))
        return;
    const int step = up ? 1 : -1;
    switch (m_JumpMark) {
    case 0:
        if (m_Channel == 0) {
            m_PcAddress += step;
            // The address runs in a ring: 109 plus 1 gives 100, and 100 minus 1 gives 109.
            if (m_PcAddress < kCommFirstPcAddress)
                m_PcAddress = kCommLastPcAddress;
            else if (m_PcAddress > kCommLastPcAddress)
                m_PcAddress = kCommFirstPcAddress;
        } else {
            m_Enabled = m_Enabled ? 0 : 1;
            // The check box must show the new state before OnEnabledChanged rebuilds the page
            // around it.
            UpdateData(FALSE);
            OnEnabledChanged();
        }
        break;
    case 1: {
        const int count = m_List.GetItemCount();
        if (count == 0)
            break;
        const int current = m_List.GetNextItem(-1, LVNI_SELECTED);
        // Without a selection the first row is taken. With five rows, a step forward from row 4
        // gives 5 and wraps to 0, and a step back from row 0 wraps to 4.
        int next = current < 0 ? 0 : current + step;
        if (next >= count)
            next = 0;
        else if (next < 0)
            next = count - 1;
        SelectRow(next);
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
        // Mark 2 is octet 0 and mark 5 is octet 3. The cast to BYTE makes the value wrap: 255 plus
        // 1 gives 0, and 0 minus 1 gives 255.
        m_ManualOctets[m_JumpMark - 2] = static_cast<BYTE>(m_ManualOctets[m_JumpMark - 2] + step);
        break;
    case 6:
        // The port is wider than 16 bits here, so the wrap between 0 and 65535 is written out.
        if (up)
            m_ManualPort = m_ManualPort >= 65535 ? 0 : m_ManualPort + 1;
        else
            m_ManualPort = m_ManualPort == 0 ? 65535 : m_ManualPort - 1;
        break;
    default:
        COMM_CHECK_FALSE("impossible");
        break;
    }
    UpdateData(FALSE);
}

// Moves the jump mark to the next or previous position. The manual fields are reachable only while
// manual input is the used connection and no search is running; otherwise the mark alternates
// between the first field and the list.
void CCommunicationSettingsDlg::Jump(int forward)
{
    if (!m_Enabled) {
        m_JumpMark = 0;
    } else if (forward != 0 && forward != 1) {
        COMM_CHECK_FALSE("impossible");
    } else if (CommIsZeroAddress(m_UsedConnection) && m_UsedConnection.GetPort() == 0 && !IsProcessing()) {
        // The full ring has the positions 0 to 6: forward from 6 leads to 0, and back from 0 leads
        // to 6.
        m_JumpMark = forward ? (m_JumpMark >= 6 ? 0 : m_JumpMark + 1) : (m_JumpMark <= 0 ? 6 : m_JumpMark - 1);
    } else {
        m_JumpMark = m_JumpMark == 0 ? 1 : 0;
    }
    DisplayJumpMark();
}

void CCommunicationSettingsDlg::SetJumpMark(int mark)
{
    m_JumpMark = mark;
    DisplayJumpMark();
}

void CCommunicationSettingsDlg::DisplayJumpMark()
{
    if (!GetSafeHwnd())
        return;
    const int marks[] = {kMarkFirstField,     kMarkList,           kMarkManual,   kMarkFirstOctet, kMarkFirstOctet + 1,
                         kMarkFirstOctet + 2, kMarkFirstOctet + 3, kMarkPortLeft, kMarkPortRight};
    // All marks are hidden first, so none is left over from the former position.
    for (const int id : marks)
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    switch (m_JumpMark) {
    case 0:
        GetDlgItem(kMarkFirstField)->ShowWindow(SW_SHOW);
        break;
    case 1:
        GetDlgItem(kMarkList)->ShowWindow(SW_SHOW);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        GetDlgItem(kMarkManual)->ShowWindow(SW_SHOW);
        // The marks under the octets have consecutive identifiers; position 4 shows
        // kMarkFirstOctet + 2, the third octet.
        GetDlgItem(kMarkFirstOctet + m_JumpMark - 2)->ShowWindow(SW_SHOW);
        break;
    case 6:
        GetDlgItem(kMarkManual)->ShowWindow(SW_SHOW);
        GetDlgItem(kMarkPortLeft)->ShowWindow(SW_SHOW);
        GetDlgItem(kMarkPortRight)->ShowWindow(SW_SHOW);
        break;
    default:
        COMM_CHECK_FALSE("impossible");
        break;
    }
}

void CCommunicationSettingsDlg::OnSetFocusFirstField()
{
    SetJumpMark(0);
}

void CCommunicationSettingsDlg::OnSetFocusList(NMHDR*, LRESULT* result)
{
    *result = 0;
    SetJumpMark(1);
}

void CCommunicationSettingsDlg::OnSetFocusOctet(UINT id)
{
    // The field's distance from the first octet gives the position: the third field has distance 2
    // and becomes mark 4.
    SetJumpMark(2 + static_cast<int>(id) - kFirstOctetEdit);
}

void CCommunicationSettingsDlg::OnSetFocusPort()
{
    SetJumpMark(6);
}

void CCommunicationSettingsDlg::OnKillFocusPcAddress()
{
    if (!UpdateData(TRUE))
        return;
    // A typed address is moved to the nearest limit and not wrapped as in UpDownHandler: 250
    // becomes 109, and 5 becomes 100.
    if (m_PcAddress > kCommLastPcAddress)
        m_PcAddress = kCommLastPcAddress;
    else if (m_PcAddress < kCommFirstPcAddress)
        m_PcAddress = kCommFirstPcAddress;
    UpdateData(FALSE);
}

BOOL CCommunicationSettingsDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
        // The keys F1 to F8 go to the main window even while a control of this page has the focus,
        // and they end here so that the control does not see them as well.
        if (msg->wParam >= VK_F1 && msg->wParam <= VK_F8) {
            if (CWnd* main = AfxGetMainWnd())
                main->PreTranslateMessage(msg);
            return TRUE;
        }
        // Enter and Escape are swallowed, because the dialog's default handling would take them as
        // OK and Cancel and close the page.
        if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)
            return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
