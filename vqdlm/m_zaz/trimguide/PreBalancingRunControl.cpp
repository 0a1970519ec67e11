// The guide page's run control: creating and ending the run object, the host's soft keys and
// pre-balancing state requests, the end of the view, the NC's requests and the run's calls back
// into the window.
#include "vqdlm/m_zaz/trimguide/PreBalancingMainWnd.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancing.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancing.h"

namespace Trimguide {

namespace {

// Creates, drives and ends the one run held in m_pPrebalancingSequence, which takes the place of
// the configuration tabs and the browser while it exists. Requests arrive as soft-key commands, as
// state messages or as direct calls for the NC. Each start goes through StartPrebalancingSequence
// and then calls StartPreBalancing or StartReBalancing on the run it returns.
// TerminatePrebalancingSequence ends a run and brings the tabs and browser back, while
// OnDestroyPending ends it for good and closes the database. Neither a reset nor a termination
// commits anything by itself, so changes worth keeping must be committed first.
constexpr int kStepInactive = 0;
constexpr int kStepParameter = 1;
constexpr int kStepParameterWithReBal = 2;

// The key action of a soft-key command; -1 for none.
int KeyActionOf(WPARAM command, LPARAM argument)
{
    using namespace PreBal;
    // For the position keys the argument picks the Down or Up action: the increment commands test
    // for 1, the decrement commands for 2, and any other value means Up. So (4511, 1) gives
    // eIncPosWeight1Down, but (4512, 1) gives eDecPosWeight1Up.
    switch (command) {
    case 4500:
        return eNext;
    case 4502:
        return eExtras;
    case 4507:
        return eIncrement;
    case 4508:
        return eDecrement;
    case 4509:
        return eCheckWeightPositions;
    case 4511:
        return argument == 1 ? eIncPosWeight1Down : eIncPosWeight1Up;
    case 4512:
        return argument == 2 ? eDecPosWeight1Down : eDecPosWeight1Up;
    case 4513:
        return argument == 1 ? eIncPosWeight2Down : eIncPosWeight2Up;
    case 4514:
        return argument == 2 ? eDecPosWeight2Down : eDecPosWeight2Up;
    case 4515:
    case 4524:
        return eTogglePlane;
    case 4516:
        return eNeutralPosition;
    case 4517:
        return eChangeWeightPositions;
    case 4518:
        return eNeutralPositionAdjusted;
    case 4519:
        return ePositionAdoption;
    case 4520:
        return argument == 1 ? eIncPosActiveWeightDown : eIncPosActiveWeightUp;
    case 4521:
        return argument == 2 ? eDecPosActiveWeightDown : eDecPosActiveWeightUp;
    case 4522:
        return eWeightSelection;
    case 4523:
        return eStepSelection;
    default:
        return -1;
    }
}

}  // namespace

// ---- the run's calls ------------------------------------------------------------------------

void CPreBalancingMainWnd::SetMenu(int menu)
{
    m_Menu = menu;
    // The menu is stored before the repaint and even without a window. The parent is told by a
    // posted message, so this call returns to the run before the parent reacts.
    RepaintRun(15);
    if (m_hWnd != nullptr)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_TRIMGUIDE_SETPREBALMENU, static_cast<WPARAM>(menu), 0);
}

void CPreBalancingMainWnd::PleaseQueryXYValuesNOW()
{
    if (!m_pCommunicationIF) {
        PB_CHECK_FALSE("impossible");
        return;
    }
    // A zero result means the query failed. It is only reported here, and the run gets no return
    // value.
    PB_CHECK(m_pCommunicationIF->QueryUnbalanceXYValues() != 0, "QueryUnbalanceXYValues() failed!");
}

void CPreBalancingMainWnd::SetPhase(int phase)
{
    // Only phases 1 and 2 are passed on from the run. Phase 0 is posted by
    // TerminatePrebalancingSequence and OnDBInitDone, which add the calibrated flag as the second
    // parameter.
    if ((phase == 1 || phase == 2) && m_hWnd != nullptr)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_PREBALSTATECHANGED, static_cast<WPARAM>(phase), 0);
}

void CPreBalancingMainWnd::trimpageNotification(const CtrimpageNotification& notification)
{
    // The coupling is optional: without one the notification is dropped, as in the next two
    // methods.
    if (m_pNCCoupling)
        m_pNCCoupling->trimpageNotification(notification);
}

void CPreBalancingMainWnd::WarningModeChanged(int warningMode)
{
    if (m_pNCCoupling)
        m_pNCCoupling->WarningModeChanged(warningMode);
}

void CPreBalancingMainWnd::SendNCStep(int step)
{
    if (m_pNCCoupling)
        m_pNCCoupling->SettrimpageNotification(step);
}

int CPreBalancingMainWnd::GetWeightIncrement()
{
    constexpr int kDefaultIncrement = 30;
    if (!m_pPrebalancingSequence)
        return kDefaultIncrement;
    const std::string key = m_pPrebalancingSequence->GetWeightPositionKey();
    // A negative m_RPM in the store switches the stored increments off, and the key is checked
    // before Get is called with it.
    if (!m_WeightPositionStore.Contains(key) || m_WeightPositionStore.m_RPM < 0)
        return kDefaultIncrement;
    // The comparison is strict. With a store m_RPM of 1000, an entry at 1200 gives m_Increment,
    // while one at exactly 1000 gives m_IncrementBelow.
    return m_WeightPositionStore.Get(key).m_RPM > m_WeightPositionStore.m_RPM ? m_WeightPositionStore.m_Increment
                                                                              : m_WeightPositionStore.m_IncrementBelow;
}

// ---- creating and ending the run ------------------------------------------------------------

bool CPreBalancingMainWnd::HasStartableConfiguration()
{
    return m_tabCtrl.GetCurrentConfiguration() != nullptr && m_tabCtrl.GetCurrentScrewTable() != nullptr;
}

int CPreBalancingMainWnd::CalibratedFlag()
{
    const PreBalDB::CPreBalBaseTableEntry* config = m_tabCtrl.GetCurrentConfiguration();
    // Having no configuration counts as not calibrated. The result is exactly 0 or 1 because it
    // also travels as a message parameter.
    return config != nullptr && config->IsCalibrated() != 0 ? 1 : 0;
}

bool CPreBalancingMainWnd::IsCurrentConfigurationCalibrated()
{
    return CalibratedFlag() != 0;
}

// Saves and hides the configuration page, then creates the run for the current mode. It returns
// null when there is no configuration to run, so callers test the result before starting.
CPreBalancing* CPreBalancingMainWnd::StartPrebalancingSequence()
{
    PB_CHECK(m_tabCtrl.IsWindowVisible(), "wrong menu state!");
    PB_CHECK(m_Browser.IsWindowVisible(), "wrong menu state!");
    // Both saves come before the configuration is fetched for the run, so that edits still in the
    // tabs are taken in first.
    m_tabCtrl.SaveCurrentConfiguration();
    m_tabCtrl.SaveCurrentScrewTable();
    m_tabCtrl.ShowWindow(SW_HIDE);
    KillTimer(kHelpTimer);
    m_Browser.ShowWindow(SW_HIDE);
    // The browser window is destroyed, not just hidden; TerminatePrebalancingSequence has to
    // create it again.
    m_Browser.DestroyWindow();

    // A run that already exists is kept and returned, never replaced.
    if (m_pPrebalancingSequence) {
        PB_CHECK_FALSE("still running");
    } else if (PreBalDB::CPreBalBaseTableEntry* config = m_tabCtrl.GetCurrentConfiguration()) {
        const std::string setName = m_CurrentSet.m_Name.GetString();
        // The second constructor argument is the zero-based plane: 0 for eModePlane1, 1 for
        // eModePlane2. An unknown mode falls back to plane 0.
        switch (m_BalancingMode) {
        case eModePlane1:
            m_pPrebalancingSequence = std::make_unique<CSinglePlaneBalancing>(*this, 0, *config, setName);
            break;
        case eModePlane2:
            m_pPrebalancingSequence = std::make_unique<CSinglePlaneBalancing>(*this, 1, *config, setName);
            break;
        case eModeTwoPlane:
            m_pPrebalancingSequence = std::make_unique<CTwoPlaneBalancing>(*this, *config, setName);
            break;
        default:
            PB_CHECK_FALSE("impossible");
            PB_LOG(PB_LEVEL_WARNING, "no valid pointer, creating default: CSinglePlaneBalancing(...)!");
            m_pPrebalancingSequence = std::make_unique<CSinglePlaneBalancing>(*this, 0, *config, setName);
            break;
        }
    } else {
        PB_CHECK_FALSE("Called to early! No base table Entry!");
    }
    // Both factors must be 1 for a normal start. With 1 and 2, for instance, the new run is
    // aborted at once but still returned, so a non-null result does not mean that the run is
    // usable.
    if (m_CurrentSet.m_RPMFactorPlane1 == 1 && m_CurrentSet.m_RPMFactorPlane2 == 1)
        return m_pPrebalancingSequence.get();
    if (m_pPrebalancingSequence)
        m_pPrebalancingSequence->AbortBalancing(9);
    else
        PB_CHECK_FALSE("impossible");
    return m_pPrebalancingSequence.get();
}

void CPreBalancingMainWnd::TerminatePrebalancingSequence()
{
    // Without a run the windows are left as they are, and only the inactive step goes to the NC.
    if (!m_pPrebalancingSequence) {
        SendNCStep(kStepInactive);
        return;
    }
    // The run is released first, so whatever the messages below set off finds no run.
    m_pPrebalancingSequence.reset();
    if (m_hWnd == nullptr)
        return;
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_TRIMGUIDE_SETPREBALMENU, static_cast<WPARAM>(-1), 0);
    // Sent rather than posted: the tabs have handled the update before CalibratedFlag reads their
    // configuration below.
    m_tabCtrl.SendMessage(WM_TRIMGUIDE_UPDATECONFIGURATION, 0, 0);
    PB_CHECK(!m_tabCtrl.IsWindowVisible(), "wrong menu state!");
    m_tabCtrl.ShowWindow(SW_SHOW);
    CreateBrowser();
    CRect client;
    GetClientRect(&client);
    const int half = client.right / 2;
    // The browser takes the right half: with a client width of 800 it starts at 400 and is 400
    // wide.
    m_Browser.MoveWindow(half, 0, half, client.Height());
    const int calibrated = CalibratedFlag();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_PREBALSTATECHANGED, 0, calibrated);
    SendNCStep(calibrated ? kStepParameterWithReBal : kStepParameter);
    Invalidate(TRUE);
}

void CPreBalancingMainWnd::PressKey(int keyAction)
{
    // Negative actions are dropped here, which is how commands unknown to KeyActionOf end without
    // effect.
    if (keyAction >= 0 && m_pPrebalancingSequence)
        m_pPrebalancingSequence->KeyPressed(keyAction);
}

void CPreBalancingMainWnd::SaveOrReport()
{
    // A failed save is reported but not returned. OnDestroyPending needs the result and therefore
    // calls SaveDatabase itself.
    PB_CHECK(m_tabCtrl.SaveDatabase() != 0, "SaveDatabase failed!");
}

// ---- the host's commands --------------------------------------------------------------------

LRESULT CPreBalancingMainWnd::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    // Argument 5 asks for the run's changes to be kept. This must precede the switch, because 4501
    // and 4510 destroy the run: (4501, 5) commits and then ends it, (4501, 0) ends it without a
    // commit here.
    if (lParam == 5 && m_pPrebalancingSequence && m_pPrebalancingSequence->CommitChanges() != 0)
        SaveOrReport();
    m_tabCtrl.Navigate(static_cast<int>(wParam), static_cast<int>(lParam));
    switch (wParam) {
    case 1:
        m_tabCtrl.SelectNextTab();
        break;
    case 102:
        if (IsDatabaseOpen())
            if (CPreBalancing* run = StartPrebalancingSequence())
                run->StartPreBalancing(m_CurrentRPM, m_OutOfLock, m_InvalidRPM);
        break;
    case 4499:
        // The same command serves two situations: with a run it is a key press, without one it
        // starts a run directly in rebalancing.
        if (m_pPrebalancingSequence) {
            PressKey(PreBal::eRebalance);
        } else {
            CPreBalancing* run = StartPrebalancingSequence();
            // A start that returns 0 is undone, since StartPrebalancingSequence has already hidden
            // the tabs and destroyed the browser.
            if ((run == nullptr || run->StartReBalancing(m_CurrentRPM, m_OutOfLock, m_InvalidRPM) == 0) &&
                m_pPrebalancingSequence)
                TerminatePrebalancingSequence();
        }
        break;
    case 4501:
    case 4510:
        if (m_pPrebalancingSequence)
            TerminatePrebalancingSequence();
        break;
    default:
        PressKey(KeyActionOf(wParam, lParam));
        break;
    }
    RepaintRun(15);
    return 1;
}

LRESULT CPreBalancingMainWnd::SetPrebalancingState(WPARAM wParam, LPARAM /*lParam*/)
{
    // wParam is the wanted state. With a run, 2 asks for rebalancing and 0 ends it, while anything
    // else, including a second start with 1, is refused with 0.
    if (m_pPrebalancingSequence) {
        if (wParam == 2) {
            // Rebalancing goes ahead only if the commit succeeds; otherwise the run stays as it
            // was.
            if (m_pPrebalancingSequence->CommitChanges() == 0)
                return 0;
            SaveOrReport();
            const int lResult = m_pPrebalancingSequence->KeyPressed(PreBal::eRebalance);
            PB_CHECK(lResult, "Rebalancing failed!");
            return lResult;
        }
        if (wParam == 0) {
            // Here a commit that returns 0 only skips the save; the run is ended either way.
            if (m_pPrebalancingSequence->CommitChanges() != 0)
                SaveOrReport();
            TerminatePrebalancingSequence();
            return 1;
        }
        return 0;
    }
    if (wParam == 1) {
        CPreBalancing* run = StartPrebalancingSequence();
        const int lResult = run != nullptr ? run->StartPreBalancing(m_CurrentRPM, m_OutOfLock, m_InvalidRPM) : 0;
        PB_CHECK(lResult, "StartPrebalancingSequence failed!");
        return lResult != 0 ? 1 : 0;
    }
    // Rebalancing without a run needs an open database and a calibrated configuration, and both
    // are tested before any window is hidden.
    if (wParam == 2 && IsDatabaseOpen() && IsCurrentConfigurationCalibrated()) {
        CPreBalancing* run = StartPrebalancingSequence();
        const int lResult = run != nullptr ? run->StartReBalancing(m_CurrentRPM, m_OutOfLock, m_InvalidRPM) : 0;
        PB_CHECK(lResult, "StartPrebalancingSequence failed!");
        return lResult != 0 ? 1 : 0;
    }
    return 0;
}

LRESULT CPreBalancingMainWnd::OnDBInitDone(WPARAM, LPARAM)
{
    if (m_hWnd == nullptr) {
        PB_CHECK_FALSE("impossible");
        return 1;
    }
    // The flag is read once, so the parent and the NC are told the same: calibrated gives step 2,
    // otherwise step 1.
    const int calibrated = CalibratedFlag();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_PREBALSTATECHANGED, 0, calibrated);
    SendNCStep(calibrated ? kStepParameterWithReBal : kStepParameter);
    if (m_pNCCoupling)
        m_pNCCoupling->ResetNotificationFromNC(0);
    return 1;
}

LRESULT CPreBalancingMainWnd::OnDestroyPending(WPARAM, LPARAM)
{
    // Stays false when there was no run, nothing was committed or the save failed.
    bool saved = false;
    if (m_pPrebalancingSequence) {
        // The commit must come before the reset below, which destroys the run holding the changes.
        if (m_pPrebalancingSequence->CommitChanges() != 0) {
            const int bSaved = m_tabCtrl.SaveDatabase();
            PB_CHECK(bSaved, "SaveDatabase failed!");
            saved = bSaved != 0;
        }
        m_pPrebalancingSequence.reset();
        // Sent, unlike in TerminatePrebalancingSequence, so the parent has dealt with the menu
        // before the teardown goes on.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_TRIMGUIDE_SETPREBALMENU, static_cast<WPARAM>(-1), 0);
        m_tabCtrl.SendMessage(WM_TRIMGUIDE_UPDATECONFIGURATION, 0, 0);
    }
    SendNCStep(kStepInactive);
    if (IsDatabaseOpen()) {
        m_tabCtrl.ShowWindow(SW_HIDE);
        // The tab change is skipped when the run's changes have just been saved. In either case
        // the database is closed last, after the tabs' final use of it.
        if (!saved)
            m_tabCtrl.SelectNextTab();
        m_tabCtrl.CloseDatabase();
    }
    m_MachineName.clear();
    m_CurrentSet = CSetInfo();
    CWnd* foreground = m_hWnd != nullptr ? CWnd::GetForegroundWindow() : nullptr;
    if (foreground != nullptr)
        foreground->SetFocus();
    else
        PB_LOG(PB_LEVEL_WARNING, "CPreBalancingMainWnd::OnDestroyPending: cannot set focus!");
    return 1;
}

// ---- the NC's requests ----------------------------------------------------------------------

int CPreBalancingMainWnd::StartPreBalancingFromNC()
{
    m_tabCtrl.SaveCurrentConfiguration();
    CPreBalancing* run = StartPrebalancingSequence();
    // The NC gets the run's own result, or 0 when no run could be created.
    return run != nullptr ? run->StartPreBalancing(m_CurrentRPM, m_OutOfLock, m_InvalidRPM) : 0;
}

int CPreBalancingMainWnd::StartReBalancingFromNC()
{
    m_tabCtrl.SaveCurrentConfiguration();
    CPreBalancing* run = StartPrebalancingSequence();
    return run != nullptr ? run->StartReBalancing(m_CurrentRPM, m_OutOfLock, m_InvalidRPM) : 0;
}

int CPreBalancingMainWnd::NextStepFromNC()
{
    // The same action as soft key 4500; 0 also stands for no run.
    return m_pPrebalancingSequence ? m_pPrebalancingSequence->KeyPressed(PreBal::eNext) : 0;
}

bool CPreBalancingMainWnd::IsFailureWithNoReturn()
{
    return m_pPrebalancingSequence && m_pPrebalancingSequence->IsTerminated() != 0;
}

int CPreBalancingMainWnd::CommitChanges()
{
    // Commits within the run only; the database is not saved here, unlike on the soft-key route.
    return m_pPrebalancingSequence ? m_pPrebalancingSequence->CommitChanges() : 0;
}

}  // namespace Trimguide
