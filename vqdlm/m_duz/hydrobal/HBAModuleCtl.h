// CHBAModuleCtl: the settings page of one hydro balancer (page plug-in hydrobal). In a tab
// control it shows eight views of the module's records: the current set, a stored set, the
// ranges, the defaults, the configuration, the module parameters, the identification and the
// diagnosis. After the attach (WM_INITWINDOW) it reads every record in a fixed load sequence,
// one request at a time, repeating the pending one every second; it decodes every reply into its
// page data, lets the operator step and type values with the module's soft keys and the grid's
// spins (with auto-repeat while the control center is in front), and writes sets and records back.
// Every delivered telegram is handed back with FreeBuffer; no request leaves before the attach
// has given the module's address.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_duz/hydrobal/HBAControls.h"
#include "vqdlm/m_duz/hydrobal/HBAPageData.h"
#include "vqdlm/pageframe/recordspage/RecordsPage.h"
#include "vqlib/vqgui/gridctrl/AccessLevels.h"

#include <cstdint>
#include <memory>

namespace HydroBal {

class CHBAModuleCtl : public PageFrame::CRecordsPage {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 315;
    static constexpr int kLoadComplete = 15;
    static constexpr UINT_PTR kRepeatTimer = 2;
    static constexpr UINT_PTR kRequestTimer = 3;
    static constexpr UINT kTabId = 1156;

    CHBAModuleCtl();
    ~CHBAModuleCtl() override;

    // --- What tests read -----------------------------------------------------------------------------
    int GetLoadStep() const { return m_requestCycle.Step(); }
    int GetView() const { return m_view; }
    int GetSetNumberRegister() const { return m_setNumber; }
    int GetRepeatStep() const { return m_spinRepeat.Step(); }
    int GetLevel() const { return m_levels->m_level; }
    CHBAPageData& GetPageData() { return *m_data; }
    CCockpitGrid& GetParameterGrid() { return *m_grid; }
    CCockpitGrid& GetSetNumberField() { return *m_setField; }
    CCockpitGrid& GetSaveAsField() { return *m_saveAsField; }
    CBALTabCtrl& GetTabCtrl() { return *m_tabs; }
    CArrowCursor& GetRowCursor() { return *m_cursor; }

    // --- Views (HBAModuleViews.cpp) ----------------------------------------------------------------------
    void SelectView(int view);
    void SetViewTexts(int view);
    void FillSetView(CHBASet& set);
    void FillConfigurationView();
    void FillModuleParametersView();
    void FillIdentificationView();
    void FillDiagnosisView();
    void ShowRangeCaption();
    void PostHelpContext();
    void EnableSoftKeys(bool tabCaptions);
    void SetAccessLevel(int level);
    // The key mask soft-key enabling sends now; -1 when it sends none.
    int SoftKeyMask() const;
    // The help code of the view and cursor; -1 when none is posted.
    int64_t HelpCode() const;

    // --- Editing (HBAModuleEditing.cpp) --------------------------------------------------------------------
    void OnTabChange() override;
    void MoveCursor(int direction, int row = 0) override;  // 1 down, 2 up, 0 to `row`
    void TakeTypedValue(bool send) override;
    void StoreView() override;
    void RevertView() override;
    void StepFromKeys(bool up) override;
    void NextSaveAsNumber();
    void PreviousSaveAsNumber();

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnGridScrolled(WPARAM wParam, LPARAM lParam);

protected:
    void OnAttach(int level) override;
    void ApplyAccessLevel(int level) override { SetAccessLevel(level); }
    void ReloadTexts() override;
    int RoundingValue(int row) const override;
    // The shadow line along the right and lower edge under the selection frame.
    void PaintPage(CDC& dc, const CRect& client) override;
    CTabCtrl* Tabs() override { return m_tabs.get(); }
    void AdvanceLoad(int command, int subCode, const BYTE* data, size_t length) override;
    void DecodeRecord(int command, int subCode, const BYTE* data, size_t length) override;
    void Step(int row, uint32_t step, bool up) override;
    void SpinPressed(int row, CWnd* grid, bool up) override;
    bool MayAct(Action action) const override;
    bool ViewUnchanged() override;
    bool ViewKeepsChanges() const override { return m_view <= 1 || m_view == 4 || m_view == 5; }
    // The question goes to the operator without holding the control center back.
    int AskToSave() override;
    DECLARE_MESSAGE_MAP()

private:
    // The set the view shows: the stored set in view 1, else the current set.
    CHBASet& ViewSet() { return m_data->GetSet(m_view == 1 ? 1 : 0); }
    bool UnbalLimitTextOff() const { return m_data->GetConfiguration().Param(2).GetValue() == 0; }
    int Level() const { return m_levels->m_level; }
    void SendSet(BYTE setByte, int which);
    void SendConfiguration();
    void SendModuleParameters();
    void ShowSaveAsNumber();
    void SetCell(CCockpitGrid& grid, int row, int col, const CString& text);
    void Layout();
    void FitGrid();
    void EnableParameterSpins();
    void ScrollLine(bool down);
    void CursorToRow();

    BYTE m_selectAll = 1;
    std::unique_ptr<CHBAPageData> m_data;
    std::unique_ptr<CArrowCursor> m_cursor;
    int m_view = 0;
    CString m_captionText;  // the plain label of the captioned cell
    int m_captionRow = -1;
    int m_captionCol = -1;
    std::unique_ptr<CBALTabCtrl> m_tabs;
    std::unique_ptr<CCockpitGrid> m_grid;
    std::unique_ptr<CCockpitGrid> m_setField;
    std::unique_ptr<CCockpitGrid> m_saveAsField;
    std::unique_ptr<CPageAccessLevels> m_levels;
    COLORREF m_shadowColor = 0;
    COLORREF m_windowColor = 0;
    COLORREF m_gridLineColor = RGB(0xC0, 0xC0, 0xC0);
    int m_setNumber = 0;
};

}  // namespace HydroBal
