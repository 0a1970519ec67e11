/*
 * Lists the serial ports and switches the detection of pointing devices on the selected one.
 * ReloadPorts scans into m_container and fills the list with rows that point at the container's
 * records; GetSelectedPort reads such a pointer back, and UpdateButtons derives the state of the
 * buttons from it. The handlers for reloading, the check box and the switching all finish with
 * ReloadPorts and then UpdateButtons, in this order, because the buttons depend on the new rows.
 */
#include "tools/manager/PageComEnum.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageTasks.h"
#include "tools/manager/ManagerPageText.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

namespace {

// The columns "Port Name" and "Device Name" (widths in percent of the list).
constexpr const char* kPortColumns = "-#Port Name@15\t-#Device Name@120";
// The height of the HTML control above the list, in dialog units.
constexpr int kComEnumHtmlHeight = 104;

}  // namespace

BEGIN_MESSAGE_MAP(CPageComEnum, CManagerPage)
ON_BN_CLICKED(IDC_COMENUM_RELOAD, OnReload)
ON_BN_CLICKED(IDC_COMENUM_DISABLE, OnDisablePointingDevice)
ON_BN_CLICKED(IDC_COMENUM_ENABLE, OnEnablePointingDevice)
ON_BN_CLICKED(IDC_COMENUM_ALLPORTS, OnShowAllPorts)
END_MESSAGE_MAP()

CPageComEnum::CPageComEnum(const char* sysfsRoot)
    : CManagerPage(IDD_PAGE_COM_ENUM, "COMPORT_ENUM_TXT", kManagerPageWithControls),
      m_strSysfsRoot(sysfsRoot != nullptr ? sysfsRoot : "")
{
    RegisterTemplate();
}

CPageComEnum::~CPageComEnum() = default;

void CPageComEnum::RegisterTemplate()
{
    using platform::DialogItem;
    // The HTML control takes the upper 104 units, so the list starts at 106. It ends at 158, with
    // the check box at 162 and the buttons at 178; a change of kComEnumHtmlHeight means moving
    // these too.
    RegisterManagerPageTemplate(
        IDD_PAGE_COM_ENUM, "Serial Port Summary", kComEnumHtmlHeight,
        {
            DialogItem::Control("", static_cast<int>(IDC_COMENUM_LIST), WC_LISTVIEW,
                                WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 7,
                                106, 316, 52),
            DialogItem::AutoCheckBox("Show all Serial Ports (Including preconfigured USB Ports)",
                                     static_cast<int>(IDC_COMENUM_ALLPORTS), 7, 162, 316, 10, WS_TABSTOP),
            DialogItem::PushButton("Reload", static_cast<int>(IDC_COMENUM_RELOAD), 7, 178, 60, 14, WS_TABSTOP),
            DialogItem::PushButton("Disable Pointing Device", static_cast<int>(IDC_COMENUM_DISABLE), 131, 178, 94, 14,
                                   WS_TABSTOP),
            DialogItem::PushButton("Enable Pointing Device", static_cast<int>(IDC_COMENUM_ENABLE), 229, 178, 94, 14,
                                   WS_TABSTOP),
        });
}

void CPageComEnum::DoDataExchange(CDataExchange* dx)
{
    CManagerPage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(IDC_COMENUM_LIST), m_list);
}

void CPageComEnum::ShowPage()
{
    // This system boots without a boot.ini, so the recommendation of its /fastdetect switch
    // never applies: the token stays empty.
    CMapStringToString tokens;
    tokens.SetAt("~COMPORT_ENUM_TXP~", "");
    ShowHtmlPage(&GetHtmlCtrl(), GetSection(), &tokens);
}

void CPageComEnum::OnInitPage()
{
    // The columns and the image list are set up before ReloadPorts adds rows that use them.
    m_list.CreateColumns(kPortColumns, 1, 0);
    CManagerPageTasks* tasks = GetManagerPageTasks();
    if (tasks != nullptr && tasks->GetPortImageList() != nullptr)
        m_list.SetImageList(tasks->GetPortImageList(), LVSIL_SMALL);
    // The box shows the setting that ReloadPorts passes to the scan, so the two agree from the
    // start. Without the tasks object it is unchecked and the scan does not ask for all ports.
    CheckDlgButton(static_cast<int>(IDC_COMENUM_ALLPORTS),
                   tasks != nullptr && tasks->GetAllPorts() != 0 ? BST_CHECKED : BST_UNCHECKED);
    ReloadPorts();
    UpdateButtons();
}

void CPageComEnum::ReloadPorts()
{
    // The selected row is remembered before the list is emptied; no selection counts as row 0.
    const int selected = m_list.GetSafeHwnd() != nullptr ? m_list.GetFirstSelected() : -1;
    const int index = selected < 0 ? 0 : selected;
    // The rows go first because they hold plain pointers to the records that the container clears
    // further down.
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.DeleteAllItems();
    CManagerPageTasks* tasks = GetManagerPageTasks();
    // Made at the first reload and kept. The root given to the constructor comes first, then that
    // of the tasks object, then "/sys"; a root changed later has no effect on an existing
    // container.
    if (m_container == nullptr) {
        CString root = m_strSysfsRoot;
        if (root.IsEmpty() && tasks != nullptr)
            root = tasks->GetSysfsRoot();
        m_container = std::make_unique<CVQComPortInfoContainer>(root.IsEmpty() ? "/sys" : root.GetString());
    }
    if (m_container->HasPorts())
        m_container->Clear();
    m_container->Scan(tasks != nullptr && tasks->GetAllPorts() != 0);
    // Without a list window the scan has still been done, and only the display is left out.
    if (m_list.GetSafeHwnd() == nullptr)
        return;
    for (POSITION pos = m_container->GetHeadPosition(); pos != nullptr;) {
        CVQComPortInfo* info = m_container->GetNext(pos);
        CString text;
        text.Format("%s\t%s", info->m_strPortName.GetString(), info->m_strDevicePath.GetString());
        // Image 0 marks a port with detection on, image 1 one with it off. The record travels as
        // item data and stays the container's.
        m_list.AppendItem(info->m_bEnumeration ? 0 : 1, text, reinterpret_cast<DWORD_PTR>(info));
    }
    const int count = m_list.GetItemCount();
    // The selection returns by position, not by port name. If row 3 was selected and two rows are
    // left, row 0 is selected instead.
    if (count > 0)
        m_list.SelectItem(index < count ? index : 0);
}

CVQComPortInfo* CPageComEnum::GetSelectedPort() const
{
    if (m_list.GetSafeHwnd() == nullptr)
        return nullptr;
    // The pointer must not be kept across ReloadPorts, which clears the container.
    return reinterpret_cast<CVQComPortInfo*>(m_list.GetSelectedItemData());
}

void CPageComEnum::UpdateButtons()
{
    const CVQComPortInfo* info = GetSelectedPort();
    // With a port selected exactly one of the two is true, so the button for the state it already
    // has is disabled; with none selected both are.
    const bool on = info != nullptr && info->m_bEnumeration != 0;
    const bool off = info != nullptr && info->m_bEnumeration == 0;
    if (CWnd* disable = GetDlgItem(static_cast<int>(IDC_COMENUM_DISABLE)); disable != nullptr)
        disable->EnableWindow(on ? TRUE : FALSE);
    if (CWnd* enable = GetDlgItem(static_cast<int>(IDC_COMENUM_ENABLE)); enable != nullptr)
        enable->EnableWindow(off ? TRUE : FALSE);
}

LRESULT CPageComEnum::OnControlNotify(CWnd* control, CZRCtrlNotify& record)
{
    if (control == &m_list && record.m_nCode == kZRListNotifySelected)
        UpdateButtons();
    return 0;
}

void CPageComEnum::OnReload()
{
    ReloadPorts();
    UpdateButtons();
}

void CPageComEnum::OnShowAllPorts()
{
    // The choice must be stored before ReloadPorts, which reads it from the tasks object and not
    // from the box.
    if (CManagerPageTasks* tasks = GetManagerPageTasks(); tasks != nullptr)
        tasks->SetAllPorts(IsDlgButtonChecked(static_cast<int>(IDC_COMENUM_ALLPORTS)) == BST_CHECKED ? 1 : 0);
    ReloadPorts();
    UpdateButtons();
}

void CPageComEnum::OnDisablePointingDevice()
{
    SwitchDetection(false);
}

void CPageComEnum::OnEnablePointingDevice()
{
    SwitchDetection(true);
}

void CPageComEnum::SwitchDetection(bool on)
{
    CVQComPortInfo* info = GetSelectedPort();
    if (info == nullptr || m_container == nullptr)
        return;
    // A failure is reported but does not end the method: the reload below shows the state the port
    // really has. After that reload the record must not be used any more.
    if (!m_container->SetEnumeration(info, on)) {
        const CString port = info->m_strPortName;
        if (on)
            ErrorMessageBox("Failed to enable pointing device on '%s'.", port.GetString());
        else
            ErrorMessageBox("Failed to disable pointing device on '%s'.", port.GetString());
    }
    ReloadPorts();
    UpdateButtons();
}
