// CEnvelopeTransferReports: the end of an envelope file transfer told to the container. The
// communication window's answer (the envelope read, or the end of the write) ends the transfer
// that runs, which releases the window, and fires EnvelopeFileTransfer with its success.
// Owned with the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CEnvelopeTransfer;
class CTarvosCtrl;

class CEnvelopeTransferReports {
public:
    CEnvelopeTransferReports(CTarvosCtrl& control, CEnvelopeTransfer& transfer)
        : m_control(control), m_transfer(transfer)
    {
    }

    // WM_COMMONAE_ENVELOPE_RECEIVED (wParam 1/0, lParam the envelope); answers 1.
    LRESULT OnEnvelopeReceived(WPARAM wParam, LPARAM lParam);
    // WM_COMMONAE_ENVELOPE_SENT (lParam 1/0); answers 1.
    LRESULT OnEnvelopeSent(WPARAM wParam, LPARAM lParam);

private:
    // Fires EnvelopeFileTransfer at the end of a transfer (the window is released already).
    void End(int success);

    CTarvosCtrl& m_control;
    CEnvelopeTransfer& m_transfer;
};
