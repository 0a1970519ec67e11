/*
 * Carries on the dialogue with the module and feeds its answers to three setting tabs. While
 * loading, each good answer sends the next query: state, set limits and defaults, active set, AE
 * configuration with its limits, module configuration with its limits, identification, diagnosis.
 * The diagnosis answer puts the page online. Sets and configurations read on the way become undo
 * copies; later ones are compared with these to mark a tab as changed. The owner page gets states,
 * data blocks and the AE configuration for its graph.
 */
#include "vqdlm/m_harrier/harrier/HarrierTabCtrl.h"

#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/m_harrier/harrier/AESettingsDlg.h"
#include "vqdlm/m_harrier/harrier/HarrierModuleCtrl.h"
#include "vqdlm/m_harrier/harrier/ModuleSettingsDlg.h"
#include "vqdlm/m_harrier/harrier/SettingDialogs.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

namespace HarrierPage {

namespace {

// The soft keys of the Harrier trees.
constexpr PageFrame::CModuleTabCtrl::Keys kHarrierKeys{.upMovesForward = false,
                                                       .combosStepOnce = false,
                                                       .spinClickAtCentre = true,
                                                       .activateMarks = false,
                                                       .reactivateOnEveryTab = true,
                                                       .askStateWhenBusy = true};
constexpr int kSaveQuickMenuKey = 5;

// eIndication does not count as success. Handlers that accept it test for it separately, so an
// indication can update a dialog but does not send the next query of the chain.
bool IsSuccess(int reason)
{
    return reason == Harrier::CStateBase::eSuccess;
}

}  // namespace

CHarrierTabCtrl::CHarrierTabCtrl(CHarrierModuleCtrl* owner)
    : PageFrame::CModuleTabCtrl(kHarrierKeys), Harrier::CHarrier("cfg"), m_owner(owner),
      m_setDlg(std::make_unique<CSetDlg>(static_cast<Harrier::CSetStates*>(this))),
      m_aeDlg(std::make_unique<CAESettingsDlg>()), m_moduleDlg(std::make_unique<CModuleSettingsDlg>()),
      m_aeConfiguration("cfg"), m_moduleConfiguration("cfg")
{
    SetModuleName("cfg");
    // The order fixes the tab numbers used below: 0 set, 1 AE settings, 2 module settings, as in
    // SetChanged and GetDialog. Each entry pairs a send step with an undo step, and the undo step
    // does nothing until an undo copy exists.
    SetTabs(
        {Tab{m_setDlg.get(), "SetDlg changed. Sending set configuration...", "sending set failed",
             [this] {
                 return CSetStates::SetSet(
                     m_setDlg->Configuration().GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr));
             },
             [this] {
                 if (m_undoSet)
                     CSetStates::SetSet(*m_undoSet);
             }},
         Tab{m_aeDlg.get(), "AESettingsDlg changed. Sending new configuration...", "sending AE configuration failed",
             [this] { return SetAEConfiguration(m_aeDlg->GetAEConfiguration()); },
             [this] {
                 if (m_undoAE)
                     SetAEConfiguration(*m_undoAE);
             }},
         Tab{m_moduleDlg.get(), "ModuleSettingsDlg changed", "send module configuration failed",
             [this] {
                 // Without a changed configuration nothing is sent and the step returns 1.
                 const auto changed = m_moduleDlg->GetChangedConfiguration();
                 return changed ? SetModuleConfiguration(*changed) : 1;
             },
             [this] {
                 if (m_undoModule)
                     SetModuleConfiguration(*m_undoModule);
             }}});
}

// Defaulted here, where the dialog headers are included, because deleting through unique_ptr needs
// the complete types.
CHarrierTabCtrl::~CHarrierTabCtrl() = default;

int CHarrierTabCtrl::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

PageFrame::CSettingsDialog& CHarrierTabCtrl::GetDialog(int tab) const
{
    // The cast is unchecked, so each dialog given to SetTabs must derive from CSettingsDialog.
    return static_cast<PageFrame::CSettingsDialog&>(TabDialog(tab));
}

void CHarrierTabCtrl::SetService(int service)
{
    m_aeDlg->SetService(service);
    m_moduleDlg->SetService(service);
}

void CHarrierTabCtrl::DropServiceBranches()
{
    m_aeDlg->DropServiceBranch();
    m_moduleDlg->DropServiceBranches();
}

void CHarrierTabCtrl::SetModuleID(int address)
{
    m_setDlg->Configuration().SetModuleID(address);
}

// --- The tabs' pictures -------------------------------------------------------------------------------

void RegisterTabBitmap()
{
    // Loaded just to find out whether the resource exists; the handle is freed at once. A strip is
    // drawn and registered under the same ID when there is none.
    if (HBITMAP given = platform::LoadBitmapResource(kTabBitmap)) {
        ::DeleteObject(given);
        return;
    }
    // A set (three stacked bars), settings (a sine-like curve of steps), identification (a plate
    // with two lines), each in black on the see-through colour.
    constexpr uint32_t kSeeThrough = 0x00FFCCu;  // the COLORREF 0xCCFF00 as 0xRRGGBB
    platform::ImageData strip;
    // Three pictures of 16 x 16 side by side, starting at x = 0, 16 and 32.
    strip.width = 48;
    strip.height = 16;
    strip.pixels.assign(48u * 16u, kSeeThrough);
    // Right and bottom are exclusive and nothing is clipped, so callers must stay within 48 x 16.
    const auto fill = [&](int left, int top, int right, int bottom, uint32_t colour) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                strip.pixels[static_cast<size_t>(y) * 48u + static_cast<size_t>(x)] = colour;
        }
    };
    // The bars take rows 3 to 4, 7 to 8 and 11 to 12.
    for (int bar = 0; bar < 3; ++bar)
        fill(2, 3 + bar * 4, 14, 5 + bar * 4, 0x000080u);
    const int steps[] = {10, 6, 4, 6, 10, 12, 10, 6};
    for (int i = 0; i < 8; ++i)
        fill(16 + 1 + i * 2, steps[i], 16 + 3 + i * 2, steps[i] + 2, 0x008000u);
    // Order matters: the white area is one pixel smaller on each side and leaves a black frame,
    // then the two lines go on top of it.
    fill(32 + 2, 3, 32 + 14, 13, 0x000000u);
    fill(32 + 3, 4, 32 + 13, 12, 0xFFFFFFu);
    fill(32 + 5, 6, 32 + 11, 7, 0x000000u);
    fill(32 + 5, 9, 32 + 11, 10, 0x000000u);
    platform::RegisterBitmapResource(kTabBitmap, strip);
}

// --- Tabs and panes -----------------------------------------------------------------------------------

void CHarrierTabCtrl::CreateDialogs()
{
    SetTabFont();
    // The dialogs must exist before their trees are given the help interface and before they are
    // laid out and shown.
    for (int tab = 0; tab < kTabs; ++tab)
        GetDialog(tab).CreateTab(this);
    m_setDlg->Configuration().GetTree().SetDynamicHelpIF(m_owner);
    m_aeDlg->Tree().SetDynamicHelpIF(m_owner);
    m_moduleDlg->Tree().SetDynamicHelpIF(m_owner);
    RegisterTabBitmap();
    // An image list from an earlier call is used again. If it cannot be created, the tabs are
    // inserted without pictures.
    if (m_images.GetSafeHandle() != nullptr || m_images.Create(kTabBitmap, 16, 3, kTabBitmapMask))
        SetImageList(&m_images);
    InsertTabs();
    LayoutDialogs();
    ShowCurrentTab();
}

// Blanks the graph and forgets the chosen signal. Without the reset, choosing the same signal
// again, say type 5 with index 1, would be dropped as a repeat in WindowProc.
void CHarrierTabCtrl::OnSettingsTabShown()
{
    m_selectedType = 0;
    m_selectedIndex = 0;
    m_owner->ShowSignal(0, 0);
}

// Null unless the set number line is selected, so the caller has to test the result.
CSpinButtonCtrl* CHarrierTabCtrl::SelectedSetNumberSpin()
{
    return m_setDlg->IsSetLineSelected() ? &m_setDlg->GetSpin() : nullptr;
}

void CHarrierTabCtrl::SelectSetNumber()
{
    SendToHost(WM_ENABLEBUTTONS, kAllButFifth, 0);
    // Type 0 lets the next signal chosen in the tree pass the repeat test in WindowProc, even if
    // it is the one shown before.
    m_selectedType = 0;
    m_setDlg->SetSetNumberSelected(true);
    PropTree::CPropTree& tree = GetDialog(0).Tree();
    tree.DeselectAll();
    tree.SetFocusedItem(nullptr);
}

void CHarrierTabCtrl::LeaveSetNumber()
{
    m_setDlg->SetSetNumberSelected(false);
}

void CHarrierTabCtrl::OnFamilyKey(int command, int /*tab*/)
{
    // The returned set is not used; the call is made for its eSaveQuickMenu mode.
    if (command == kSaveQuickMenuKey)
        m_setDlg->Configuration().GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
}

LRESULT CHarrierTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DELETEENVELOPEDATA) {
        // Checked before the cast to BYTE: 256 would become 0 and delete the data of another
        // envelope. An lParam outside 0 to 255 also rejects the message, though its value is not
        // used.
        if (wParam < 256 && lParam >= 0 && lParam < 256)
            DeleteEnvelopeData(static_cast<BYTE>(wParam));
        else
            LOG_ASSERT(Log(), false, "invalid Parameter");
        return 0;
    }
    if (message == WM_SIGNALSELECTED) {
        const BYTE index = static_cast<BYTE>(lParam & 0xFF);
        // A repeated selection is dropped here and does not reach the graph.
        if (static_cast<int>(wParam) != m_selectedType || index != m_selectedIndex) {
            m_selectedType = static_cast<int>(wParam);
            m_selectedIndex = index;
            m_owner->ShowSignal(m_selectedType, m_selectedIndex);
        }
        return 0;
    }
    return PageFrame::CModuleTabCtrl::WindowProc(message, wParam, lParam);
}

// --- Phases and the chain -----------------------------------------------------------------------------

int CHarrierTabCtrl::SendModuleStateQuery()
{
    return CModuleStates::QueryModuleState();
}

// Only a timeout or an error takes the page offline; other reasons leave the phase as it is. The
// phase test avoids setting offline twice.
void CHarrierTabCtrl::OnRequestFailed(int reason)
{
    if ((reason == eTimeout || reason == eError) && GetPhase() != eOffline)
        SetPhase(eOffline);
}

// Common exit for answers that do not fit the load chain. A good answer outside loading is just
// logged. While loading, a failed one sends no further query, and OnRequestFailed decides about
// the phase.
void CHarrierTabCtrl::Unexpected(int reason, bool hasData)
{
    if (!Loading())
        LOG_MSG(Log(), LOGLEVEL_WARNING, "Unexpected message");
    if (!IsSuccess(reason) || !hasData)
        OnRequestFailed(reason);
}

void CHarrierTabCtrl::OnModuleState(int reason, const Harrier::CModuleStateResponse* state)
{
    Harrier::CHarrier::OnModuleState(reason, state);
    // Milder than OnRequestFailed: outside loading, a missed state answer does not take the page
    // offline.
    if (reason == eTimeout || reason == eError) {
        if (Loading())
            SetPhase(eOffline);
        return;
    }
    // Starts the load chain. This comes before the null test, so a successful answer without state
    // data still moves loading on.
    if (IsSuccess(reason) && Loading())
        Continue(QueryMinSetValues());
    if (state == nullptr) {
        LOG_ASSERT(Log(), state != nullptr, "CModuleStateResponse* pResponse is not valid!");
        return;
    }
    m_owner->OnModuleState(*state);
}

void CHarrierTabCtrl::OnMinSetValues(int reason, const Harrier::CSetRange* range)
{
    // The pattern of most chain steps: the base class sees the answer first, anything unusable
    // leaves through Unexpected, and then the value is stored and the next query sent.
    Harrier::CHarrier::OnMinSetValues(reason, range);
    if (!Loading() || !IsSuccess(reason) || range == nullptr)
        return Unexpected(reason, range != nullptr);
    m_setDlg->Configuration().m_MinSetValues = *range;
    Continue(QueryMaxSetValues());
}

void CHarrierTabCtrl::OnMaxSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnMaxSetValues(reason, range);
    if (!Loading() || !IsSuccess(reason) || range == nullptr)
        return Unexpected(reason, range != nullptr);
    m_setDlg->Configuration().SetMaxSetValues(*range);
    Continue(QueryDefaultSetValues());
}

void CHarrierTabCtrl::OnDefaultSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnDefaultSetValues(reason, range);
    if (!Loading() || !IsSuccess(reason) || range == nullptr)
        return Unexpected(reason, range != nullptr);
    m_setDlg->Configuration().m_DefaultSetValues = *range;
    // The active set is asked for after its limits and defaults, so the dialog has them when it
    // shows the set.
    Continue(QueryActiveSet());
}

void CHarrierTabCtrl::OnSetRequest(int reason, const Harrier::CSet* set)
{
    Harrier::CHarrier::OnSetRequest(reason, set);
    CHarrierSetConfiguration& configuration = m_setDlg->Configuration();
    // A missing set counts as a failure even if the reason is success. The dialog goes back to the
    // undo copy, if there is one, and the tab is no longer marked as changed.
    if (reason == eTimeout || reason == eError || set == nullptr) {
        if (GetPhase() != eOffline)
            SetPhase(eOffline);
        if (m_undoSet)
            m_setDlg->SetSet(*m_undoSet, CHarrierSetConfiguration::eKeepQuickMenu);
        SetChanged(0, false);
        UpdateChangedState();
        return;
    }
    if (IsSuccess(reason) && Loading())
        Continue(QueryMinAEConfiguration());
    // With set 3 as undo copy and set 5 reported, the copy is dropped, so the branch below loads
    // set 5 with its own marks and makes it the new copy. While loading, a different number does
    // not count as a switch.
    if (m_undoSet && GetPhase() == eOnline && set->GetSet() != m_undoSet->GetSet()) {
        // The module switched sets: the set number is chosen again and the marks of the old
        // set are kept before the new one shows.
        m_setDlg->EndEdit();
        m_setDlg->SelectSetNumber();
        configuration.GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
        m_undoSet.reset();
    }
    if (!m_undoSet) {
        m_setDlg->SetSet(*set, CHarrierSetConfiguration::eLoadQuickMenu);
        // Read back from the dialog's configuration, not copied from the answer, so undo restores
        // the set as the dialog holds it.
        m_undoSet = std::make_unique<Harrier::CSet>(configuration.GetSet(nullptr));
    } else {
        m_setDlg->SetSet(*set, CHarrierSetConfiguration::eKeepQuickMenu);
    }
    // Compared after the undo copy is in place. A set equal to the copy clears the mark again, for
    // example after an undo.
    SetChanged(0, !set->IsEqual(*m_undoSet));
    // The limit lines in the graph come from the set being edited and have to follow it.
    m_owner->RefreshSignal();
    UpdateChangedState();
    if (configuration.GetProfibusMismatch() != 0) {
        // Profibus channels the module's limits do not describe: nothing of the set is edited
        // until the module is read again.
        if (GetPhase() != eOffline)
            SetPhase(eOffline);
        m_setDlg->EndEdit();
        m_setDlg->SelectSetNumber();
    }
}

void CHarrierTabCtrl::OnQueryMinAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnQueryMinAEConfiguration(reason, configuration);
    if (!Loading() || !IsSuccess(reason) || configuration == nullptr)
        return Unexpected(reason, configuration != nullptr);
    // The next query goes out before the dialog takes the value; the AE and module limits share
    // this order.
    Continue(QueryMaxAEConfiguration());
    m_aeDlg->SetMinimum(*configuration);
}

void CHarrierTabCtrl::OnMaxQueryAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnMaxQueryAEConfiguration(reason, configuration);
    if (!Loading() || !IsSuccess(reason) || configuration == nullptr)
        return Unexpected(reason, configuration != nullptr);
    Continue(QueryAEConfiguration());
    m_aeDlg->SetMaximum(*configuration);
}

void CHarrierTabCtrl::OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnAEConfiguration(reason, configuration);
    // A success is taken in any phase, an indication just when online, so an indication during
    // loading does not fill the dialog before the chain gets there.
    const bool take =
        configuration != nullptr && ((IsSuccess(reason)) || (reason == eIndication && GetPhase() == eOnline));
    if (take) {
        if (IsSuccess(reason) && Loading())
            Continue(QueryMinModuleConfiguration());
        m_aeConfiguration = *configuration;
        // The page needs its own copy, because ShowSignal reads the data rates from it.
        m_owner->SetAEConfiguration(*configuration);
        m_aeDlg->SetCurrent(*configuration);
        m_aeDlg->UpdateTree();
    }
    // The first configuration to arrive while loading becomes the undo copy; later ones do not
    // replace it here.
    if (!m_undoAE && configuration != nullptr && Loading())
        m_undoAE = std::make_unique<Harrier::CAEConfiguration>(*configuration);
    // Without a configuration or an undo copy the tab counts as unchanged.
    SetChanged(1, configuration != nullptr && m_undoAE && *configuration != *m_undoAE);
    UpdateChangedState();
}

void CHarrierTabCtrl::OnQueryMinModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration)
{
    Harrier::CHarrier::OnQueryMinModuleConfiguration(reason, configuration);
    if (!Loading() || !IsSuccess(reason) || configuration == nullptr)
        return Unexpected(reason, configuration != nullptr);
    Continue(QueryMaxModuleConfiguration());
    // The null stands for the limit that is not known yet; the maximum follows in the next
    // handler.
    m_moduleDlg->SetConfigurationRange(configuration, nullptr);
}

void CHarrierTabCtrl::OnQueryMaxModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration)
{
    Harrier::CHarrier::OnQueryMaxModuleConfiguration(reason, configuration);
    if (!Loading() || !IsSuccess(reason) || configuration == nullptr)
        return Unexpected(reason, configuration != nullptr);
    Continue(QueryModuleConfiguration());
    m_moduleDlg->SetConfigurationRange(nullptr, configuration);
}

void CHarrierTabCtrl::OnModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration)
{
    Harrier::CHarrier::OnModuleConfiguration(reason, configuration);
    const bool take =
        configuration != nullptr && ((IsSuccess(reason)) || (reason == eIndication && GetPhase() == eOnline));
    if (take) {
        if (IsSuccess(reason) && Loading())
            Continue(QueryModuleIdentification());
        m_moduleConfiguration = *configuration;
        m_moduleDlg->SetModuleConfiguration(*configuration);
    }
    if (!m_undoModule && configuration != nullptr && Loading())
        m_undoModule = std::make_unique<Harrier::CModuleConfiguration>(*configuration);
    // Unlike the AE tab, this one is marked by SerialSettingsDiffer and not by comparing whole
    // configurations.
    SetChanged(2, configuration != nullptr && m_undoModule && SerialSettingsDiffer(*configuration, *m_undoModule));
    UpdateChangedState();
}

void CHarrierTabCtrl::OnQueryModuleIdentification(int reason, const Harrier::CModuleIdentification* identification)
{
    Harrier::CHarrier::OnQueryModuleIdentification(reason, identification);
    if (!Loading() || !IsSuccess(reason) || identification == nullptr)
        return Unexpected(reason, identification != nullptr);
    m_moduleDlg->SetModuleIdentification(*identification);
    Continue(QueryModuleDiagnosisData());
}

void CHarrierTabCtrl::OnModuleDiagnosisData(int reason, const Harrier::CModuleDiagnosisData* data)
{
    Harrier::CHarrier::OnModuleDiagnosisData(reason, data);
    // There is no test for loading, since diagnosis data also updates the dialog later on. An
    // indication stops after that update and cannot put the page online.
    if (data == nullptr || (!IsSuccess(reason) && reason != eIndication))
        return;
    m_moduleDlg->SetModuleDiagnosisData(*data);
    if (!IsSuccess(reason))
        return;
    // The last step of the chain: online is set once all earlier answers have arrived.
    if (GetPhase() != eOnline)
        SetPhase(eOnline);
    // Posted, not sent, so the host handles it after this handler has returned. It goes out for
    // each successful diagnosis answer, also when already online.
    if (CWnd* page = GetParent(); page != nullptr && page->GetParent() != nullptr)
        page->GetParent()->PostMessage(WM_DISPLAYLAYERLOADED, 0, 0);
}

void CHarrierTabCtrl::OnDataBlock(const Harrier::CDataBlock* received)
{
    // The received block just gives type and ID. The page gets the block that GetDataBlock returns
    // for them, because drawing moves its read position and the received one is const.
    if (received != nullptr)
        m_owner->OnDataBlock(*GetDataBlock(received->GetType(), received->GetID()));
}

}  // namespace HarrierPage
