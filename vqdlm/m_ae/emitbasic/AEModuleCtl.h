// CAEModuleCtl: the settings page of one Osprey acoustic-emission module (page plug-in
// emitbasic). In a tab control it shows nine views of the module's records: the current set,
// the stored sets, the quick-menu selection (kept in the machine database), the ranges, the
// defaults, the configuration, the module's own settings, the identification and the diagnosis.
// After the attach (WM_INITWINDOW) it reads everything from the module in a fixed request
// cycle, one request at a time, resending the pending one once a second; it decodes every
// reply into its page data, lets the operator step and type values and sends them back.
// Every delivered telegram is handed back with FreeBuffer.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_ae/emitbasic/AEControls.h"
#include "vqdlm/m_ae/emitbasic/AEPageData.h"
#include "vqdlm/pageframe/recordspage/RecordsPage.h"
#include "vqlib/vqgui/gridctrl/AccessLevels.h"

#include <cstdint>
#include <memory>

class CAESysDB;

namespace EmitBasic {

// The page's names of the step messages: wParam the row, lParam the step.
#define WM_INCREMENTVALUE WM_STEPUP
#define WM_DECREMENTVALUE WM_STEPDOWN

class CAEModuleCtl : public PageFrame::CRecordsPage {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 336;
    static constexpr uint64_t kDefaultMask = 0x3FFFFFFFFFFFFFFFull;
    static constexpr int kCycleComplete = 15;
    static constexpr UINT_PTR kRepeatTimer = 2;
    static constexpr UINT_PTR kRequestTimer = 3;

    CAEModuleCtl();
    ~CAEModuleCtl() override;

    // --- What tests and the views read ---------------------------------------------------------
    int GetRequestState() const { return m_requestCycle.Step(); }
    int GetViewIndex() const { return m_view; }
    int GetSaveAsNumber() const { return m_saveAsNumber; }
    int GetStoredSetNumber() const { return m_requestedSet; }
    int GetUnsaved() const { return m_modified; }
    int GetDeleteEnvelope() const { return m_deleteEnvelope; }
    int GetRepeatStep() const { return m_spinRepeat.Step(); }
    int GetRepeatTicks() const { return m_spinRepeat.Ticks(); }
    uint64_t GetCommittedMask() const { return m_mask; }
    CAEPageData& GetPageData() { return *m_data; }
    CCockpitGrid& GetMainGrid() { return *m_mainGrid; }
    CCockpitGrid& GetSetNumberGrid() { return *m_setGrid; }
    CCockpitGrid& GetSaveAsGrid() { return *m_saveAsGrid; }
    CAETabCtrl& GetTabCtrl() { return *m_tabs; }
    CArrowCursor& GetArrow() { return *m_arrow; }
    CPageAccessLevels& GetAccessLevels() { return *m_levels; }
    CProgressCtrl& GetEnvelopeGauge() { return *m_gauge; }
    CStatic& GetEnvelopeCaption() { return *m_caption; }
    CHideWnd& GetCover() { return *m_cover; }

    // The set member that set-view row k (1..30, or 0 for the set number) shows in a supervision
    // mode; 0 when the mode leaves the row unused.
    static int MemberOfRow(int k, int mode);

    // --- Operations of the views (AEModuleViews.cpp) ---------------------------------------------
    void ShowView(int view);
    void SetViewTexts(int view);
    void FillSetView(CAESet& set);
    void UpdateEditMask();
    void SetEditorInputFlags();
    CString FormatRowCaption(int row);
    void HighlightRowCaption(bool on);
    void UpdateControls(bool rebuildTabs);
    void PostHelpContext();
    int SetAccessLevel(int level);
    void ShowEnvStorage(bool show);

    // --- Operations of the page window (AEModuleCtl.cpp) -------------------------------------------
    void SaveAsNumberUp();
    void SaveAsNumberDown();
    void SetVacantRows(int setIndex);
    void SetArrowLimit();
    void PlaceCover();
    void ShowVisibleSpins();
    void ClearValueColumn();
    void FillConfigurationView();
    void FillParametersView();
    void FillIdentificationView();
    void FillDiagnosisView();

    // --- Editing and store commands (AEModuleEditing.cpp) ------------------------------------------
    void StartStep(bool up);
    void MoveCursor(int direction, int row = 0) override;  // 1 down, 2 up, 0 to `row`
    // The typed text taken into the shown set (`apply`) or only shown again.
    void ApplyEditText(bool apply, bool send);
    void StoreView() override;
    void RevertView() override;
    void QueryDeleteEnvelope();
    void GoToLastRow();
    void OnTabChange() override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnGridScrolled(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuickMenuBit(WPARAM wParam, LPARAM lParam);

protected:
    void OnAttach(int level) override;
    void ApplyAccessLevel(int level) override { SetAccessLevel(level); }
    void ReloadTexts() override;
    int RoundingValue(int row) const override;
    // The selection frame, then the row cursor's arrow again; the background the buttons' colour.
    void PaintPage(CDC& dc, const CRect& client) override;
    COLORREF PageBackground() const override { return GetSysColor(COLOR_BTNFACE); }
    CTabCtrl* Tabs() override { return m_tabs.get(); }
    void AdvanceLoad(int command, int subCode, const BYTE* payload, size_t length) override;
    void DecodeRecord(int command, int subCode, const BYTE* payload, size_t length) override;
    void Step(int row, uint32_t step, bool up) override;
    void SpinPressed(int row, CWnd* grid, bool up) override;
    void StepFromKeys(bool up) override;
    void TakeTypedValue(bool send) override { ApplyEditText(true, send); }
    // A typed value is taken before the cursor moves only from a grid row.
    bool TakesTypedValueBeforeMove() const override { return m_arrow->GetArea() == 1; }
    bool MayAct(Action action) const override;
    bool ViewUnchanged() override;
    bool ViewKeepsChanges() const override { return m_view <= 2 || m_view == 5 || m_view == 6; }
    // 80: the check box of the cursor's row in the current set's view.
    void OnPageAction(WPARAM action, LPARAM argument) override;
    DECLARE_MESSAGE_MAP()

private:
    // The set of the shown view: the stored set in view 1, else the current set.
    CAESet& ShownSet() { return *m_data->GetSet(m_view == 1 ? 1 : 0); }
    // The set of the tab control's view.
    CAESet& TabSet() { return *m_data->GetSet(m_tabs->GetView() != 0 ? 1 : 0); }
    void SendSet(int target, int setIndex, bool deleteEnvelope);
    void SendConfiguration();
    void SendParameters();
    void SetCell(CCockpitGrid& grid, int row, int col, const CString& text);
    void LayoutView();
    void FitGrid();
    bool AccessCell(int n, int level) const { return m_levels->GetCell(n).GetLevel() >= level; }

    uint64_t m_mask = 0;
    BYTE m_selectAll = 1;
    std::unique_ptr<CAESysDB> m_database;
    int m_vacant[4] = {-1, -1, -1, -1};
    std::unique_ptr<CAEPageData> m_data;
    std::unique_ptr<CArrowCursor> m_arrow;
    int m_view = 0;
    std::unique_ptr<CHideWnd> m_cover;
    CString m_savedCaption;
    int m_savedRow = -1;
    int m_savedCol = -1;
    std::unique_ptr<CAETabCtrl> m_tabs;
    std::unique_ptr<CCockpitGrid> m_mainGrid;
    std::unique_ptr<CCockpitGrid> m_setGrid;
    std::unique_ptr<CCockpitGrid> m_saveAsGrid;
    std::unique_ptr<CPageAccessLevels> m_levels;
    std::unique_ptr<CStatic> m_caption;
    std::unique_ptr<CProgressCtrl> m_gauge;
    COLORREF m_gridLineColor = RGB(0xC0, 0xC0, 0xC0);
    COLORREF m_windowColor = 0;
    COLORREF m_gridBackColor = 0;
    int m_requestedSet = 1;
    int m_saveAsNumber = 1;
    int m_deleteEnvelope = 0;
};

}  // namespace EmitBasic
