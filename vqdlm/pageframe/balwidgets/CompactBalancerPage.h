// CCompactBalancerPage: what the compact balancer pages (mechview2, mechview3) do alike, unbalance
// and speed only. At attachment and at every wake (the first telegram after attachment or after
// the module went offline) it asks for the module state, the speed (data block 1) and the
// unbalance (data block 2); otherwise it follows the module's telegrams: a state with the hold
// bit shows an unbalance of 0 and the hold's release asks for the unbalance again; the unbalance
// is shown in µm/s or, in unit mode 1, in nm at the last speed. A page draws the values
// (ShowSpeed, ShowUnbalance) and shows its value windows on a wake (ShowValues).
// Thread: the host's user-interface thread. Owner: the page library's window list.
#pragma once

#include "vqdlm/pageframe/balwidgets/BalancerPageWindow.h"

class CCompactBalancerPage : public CBalancerPageWindow {
protected:
    // speedBeforeFirst: the speed taken before the first speed telegram.
    explicit CCompactBalancerPage(int speedBeforeFirst) : m_speed(speedBeforeFirst) {}

    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    // The value windows shown on a wake.
    virtual void ShowValues() = 0;
    virtual void ShowSpeed(int speed) = 0;
    // Draws ShownUnbalance() in the unit of m_unitMode.
    virtual void ShowUnbalance() = 0;
    // 0 while the module holds, else the last unbalance in the unit mode's unit.
    int ShownUnbalance() const { return m_hold ? 0 : m_displayedUnbalance; }

    BOOL m_shown = FALSE;  // the values are shown (reset by the page's Hide)

private:
    static constexpr int kStateLength = 11;  // a module state telegram
    static constexpr int kValueLength = 8;   // a speed or unbalance telegram

    void AskOnce();
    void Wake();

    int m_moduleAddress = -1;
    BOOL m_hold = FALSE;
    int m_speed;
    int m_rawUnbalance = 0;
    int m_displayedUnbalance = 0;
};
