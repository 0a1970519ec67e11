/*
 * Loads a module's sets and configurations step by step, hands them to the three tab dialogs and
 * sends edits back. Each reply handler issues the next query: module state, minimum, maximum,
 * default and active set, the balancer limits and configuration, the module limits and
 * configuration, identification, diagnosis, speed and finally unbalance amplitude, which puts the
 * control online. A step that times out or fails while loading takes it offline. The first set and
 * configurations received are kept as undo copies, against which later ones are compared to mark a
 * tab as changed.
 */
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

// The soft keys of the Wren trees.
constexpr PageFrame::CModuleTabCtrl::Keys kWrenKeys{.upMovesForward = true,
                                                    .combosStepOnce = true,
                                                    .spinClickAtCentre = false,
                                                    .activateMarks = true,
                                                    .reactivateOnEveryTab = false,
                                                    .askStateWhenBusy = false};
constexpr COLORREF kTabImageMask = 0xCCFF00;  // RGB 0, 255, 204
constexpr int kServiceLevelCode = 0x05000000;

}  // namespace

CPBATabCtrl::CPBATabCtrl(PropTree::CDynamicHelpIF* help, CPBAViewLink* view)
    : PageFrame::CModuleTabCtrl(kWrenKeys), m_help(help), m_view(view),
      m_setDlg(std::make_unique<CSetDlg>(static_cast<Wren::CSetStates*>(this))),
      m_balDlg(std::make_unique<CPBASettingsDlg>()), m_moduleDlg(std::make_unique<CModuleSettingsDlg>())
{
    SetLogID("cfg");
    CModuleStates::SetTimeout(kTimeoutMs);
    CModuleStates::SetRetries(kRetries);
    CSetStates::SetTimeout(kTimeoutMs);
    CSetStates::SetRetries(kRetries);
    CCommonStates::SetTimeout(kTimeoutMs);
    CCommonStates::SetRetries(kRetries);
    // The position in this list is the tab index used elsewhere: 0 for the set, 1 for the balancer
    // configuration, 2 for the module configuration, as in the SetChanged calls. For each tab the
    // first function sends the dialog's data and the second sends the undo copy, doing nothing
    // while there is none.
    SetTabs(
        {Tab{m_setDlg.get(), "SetDlg changed. Sending set configuration...", "sending set failed",
             [this] {
                 Wren::CSet set = m_setDlg->GetSet();
                 return CSetStates::SetSet(set);
             },
             [this] {
                 if (m_undoSet)
                     CSetStates::SetSet(*m_undoSet);
             }},
         Tab{m_balDlg.get(), "ZAZSettingsDlg changed. Sending new configuration...", "sending ZAZ configuration failed",
             [this] {
                 // A tab that was not opened yet has no items to read, so the configuration last
                 // received is sent as it is.
                 if (m_balDlg->IsTreeCreated())
                     m_balDlg->UpdateConfiguration();
                 return SetBalConfiguration(m_balDlg->GetCurrent());
             },
             [this] {
                 if (m_undoBal)
                     SetBalConfiguration(*m_undoBal);
             }},
         Tab{m_moduleDlg.get(), "ModuleSettingsDlg changed", "send module configuration failed",
             [this] {
                 const auto configuration = m_moduleDlg->GetModuleConfiguration();
                 // Without a configuration there is nothing to send, and 1 is returned because 0
                 // stands for a failed send.
                 return configuration ? SetModuleConfiguration(*configuration) : 1;
             },
             [this] {
                 if (m_undoModule)
                     SetModuleConfiguration(*m_undoModule);
             }}});
}

CPBATabCtrl::~CPBATabCtrl() = default;

// The return value says that the data was handed over, not that the module got it; a missing
// answer shows up as eTimeout in the reply handlers.
int CPBATabCtrl::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

PageFrame::CSettingsDialog& CPBATabCtrl::GetDialog(int tab) const
{
    return static_cast<PageFrame::CSettingsDialog&>(TabDialog(tab));
}

// The balancer tab gets just the level nibble and grades its items by it, while the module tab
// knows only service or not. Code 0x03000000 therefore gives an editable lock in the first and no
// service branches in the second.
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
    // The new code is stored at once because OnModuleConfiguration reads it to decide whether the
    // module tab is filled with service items.
    m_levelCode = levelCode;
    m_balDlg->LowerAccessLevel(levelCode & 0x0F000000);
    if (levelCode != kServiceLevelCode && m_moduleDlg->IsService() != 0)
        m_moduleDlg->DropServiceBranches();
}

// --- Tabs and dialogs ---------------------------------------------------------------------------------

void CPBATabCtrl::CreateDialogs()
{
    SetTabFont();
    // The bitmap is loaded once just to find out whether the resource exists and is freed straight
    // away; without it the tabs simply have no images.
    if (HBITMAP given = platform::LoadBitmapResource(kTabBitmap)) {
        ::DeleteObject(given);
        if (m_images.Create(kTabBitmap, 16, 3, kTabImageMask))
            SetImageList(&m_images);
    }
    // Each dialog must be created before its tree is given the help receiver and before the layout
    // below can place it.
    for (int tab = 0; tab < kTabs; ++tab) {
        GetDialog(tab).CreateTab(this);
        GetDialog(tab).Tree().SetDynamicHelpIF(m_help);
    }
    m_setDlg->ShowWindow(SW_SHOW);
    InsertTabs();
    LayoutDialogs();
    ShowCurrentTab();
}

// Returns null unless the set number line is selected and its spin window exists, so callers have
// to test the result.
CSpinButtonCtrl* CPBATabCtrl::SelectedSetNumberSpin()
{
    CSpinButtonCtrl& spin = m_setDlg->GetSpin();
    return m_setDlg->IsSetLineSelected() && spin.GetSafeHwnd() != nullptr ? &spin : nullptr;
}

void CPBATabCtrl::SelectSetNumber()
{
    m_setDlg->SelectSetLine();
}

void CPBATabCtrl::LeaveSetNumber()
{
    m_setDlg->DeselectSetLine();
}

LRESULT CPBATabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class handles the click first, since it is what changes the selection; asking for
    // the current tab before that would show the old dialog.
    const LRESULT result = PageFrame::CModuleTabCtrl::WindowProc(message, wParam, lParam);
    if (message == WM_LBUTTONDOWN)
        ShowCurrentTab();
    return result;
}

// --- Phases and the loading chain ------------------------------------------------------------------------

int CPBATabCtrl::SendModuleStateQuery()
{
    return CModuleStates::QueryModuleState();
}

// Acts on timeouts and errors during loading only. Once online, a single unanswered query passed
// to this method does not take the module offline.
void CPBATabCtrl::FailWhileLoading(int reason)
{
    if ((reason == eTimeout || reason == eError) && Loading())
        SetPhase(eOffline);
}

// Replies to the limit and identification queries have a meaning only inside the loading chain;
// one that comes later is logged and dropped, so that it cannot start the chain again in the
// middle.
bool CPBATabCtrl::ExpectLoading(const char* name)
{
    if (Loading())
        return true;
    LOG_MSG(Log(), LOGLEVEL_WARNING, "%s: Unexpected message", name);
    return false;
}

// First step of the chain. Outside loading a state still reaches the view but triggers no further
// query.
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
    // The comparison must come before SetMinimumSet overwrites the old limits. Trees built with
    // other bounds are removed; with equal bounds, as when the same module is loaded again, they
    // stay.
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
    // The mode in the maximum set decides the plane count: ePlane1 gives 1, any other mode or a
    // set without parameters gives 0. OnBalConfiguration uses the result for the balancer tree, so
    // this step has to precede that one.
    const Wren::CSetParams* params = set->FindSetParams();
    m_singlePlane = params != nullptr && params->GetMode() == Wren::CSetParams::ePlane1 ? 1 : 0;
}

void CPBATabCtrl::OnDefaultSetValues(int reason, const Wren::CSet* set)
{
    if (!ExpectLoading("CPBATabCtrl::OnDefaultSetValues"))
        return;
    if (reason != eSuccess || set == nullptr)
        return FailWhileLoading(reason);
    // The default set itself is not stored; its arrival just moves the chain on.
    Continue(QueryActiveSet());
}

// Serves the answer to a query as well as an indication, but only the former advances the chain.
// Any other outcome, or a null set, takes the control offline in every phase and puts the undo
// copy back into the dialog.
void CPBATabCtrl::OnSetRequest(int reason, const Wren::CSet* set)
{
    if ((reason == eSuccess || reason == eIndication) && set != nullptr) {
        if (reason == eSuccess && Loading())
            Continue(QueryMinBalConfiguration());
        if (m_view != nullptr)
            m_view->ShowSet(*set);
        // If the undo copy is set 3 and the module reports set 5 while online, the copy is
        // replaced by set 5 and the tab counts as unchanged. If set 3 comes back with other
        // values, the copy stays and the tab is marked as changed. The open edit is ended before
        // SetSet brings in the new values.
        if (m_undoSet && GetPhase() == eOnline && set->GetSetNumber() != m_undoSet->GetSetNumber()) {
            // The module works with another set now: its first state is the new undo copy.
            m_setDlg->EndEdit();
            m_setDlg->SelectSetLine();
            m_undoSet.reset();
        }
        if (!m_undoSet)
            m_undoSet = std::make_unique<Wren::CSet>(*set);
        m_setDlg->SetSet(*set);
        // The lock belongs to the balancer configuration, not to the set, so the last known state
        // is applied again after each new set.
        m_setDlg->SetRPMLimitLocked(m_rpmLimitLocked);
        SetChanged(0, m_undoSet->IsDifferent(*set) != 0);
    } else {
        SetPhase(eOffline);
        if (m_undoSet)
            m_setDlg->SetSet(*m_undoSet);
        SetChanged(0, false);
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

// Takes answers and indications alike, also outside loading, which is why ExpectLoading is not
// used. An answer advances the chain only while loading; an indication changes the dialog only
// while online.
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
        // The tree's spin items need both limits, so until then the dialog merely keeps the
        // record.
        if (m_balDlg->HasLimits())
            m_balDlg->UpdateTree(m_singlePlane);
    } else if (reason == eIndication && GetPhase() == eOnline) {
        m_balDlg->TakeConfiguration(*configuration, m_singlePlane);
    }
    // The undo copy is taken once, from the first configuration seen while loading. Later ones are
    // compared with it, so returning to the original values clears the changed mark.
    if (!m_undoBal && Loading())
        m_undoBal = std::make_unique<Wren::CBalConfiguration>(*configuration);
    // The set dialog depends on the lock kept in this record, so the state is remembered for
    // OnSetRequest and passed on immediately.
    m_rpmLimitLocked = configuration->GetRPMLimitLocked() ? 1 : 0;
    m_setDlg->SetRPMLimitLocked(m_rpmLimitLocked);
    SetChanged(1, m_undoBal && *m_undoBal != *configuration);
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
    // Null means that this bound is not supplied by the call; the maximum follows in the next step
    // with the arguments the other way round.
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
    // Both conditions are needed: after the level has been lowered or the service branches
    // dropped, a new configuration must not be shown with service items.
    const int service = m_levelCode == kServiceLevelCode && m_moduleDlg->IsService() != 0 ? 1 : 0;
    if (reason == eSuccess) {
        if (Loading())
            Continue(QueryModuleIdentification());
        m_moduleDlg->SetModuleConfiguration(*configuration, service);
    } else if (reason == eIndication && GetPhase() == eOnline) {
        m_moduleDlg->SetModuleConfiguration(*configuration, service);
    }
    if (!m_undoModule && Loading())
        m_undoModule = std::make_unique<Wren::CModuleConfiguration>(*configuration);
    // What counts as a change is decided by SerialSettingsDiffer, not by comparing the whole
    // records as for the balancer tab.
    SetChanged(2, m_undoModule && SerialSettingsDiffer(*m_undoModule, *configuration));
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

// Diagnosis data may come as an answer or as an indication, and both update the dialog. A timeout
// or error here sets the control offline in any phase, not just while loading.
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
        LOG_ASSERT(Log(), false, "impossible");
        return;
    }
    // Once online the speed values just go to the view; before that, the answer triggers the last
    // query of the chain.
    if (reason == eSuccess && GetPhase() != eOnline) {
        if (QueryUnbalanceAmplitude() == 0)
            LOG_ASSERT(Log(), false, "QueryUnbalanceAmplitude() failed!");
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
        LOG_ASSERT(Log(), false, "impossible");
        return;
    }
    if (m_view != nullptr)
        m_view->ShowUnbalanceAmplitude(*plane, *amplitude);
    // The amplitude answer completes the loading. The phase test keeps later answers from
    // announcing it again.
    if (reason == eSuccess && GetPhase() != eOnline)
        ConfigurationLoaded();
}

// Goes online first and then tells the window above the page. The message is posted, so its
// receiver runs after this reply has been handled; a page without a parent is simply not
// announced.
void CPBATabCtrl::ConfigurationLoaded()
{
    SetPhase(eOnline);
    if (CWnd* page = GetParent(); page != nullptr && page->GetParent() != nullptr)
        page->GetParent()->PostMessage(WM_DISPLAYLAYERLOADED, 0, 0);
}

}  // namespace Planebal
