// CMechBalWindow: the settings page of one mechanical balancer (page plug-in mechbal). It shows the
// module's current set in the settings grid, one row a parameter: its name, value, unit and range
// (the balancers' set, vqdlm/pageframe/balancerset; the mechanical balancer's set record is the
// first 22 bytes of its layout). After the attach it asks for the current set (16 [0]) once a
// second until it arrives; every current set the module sends shows at once. From the expert
// level on, and while the module does not report itself busy (bit 7 of the state telegram's
// flags), the operator changes a value with the row's spin or by typing it: the page sends the
// set telegram of the values in use (16 [0, S0 .. S21]) with the changed parameter's bytes and
// 255 (unchanged) in every other byte, and asks for the current set again until it comes. Every
// delivered telegram is handed back; nothing is sent before the attach has given the address.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/SettingsPage.h"
#include "vqdlm/pageframe/balancerset/BalancerSet.h"
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace MechBal {

class CMechBalWindow : public PageFrame::CSettingsPage {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 350;
    // The mechanical balancer's set record: S0 to S21.
    static constexpr size_t kRecordBytes = 22;
    // The access level from which the operator changes values (expert).
    static constexpr int kChangeLevel = 2;
    static constexpr UINT_PTR kRepeatTimer = 2;
    static constexpr UINT_PTR kRequestTimer = 3;
    // The set parameters (of CBalancerSet) in the grid's rows 1, 2, ...
    static constexpr int kShownParameters[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    static constexpr int kRows = static_cast<int>(std::size(kShownParameters));

    CMechBalWindow();
    ~CMechBalWindow() override;

    // --- What tests read -------------------------------------------------------------------------
    CCockpitGridBase& Grid() { return m_grid; }
    // Whether the operator may change values now (level, a set received, the module not busy).
    bool MayChange() const;
    // The grid row of set parameter n; -1 when the page does not show it.
    static int RowOf(int n);

protected:
    void OnAttach(int level) override;
    void ApplyAccessLevel(int level) override;
    void ReloadTexts() override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleStateTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The grid's texts: captions and units, then the values and ranges.
    void FillTexts();
    void FillValues();
    // Which rows take typed values and spins at the level and state now.
    void ApplyChanging();
    // The row's value one step up or down within its range, sent.
    void StepRow(int row, bool up);
    // The value typed into the row's cell, sent when it lies within the range.
    void TakeTypedValue();
    // Sends `value` for set parameter n (within its range; nothing when it does not change).
    void Change(int n, unsigned value);

    BalancerSet::CBalancerSet m_set;
    std::array<BYTE, kRecordBytes> m_record{};  // the current set as last received
    size_t m_recordLength = 0;                  // its bytes that arrived
    int m_level = 0;
    bool m_busy = false;
    COLORREF m_background = 0;
    COLORREF m_selectedColor = 0;
    CWnd m_panel;  // the grid's parent: the grid reports to its parent's parent, the page
    CCockpitGridBase m_grid{kRows};
};

}  // namespace MechBal
