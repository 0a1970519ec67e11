// CEnvelopeTransferReports: the end of an envelope file transfer told to the container. The
// communication window's answer (the envelope read, or the end of the write) ends the transfer
// that runs, which releases the window, and has EnvelopeFileTransfer fired with its success.
// Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlModel;

// What the reports need of the control.
class CEnvelopeTransferReportHost {
public:
    // EnvelopeFileTransfer to the container: 1 the transfer succeeded, 0 it failed.
    virtual void EnvelopeTransferEnded(SHORT success) = 0;

protected:
    ~CEnvelopeTransferReportHost() = default;
};

class CEnvelopeTransferReports {
public:
    // The model (whose envelope transfer this reports) outlives this object.
    CEnvelopeTransferReports(CEnvelopeTransferReportHost& host, CControlModel& model) : m_host(host), m_model(model) {}

    // WM_COMMONAE_ENVELOPE_RECEIVED (wParam 1/0, lParam the envelope); answers 1.
    LRESULT OnEnvelopeReceived(WPARAM wParam, LPARAM lParam);
    // WM_COMMONAE_ENVELOPE_SENT (lParam 1/0); answers 1.
    LRESULT OnEnvelopeSent(WPARAM wParam, LPARAM lParam);

private:
    // Fires EnvelopeFileTransfer at the end of a transfer (the window is released already).
    void End(int success);

    CEnvelopeTransferReportHost& m_host;
    CControlModel& m_model;
};
