/*
 * Keeps the last raw unbalance, the speed and the hold state and redraws from them as telegrams
 * arrive. OnInitWindow registers for the module's telegrams before it asks for any. Both telegram
 * handlers call Wake first, so the value windows are shown before anything is drawn in them.
 */
#include "vqdlm/pageframe/balwidgets/CompactBalancerPage.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

BEGIN_MESSAGE_MAP(CCompactBalancerPage, CBalancerPageWindow)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
END_MESSAGE_MAP()

void CCompactBalancerPage::AskOnce()
{
    if (m_moduleAddress < 0)
        return;  // no module yet
    for (BYTE command : {ModuleTelegram::kModuleState, ModuleTelegram::kDataBlock1, ModuleTelegram::kDataBlock2})
        ::SendData(command, m_moduleAddress, nullptr, 0);
}

LRESULT CCompactBalancerPage::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_moduleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, Devlink::kNotifyModuleState | Devlink::kNotifyModuleData, m_moduleAddress);
    AskOnce();
    return 1;
}

void CCompactBalancerPage::Wake()
{
    if (m_shown)
        return;
    ShowValues();
    AskOnce();
    m_shown = TRUE;
}

LRESULT CCompactBalancerPage::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // Comes before the checks, so a telegram that is dropped below wakes the page too.
    Wake();
    // Receivers 1 to 99 are passed over; 0 and 100 upwards are taken.
    const BYTE receiver = telegram.Byte(CDeliveredTelegram::kReceiver);
    if (telegram.FrameType() != ModuleTelegram::kModuleState || telegram.Length() != kStateLength ||
        (receiver != 0 && receiver < 100))
        return 1;
    if (telegram.Byte(8) & 0x40) {
        m_hold = TRUE;
        ShowUnbalance();
    } else if (m_hold) {
        // Nothing is drawn here: the 0 stays on the page until the answer reaches OnModuleData.
        m_hold = FALSE;
        ::SendData(ModuleTelegram::kDataBlock2, m_moduleAddress, nullptr, 0);
    }
    return 1;
}

LRESULT CCompactBalancerPage::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    Wake();
    if (telegram.Length() != kValueLength)
        return 1;
    if (telegram.FrameType() == ModuleTelegram::kDataBlock1) {
        // Low byte first: 0xDC and 0x05 give 1500.
        const int speed = telegram.Byte(6) | (telegram.Byte(7) << 8);
        ShowSpeed(speed);
        if (speed != m_speed) {
            m_speed = speed;
            // Only the nanometre value depends on the speed, so it is converted again from the raw
            // unbalance.
            if (m_unitMode == 1) {
                m_displayedUnbalance = ToNanometres(m_rawUnbalance, m_speed);
                ShowUnbalance();
            }
        }
    } else if (telegram.FrameType() == ModuleTelegram::kDataBlock2) {
        // Ten bits, 0 to 1023: 44 in byte 6 and 2 in the low bits of byte 7 give 556. During a
        // hold the value is still stored, though ShownUnbalance gives 0.
        m_rawUnbalance = (telegram.Byte(7) & 3) * 256 + telegram.Byte(6);
        m_displayedUnbalance = m_unitMode == 1 ? ToNanometres(m_rawUnbalance, m_speed) : m_rawUnbalance;
        ShowUnbalance();
    }
    return 1;
}
