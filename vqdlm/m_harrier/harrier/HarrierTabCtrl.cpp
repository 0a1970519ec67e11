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

constexpr WPARAM kAllKeys = 127;
constexpr WPARAM kAllButFifth = 111;
constexpr WPARAM kUndoKey = 64;

bool IsSuccess(int reason)
{
    return reason == Harrier::CStateBase::eSuccess;
}

bool ModuleConfigurationsDiffer(const Harrier::CModuleConfiguration& a, const Harrier::CModuleConfiguration& b)
{
    return a.GetBaudRate() != b.GetBaudRate() || a.GetStopBits() != b.GetStopBits() ||
           a.GetFanPowerOnTemperature() != b.GetFanPowerOnTemperature() || a.GetTestFlags() != b.GetTestFlags() ||
           a.GetAttachedSlaveModuleID() != b.GetAttachedSlaveModuleID();
}

}  // namespace

CHarrierTabCtrl::CHarrierTabCtrl(CHarrierModuleCtrl* owner)
    : Harrier::CHarrier("cfg"), m_owner(owner),
      m_setDlg(std::make_unique<CSetDlg>(static_cast<Harrier::CSetStates*>(this))),
      m_aeDlg(std::make_unique<CAESettingsDlg>()), m_moduleDlg(std::make_unique<CModuleSettingsDlg>()),
      m_aeConfiguration("cfg"), m_moduleConfiguration("cfg")
{
    SetModuleName("cfg");
    Base::CTimer::SetTimer(kRetryMs, 1);
}

CHarrierTabCtrl::~CHarrierTabCtrl()
{
    if (Base::CTimer::IsActive())
        Base::CTimer::Stop();
    m_setDlg.reset();
    m_aeDlg.reset();
    m_moduleDlg.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CLogComponent* CHarrierTabCtrl::Log() const
{
    return PageFrame::CPageLibrary::LibraryLog();
}

int CHarrierTabCtrl::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

CSettingDlg& CHarrierTabCtrl::GetDialog(int tab) const
{
    switch (tab) {
    case 0:
        return *m_setDlg;
    case 1:
        return *m_aeDlg;
    default:
        return *m_moduleDlg;
    }
}

ModuleSettings::CSettingsTabDlg& CHarrierTabCtrl::TabDialog(int tab) const
{
    return GetDialog(tab);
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
    if (HBITMAP given = platform::LoadBitmapResource(kTabBitmap)) {
        ::DeleteObject(given);
        return;
    }
    // A set (three stacked bars), settings (a sine-like curve of steps), identification (a plate
    // with two lines), each in black on the see-through colour.
    constexpr uint32_t kSeeThrough = 0x00FFCCu;  // the COLORREF 0xCCFF00 as 0xRRGGBB
    platform::ImageData strip;
    strip.width = 48;
    strip.height = 16;
    strip.pixels.assign(48u * 16u, kSeeThrough);
    const auto fill = [&](int left, int top, int right, int bottom, uint32_t colour) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                strip.pixels[static_cast<size_t>(y) * 48u + static_cast<size_t>(x)] = colour;
        }
    };
    for (int bar = 0; bar < 3; ++bar)
        fill(2, 3 + bar * 4, 14, 5 + bar * 4, 0x000080u);
    const int steps[] = {10, 6, 4, 6, 10, 12, 10, 6};
    for (int i = 0; i < 8; ++i)
        fill(16 + 1 + i * 2, steps[i], 16 + 3 + i * 2, steps[i] + 2, 0x008000u);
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
    for (int tab = 0; tab < kTabs; ++tab)
        GetDialog(tab).CreateTab(this);
    m_setDlg->Configuration().GetTree().SetDynamicHelpIF(m_owner);
    m_aeDlg->Tree().SetDynamicHelpIF(m_owner);
    m_moduleDlg->Tree().SetDynamicHelpIF(m_owner);
    RegisterTabBitmap();
    if (m_images.GetSafeHandle() != nullptr || m_images.Create(kTabBitmap, 16, 3, kTabBitmapMask))
        SetImageList(&m_images);
    InsertTabs();
    LayoutDialogs();
    ShowCurrentPage();
}

void CHarrierTabCtrl::SendEnableButtons(WPARAM mask, LPARAM fifthKey)
{
    if (CWnd* page = GetParent(); page != nullptr && page->GetParent() != nullptr)
        page->GetParent()->SendMessage(WM_ENABLEBUTTONS, mask, fifthKey);
}

void CHarrierTabCtrl::ShowCurrentPage()
{
    const int tab = GetCurSel();
    if (tab >= 0 && tab < kTabs) {
        for (int other = 0; other < kTabs; ++other) {
            if (GetDialog(other).GetSafeHwnd() != nullptr)
                GetDialog(other).ShowWindow(other == tab ? SW_SHOW : SW_HIDE);
        }
        if (tab == 0) {
            SendEnableButtons(kAllButFifth, 0);
        } else {
            m_selectedType = 0;
            m_selectedIndex = 0;
            m_owner->ShowSignal(0, 0);
            SendEnableButtons(kAllKeys, 1);
        }
    }
    UpdateUndoKey();
}

void CHarrierTabCtrl::UpdateUndoKey()
{
    const int tab = GetCurSel();
    if (CWnd* page = GetParent(); page != nullptr && page->GetParent() != nullptr)
        page->GetParent()->SendMessage(WM_ENABLEBUTTONSEX, kUndoKey, IsModified(tab) != 0 ? kUndoKey : 0);
    if (tab >= 0 && tab < kTabs) {
        if (PropTree::CPropTreeItem* item = GetDialog(tab).Tree().GetFocusedItem())
            item->OnActivate();
    }
}

void CHarrierTabCtrl::Undo()
{
    switch (GetCurSel()) {
    case 0:
        if (m_undoSet)
            CSetStates::SetSet(*m_undoSet);
        break;
    case 1:
        if (m_undoAE)
            SetAEConfiguration(*m_undoAE);
        break;
    case 2:
        if (m_undoModule)
            SetModuleConfiguration(*m_undoModule);
        break;
    default:
        LOG_ASSERT(Log(), false, "impossible!");
        break;
    }
}

void CHarrierTabCtrl::Navigate(int command, LPARAM argument)
{
    const int tab = GetCurSel();
    if (tab < 0 || tab >= kTabs) {
        LOG_ASSERT(Log(), false, "impossible");
        return;
    }
    PropTree::CPropTree& tree = GetDialog(tab).Tree();
    if (tree.IsDisabled())
        return;
    PropTree::CPropTreeItem* item = tree.GetFocusedItem();
    switch (command) {
    case 2:
        if (item == nullptr && tab == 0 && m_setDlg->IsSetNumberSelected() && (argument == 1 || argument == 2)) {
            // The set number steps as if its up-down were clicked at the top or bottom edge.
            CSpinButtonCtrl& spin = m_setDlg->GetSpin();
            CRect area;
            spin.GetClientRect(&area);
            const LPARAM point = MAKELPARAM(area.Width() / 2, argument == 1 ? 0 : area.Height() - 1);
            spin.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
            spin.PostMessage(WM_LBUTTONUP, 0, point);
        } else if (item != nullptr && (argument == 1 || argument == 2)) {
            if (argument == 1)
                item->StartAutoIncrement();
            else
                item->StartAutoDecrement();
            tree.EnsureVisible(item);
        }
        break;
    case 3:
        if (item != nullptr) {
            item->StopAutoIncrement();
            item->StopAutoDecrement();
        }
        break;
    case 4:
        if (item != nullptr) {
            item->StopAutoIncrement();
            item->StopAutoDecrement();
            item->Commit();
        }
        if (IsDeletionQueued(tree)) {
            // Items are about to go (the set's trees are rebuilt): the focus stays where it is.
        } else if (argument == 1 || argument == 2) {
            PropTree::CPropTreeItem* moved = argument == 1 ? tree.FocusPrev() : tree.FocusNext();
            if (moved == nullptr && tab != 0)
                moved = argument == 1 ? tree.FocusLast() : tree.FocusFirst();
            if (tab == 0 && moved == nullptr) {
                SendEnableButtons(kAllButFifth, 0);
                m_selectedType = 0;
                m_setDlg->SetSetNumberSelected(true);
                tree.DeselectAll();
                tree.SetFocusedItem(nullptr);
                item = nullptr;
            } else if (moved != nullptr) {
                if (tab == 0)
                    m_setDlg->SetSetNumberSelected(false);
                item = moved;
            }
        }
        if (item != nullptr && !item->IsReadOnly())
            item->OnActivate();
        break;
    case 5:
        m_setDlg->Configuration().GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
        break;
    case 80:
        if (tab == 0 && item != nullptr) {
            item->Check(!item->IsChecked());
            tree.SendNotify(static_cast<UINT>(-1112), item);
            tree.InvalidateTree();
            if (!item->IsReadOnly())
                item->OnActivate();
        }
        break;
    case 81:
        ToggleBranch(tree, item);
        break;
    default:
        break;
    }
}

LRESULT CHarrierTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DELETEENVELOPEDATA) {
        if (wParam < 256 && lParam >= 0 && lParam < 256)
            DeleteEnvelopeData(static_cast<BYTE>(wParam));
        else
            LOG_ASSERT(Log(), false, "invalid Parameter");
        return 0;
    }
    if (message == WM_SIGNALSELECTED) {
        const BYTE index = static_cast<BYTE>(lParam & 0xFF);
        if (static_cast<int>(wParam) != m_selectedType || index != m_selectedIndex) {
            m_selectedType = static_cast<int>(wParam);
            m_selectedIndex = index;
            m_owner->ShowSignal(m_selectedType, m_selectedIndex);
        }
        return 0;
    }
    if (message != WM_CONFIGURATIONCHANGED)
        return CTabCtrl::WindowProc(message, wParam, lParam);
    if (wParam == reinterpret_cast<WPARAM>(m_setDlg.get())) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "SetDlg changed. Sending set configuration...");
        const Harrier::CSet set = m_setDlg->Configuration().GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
        if (CSetStates::SetSet(set) == 0)
            LOG_MSG(Log(), LOGLEVEL_WARNING, "sending set failed");
    } else if (wParam == reinterpret_cast<WPARAM>(m_aeDlg.get())) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "AESettingsDlg changed. Sending new configuration...");
        if (SetAEConfiguration(m_aeDlg->GetAEConfiguration()) == 0)
            LOG_MSG(Log(), LOGLEVEL_WARNING, "sending AE configuration failed");
    } else if (wParam == reinterpret_cast<WPARAM>(m_moduleDlg.get())) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "ModuleSettingsDlg changed");
        if (const auto changed = m_moduleDlg->GetChangedConfiguration()) {
            if (SetModuleConfiguration(*changed) == 0)
                LOG_MSG(Log(), LOGLEVEL_WARNING, "send module configuration failed");
        }
    }
    return 1;
}

// --- Phases and the chain -----------------------------------------------------------------------------

void CHarrierTabCtrl::SetPhase(int phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    if (phase == eOffline) {
        for (int tab = 0; tab < kTabs; ++tab)
            GetDialog(tab).Tree().SetDisabled(TRUE);
        Base::CTimer::Start();
    } else if (phase == eOnline) {
        for (int tab = 0; tab < kTabs; ++tab)
            GetDialog(tab).Tree().SetDisabled(FALSE);
    }
}

void CHarrierTabCtrl::QueryModuleState()
{
    if (m_phase != eIdle) {
        LOG_ASSERT(Log(), m_phase == eIdle, "impossible");
        CModuleStates::QueryModuleState();
        return;
    }
    SetPhase(CModuleStates::QueryModuleState() != 0 ? eLoading : eOffline);
}

void CHarrierTabCtrl::OnTimer()
{
    if (m_phase == eIdle || m_phase == eOffline) {
        m_phase = eIdle;
        QueryModuleState();
    }
}

void CHarrierTabCtrl::Continue(int sent)
{
    if (sent == 0)
        SetPhase(eOffline);
}

void CHarrierTabCtrl::OnRequestFailed(int reason)
{
    if ((reason == eTimeout || reason == eError) && m_phase != eOffline)
        SetPhase(eOffline);
}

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
    if (reason == eTimeout || reason == eError) {
        if (Loading())
            SetPhase(eOffline);
        return;
    }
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
    Continue(QueryActiveSet());
}

void CHarrierTabCtrl::OnSetRequest(int reason, const Harrier::CSet* set)
{
    Harrier::CHarrier::OnSetRequest(reason, set);
    CHarrierSetConfiguration& configuration = m_setDlg->Configuration();
    if (reason == eTimeout || reason == eError || set == nullptr) {
        if (m_phase != eOffline)
            SetPhase(eOffline);
        if (m_undoSet)
            m_setDlg->SetSet(*m_undoSet, CHarrierSetConfiguration::eKeepQuickMenu);
        m_modified[0] = 0;
        UpdateUndoKey();
        return;
    }
    if (IsSuccess(reason) && Loading())
        Continue(QueryMinAEConfiguration());
    if (m_undoSet && m_phase == eOnline && set->GetSet() != m_undoSet->GetSet()) {
        // The module switched sets: the marks of the old set are kept before the new one shows.
        m_setDlg->EndEdit();
        configuration.GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
        m_undoSet.reset();
    }
    if (!m_undoSet) {
        m_setDlg->SetSet(*set, CHarrierSetConfiguration::eLoadQuickMenu);
        m_undoSet = std::make_unique<Harrier::CSet>(configuration.GetSet(nullptr));
    } else {
        m_setDlg->SetSet(*set, CHarrierSetConfiguration::eKeepQuickMenu);
    }
    m_modified[0] = set->IsEqual(*m_undoSet) ? 0 : 1;
    m_owner->RefreshSignal();
    UpdateUndoKey();
    if (configuration.GetProfibusMismatch() != 0 && m_phase != eOffline)
        SetPhase(eOffline);
}

void CHarrierTabCtrl::OnQueryMinAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnQueryMinAEConfiguration(reason, configuration);
    if (!Loading() || !IsSuccess(reason) || configuration == nullptr)
        return Unexpected(reason, configuration != nullptr);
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
    const bool take =
        configuration != nullptr && ((IsSuccess(reason)) || (reason == eIndication && m_phase == eOnline));
    if (take) {
        if (IsSuccess(reason) && Loading())
            Continue(QueryMinModuleConfiguration());
        m_aeConfiguration = *configuration;
        m_owner->SetAEConfiguration(*configuration);
        m_aeDlg->SetCurrent(*configuration);
        m_aeDlg->UpdateTree();
    }
    if (!m_undoAE && configuration != nullptr && Loading())
        m_undoAE = std::make_unique<Harrier::CAEConfiguration>(*configuration);
    m_modified[1] = configuration != nullptr && m_undoAE && *configuration != *m_undoAE ? 1 : 0;
    UpdateUndoKey();
}

void CHarrierTabCtrl::OnQueryMinModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration)
{
    Harrier::CHarrier::OnQueryMinModuleConfiguration(reason, configuration);
    if (!Loading() || !IsSuccess(reason) || configuration == nullptr)
        return Unexpected(reason, configuration != nullptr);
    Continue(QueryMaxModuleConfiguration());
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
        configuration != nullptr && ((IsSuccess(reason)) || (reason == eIndication && m_phase == eOnline));
    if (take) {
        if (IsSuccess(reason) && Loading())
            Continue(QueryModuleIdentification());
        m_moduleConfiguration = *configuration;
        m_moduleDlg->SetModuleConfiguration(*configuration);
    }
    if (!m_undoModule && configuration != nullptr && Loading())
        m_undoModule = std::make_unique<Harrier::CModuleConfiguration>(*configuration);
    m_modified[2] =
        configuration != nullptr && m_undoModule && ModuleConfigurationsDiffer(*configuration, *m_undoModule) ? 1 : 0;
    UpdateUndoKey();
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
    if (data == nullptr || (!IsSuccess(reason) && reason != eIndication))
        return;
    m_moduleDlg->SetModuleDiagnosisData(*data);
    if (!IsSuccess(reason))
        return;
    if (m_phase != eOnline)
        SetPhase(eOnline);
    if (CWnd* page = GetParent(); page != nullptr && page->GetParent() != nullptr)
        page->GetParent()->PostMessage(WM_DISPLAYLAYERLOADED, 0, 0);
}

void CHarrierTabCtrl::OnDataBlock(const Harrier::CDataBlock* received)
{
    if (received != nullptr)
        m_owner->OnDataBlock(*GetDataBlock(received->GetType(), received->GetID()));
}

}  // namespace HarrierPage
