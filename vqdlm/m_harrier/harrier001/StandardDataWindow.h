// CStandardDataWindow of harrier001: the live signals of one Harrier module as a scrolling time
// graph of up to four curves (AE, crash, voltage, the four Profibus channels as the view chose
// them), with the limit lines, number and name of the active set, the alarm marks of the curve
// titles and the quick menu at the foot of the graph. Telegrams, the start-up chain, the view
// configuration, the quick menu and the frame are the Harrier pages' own (CHarrierPageWindow);
// this page reads the plain data rates, draws the set's limit lines and the plain data blocks,
// and exports its curves.
// Thread: the host's user-interface thread. Owner: the page library's window list
// (DeleteDllWindow).
#pragma once

#include "vqdlm/m_harrier/harrierpage/HarrierPageWindow.h"

class CStandardDataWindow : public CHarrierPageWindow {
public:
    CStandardDataWindow();
    ~CStandardDataWindow() override;
    CStandardDataWindow(const CStandardDataWindow&) = delete;
    CStandardDataWindow& operator=(const CStandardDataWindow&) = delete;

    afx_msg LRESULT OnExportData(WPARAM wParam, LPARAM lParam);

protected:
    void SetUpGraph() override;
    void ApplyConfiguration(const Harrier::CAEConfiguration& configuration) override;
    void ApplyActiveSet(const Harrier::CSetParams* params) override;
    void OnDataBlock(const Harrier::CDataBlock* block) override;

    DECLARE_MESSAGE_MAP()

private:
    void ApplyLimits(const Harrier::CSet& set);
    void LimitsOfSource(const Harrier::CSignalSource& source);
};
