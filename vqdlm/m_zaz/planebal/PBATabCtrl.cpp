#include "vqdlm/m_zaz/planebal/PBATabCtrl.h"

#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zaz/planebal/PBAModuleSettingsDlg.h"
#include "vqdlm/m_zaz/planebal/PBASetDlg.h"
#include "vqdlm/m_zaz/planebal/PBASettingsDlg.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"

namespace Planebal {

namespace {

constexpr WPARAM kUndoKey = 64;
constexpr COLORREF kTabImageMask = 0xCCFF00;  // RGB 0, 255, 204
constexpr int kServiceLevelCode = 0x05000000;

CLogComponent* TabLog()
{
    return PageFrame::CPageLibrary::LibraryLog();
}

bool TabModuleConfigurationsDiffer(const Wren::CModuleConfiguration& a, const Wren::CModuleConfiguration& b)
{
    return a.GetBaudRate() != b.GetBaudRate() || a.GetStopBits() != b.GetStopBits() ||
           a.GetFanPowerOnTemperature() != b.GetFanPowerOnTemperature() || a.GetTestFlags() != b.GetTestFlags() ||
           a.GetAttachedSlaveModuleID() != b.GetAttachedSlaveModuleID();
}

}  // namespace

CPBATabCtrl::CPBATabCtrl(PropTree::CDynamicHelpIF* help, CPBAViewLink* view)
    : m_help(help), m_view(view), m_setDlg(std::make_unique<CSetDlg>(static_cast<Wren::CSetStates*>(this))),
      m_balDlg(std::make_unique<CPBASettingsDlg>()), m_moduleDlg(std::make_unique<CModuleSettingsDlg>())
{
    SetLogID("cfg");
    CModuleStates::SetTimeout(kTimeoutMs);
    CModuleStates::SetRetries(kRetries);
    CSetStates::SetTimeout(kTimeoutMs);
    CSetStates::SetRetries(kRetries);
    CCommonStates::SetTimeout(kTimeoutMs);
    CCommonStates::SetRetries(kRetries);
    Base::CTimer::SetTimer(kRetryMs, 1);
}

CPBATabCtrl::~CPBATabCtrl()
{
    if (Base::CTimer::IsActive())
        Base::CTimer::Stop();
    m_setDlg.reset();
    m_balDlg.reset();
    m_moduleDlg.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int CPBATabCtrl::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

CPBADialog& CPBATabCtrl::GetDialog(int tab) const
{
    switch (tab) {
    case 0:
        return *m_setDlg;
    case 1:
        return *m_balDlg;
    default:
        return *m_moduleDlg;
    }
}

ModuleSettings::CSettingsTabDlg& CPBATabCtrl::TabDialog(int tab) const
{
    return GetDialog(tab);
}

int CPBATabCtrl::IsChanged(int tab) const
{
    switch (tab) {
    case 0:
        return m_setChanged;
    case 1:
        return m_balChanged;
    case 2:
        return m_moduleChanged;
    default:
        return 0;
    }
}

void CPBATabCtrl::SetAccessLevel(int levelCode)
{
    m_levelCode = levelCode;
    m_balDlg->SetAccessLevel(levelCode & 0x0F000000);
    m_moduleDlg->SetService(levelCode == kServiceLevelCode ? 1 : 0);
}

// A view opened at a higher level must not keep offering what the lower level may not change:
// both trees are built anew at the new level, the service branches of the module tab go.
void CPBATabCtrl::LowerAccessLevel(int levelCode)
{
    if (levelCode >= m_levelCode)
        return;
    m_levelCode = levelCode;
    m_balDlg->LowerAccessLevel(levelCode & 0x0F000000);
    if (levelCode != kServiceLevelCode && m_moduleDlg->IsService() != 0)
        m_moduleDlg->DropServiceBranches();
}

LRESULT CPBATabCtrl::SendToHost(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* page = GetParent();
    CWnd* host = page != nullptr ? page->GetParent() : nullptr;
    return host != nullptr ? host->SendMessage(message, wParam, lParam) : 0;
}

// --- Tabs and dialogs ---------------------------------------------------------------------------------

void CPBATabCtrl::CreateDialogs()
{
    SetTabFont();
    if (HBITMAP given = platform::LoadBitmapResource(kTabBitmap)) {
        ::DeleteObject(given);
        if (m_images.Create(kTabBitmap, 16, 3, kTabImageMask))
            SetImageList(&m_images);
    }
    for (int tab = 0; tab < kTabs; ++tab) {
        GetDialog(tab).CreateTab(this);
        GetDialog(tab).Tree().SetDynamicHelpIF(m_help);
    }
    m_setDlg->ShowWindow(SW_SHOW);
    InsertTabs();
    LayoutDialogs();
    ShowCurrentTab();
}

void CPBATabCtrl::ShowCurrentTab()
{
    const int tab = GetCurSel();
    if (tab >= 0 && tab < kTabs) {
        for (int other = 0; other < kTabs; ++other) {
            if (GetDialog(other).GetSafeHwnd() != nullptr && other != tab)
                GetDialog(other).ShowWindow(SW_HIDE);
        }
        if (GetDialog(tab).GetSafeHwnd() != nullptr)
            GetDialog(tab).ShowWindow(SW_SHOW);
        if (tab == 0)
            SendToHost(WM_ENABLEBUTTONS, CPBADialog::kAllButFifth, 0);
        else
            SendToHost(WM_ENABLEBUTTONS, CPBADialog::kAllKeys, 1);
    }
    UpdateChangedState();
}

void CPBATabCtrl::UpdateChangedState()
{
    const int tab = GetCurSel();
    SendToHost(WM_ENABLEBUTTONSEX, kUndoKey, IsChanged(tab) != 0 ? kUndoKey : 0);
    if (tab == 2) {
        if (PropTree::CPropTreeItem* item = m_moduleDlg->Tree().GetFocusedItem())
            item->Activate();
    }
}

void CPBATabCtrl::Undo()
{
    switch (GetCurSel()) {
    case 0:
        if (m_undoSet)
            CSetStates::SetSet(*m_undoSet);
        break;
    case 1:
        if (m_undoBal)
            SetBalConfiguration(*m_undoBal);
        break;
    case 2:
        if (m_undoModule)
            SetModuleConfiguration(*m_undoModule);
        break;
    default:
        LOG_ASSERT(TabLog(), false, "impossible!");
        break;
    }
}

void CPBATabCtrl::Navigate(int action, LPARAM argument)
{
    const int tab = GetCurSel();
    if (tab < 0 || tab >= kTabs) {
        LOG_ASSERT(TabLog(), false, "impossible");
        return;
    }
    PropTree::CPropTree& tree = GetDialog(tab).Tree();
    if (tree.IsDisabled())
        return;
    PropTree::CPropTreeItem* item = tree.GetFocusedItem();
    switch (action) {
    case 2:
        if (argument != 1 && argument != 2)
            break;
        if (item == nullptr) {
            if (tab == 0 && m_setDlg->IsSetLineSelected() && m_setDlg->GetSpin().GetSafeHwnd() != nullptr) {
                // The set number steps as if its up-down were clicked at the top or the bottom edge.
                CSpinButtonCtrl& spin = m_setDlg->GetSpin();
                CRect area;
                spin.GetClientRect(&area);
                const LPARAM point = MAKELPARAM(0, argument == 1 ? 0 : area.Height() - 1);
                spin.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
                spin.PostMessage(WM_LBUTTONUP, 0, point);
            }
            break;
        }
        if (dynamic_cast<PropTree::CPropTreeItemCombo*>(item) != nullptr) {
            if (argument == 1)
                item->OnIncrement();
            else
                item->OnDecrement();
        } else if (argument == 1) {
            item->StartAutoIncrement();
        } else {
            item->StartAutoDecrement();
        }
        tree.EnsureVisible(item);
        break;
    case 3:
        if (item != nullptr && dynamic_cast<PropTree::CPropTreeItemCombo*>(item) == nullptr) {
            item->StopAutoIncrement();
            item->StopAutoDecrement();
        }
        break;
    case 4: {
        if (item != nullptr) {
            item->StopAutoIncrement();
            item->StopAutoDecrement();
            item->Commit();
        }
        if (IsDeletionQueued(tree)) {
            // Items are about to go: the focus stays where it is.
        } else if (argument == 1 || argument == 2) {
            PropTree::CPropTreeItem* moved = argument == 1 ? tree.FocusNext() : tree.FocusPrev();
            if (tab == 0) {
                if (moved == nullptr || moved == item) {
                    m_setDlg->SelectSetLine();
                    item = nullptr;
                } else {
                    m_setDlg->DeselectSetLine();
                    item = moved;
                }
            } else {
                if (moved == nullptr || moved == item)
                    moved = argument == 1 ? tree.FocusFirst() : tree.FocusLast();
                item = moved;
            }
        }
        if (item != nullptr && !item->IsReadOnly())
            item->Activate();
        break;
    }
    case 80:
        if (tab == 0 && item != nullptr) {
            item->Check(!item->IsChecked());
            if (tree.GetSafeHwnd() != nullptr)
                tree.SendNotify(PTN_CHECKCLICK, item);
            tree.InvalidateTree();
            if (!item->IsReadOnly())
                item->Activate();
        }
        break;
    case 81:
        ToggleBranch(tree, item);
        break;
    default:
        break;
    }
}

LRESULT CPBATabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CONFIGURATIONCHANGED) {
        OnConfigurationChanged(wParam);
        return 1;
    }
    const LRESULT result = CTabCtrl::WindowProc(message, wParam, lParam);
    if (message == WM_LBUTTONDOWN)
        ShowCurrentTab();
    return result;
}

void CPBATabCtrl::OnConfigurationChanged(WPARAM dialog)
{
    if (dialog == reinterpret_cast<WPARAM>(m_setDlg.get())) {
        LOG_MSG(TabLog(), LOGLEVEL_DEBUG, "SetDlg changed. Sending set configuration...");
        Wren::CSet set = m_setDlg->GetSet();
        if (CSetStates::SetSet(set) == 0)
            LOG_MSG(TabLog(), LOGLEVEL_WARNING, "sending set failed");
    } else if (dialog == reinterpret_cast<WPARAM>(m_balDlg.get())) {
        LOG_MSG(TabLog(), LOGLEVEL_DEBUG, "ZAZSettingsDlg changed. Sending new configuration...");
        if (m_balDlg->IsTreeCreated())
            m_balDlg->UpdateConfiguration();
        if (SetBalConfiguration(m_balDlg->GetCurrent()) == 0)
            LOG_MSG(TabLog(), LOGLEVEL_WARNING, "sending ZAZ configuration failed");
    } else if (dialog == reinterpret_cast<WPARAM>(m_moduleDlg.get())) {
        LOG_MSG(TabLog(), LOGLEVEL_DEBUG, "ModuleSettingsDlg changed");
        if (const auto configuration = m_moduleDlg->GetModuleConfiguration()) {
            if (SetModuleConfiguration(*configuration) == 0)
                LOG_MSG(TabLog(), LOGLEVEL_WARNING, "send module configuration failed");
        }
    }
}

// --- Phases and the loading chain ------------------------------------------------------------------------

void CPBATabCtrl::SetPhase(int phase)
{
    if (phase == eOffline) {
        if (m_phase == eOffline)
            return;
        m_phase = eOffline;
        for (int tab = 0; tab < kTabs; ++tab)
            GetDialog(tab).Tree().SetDisabled(TRUE);
        Base::CTimer::Start();
        return;
    }
    m_phase = phase;
    if (phase == eLoaded) {
        for (int tab = 0; tab < kTabs; ++tab)
            GetDialog(tab).Tree().SetDisabled(FALSE);
    }
}

int CPBATabCtrl::QueryModuleState()
{
    if (m_phase != eIdle) {
        LOG_ASSERT(TabLog(), m_phase == eIdle, "impossible");
        return 0;
    }
    if (CModuleStates::QueryModuleState() == 0) {
        SetPhase(eOffline);
        return 0;
    }
    m_phase = eLoading;
    return 1;
}

void CPBATabCtrl::OnTimer()
{
    if (m_phase == eIdle || m_phase == eOffline) {
        m_phase = eIdle;
        QueryModuleState();
    }
}

void CPBATabCtrl::Continue(int sent)
{
    if (sent == 0)
        SetPhase(eOffline);
}

void CPBATabCtrl::FailWhileLoading(int reason)
{
    if ((reason == eTimeout || reason == eError) && Loading())
        SetPhase(eOffline);
}

bool CPBATabCtrl::ExpectLoading(const char* name)
{
    if (Loading())
        return true;
    LOG_MSG(TabLog(), LOGLEVEL_WARNING, "%s: Unexpected message", name);
    return false;
}

void CPBATabCtrl::OnModuleState(int reason, const Wren::CModuleStateResponse* state)
{
    Wren::CWrenProtocol::OnModuleState(reason, state);
    if (reason == eTimeout || reason == eError) {
        FailWhileLoading(reason);
        return;
    }
    if (reason == eSuccess && Loading())
        Continue(QueryMinSetValues());
    if (state != nullptr && m_view != nullptr)
        m_view->ShowModuleState(*state);
}

void CPBATabCtrl::OnMinSetValues(int reason, const Wren::CSet* set)
{
    if (!ExpectLoading("CPBATabCtrl::OnMinSetValues"))
        return;
    if (reason != eSuccess || set == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryMaxSetValues());
    if (set->IsDifferent(m_setDlg->GetMinimumSet()) != 0)
        m_setDlg->RemoveTrees();
    m_setDlg->SetMinimumSet(*set);
}

void CPBATabCtrl::OnMaxSetValues(int reason, const Wren::CSet* set)
{
    if (!ExpectLoading("CPBATabCtrl::OnMaxSetValues"))
        return;
    if (reason != eSuccess || set == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryDefaultSetValues());
    if (set->IsDifferent(m_setDlg->GetMaximumSet()) != 0)
        m_setDlg->RemoveTrees();
    m_setDlg->SetMaximumSet(*set);
    const Wren::CSetParams* params = set->FindSetParams();
    m_singlePlane = params != nullptr && params->GetMode() == Wren::CSetParams::ePlane1 ? 1 : 0;
}

void CPBATabCtrl::OnDefaultSetValues(int reason, const Wren::CSet* set)
{
    if (!ExpectLoading("CPBATabCtrl::OnDefaultSetValues"))
        return;
    if (reason != eSuccess || set == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryActiveSet());
}

void CPBATabCtrl::OnSetRequest(int reason, const Wren::CSet* set)
{
    if ((reason == eSuccess || reason == eIndication) && set != nullptr) {
        if (reason == eSuccess && Loading())
            Continue(QueryMinBalConfiguration());
        if (m_view != nullptr)
            m_view->ShowSet(*set);
        if (m_undoSet && m_phase == eLoaded && set->GetSetNumber() != m_undoSet->GetSetNumber()) {
            // The module works with another set now: its first state is the new undo copy.
            m_setDlg->EndEdit();
            m_setDlg->SelectSetLine();
            m_undoSet.reset();
        }
        if (!m_undoSet)
            m_undoSet = std::make_unique<Wren::CSet>(*set);
        m_setDlg->SetSet(*set);
        m_setDlg->SetRPMLimitLocked(m_rpmLimitLocked);
        m_setChanged = m_undoSet->IsDifferent(*set);
    } else {
        SetPhase(eOffline);
        if (m_undoSet)
            m_setDlg->SetSet(*m_undoSet);
        m_setChanged = 0;
    }
    UpdateChangedState();
}

void CPBATabCtrl::OnQueryMinBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnQueryMinBalConfiguration(reason, configuration);
    if (!ExpectLoading("CPBATabCtrl::OnQueryMinBalConfiguration"))
        return;
    if (reason != eSuccess || configuration == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryMaxBalConfiguration());
    m_balDlg->SetMinimum(*configuration);
}

void CPBATabCtrl::OnMaxQueryBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnMaxQueryBalConfiguration(reason, configuration);
    if (!ExpectLoading("CPBATabCtrl::OnQueryMaxBalConfiguration"))
        return;
    if (reason != eSuccess || configuration == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryBalConfiguration());
    m_balDlg->SetMaximum(*configuration);
}

void CPBATabCtrl::OnBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnBalConfiguration(reason, configuration);
    if (configuration == nullptr) {
        // A module that stops answering here is offline like at every other step.
        FailWhileLoading(reason);
        return;
    }
    if (reason == eSuccess) {
        if (Loading())
            Continue(QueryMinModuleConfiguration());
        m_balDlg->SetCurrent(*configuration);
        if (m_balDlg->HasLimits())
            m_balDlg->UpdateTree(m_singlePlane);
    } else if (reason == eIndication && m_phase == eLoaded) {
        m_balDlg->TakeConfiguration(*configuration, m_singlePlane);
    }
    if (!m_undoBal && Loading())
        m_undoBal = std::make_unique<Wren::CBalConfiguration>(*configuration);
    m_rpmLimitLocked = configuration->GetRPMLimitLocked() ? 1 : 0;
    m_setDlg->SetRPMLimitLocked(m_rpmLimitLocked);
    m_balChanged = m_undoBal && *m_undoBal != *configuration ? 1 : 0;
    UpdateChangedState();
}

void CPBATabCtrl::OnQueryMinModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnQueryMinModuleConfiguration(reason, configuration);
    if (!ExpectLoading("CPBATabCtrl::OnQueryMinModuleConfiguration"))
        return;
    if (reason != eSuccess || configuration == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryMaxModuleConfiguration());
    m_moduleDlg->SetConfigurationRange(configuration, nullptr);
}

void CPBATabCtrl::OnQueryMaxModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnQueryMaxModuleConfiguration(reason, configuration);
    if (!ExpectLoading("CPBATabCtrl::OnQueryMaxModuleConfiguration"))
        return;
    if (reason != eSuccess || configuration == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryModuleConfiguration());
    m_moduleDlg->SetConfigurationRange(nullptr, configuration);
}

void CPBATabCtrl::OnModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnModuleConfiguration(reason, configuration);
    if (configuration == nullptr) {
        FailWhileLoading(reason);
        return;
    }
    const int service = m_levelCode == kServiceLevelCode && m_moduleDlg->IsService() != 0 ? 1 : 0;
    if (reason == eSuccess) {
        if (Loading())
            Continue(QueryModuleIdentification());
        m_moduleDlg->SetModuleConfiguration(*configuration, service);
    } else if (reason == eIndication && m_phase == eLoaded) {
        m_moduleDlg->SetModuleConfiguration(*configuration, service);
    }
    if (!m_undoModule && Loading())
        m_undoModule = std::make_unique<Wren::CModuleConfiguration>(*configuration);
    m_moduleChanged = m_undoModule && TabModuleConfigurationsDiffer(*m_undoModule, *configuration) ? 1 : 0;
    UpdateChangedState();
}

void CPBATabCtrl::OnQueryModuleIdentification(int reason, const Wren::CModuleIdentification* identification)
{
    CCommonStates::OnQueryModuleIdentification(reason, identification);
    if (!ExpectLoading("CPBATabCtrl::OnQueryModuleIdentification"))
        return;
    if (reason != eSuccess || identification == nullptr)
        return FailWhileLoading(reason);
    Continue(QueryModuleDiagnosisData());
    m_moduleDlg->SetModuleIdentification(*identification, m_moduleDlg->IsService());
}

void CPBATabCtrl::OnModuleDiagnosisData(int reason, const Wren::CModuleDiagnosisData* data)
{
    CCommonStates::OnModuleDiagnosisData(reason, data);
    if (data != nullptr && (reason == eSuccess || reason == eIndication)) {
        if (reason == eSuccess)
            Continue(QueryRPMData());
        m_moduleDlg->SetModuleDiagnosisData(*data);
        return;
    }
    if (reason == eError || reason == eTimeout)
        SetPhase(eOffline);
}

void CPBATabCtrl::OnRPMData(int reason, const UINT* plane, const WORD* rpm)
{
    CCommonStates::OnRPMData(reason, plane, rpm);
    if (reason == eTimeout || reason == eError) {
        FailWhileLoading(reason);
        return;
    }
    if (plane == nullptr || rpm == nullptr) {
        LOG_ASSERT(TabLog(), false, "impossible");
        return;
    }
    if (reason == eSuccess && m_phase != eLoaded) {
        if (QueryUnbalanceAmplitude() == 0)
            LOG_ASSERT(TabLog(), false, "QueryUnbalanceAmplitude() failed!");
    }
    if (m_view != nullptr)
        m_view->ShowRPMData(*plane, *rpm);
}

void CPBATabCtrl::OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude)
{
    CCommonStates::OnUnbalanceAmplitude(reason, plane, amplitude);
    if (reason == eTimeout || reason == eError) {
        FailWhileLoading(reason);
        return;
    }
    if (plane == nullptr || amplitude == nullptr) {
        LOG_ASSERT(TabLog(), false, "impossible");
        return;
    }
    if (m_view != nullptr)
        m_view->ShowUnbalanceAmplitude(*plane, *amplitude);
    if (reason == eSuccess && m_phase != eLoaded)
        ConfigurationLoaded();
}

void CPBATabCtrl::ConfigurationLoaded()
{
    SetPhase(eLoaded);
    if (CWnd* page = GetParent(); page != nullptr && page->GetParent() != nullptr)
        page->GetParent()->PostMessage(WM_DISPLAYLAYERLOADED, 0, 0);
}

}  // namespace Planebal
