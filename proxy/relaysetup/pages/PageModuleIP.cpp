/*
 * Shows one IP module connection in the page's controls and writes the user's choices and typing
 * back to it. ShowItem fills the controls from the connection; the handlers for the combo, the
 * address and the port take the opposite way, change the connection first and then notify the
 * parent. A search started by OnSearch ends in OnAdapterInformationsProcessed, which refills the
 * combo. Two flags decide whether an edit reaches the model: m_Updating blocks the page's own
 * writes, and m_Manual must be set for typed values to count.
 */
#include "proxy/relaysetup/pages/PageModuleIP.h"

#include "proxy/relaysetup/pages/PageNotify.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

#include <vector>

using platform::DialogItem;

namespace {
constexpr const char* kPageIPSelect = "Please select module";
constexpr const char* kPageIPNoAdapters = "No Adapters Found...";
constexpr const char* kPageIPManual = "Manual configuration";
}  // namespace

BEGIN_MESSAGE_MAP(CPageModuleIP, CPropertyPage)
ON_BN_CLICKED(CPageModuleIP::kSearch, OnSearch)
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
ON_EN_CHANGE(CPageModuleIP::kAddress, OnAddressChanged)
ON_EN_CHANGE(CPageModuleIP::kPort, OnPortChanged)
END_MESSAGE_MAP()

bool CPageModuleIP::GetPageTemplate(platform::DialogTemplate& pageTemplate) const
{
    pageTemplate = platform::DialogTemplate{};
    pageTemplate.caption = "Network Module Connection";
    pageTemplate.cx = 200;
    pageTemplate.cy = 90;
    pageTemplate.style = WS_CHILD | DS_CONTROL;
    // The combo and the "Searching" text share the place at x = 82; the text starts hidden and
    // SetSearchingState swaps the two.
    pageTemplate.items = {
        DialogItem::PushButton("Search Modules", kSearch, 7, 7, 70, 14, WS_TABSTOP),
        DialogItem::Control("", kAdapterCombo, WC_COMBOBOXEX, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 82, 7, 110,
                            80),
        DialogItem::LText("Searching", kSearching, 82, 9, 110, 10).Hidden(),
        DialogItem::LText("Module Address:", kAddressLabel, 7, 31, 70, 8),
        DialogItem::Control("", kAddress, "SysIPAddress32", WS_TABSTOP, 82, 29, 90, 14),
        DialogItem::LText("Module Port:", kPortLabel, 7, 51, 70, 8),
        DialogItem::EditText(kPort, 82, 49, 50, 14, ES_NUMBER | WS_BORDER | WS_TABSTOP),
    };
    return true;
}

// The base call comes first because SubclassDlgItem can only attach to controls that already
// exist.
BOOL CPageModuleIP::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_Hook.Attach(this);
    m_Adapters.SubclassDlgItem(kAdapterCombo, this);
    m_Adapters.InitPictures();
    m_Address.SubclassDlgItem(kAddress, this);
    m_Port.SubclassDlgItem(kPort, this);
    SetManual(false);
    return TRUE;
}

void CPageModuleIP::RebuildForConnection()
{
    m_Adapters.RemoveAll();
    m_Adapters.AddItem(CModuleIPComboBox::kPrompt, kPageIPSelect);
    if (m_pConnection != nullptr)
        m_Adapters.AddItem(CModuleIPComboBox::kConnection, m_pConnection->GetAddress().GetAddressAndPortText(),
                           &m_pConnection->GetAddress());
    // "Manual configuration" must stay the last item: OnAdapterChanged recognizes it by the index
    // GetCount() - 1.
    m_Adapters.AddItem(CModuleIPComboBox::kManual, kPageIPManual);
    m_Adapters.Select(m_pConnection != nullptr ? 1 : 0);
}

// Besides locking the two controls, the flag gates OnAddressChanged and OnPortChanged, so both
// must change together.
void CPageModuleIP::SetManual(bool manual)
{
    m_Manual = manual;
    m_Address.SetReadOnly(manual ? 0 : 1);
    m_Port.SetReadOnly(manual ? FALSE : TRUE);
}

void CPageModuleIP::ShowAddress(const Base::CIPAddress& address)
{
    m_Updating = true;
    BYTE a = 0, b = 0, c = 0, d = 0;
    // An address without octets is displayed as kInvalidAddressText; this affects the control
    // only, the connection keeps what it has.
    if (!address.GetOctets(a, b, c, d))
        Base::CIPAddress(kInvalidAddressText).GetOctets(a, b, c, d);
    m_Address.SetAddress(a, b, c, d);
    m_Updating = false;
}

void CPageModuleIP::ShowPort(WORD port)
{
    // Writing the text raises EN_CHANGE while SetWindowText still runs; without the flag
    // OnPortChanged would take the page's own text for typing.
    m_Updating = true;
    CString text;
    text.Format("%d", static_cast<int>(port));
    m_Port.SetWindowText(text);
    m_Updating = false;
}

// The pointer is stored even when the page has no window yet, so GetItem is right but the controls
// stay unfilled until the next call. Null ends editing, since the handlers return on it, and
// leaves the old values on display.
void CPageModuleIP::ShowItem(CDProxyIPModuleConnection* connection)
{
    m_pConnection = connection;
    if (GetSafeHwnd() == nullptr || connection == nullptr)
        return;
    ShowPort(connection->GetAddress().GetPort());
    ShowAddress(connection->GetAddress());
    RebuildForConnection();
    SetManual(false);
}

void CPageModuleIP::SetSearchingState(bool searching)
{
    m_Searching = searching;
    for (int id : {kSearch, kAddressLabel, kPortLabel, kAddress, kPort}) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(searching ? FALSE : TRUE);
    }
    m_Adapters.ShowWindow(searching ? SW_HIDE : SW_SHOW);
    if (CWnd* label = GetDlgItem(kSearching))
        label->ShowWindow(searching ? SW_SHOW : SW_HIDE);
}

// On success the searching state stays on and the result callback ends it; on failure it is taken
// back here, so that the button can be used again.
void CPageModuleIP::OnSearch()
{
    SetSearchingState(true);
    if (IsProcessing() || !FindAdaptersEx()) {
        // A search already running, or the query went out on no interface: no result is shown.
        m_IgnoreResult = true;
        SetSearchingState(false);
        return;
    }
    m_IgnoreResult = false;
}

void CPageModuleIP::OnAdapterInformationsProcessed(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters)
{
    // The base class gets its result even when the page is about to drop it.
    CXPortEx::OnAdapterInformationsProcessed(adapters);
    if (m_IgnoreResult || GetSafeHwnd() == nullptr)
        return;
    m_Adapters.RemoveAll();
    // Collected before the combo is filled, because the first item depends on whether any adapter
    // passes the filter.
    std::vector<Base::CIPAddress> found;
    for (INT_PTR i = 0; i < adapters.GetSize(); ++i) {
        const Lantronix::CAdapterInformationEx& adapter = adapters[i];
        if (adapter.SoftwareType != "X7" && adapter.SoftwareType != "X8")
            continue;
        Base::CIPAddress address = adapter.AdapterIP;
        const Lantronix::CConfiguration* record = adapter.FindConfiguration();
        // An adapter without a configuration record is still offered, with port 0.
        address.SetPort(record != nullptr ? record->GetChannel(1).GetOwnTCPPort() : 0);
        found.push_back(address);
    }
    if (found.empty()) {
        m_Adapters.AddItem(CModuleIPComboBox::kNoAdapters, kPageIPNoAdapters);
        m_Adapters.AddItem(CModuleIPComboBox::kManual, kPageIPManual);
        m_Adapters.Select(0);
    } else {
        m_Adapters.AddItem(CModuleIPComboBox::kPrompt, kPageIPSelect);
        for (const Base::CIPAddress& address : found)
            m_Adapters.AddItem(CModuleIPComboBox::kFoundAdapter, address.GetAddressText(), &address);
        m_Adapters.AddItem(CModuleIPComboBox::kManual, kPageIPManual);
        const CString current =
            m_pConnection != nullptr ? m_pConnection->GetAddress().GetAddressText() : CString(kInvalidAddressText);
        int selected = 0;
        // Skips the prompt at 0 and the manual item at the end: with two adapters found there are
        // 4 items, and i runs over 1 and 2. Without a match the prompt stays selected.
        for (int i = 1; i + 1 < m_Adapters.GetCount(); ++i) {
            CString text;
            m_Adapters.GetLBText(i, text);
            if (text.Left(current.GetLength()) == current) {
                selected = i;
                break;
            }
        }
        m_Adapters.Select(selected);
    }
    SetSearchingState(false);
}

LRESULT CPageModuleIP::OnCtrlNotify(WPARAM wParam, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    if (reinterpret_cast<CWnd*>(wParam) == &m_Adapters && notify != nullptr &&
        notify->m_nCode == kZRComboNotifySelected)
        OnAdapterChanged();
    return 0;
}

// Index 0 is the prompt or the "No Adapters" text and changes nothing. The manual item is tested
// before the address is fetched: after an empty search the list has 2 items, so index 1 is the
// manual one. Choosing it only unlocks the controls; the connection changes once the user types.
void CPageModuleIP::OnAdapterChanged()
{
    const int index = m_Adapters.GetCurSel();
    if (index <= 0 || m_pConnection == nullptr)
        return;
    if (index == m_Adapters.GetCount() - 1) {
        SetManual(true);
        m_Address.SetFocus();
        return;
    }
    const Base::CIPAddress* item = m_Adapters.GetItemAddress(index);
    if (item == nullptr)
        return;
    // Copied because RebuildForConnection empties the combo that supplied the pointer, while the
    // address is still needed afterwards.
    const Base::CIPAddress address = *item;
    m_pConnection->SetAddress(address);
    ShowPort(address.GetPort());
    RebuildForConnection();
    ShowAddress(address);
    SetManual(false);
    RelaySetup::NotifyModelChanged(this, m_pConnection);
}

void CPageModuleIP::OnAddressChanged()
{
    if (m_Updating || !m_Manual || m_pConnection == nullptr)
        return;
    DWORD value = 0;
    m_Address.GetAddress(value);
    const Base::CIPAddress& current = m_pConnection->GetAddress();
    // An invalid stored address counts as 0, so a control that reads 0 is no change to it and
    // nothing is reported.
    if (value == (current.IsValid() ? current.GetHostOrder() : 0))
        return;
    Base::CIPAddress address;
    address.SetFromHostOrder(value);
    // The control delivers no port, so the connection's own is carried over. It is read through a
    // reference into the connection, hence before SetAddress.
    address.SetPort(current.GetPort());
    m_pConnection->SetAddress(address);
    RelaySetup::NotifyModelChanged(this, m_pConnection);
}

void CPageModuleIP::OnPortChanged()
{
    if (m_Updating || !m_Manual || m_pConnection == nullptr)
        return;
    CString text;
    m_Port.GetWindowText(text);
    // An emptied edit is a port still being typed: the connection keeps its port meanwhile.
    if (text.IsEmpty())
        return;
    // Read as the link string's reader reads it: a port the store would refuse is refused here.
    const CString endpoint = m_pConnection->GetAddress().GetAddressText() + ":" + text;
    Base::CIPAddress parsed;
    if (!parsed.SetFromEndpointString(endpoint.GetString())) {
        ErrorMessageBox("%s", Base::CIPAddress::DescribeEndpointRefusal(endpoint.GetString()).GetString());
        ShowPort(m_pConnection->GetAddress().GetPort());
        return;
    }
    m_pConnection->SetPortNumber(parsed.GetPort());
    RelaySetup::NotifyModelChanged(this, m_pConnection);
}
