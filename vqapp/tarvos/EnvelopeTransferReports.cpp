// The end of an envelope file transfer told to the container.
#include "vqapp/tarvos/EnvelopeTransferReports.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

// A message that comes while no transfer runs is answered with 1 too, but fires nothing, as the
// transfer then returns false.
LRESULT CEnvelopeTransferReports::OnEnvelopeReceived(WPARAM wParam, LPARAM lParam)
{
    int success = 0;
    if (m_model.EnvelopeTransfer().OnEnvelopeReceived(wParam, lParam, success))
        End(success);
    return 1;
}

LRESULT CEnvelopeTransferReports::OnEnvelopeSent(WPARAM wParam, LPARAM lParam)
{
    int success = 0;
    // The transfer has released its window before End runs, so the container hears of the end when
    // the next transfer can already attach.
    if (m_model.EnvelopeTransfer().OnEnvelopeSent(wParam, lParam, success))
        End(success);
    return 1;
}

void CEnvelopeTransferReports::End(int success)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EndEnvelopeTransfer";
    if (success != 0)
        TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "calling FireEnvelopeFileTransfer(TRUE)...");
    else
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "calling FireEnvelopeFileTransfer(FALSE)...");
    // Any value other than 0 becomes 1, the only success value the host is given.
    m_host.EnvelopeTransferEnded(static_cast<SHORT>(success != 0 ? 1 : 0));
}
