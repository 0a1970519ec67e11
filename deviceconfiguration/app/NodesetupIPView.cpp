/*
 * Moves one adapter's settings between the device record, the page's controls and the adapter.
 * SelectDevice copies the record into members and controls; the send handler reads them back,
 * fills blanks with defaults, refuses unusable values and hands the rest to the net adapter object
 * for the device's local address. Plain members and controls meet in DoDataExchange, so a member
 * set before UpdateData(TRUE) is lost unless UpdateData(FALSE) has shown it first. The record is
 * looked up through m_SelectedIndex when needed, not kept as a pointer. A started send leaves the
 * inputs disabled until OnProgressFinished.
 */
#include "deviceconfiguration/app/NodesetupIPView.h"

#include "deviceconfiguration/app/NodesetupApp.h"
#include "deviceconfiguration/app/NodesetupDoc.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "deviceconfiguration/lib/SetupRequestRules.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/TextFit.h"
#include "vqlib/vqbas/IPHelpers.h"

namespace {

void IPViewSetControl(CIPAddressCtrl& control, const Base::CIPAddress& address)
{
    if (address.IsValid())
        control.SetAddress(address.GetHostOrder());
    else
        control.SetAddress(0);
}

// The control's address (port 0); invalid when the control is blank.
Base::CIPAddress IPViewReadControl(CIPAddressCtrl& control)
{
    Base::CIPAddress address;
    DWORD value = 0;
    // GetAddress returns the number of filled fields, so a half-typed "10.1.2." gives 3 and the
    // result stays invalid.
    if (!control.IsBlank() && control.GetAddress(value) == 4)
        address.SetFromHostOrder(value);
    return address;
}

// A blank control gives an empty text, which keeps "nothing entered" apart from an entered
// 0.0.0.0.
CString IPViewControlText(CIPAddressCtrl& control)
{
    if (control.IsBlank())
        return CString();
    return IPViewReadControl(control).GetAddressText();
}

// Text that does not parse as an address leaves the control as it was.
void IPViewSetText(CIPAddressCtrl& control, const CString& text)
{
    Base::CIPAddress address;
    if (address.SetFromString(text))
        control.SetAddress(address.GetHostOrder());
}

// OnAdvanced shows and hides these as one group. The gateway label must stay in the list, because
// its visibility is what tells OnAdvanced whether the page is expanded.
constexpr int kIPViewAdvancedControls[] = {Nodesetup::IDC_GATEWAY_LABEL, Nodesetup::IDC_GATEWAY,
                                           Nodesetup::IDC_PORT_LABEL,    Nodesetup::IDC_PORT,
                                           Nodesetup::IDC_USEFREEIP,     Nodesetup::IDC_ARP_NOTE};
// Shown only for a device with the FalconUP extension; ShowFalconUPExtension switches them
// together, labels and spin button included.
constexpr int kIPViewUPControls[] = {Nodesetup::IDC_UP_GROUP,         Nodesetup::IDC_MODULADDRESS_LABEL,
                                     Nodesetup::IDC_MODULADDRESS,     Nodesetup::IDC_CANBAUD_LABEL,
                                     Nodesetup::IDC_CANBAUD,          Nodesetup::IDC_MODULADDRESS_SPIN,
                                     Nodesetup::IDC_SERIALBAUD_LABEL, Nodesetup::IDC_SERIALBAUD};

}  // namespace

BEGIN_MESSAGE_MAP(CNodesetupIPView, CFormView)
ON_BN_CLICKED(Nodesetup::IDC_DHCP, OnDHCP)
ON_BN_CLICKED(Nodesetup::IDC_ADVANCED, OnAdvanced)
ON_BN_CLICKED(Nodesetup::IDC_SEND, OnBnClickedSendConfiguration)
ON_BN_CLICKED(Nodesetup::IDC_USEFREEIP, OnUseFreeIP)
ON_BN_CLICKED(Nodesetup::IDC_RESET, OnResetAdapters)
ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

CNodesetupIPView::CNodesetupIPView() : CFormView(Nodesetup::IDD_IPCONFIGURATION) {}

CNodesetupIPView::~CNodesetupIPView() = default;

CNodesetupDoc* CNodesetupIPView::GetNodesetupDoc() const
{
    // Null when the view has no document or one of another class; the callers test for it.
    return dynamic_cast<CNodesetupDoc*>(GetDocument());
}

// Looks the record up on each call, so nothing here holds a pointer into the document's list
// across a new search.
const CDeviceInformation* CNodesetupIPView::SelectedDevice() const
{
    const CNodesetupDoc* document = GetNodesetupDoc();
    return document != nullptr ? document->GetDevice(m_SelectedIndex) : nullptr;
}

void CNodesetupIPView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    // The control objects are attached on the first exchange only; later exchanges just move
    // values. Until that first exchange these members have no window. The two baud boxes are not
    // attached here but by BaudBox, because OnInitialUpdate needs them before its base class runs.
    if (!m_bControlsBound) {
        m_bControlsBound = true;
        DDX_Control(dx, Nodesetup::IDC_IPADDRESS, m_IPAddress);
        DDX_Control(dx, Nodesetup::IDC_SUBNET, m_SubnetMask);
        DDX_Control(dx, Nodesetup::IDC_GATEWAY, m_Gateway);
        DDX_Control(dx, Nodesetup::IDC_MODULADDRESS_SPIN, m_ModulAddressSpin);
    }
    DDX_Check(dx, Nodesetup::IDC_DHCP, m_DHCP);
    DDX_Text(dx, Nodesetup::IDC_TERMINALNAME, m_TerminalName);
    DDX_Text(dx, Nodesetup::IDC_PORT, m_Port);
    DDX_Text(dx, Nodesetup::IDC_MODULADDRESS, m_ModulAddress);
    // The baud members hold list indexes, not rates, so the order in which the lists are filled
    // gives them their meaning.
    DDX_CBIndex(dx, Nodesetup::IDC_CANBAUD, m_CANBaud);
    DDX_CBIndex(dx, Nodesetup::IDC_SERIALBAUD, m_SerialBaud);
}

CComboBox* CNodesetupIPView::BaudBox(CComboBox& box, int id)
{
    if (box.GetSafeHwnd() == nullptr && GetDlgItem(id) != nullptr)
        box.SubclassDlgItem(id, this);
    return box.GetSafeHwnd() != nullptr ? &box : nullptr;
}

void CNodesetupIPView::OnInitialUpdate()
{
    // The lists are filled before the base class call, because its data exchange selects entries
    // by index and an empty list has none to select. The count test keeps a repeated call from
    // adding the rates twice. The position matters: "250k" is index 2, and that index is what is
    // turned into the extension code on sending.
    if (auto* can = BaudBox(m_CANBaudBox, Nodesetup::IDC_CANBAUD); can != nullptr && can->GetCount() == 0) {
        for (const char* rate : {"500k", "125k", "250k", "1000k"})
            can->AddString(rate);
    }
    if (auto* serial = BaudBox(m_SerialBaudBox, Nodesetup::IDC_SERIALBAUD);
        serial != nullptr && serial->GetCount() == 0)
        FillSerialPresets(0);
    CFormView::OnInitialUpdate();
    SetGroupBottom(kCollapsedGroupBottom);
    platform::FitControlsToTexts(GetSafeHwnd());
}

void CNodesetupIPView::SetGroupBottom(int bottom)
{
    CWnd* group = GetDlgItem(Nodesetup::IDC_IP_GROUP);
    if (group == nullptr)
        return;
    // GetWindowRect answers in screen coordinates while MoveWindow expects those of the parent,
    // hence the conversion before the bottom edge is replaced.
    CRect place;
    group->GetWindowRect(&place);
    ScreenToClient(&place);
    place.bottom = bottom;
    group->MoveWindow(&place, TRUE);
}

// An index without a device empties the address controls, restores the default port and hides the
// extension. In both branches m_SelectedIndex is set before OnDHCP runs, because OnDHCP finds the
// device through it.
void CNodesetupIPView::SelectDevice(int index)
{
    const CNodesetupDoc* document = GetNodesetupDoc();
    const CDeviceInformation* device = document != nullptr ? document->GetDevice(index) : nullptr;
    if (device != nullptr) {
        m_SelectedIndex = index;
        m_TerminalName.Empty();
        const Lantronix::CConfiguration* setup = device->FindConfiguration();
        if (setup != nullptr) {
            m_DHCP = setup->GetModuleIP().GetAddressText().Left(3) == "0.0" ? 1 : 0;
            m_TerminalName = setup->GetChannel(1).GetTerminalName();
        }
        // OnDHCP begins by reading the controls back into the members, so the new DHCP state and
        // name must be on the page first or the previous device's values would return.
        UpdateData(FALSE);
        OnDHCP();
        if (setup != nullptr) {
            IPViewSetControl(m_SubnetMask, setup->GetSubnetMask());
            IPViewSetControl(m_Gateway, setup->GetGatewayIP());
            // Set after OnDHCP for the same reason: its UpdateData(TRUE) would overwrite the port
            // with the text still in the field. The last UpdateData(FALSE) shows it.
            m_Port = setup->GetChannel(1).GetOwnTCPPort();
            m_FalconUP = static_cast<int>(device->m_FalconUP);
            const Lantronix::CFalconUPExtension extension = setup->GetExtension();
            ShowFalconUPExtension(&extension, m_FalconUP);
        }
    } else {
        m_SelectedIndex = index;
        m_DHCP = 0;
        UpdateData(FALSE);
        OnDHCP();
        m_IPAddress.ClearAddress();
        m_SubnetMask.ClearAddress();
        m_Gateway.ClearAddress();
        m_TerminalName.Empty();
        m_Port = Lantronix::CSetupRequestRules::kDefaultOwnTCPPort;
        ShowFalconUPExtension(nullptr, 0);
    }
    m_ModulAddressSpin.SetRange32(1, 99);
    if (auto* can = BaudBox(m_CANBaudBox, Nodesetup::IDC_CANBAUD))
        can->SetCurSel(0);
    if (auto* serial = BaudBox(m_SerialBaudBox, Nodesetup::IDC_SERIALBAUD))
        serial->SetCurSel(0);
    // Must stay last. It selects the entries held in m_CANBaud and m_SerialBaud in place of entry
    // 0 set just above, and shows the port and module address assigned after OnDHCP.
    UpdateData(FALSE);
}

// The button needs a selected device, a fixed address and m_LocalDynamic equal to 0; without a
// device it is disabled.
void CNodesetupIPView::EnableUseFreeIP()
{
    const CDeviceInformation* device = SelectedDevice();
    const BOOL enable = device != nullptr && m_DHCP == 0 && device->m_LocalDynamic == 0;
    if (CWnd* button = GetDlgItem(Nodesetup::IDC_USEFREEIP))
        button->EnableWindow(enable);
}

// Runs on a click and also from SelectDevice. Switching DHCP off puts the adapter's recorded
// address back, replacing what the control held.
void CNodesetupIPView::OnDHCP()
{
    UpdateData(TRUE);
    const CDeviceInformation* device = SelectedDevice();
    if (m_DHCP != 0) {
        m_IPAddress.SetAddress(0);
        if (CWnd* button = GetDlgItem(Nodesetup::IDC_USEFREEIP))
            button->EnableWindow(FALSE);
    } else if (device != nullptr) {
        IPViewSetControl(m_IPAddress, device->AdapterIP);
        EnableUseFreeIP();
    } else {
        m_IPAddress.ClearAddress();
    }
    const BOOL enable = m_DHCP == 0;
    m_IPAddress.EnableWindow(enable);
    m_SubnetMask.EnableWindow(enable);
    m_Gateway.EnableWindow(enable);
}

// Takes the values over only when flag is nonzero and an extension is given; otherwise the group
// is just hidden. The members reach the controls with the caller's next UpdateData(FALSE). While
// the group is shown the terminal name cannot be edited.
void CNodesetupIPView::ShowFalconUPExtension(const Lantronix::CFalconUPExtension* extension, int flag)
{
    const bool show = flag != 0 && extension != nullptr;
    if (show) {
        m_ModulAddress = extension->ModulAddress;
        m_CANBaud = extension->CANBaudrate;
        m_SerialBaud = extension->SerialBaudrate;
        FillSerialPresets(extension->UserSerialSetting);
    }
    for (int id : kIPViewUPControls) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    if (CWnd* name = GetDlgItem(Nodesetup::IDC_TERMINALNAME))
        name->EnableWindow(show ? FALSE : TRUE);
}

void CNodesetupIPView::FillSerialPresets(BYTE userSetting)
{
    auto* list = BaudBox(m_SerialBaudBox, Nodesetup::IDC_SERIALBAUD);
    if (list == nullptr)
        return;
    // Clearing the list also drops its selection, so a caller must select an entry afterwards;
    // SelectDevice does so at its end. The user setting is always the fourth entry, index 3.
    list->ResetContent();
    list->AddString("57600 8N1 (default)");
    list->AddString("38400 8N1");
    list->AddString("19200 8N1");
    list->AddString(Lantronix::CSetupRequestRules::UserSerialPresetText(userSetting));
    // The user setting's text differs from device to device.
    platform::FitControlsToTexts(GetSafeHwnd());
}

void CNodesetupIPView::OnAdvanced()
{
    CWnd* gatewayLabel = GetDlgItem(Nodesetup::IDC_GATEWAY_LABEL);
    // The state is read from the label's visibility instead of a flag, and it is read before the
    // loop below changes it. Expanding takes the frame from 500 to 580 and the group's bottom edge
    // from 175 to 265.
    const bool expanded = gatewayLabel != nullptr && gatewayLabel->IsWindowVisible();
    if (CMainFrame* frame = GetNodesetupApp() != nullptr ? GetNodesetupApp()->GetMainFrame() : nullptr)
        frame->SetFrameHeight(expanded ? kCollapsedHeight : kExpandedHeight);
    for (int id : kIPViewAdvancedControls) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(expanded ? SW_HIDE : SW_SHOW);
    }
    SetDlgItemText(Nodesetup::IDC_ADVANCED, expanded ? "advanced >>" : "<< advanced");
    SetGroupBottom(expanded ? kCollapsedGroupBottom : kExpandedGroupBottom);
}

// The "use free IP" button is left out because its state depends on the device and DHCP; callers
// handle it separately.
void CNodesetupIPView::EnableInputs(BOOL enable)
{
    for (int id : {Nodesetup::IDC_SEND, Nodesetup::IDC_DHCP, Nodesetup::IDC_PORT, Nodesetup::IDC_TERMINALNAME}) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
    }
    m_IPAddress.EnableWindow(enable);
    m_SubnetMask.EnableWindow(enable);
    m_Gateway.EnableWindow(enable);
}

// Checks run from cheap to final: blank address, defaults, port, then the fixed address. Each
// refusal returns before the progress run starts, so nothing has to be undone.
void CNodesetupIPView::OnBnClickedSendConfiguration()
{
    UpdateData(TRUE);
    if (m_IPAddress.IsBlank()) {
        AfxMessageBox("Please enter a valid IP address!", MB_ICONWARNING);
        return;
    }
    // The default mask may depend on DHCP, so the flag is passed along. It is written only into a
    // blank control, and an empty answer leaves that control blank.
    const CString subnet = Lantronix::CSetupRequestRules::SubnetOrDefault(IPViewControlText(m_SubnetMask), m_DHCP != 0);
    if (m_SubnetMask.IsBlank() && !subnet.IsEmpty())
        IPViewSetText(m_SubnetMask, subnet);
    if (m_Gateway.IsBlank())
        IPViewSetText(m_Gateway, Lantronix::CSetupRequestRules::GatewayOrDefault(CString()));
    m_Port = Lantronix::CSetupRequestRules::NormalizeOwnTCPPort(m_Port);
    // Shows the normalized port before it is judged, so the operator sees the number that the
    // refusal message names.
    UpdateData(FALSE);
    if (Lantronix::CSetupRequestRules::IsRefusedOwnTCPPort(m_Port)) {
        AfxMessageBox(Lantronix::CSetupRequestRules::RefusedPortMessage(m_Port), MB_ICONERROR);
        return;
    }
    // A fixed address the adapter could not use is refused before the adapter is touched (with
    // DHCP the address shows 0.0.0.0 and the adapter is given none).
    if (m_DHCP == 0) {
        const CString refusal = Lantronix::CSetupRequestRules::RefusedAddressMessage(
            IPViewReadControl(m_IPAddress).GetHostOrder(), IPViewReadControl(m_SubnetMask).GetHostOrder(),
            IPViewReadControl(m_Gateway).GetHostOrder());
        if (!refusal.IsEmpty()) {
            AfxMessageBox(refusal, MB_ICONERROR);
            return;
        }
    }
    const CDeviceInformation* device = SelectedDevice();
    CNodesetupDoc* document = GetNodesetupDoc();
    if (device == nullptr || document == nullptr)
        return;
    // A copy, so the steps after the progress run has started do not depend on the document's list
    // entry staying in place.
    const CDeviceInformation record = *device;
    const Base::CIPAddress address = IPViewReadControl(m_IPAddress);
    const Base::CIPAddress mask = IPViewReadControl(m_SubnetMask);
    const Base::CIPAddress gateway = IPViewReadControl(m_Gateway);

    CMainFrame* frame = document->GetMainFrame();
    if (frame == nullptr || AfxGetMainWnd() != frame) {
        NS_ASSERT_TEXT("impossible!");
        return;
    }
    // Started before the send, with this view as the receiver of the end of the run; the failure
    // path below therefore has to end it itself.
    frame->StartProgress("Configuring the device...", kConfigureProgressMs, this);

    Lantronix::CFalconUPExtension extension;
    extension.ModulAddress = static_cast<BYTE>(m_ModulAddress & 0xFF);
    extension.CANBaudrate = Lantronix::CSetupRequestRules::ExtensionCodeOfIndex(m_CANBaud);
    extension.SerialBaudrate = Lantronix::CSetupRequestRules::ExtensionCodeOfIndex(m_SerialBaud);
    extension.UserSerialSetting = 0;

    CWnd* name = GetDlgItem(Nodesetup::IDC_TERMINALNAME);
    // The name counts as given only while its field is visible, which the second right
    // double-click brings about.
    const int nameGiven = name != nullptr && name->IsWindowVisible() ? 1 : 0;
    bool started = false;
    // The search object is chosen by the local address stored in the record. If none matches,
    // started stays false and the operator gets the failure message.
    if (Lantronix::CXPortNetAdapter* net = document->FindNetAdapter(record.m_LocalAddress))
        started = net->SetIPAddress(record, address, mask, gateway, static_cast<WORD>(m_Port), m_TerminalName,
                                    nameGiven, &extension);
    if (started) {
        NS_LOG(LOGLEVEL_INFO, "IP settings sent to the adapter at %s: address %s, mask %s, gateway %s, port %d%s",
               record.AdapterIP.GetAddressText().GetString(),
               m_DHCP != 0 ? "by DHCP" : address.GetAddressText().GetString(), mask.GetAddressText().GetString(),
               gateway.GetAddressText().GetString(), static_cast<int>(m_Port),
               nameGiven != 0 ? (", name " + m_TerminalName).GetString() : "");
        EnableInputs(FALSE);
        if (CWnd* button = GetDlgItem(Nodesetup::IDC_USEFREEIP))
            button->EnableWindow(FALSE);
        return;
    }
    AfxMessageBox("IP-Address assignment failed!", MB_ICONERROR);
    frame->EndProgress();
}

// The inputs come back first, then the button by its own rule, and the new search shows what the
// adapter now reports.
void CNodesetupIPView::OnProgressFinished()
{
    EnableInputs(TRUE);
    EnableUseFreeIP();
    if (CNodesetupDoc* document = GetNodesetupDoc())
        document->FindAdapters();
}

// Only fills in the controls; nothing is sent until the operator does so. If no free address is
// found the page stays unchanged, and a mask already entered is kept.
void CNodesetupIPView::OnUseFreeIP()
{
    UpdateData(TRUE);
    const CDeviceInformation* device = SelectedDevice();
    if (device == nullptr || m_DHCP != 0)
        return;
    Base::CIPAddress free;
    if (!Base::CIPHelpers::GetFreeIPAddress(device->m_LocalAddress, free))
        return;
    IPViewSetControl(m_IPAddress, free);
    if (m_SubnetMask.IsBlank())
        IPViewSetControl(m_SubnetMask, device->m_LocalMask);
}

void CNodesetupIPView::OnResetAdapters()
{
    CNodesetupDoc* document = GetNodesetupDoc();
    if (document == nullptr)
        return;
    for (int i = 0; i < document->GetNetAdapterCount(); ++i)
        document->GetNetAdapter(i)->ResetAll();
}

void CNodesetupIPView::OnRButtonDblClk(UINT /*flags*/, CPoint /*point*/)
{
    // The count is never reset, so the first right double-click does nothing and the second and
    // every later one act.
    if (++m_RightDoubleClicks < 2)
        return;
    for (int id : {Nodesetup::IDC_TERMINALNAME, Nodesetup::IDC_RESET}) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
    }
    if (CNodesetupDoc* document = GetNodesetupDoc())
        document->SetMakerFilter(0);
}
