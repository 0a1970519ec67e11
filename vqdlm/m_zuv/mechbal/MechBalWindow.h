// CMechBalWindow: the settings page of one mechanical balancer (page plug-in mechbal). It shows the
// module's current set in the settings grid, one row a parameter: its name, value, unit and range
// (the balancers' set, vqdlm/pageframe/balancerset; the mechanical balancer's set record is the
// first 22 bytes of its layout). After the attach it asks for the current set (16 [0]) once a
// second until it arrives; every current set the module sends shows at once, except the values the
// operator has changed and not yet stored or discarded. The page is a records page of one view
// (CRecordsPage): the soft keys move the row cursor (up, down; "Springen" back to the first row),
// step the cursor's row (+, -, with auto-repeat while held) and store or discard the changes.
// From the expert level on, and while the module does not report itself busy (bit 7 of the state
// telegram's flags), the operator changes values with the keys, the rows' spins or by typing; the
// page holds the changes. OK sends them as one set telegram of the values in use (16 [0, S0 ..
// S21]) with the changed parameters' bytes and 255 (unchanged) in every other byte, and asks for
// the current set again until it comes; cancel shows the module's values again and sends nothing.
// Every delivered telegram is handed back; nothing is sent before the attach has given the address.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/balancerset/BalancerSet.h"
#include "vqdlm/pageframe/recordspage/RecordsPage.h"
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace MechBal {

class CMechBalWindow : public PageFrame::CRecordsPage {
public:
    // The set parameters (of CBalancerSet) in the grid's rows 1, 2, ...
    static constexpr int kShownParameters[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    static constexpr int kRows = static_cast<int>(std::size(kShownParameters));
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 350;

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
    int RoundingValue(int row) const override;

    // --- The records page's part ---------------------------------------------------------------
    // The one view again: the cursor on the first row.
    void OnTabChange() override;
    CTabCtrl* Tabs() override { return nullptr; }
    void AdvanceLoad(int command, int subCode, const BYTE* payload, size_t length) override;
    void DecodeRecord(int command, int subCode, const BYTE* payload, size_t length) override;
    void Step(int row, uint32_t step, bool up) override;
    void SpinPressed(int row, CWnd* grid, bool up) override;
    void StepFromKeys(bool up) override;
    void MoveCursor(int direction, int row = 0) override;
    // The page holds every change until OK: `send` sends nothing here.
    void TakeTypedValue(bool send) override;
    bool MayAct(Action action) const override;
    void StoreView() override;
    void RevertView() override;
    bool ViewUnchanged() override;
    bool ViewKeepsChanges() const override { return true; }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnModuleStateTelegram(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The grid's texts: captions and units, then the values and ranges.
    void FillTexts();
    void FillValues();
    // The columns as wide as their texts in the grid's place (CGridCtrl::FitColumnsToTexts).
    void FitColumns();
    // Which rows take typed values and spins at the level and state now.
    void ApplyChanging();
    // Whether the operator may change the row's parameter now.
    bool RowChangeable(int row) const;
    // The cursor's row marked, in sight, and its value open to typing where the row takes it.
    void CursorToRow(int row);

    // The mechanical balancer's set record: S0 to S21.
    static constexpr size_t kRecordBytes = 22;

    BalancerSet::CBalancerSet m_set;
    std::array<BYTE, kRecordBytes> m_record{};  // the current set as last received
    size_t m_recordLength = 0;                  // its bytes that arrived
    bool m_loaded = false;                      // the first current set came
    uint32_t m_numberRows = 0;                  // bit row - 1: the row shows a number, not a choice
    int m_level = 0;
    bool m_busy = false;
    CWnd m_panel;  // the grid's parent: the grid reports to its parent's parent, the page
    CCockpitGridBase m_grid{kRows};
};

}  // namespace MechBal
