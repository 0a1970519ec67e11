// CExtendedDataWindow of harrier002: the envelope supervision of one Harrier module at work. The
// module's extended stream carries every AE, voltage or Profibus sample with the lower and upper
// envelope limit that applied to it and its state bits; the page draws the curve inside its
// envelope band (teach-in segments and markers for a segment-synchronised envelope). With the AE
// stopped the operator selects a range in the graph (or accepts) and the page asks the module to
// correct the envelope there, then reads the new envelope and draws it.
// Telegrams, the start-up chain, the view configuration, the quick menu and the frame are the
// Harrier pages' own (CHarrierPageWindow).
// Thread: the host's user-interface thread. Owner: the page library's window list
// (DeleteDllWindow).
#pragma once

#include "vqdlm/m_harrier/harrierpage/HarrierPageWindow.h"

#ifndef WM_ENVELOPECORRECT
#define WM_ENVELOPECORRECT 1104  // from the graph: the ends of a selected range, 1/100 s
#endif
#ifndef WM_ENVELOPEACCEPT
#define WM_ENVELOPEACCEPT 1105  // start and end in ms (-1: the start)
#endif

class CExtendedDataWindow : public CHarrierPageWindow {
public:
    CExtendedDataWindow();
    ~CExtendedDataWindow() override;
    CExtendedDataWindow(const CExtendedDataWindow&) = delete;
    CExtendedDataWindow& operator=(const CExtendedDataWindow&) = delete;

    // --- state read by tests ---------------------------------------------------------------------
    int HasExtendedSupervision() const { return m_extendedSupervision; }
    BYTE GetEnvelopeID() const { return m_envelopeID; }
    BYTE GetLastBlockID() const { return m_lastBlockID; }

    afx_msg LRESULT OnEnvelopeCorrect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnvelopeAccept(WPARAM wParam, LPARAM lParam);

protected:
    void SetUpGraph() override;
    void ApplyConfiguration(const Harrier::CAEConfiguration& configuration) override;
    void ApplyActiveSet(const Harrier::CSetParams* params) override;
    void OnAEStopped() override;
    void OnAEStarted() override;
    void OnModuleStateConfirmed() override;
    void OnDataBlock(const Harrier::CDataBlock* block) override;
    void OnQueryEnvelopeData(int reason, int moduleFailureCode, const Harrier::CEnvelopeData* data) override;

    DECLARE_MESSAGE_MAP()

private:
    // The envelope supervision of a shown channel in the active set (the last one found), or none.
    const Harrier::CSignalSource* FindEnvelopeSource();
    void TakeEnvelope(const Harrier::CEnvelope& envelope);
    // Sends the state-and-correct request over [start, end] ms and shows "CREATING_ENVELOPE".
    void CorrectEnvelope(DWORD start, LONG end);

    BYTE m_lastBlockID = 0xFF;
    BYTE m_envelopeID = 0;
    int m_extendedSupervision = 0;
    double m_envelopeUpper = 0.5;
    double m_envelopeLower = 0.5;
    double m_envelopeOffset = 0;
};
