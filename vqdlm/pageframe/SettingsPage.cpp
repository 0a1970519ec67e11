/*
 * Carries a settings page from its attach through the loading of its records. OnInitWindow stores
 * the module address, lets the derived page prepare and sends the first request; request timer
 * ticks then repeat the current one until the cycle is complete. What the cycle sends comes back
 * through the function given to it in the constructor, passes a SendRequest overload and ends in
 * SendToModule, which drops it while the address is negative. A second timer and the spin messages
 * drive the auto-repeat of the value in the current row.
 */
#include "vqdlm/pageframe/SettingsPage.h"

#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstring>
#include <utility>

namespace PageFrame {

namespace {

// The default GUI font (or an 11-pixel one) in Arial at the page height, normal weight.
void SettingsPageGuiFont(CFont& font)
{
    LOGFONT description{};
    const HGDIOBJ gui = ::GetStockObject(DEFAULT_GUI_FONT);
    if (gui == nullptr || ::GetObject(gui, sizeof description, &description) == 0) {
        description = LOGFONT{};
        description.lfHeight = 11;
        description.lfWeight = FW_NORMAL;
    }
    // Only face, height and weight are replaced; the other properties, such as the character set,
    // stay those of the GUI font when it could be read.
    std::strcpy(description.lfFaceName, "Arial");
    description.lfHeight = CPageWindow::kPageFontHeight;
    description.lfWeight = FW_NORMAL;
    font.CreateFontIndirect(&description);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettingsPage, CPageWindow)
ON_WM_TIMER()
END_MESSAGE_MAP()

CSettingsPage::CSettingsPage(Setup setup)
    : m_requestCycle(setup.firstStep, setup.completeStep, std::move(setup.links), std::move(setup.repeats),
                     [this](int command, int subCode, int argument) {
                         // The page's byte is filled in before the next test, so a PageArgument
                         // that answers kNoArgument makes the request go out with the sub-code
                         // alone. PageArgument is virtual, so the cycle must not send before the
                         // derived page is constructed.
                         if (argument == CRequestCycle::kPageArgument)
                             argument = PageArgument(command, subCode);
                         if (argument == CRequestCycle::kNoArgument)
                             SendRequest(command, subCode);
                         else
                             SendRequest(command, subCode, argument);
                     }),
      m_spinRepeat(*this, setup.repeatTimer, std::move(setup.repeatStages),
                   [this](int row) { return RoundingValue(row); }),
      m_notifyMask(setup.notifyMask), m_requestTimer(setup.requestTimer), m_repeatTimer(setup.repeatTimer)
{
    if (setup.fontBase == FontBase::kGuiFont)
        SettingsPageGuiFont(m_pageFont);
    else
        CreatePageFont(m_pageFont);
}

CSettingsPage::~CSettingsPage() = default;

int CSettingsPage::RoundingValue(int) const
{
    return -1;
}

int CSettingsPage::PageArgument(int, int) const
{
    return 0;
}

// --- Host messages -------------------------------------------------------------------------------

LRESULT CSettingsPage::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    // The address comes first because OnAttach may already send, and SendToModule would drop such
    // a request. The notification mask is set before the first request, so that its answer finds
    // the page already registered.
    m_moduleAddress = static_cast<int>(wParam);
    OnAttach(AccessLevelOf(static_cast<uintptr_t>(lParam)));
    Notify(GetSafeHwnd(), m_notifyMask, m_moduleAddress);
    m_requestCycle.SendCurrent();
    return 1;
}

LRESULT CSettingsPage::OnSelectView(WPARAM wParam, LPARAM)
{
    m_selected = wParam != 0;
    Invalidate(FALSE);
    return 1;
}

LRESULT CSettingsPage::OnAccessLevelChanged(WPARAM wParam, LPARAM)
{
    ApplyAccessLevel(AccessLevelOf(wParam));
    return 1;
}

LRESULT CSettingsPage::OnLanguageChanged(WPARAM, LPARAM)
{
    ReloadTexts();
    CRect client;
    GetClientRect(&client);
    // The size has not changed, so Windows would send no WM_SIZE by itself. Sending one with the
    // current client size runs the layout again, after the new texts are in place.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    return 1;
}

LRESULT CSettingsPage::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram telegram(wParam, lParam);  // only gives the slot back
    return 1;
}

// --- Timers and spins ----------------------------------------------------------------------------

void CSettingsPage::OnTimer(UINT_PTR id)
{
    if (id == m_requestTimer) {
        // The timer is left running, so repeating starts by itself on the first tick after the
        // attach.
        if (m_moduleAddress < 0)
            return;  // not attached: the module's address is not known yet
        if (!m_requestCycle.RepeatRequest())
            KillTimer(m_requestTimer);
    } else if (id == m_repeatTimer) {
        m_spinRepeat.Tick(m_currentRow);
    } else {
        CWnd::OnTimer(id);
    }
}

LRESULT CSettingsPage::OnSpinRelease(WPARAM, LPARAM)
{
    m_spinRepeat.Stop();
    return 0;
}

LRESULT CSettingsPage::OnSpinOutside(WPARAM, LPARAM)
{
    m_spinRepeat.Leave();
    return 0;
}

LRESULT CSettingsPage::OnSpinInside(WPARAM, LPARAM)
{
    m_spinRepeat.Enter();
    return 0;
}

// --- For the page --------------------------------------------------------------------------------

void CSettingsPage::SendToModule(int command, const BYTE* data, int length)
{
    if (m_moduleAddress < 0)
        return;  // no address yet: nothing leaves
    // Only the low byte of the address is used: 0x105 would go to 0x05.
    SendData(command, m_moduleAddress & 0xFF, data, length);
}

void CSettingsPage::SendRequest(int command, int subCode)
{
    const BYTE data = static_cast<BYTE>(subCode);
    SendToModule(command, &data, 1);
}

void CSettingsPage::SendRequest(int command, int subCode, int number)
{
    // Each value keeps only its low byte, so a number above 255 is cut: 300 goes out as 44.
    const BYTE data[2] = {static_cast<BYTE>(subCode), static_cast<BYTE>(number)};
    SendToModule(command, data, 2);
}

int CSettingsPage::AskOperator(const CString& text, UINT type)
{
    // The 1 before the question and the 0 after it belong together; a return added between them
    // would leave the parent holding back. MessageBox runs its own message loop, so the page's
    // timers go on ticking and telegrams can arrive while the question is open.
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->SendMessage(WM_DONOTDISTURB, 1, 0);
    const int answer = ::MessageBox(GetSafeHwnd(), text.GetString(), Base::kCockpitWindowTitle, type);
    if (parent != nullptr)
        parent->SendMessage(WM_DONOTDISTURB, 0, 0);
    return answer;
}

}  // namespace PageFrame
