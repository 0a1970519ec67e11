/*
 * Carries a settings page's records between the module and the operator. Set telegrams enter
 * through OnModuleSet, which first advances the load and then decodes the record; CountLoadStep
 * reports the finished load to the parent. Operator actions enter through OnModuleAction and the
 * step and spin messages, and end in hooks that the concrete page fills in. m_modified ties the
 * two halves together: edits set it, and Accept, Discard and QuerySave clear it. Storing and
 * reverting by Accept and Discard wait until the request cycle is complete.
 */
#include "vqdlm/pageframe/recordspage/RecordsPage.h"

#include "platform/ui/ControlNotify.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/gridctrl/GridMessages.h"

#include <utility>
#include <vector>

namespace PageFrame {

BEGIN_MESSAGE_MAP(CRecordsPage, CSettingsPage)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleState)
ON_MESSAGE(WM_MODULEOTHER, OnModuleState)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_STEPUP, OnStepUp)
ON_MESSAGE(WM_STEPDOWN, OnStepDown)
ON_MESSAGE(WM_SPINUP, OnSpinUp)
ON_MESSAGE(WM_SPINDOWN, OnSpinDown)
ON_MESSAGE(WM_SPINRELEASE, OnSpinRelease)
ON_MESSAGE(WM_SPINOUTSIDE, OnSpinOutside)
ON_MESSAGE(WM_SPININSIDE, OnSpinInside)
END_MESSAGE_MAP()

CRecordsPage::CRecordsPage(Setup setup, UINT tabId) : CSettingsPage(std::move(setup)), m_tabId(tabId) {}

// With kNoTabs as its tab id the page leaves every notification to the default handling in
// OnNotify.
CRecordsPage::CRecordsPage(Setup setup) : CSettingsPage(std::move(setup)), m_tabId(kNoTabs) {}

CRecordsPage::~CRecordsPage() = default;

int CRecordsPage::AskToSave()
{
    return AskOperator(GetText("SAVE_QUERY"), MB_YESNO | MB_ICONQUESTION);
}

void CRecordsPage::OnPageAction(WPARAM, LPARAM) {}

// --- Painting -------------------------------------------------------------------------------------

void CRecordsPage::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintPage(dc, client);
}

void CRecordsPage::PaintPage(CDC& dc, const CRect& client)
{
    PaintSelectionFrame(dc, client);
}

void CRecordsPage::PaintSelectionFrame(CDC& dc, const CRect& client)
{
    DrawSelectionFrame(&dc, client, FrameColor(IsSelected()));
}

BOOL CRecordsPage::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The whole area is filled here, and TRUE tells Windows that no further erasing is needed.
    dc->FillSolidRect(&client, PageBackground());
    return TRUE;
}

// --- Records --------------------------------------------------------------------------------------

LRESULT CRecordsPage::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram telegram(wParam, lParam);  // gives the slot back when the handler ends
    if (telegram.Length() <= Devlink::CDeliveredTelegram::kData)
        return 1;  // no sub-code: nothing to match or decode
    const int command = telegram.FrameType();
    const int subCode = telegram.SubCode();
    const size_t length = static_cast<size_t>(telegram.PayloadLength());
    const BYTE* payload = telegram.Payload();
    AdvanceLoad(command, subCode, payload, length);
    // Sub-codes with the top bit set count for the load but are not decoded: 0x05 reaches both
    // calls, 0x85 only the first.
    if ((subCode & 0x80) == 0)
        DecodeRecord(command, subCode, payload, length);
    return 1;
}

void CRecordsPage::CountLoadStep(int command, int subCode)
{
    // Passes only when this very telegram was accepted and the cycle is now complete; a telegram
    // that does not fit the pending step ends here.
    if (!m_requestCycle.Advance(command, subCode) || !m_requestCycle.IsComplete())
        return;
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_DISPLAYLAYERLOADED, 0, 0);
    OnTabChange();
}

void CRecordsPage::SendSetNumberSelect(int number, size_t length)
{
    // Bytes without a new value go out as 0xFF. Number 3 with length 4 gives 00 03 FF FF; below a
    // length of 2 there is no room for the number, and only the filling is sent.
    std::vector<BYTE> telegram(length, 0xFF);
    if (length >= 2) {
        telegram[0] = 0;
        telegram[1] = static_cast<BYTE>(number);
    }
    SendToModule(ModuleTelegram::kSets, telegram.data(), static_cast<int>(length));
}

int CRecordsPage::WrapSetNumber(int number, int lo, int hi)
{
    // Leaving the range at one end enters it at the other, however far the overshoot: with 1 to 8,
    // both 9 and 12 give 1, and 0 gives 8.
    if (number > hi)
        return lo;
    if (number < lo)
        return hi;
    return number;
}

// --- The operator's actions -------------------------------------------------------------------------

LRESULT CRecordsPage::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case 1:
        NextTab();
        break;
    case 2:
        if (lParam == 1 || lParam == 2)
            StepFromKeys(lParam == 1);
        break;
    case 3:
        StopAutoRepeat();
        break;
    case 4:
        if (lParam != 1 && lParam != 2)
            break;
        // The typed value belongs to the cell under the cursor, so it is taken before the cursor
        // moves away.
        if (m_modified == 1 && TakesTypedValueBeforeMove())
            TakeTypedValue(true);
        MoveCursor(lParam == 1 ? 1 : 2);
        break;
    case 5:
        if (MayAct(Action::kAccept))
            Accept();
        break;
    case 6:
        if (MayAct(Action::kDiscard))
            Discard();
        break;
    case GRIDACT_SELECTROW:
        if (MayAct(Action::kSelectRow)) {
            if (m_modified == 1)
                TakeTypedValue(true);
            MoveCursor(0, static_cast<int>(lParam));
        }
        break;
    case GRIDACT_EDITCHANGED:
        m_modified = 1;
        break;
    case GRIDACT_EDITDONE:
        TakeTypedValue(true);
        // Set after the value is taken, so the page counts as modified whatever TakeTypedValue did
        // to the flag.
        m_modified = 1;
        break;
    default:
        OnPageAction(wParam, lParam);
        break;
    }
    return 0;
}

void CRecordsPage::Accept()
{
    // Text still being typed is taken first; otherwise StoreView would miss the last entry.
    if (m_modified == 1)
        TakeTypedValue(false);
    if (m_requestCycle.IsComplete())
        StoreView();
    m_modified = 0;
}

void CRecordsPage::Discard()
{
    if (m_requestCycle.IsComplete())
        RevertView();
    m_modified = 0;
}

void CRecordsPage::QuerySave()
{
    if (m_modified == 1)
        TakeTypedValue(false);
    // The comparison follows the taking of the typed value, so a value changed and then put back
    // raises no question.
    if (ViewUnchanged())
        m_modified = 0;
    if (m_modified != 1 || !ViewKeepsChanges())
        return;
    const int answer = AskToSave();
    // Cleared before the view is stored or reverted, so neither hook finds the page still
    // modified. Any answer other than yes reverts.
    m_modified = 0;
    if (answer == IDYES)
        StoreView();
    else
        RevertView();
}

// --- Steps, spins and tabs ----------------------------------------------------------------------------

LRESULT CRecordsPage::OnStepUp(WPARAM wParam, LPARAM lParam)
{
    // For a step lParam is a plain number, whereas the spin messages below carry a window pointer
    // in it.
    Step(static_cast<int>(wParam), static_cast<uint32_t>(lParam), true);
    return 0;
}

LRESULT CRecordsPage::OnStepDown(WPARAM wParam, LPARAM lParam)
{
    Step(static_cast<int>(wParam), static_cast<uint32_t>(lParam), false);
    return 0;
}

LRESULT CRecordsPage::OnSpinUp(WPARAM wParam, LPARAM lParam)
{
    SpinPressed(static_cast<int>(wParam), reinterpret_cast<CWnd*>(lParam), true);
    return 0;
}

LRESULT CRecordsPage::OnSpinDown(WPARAM wParam, LPARAM lParam)
{
    SpinPressed(static_cast<int>(wParam), reinterpret_cast<CWnd*>(lParam), false);
    return 0;
}

BOOL CRecordsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Only a selection change of this page's own tab control is handled; TRUE ends the routing of
    // the notification.
    if (m_tabId != kNoTabs && header != nullptr && header->idFrom == m_tabId && header->code == TCN_SELCHANGE) {
        OnTabChange();
        if (result != nullptr)
            *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CRecordsPage::NextTab()
{
    CTabCtrl* tabs = Tabs();
    if (tabs == nullptr) {
        OnTabChange();
        return;
    }
    // An empty tab control must return here, since the remainder below would divide by zero.
    const int count = tabs->GetItemCount();
    if (count <= 0)
        return;
    // With three tabs, index 2 goes on to 0, and no selection (-1) also gives 0. SetCurSel sends
    // no TCN_SELCHANGE, so OnTabChange has to be called directly.
    tabs->SetCurSel((tabs->GetCurSel() + 1) % count);
    OnTabChange();
}

}  // namespace PageFrame
