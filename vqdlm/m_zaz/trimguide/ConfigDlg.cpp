// The settings tab of the configuration tabs (see ConfigDlg.h).
#include "vqdlm/m_zaz/trimguide/ConfigDlg.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdlm/m_zaz/trimguide/TrimguideMessages.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <mutex>

namespace Trimguide {

namespace {

// Handed to HeaderStrip::LayOut together with the client size, so strip and tree are placed by one
// call.
constexpr int kTreeTop = 40;
// Goes to the host with WM_ENABLEBUTTONSEX: as WPARAM to name the key, and as LPARAM either again
// (64, calibrated) or as 0 (not calibrated).
constexpr WPARAM kReBalancingKey = 64;
constexpr UINT_PTR kFocusTimer = 1;

void RegisterConfigTemplate()
{
    // The flag is static, so however many dialogs are created, the template is registered by the
    // first one only.
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(IDD_CONFIG, HeaderStrip::MakeTemplate(IDC_CONFIG_NAME, IDC_CONFIG_SPIN));
    });
}

}  // namespace

BEGIN_MESSAGE_MAP(CtrimpageConfigDlg, CDialog)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_EN_SETFOCUS(IDC_CONFIG_NAME, OnNameSetFocus)
ON_EN_CHANGE(IDC_CONFIG_NAME, OnNameChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_CONFIG_SPIN, OnDeltaposConfigSpin)
ON_NOTIFY(PTN_ITEMCHANGED, PropTree::kPropTreeControlId, OnItemChanged)
ON_NOTIFY(PTN_SELCHANGE, PropTree::kPropTreeControlId, OnTreeFocusChanged)
END_MESSAGE_MAP()

CtrimpageConfigDlg::CtrimpageConfigDlg() : CDialog(IDD_CONFIG)
{
    HeaderStrip::CreateBoldFont(m_BoldFont);
}

CtrimpageConfigDlg::~CtrimpageConfigDlg()
{
    // The window has to go while this class and its controls still exist; the base class
    // destructor runs only after the members are gone.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CtrimpageConfigDlg::Create(CWnd* parent)
{
    // Must come first: CDialog::Create looks the template up by IDD_CONFIG.
    RegisterConfigTemplate();
    return CDialog::Create(IDD_CONFIG, parent);
}

int CtrimpageConfigDlg::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // Returning -1 from WM_CREATE makes the creation of the whole dialog fail, so a dialog without
    // its tree never comes up.
    if (!m_Tree.Create(client, this))
        return -1;
    SetTimer(kFocusTimer, 300);  // then the name field takes the focus
    return 0;
}

void CtrimpageConfigDlg::OnTimer(UINT_PTR id)
{
    if (id == kFocusTimer) {
        // A window timer repeats until it is killed; killed here, it fires once per creation.
        KillTimer(kFocusTimer);
        SelectName();
        return;
    }
    CDialog::OnTimer(id);
}

BOOL CtrimpageConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HeaderStrip::SetUp(*this, {m_Header, m_NameField, m_Spin}, IDC_CONFIG_HEADER, IDC_CONFIG_NAME, IDC_CONFIG_SPIN,
                       m_BoldFont);
    SetSetNumber(0);
    CRect client;
    GetClientRect(&client);
    // The controls are bound only by SetUp above, so the layout is run by hand with the current
    // size instead of waiting for the next WM_SIZE.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

void CtrimpageConfigDlg::SetSetNumber(int set)
{
    m_Header.m_sText.Format("%s (%s %d)", static_cast<LPCTSTR>(GetText("PREBAL_CONFIG")),
                            static_cast<LPCTSTR>(GetText("SET")), set);
    // The caption may be set before the header has a window; the text is then kept in m_sText and
    // there is nothing to repaint.
    if (m_Header.m_hWnd != nullptr)
        m_Header.Invalidate();
}

// The tree's column gets whole thirds of the width: 300 gives 2 * 100 = 200. Below a width of 24
// it stays at 16, as for 20, where 20 / 3 = 6 is less than 8.
void CtrimpageConfigDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    HeaderStrip::LayOut({m_Header, m_NameField, m_Spin}, m_Tree, kTreeTop, cx, cy);
    // The labels take two thirds of the width, more where one of them needs it.
    if (m_Tree.GetSafeHwnd() != nullptr)
        m_Tree.SetFittedColumn(cx / 3 < 8 ? 16 : 2 * (cx / 3));
}

CWnd* CtrimpageConfigDlg::HostWindow() const
{
    return HeaderStrip::HostOf(*this);
}

// Posts rather than sends: the tabs answer some of these messages by calling back into this
// dialog, and that must not happen in the middle of the handler that reported the change. Without
// a parent the message is dropped.
void CtrimpageConfigDlg::PostToParent(UINT message, WPARAM wParam)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, wParam, 0);
}

void CtrimpageConfigDlg::SelectName()
{
    HeaderStrip::SelectName({m_Header, m_NameField, m_Spin});
}

CString CtrimpageConfigDlg::GetConfigurationName() const
{
    CString name;
    m_NameField.GetWindowText(name);
    return name;
}

bool CtrimpageConfigDlg::IsCalibrated() const
{
    return m_pConfig != nullptr && m_pConfig->IsCalibrated() != 0;
}

// With refresh 0 the list starts afresh: the first name is shown and the tabs are asked to load
// it. Otherwise the shown name stays and only its place in the new list is looked up, so nothing
// is loaded again. With the names A, B, C and C in the field, the spin gets the range 0 to 2 and
// position 2.
void CtrimpageConfigDlg::SetBalancingConfigurations(const Base::CStringArray& names, int refresh)
{
    m_Names = names;
    if (refresh == 0) {
        // Keeps one name in the list at least; an empty one would give the range 0 to -1 and leave
        // no m_Names[0] to show.
        if (m_Names.GetSize() == 0)
            m_Names.Add("Default");
        m_Spin.SetRange32(0, static_cast<int>(m_Names.GetSize()) - 1);
        m_Spin.SetPos32(0);
        m_NameField.SetWindowText(m_Names[0]);
        PostToParent(WM_UPDATECONFIGURATION);
        if (IsWindowVisible())
            SelectName();
        return;
    }
    const CString name = GetConfigurationName();
    int position = -1;
    for (INT_PTR i = 0; i < m_Names.GetSize(); ++i)
        if (m_Names[i] == name)
            position = static_cast<int>(i);
    if (position < 0) {
        PB_CHECK_FALSE("impossible");
        return;
    }
    m_Spin.SetRange32(0, static_cast<int>(m_Names.GetSize()) - 1);
    m_Spin.SetPos32(position);
}

void CtrimpageConfigDlg::SetConfiguration(PreBalDB::CPreBalBaseTableEntry& config, int mode,
                                          const Base::CStringArray& screwTableNames)
{
    // Has to be read before m_pConfig is set, since the null pointer is what marks the first call.
    const bool first = m_pConfig == nullptr;
    // The address is kept, not a copy: OnItemChanged writes later edits straight into this entry.
    m_pConfig = &config;
    SetConfig(config, mode, screwTableNames);
    if (first && config.GetProcessName() == "Default")
        PostToParent(WM_SAVECONFIGURATION);  // the default the database has just made is stored at once
    if (CWnd* host = HostWindow())
        host->SendMessage(WM_ENABLEBUTTONSEX, kReBalancingKey, config.IsCalibrated() ? kReBalancingKey : 0);
    // The starting point for OnItemChanged, which reports to the tabs only what differs from these
    // two values.
    m_LastScrewState = GetPlaneTree() != nullptr && GetPlaneTree()->HasScrewCompensation() ? 1 : 0;
    m_LastCalibrationState = config.IsCalibrated();
}

void CtrimpageConfigDlg::ReleaseTreeFocus()
{
    if (PropTree::CPropTreeItem* focused = m_Tree.GetFocusedItem()) {
        // Commit comes before the focus is cleared; afterwards GetFocusedItem no longer leads to
        // the item and its open edit would be lost.
        focused->Commit();
        m_Tree.SetFocusedItem(nullptr);
        m_Tree.DeselectAll();
        m_Tree.Invalidate();
    }
}

// Switches between editing the name and editing the tree. Without a window only the flag changes;
// with a hidden one the host is still told, but the focus is not moved and nothing is saved.
void CtrimpageConfigDlg::SetNameFieldActive(int active)
{
    const int old = m_Header.m_bHighlighted;
    // Set before SelectName below: if that brings EN_SETFOCUS, OnNameSetFocus finds the flag at 1
    // and does not call back here.
    m_Header.m_bHighlighted = active;
    if (m_Header.m_hWnd != nullptr)
        m_Header.Invalidate();
    if (m_hWnd == nullptr)
        return;
    if (CWnd* host = HostWindow())
        host->SendMessage(WM_ENABLEBUTTONS, kKeysOfTheTab, 0);
    if (!IsWindowVisible())
        return;
    if (active) {
        SelectName();
    } else {
        m_Tree.SetFocus();
        // Only the step from 1 to 0 stores the configuration; a repeated call with 0 finds old at
        // 0 and posts nothing.
        if (old == 1)
            PostToParent(WM_SAVECONFIGURATION);
    }
}

void CtrimpageConfigDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (!show)
        return;
    ReleaseTreeFocus();
    // Sets the flag directly instead of through SetNameFieldActive, so showing the page sends the
    // host no key message.
    m_Header.m_bHighlighted = 1;
    m_Header.Invalidate();
    SelectName();
}

void CtrimpageConfigDlg::OnNameSetFocus()
{
    ReleaseTreeFocus();
    if (!m_Header.m_bHighlighted)
        SetNameFieldActive(1);
    m_NameField.SetSel(0, -1);
}

void CtrimpageConfigDlg::OnNameChange()
{
    PostToParent(WM_CONFIGURATIONNAMECHANGED);
}

void CtrimpageConfigDlg::OnDeltaposConfigSpin(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
    // Commits an open tree edit while the old configuration is still the shown one.
    ReleaseTreeFocus();
    const int index = HeaderStrip::SpinTarget(m_Spin, *change);
    if (index >= 0 && index < m_Names.GetSize()) {
        m_NameField.SetWindowText(m_Names[index]);
        PostToParent(WM_UPDATECONFIGURATION);
    } else {
        PB_CHECK_FALSE("impossible");
    }
    // The name counts as edited after a spin step too. The result 0 below lets the spin take its
    // new position.
    SetNameFieldActive(1);
    *result = 0;
}

void CtrimpageConfigDlg::OnTreeFocusChanged(NMHDR*, LRESULT* result)
{
    // SetNameFieldActive(0) gives the tree the focus; the check keeps selection changes within the
    // tree from doing so again.
    if (m_Header.m_bHighlighted)
        SetNameFieldActive(0);
    *result = 0;
}

void CtrimpageConfigDlg::OnItemChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_pConfig == nullptr) {
        PB_CHECK_FALSE("impossible");
        return;
    }
    // Writes the edit into the shown entry and returns its calibration state, which the lines
    // below compare with the last one.
    const int calibrated = UpdateChangedConfig(*m_pConfig);
    const int screws = GetPlaneTree() != nullptr && GetPlaneTree()->HasScrewCompensation() ? 1 : 0;
    if (screws != m_LastScrewState) {
        m_LastScrewState = screws;
        // OnUpdateTabs shows the mass table tab for 1 and removes it for 0.
        PostToParent(WM_UPDATETABS, static_cast<WPARAM>(screws));
    }
    if (calibrated != m_LastCalibrationState)
        PostToParent(WM_CALIBRATIONCHANGED, static_cast<WPARAM>(calibrated));
    m_LastCalibrationState = calibrated;
    // Unlike the two posts above, the key is set after every change, whether or not the
    // calibration state moved.
    if (CWnd* host = HostWindow())
        host->SendMessage(WM_ENABLEBUTTONSEX, kReBalancingKey, calibrated ? kReBalancingKey : 0);
}

void CtrimpageConfigDlg::StepSpin(bool up)
{
    // Goes through the spin itself, so that OnDeltaposConfigSpin does the work just as for a
    // click.
    HeaderStrip::PressSpin(m_Spin, up);
}

}  // namespace Trimguide
