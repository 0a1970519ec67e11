// CGagingWindow: the one window of the page plug-in gaging, the settings page of a Merlin gauging
// module. It loads the module's settings in a fixed request cycle (one request at a time, repeated
// every second until answered), shows them in six views chosen by tabs (measuring channel,
// calibration data, limits, sequence, basic settings, identification), lets the operator step or
// type values and writes every change at once as a whole record, with save (new undo point) and
// revert (the old values written back).
//
// GagingWindow.cpp: children, attach, request cycle, telegrams, timers, access level, soft keys,
// help context, tab change. GagingViews.cpp: the views and the layout. GagingEditing.cpp: cursor,
// stepping, typed values, save and revert.
//
// Thread: the control's user-interface thread (telegrams arrive as posted messages of the device
// communication library). Owned by the page library's window list; it owns all its children.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/SettingsPage.h"
#include "vqlib/vqgui/gridctrl/GridMessages.h"

#include <memory>

class CMeasureGraph;
class CPageAccessLevels;
namespace Merlin {
class CDoubleNumericLine;
}

namespace Gaging {

class CArrow;
class CCockpitGrid;
class CGagingHeader;
class CGagingRecords;
class CGagingTabCtrl;
class CMerlinBitmap;

#ifndef WM_STEPUP
#define WM_STEPUP (WM_USER + 26)  // wParam the row (0 the number field), lParam the step
#endif
#ifndef WM_STEPDOWN
#define WM_STEPDOWN (WM_USER + 27)
#endif

class CGagingWindow : public PageFrame::CSettingsPage {
public:
    // Views (= tab index).
    enum View { kChannelView = 0, kCalibrationView, kLimitsView, kSequenceView, kBasicView, kIdentificationView };
    // Load step of a finished request cycle.
    static constexpr int kLoaded = 18;
    static constexpr int kLiveValueStep = 17;
    // Timers.
    static constexpr UINT_PTR kWatchdogTimer = 1;
    static constexpr UINT_PTR kRepeatTimer = 2;
    static constexpr UINT_PTR kRequestTimer = 3;
    static constexpr UINT kTabId = 1157;
    static constexpr UINT kArrowId = 1161;

    CGagingWindow();
    ~CGagingWindow() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // --- Views (GagingViews.cpp) ----------------------------------------------------------------
    void SelectView(int view);
    void SetRowCaptions(int view);
    void SetLimitCaptions();
    void ShowMsrChannel();
    void ShowCalibData();
    void ShowFeedTolerance();
    void ShowSequence();
    void ShowBasicSettings();
    void ShowIdentification();
    CString GetRangeCaption();
    void MarkRow(BOOL mark);

    // --- Editing (GagingEditing.cpp) ------------------------------------------------------------
    enum class CursorMove { kDown, kUp, kToRow };
    void MoveCursor(CursorMove how, int row = 0);
    void StepSelected(int direction);  // 0 up, 1 down
    void CommitEdit(BOOL fromEditor, BOOL write);
    void SaveRecord();
    void RevertRecord();

    // --- What tests and the benchmark read ------------------------------------------------------
    int GetLoadStep() const { return m_requestCycle.Step(); }
    int GetCurrentView() const { return m_nCurrentView; }
    bool IsModified() const { return m_bModified; }
    bool IsOnline() const { return m_bOnline; }
    CGagingRecords& Records() { return *m_pRecords; }
    CCockpitGrid& ParameterGrid() { return *m_pGrid; }
    CCockpitGrid& NumberGrid() { return *m_pNumberGrid; }
    CGagingHeader& Header() { return *m_pHeader; }
    CGagingTabCtrl& Tabs() { return *m_pTabCtrl; }
    CArrow& Cursor() { return *m_pArrow; }
    CMeasureGraph& BarGraph() { return *m_pGraph; }
    Merlin::CDoubleNumericLine& ValueLine() { return *m_pValueLine; }
    CMerlinBitmap& Bitmap() { return *m_pBitmap; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepDown(WPARAM wParam, LPARAM lParam);
    void OnAttach(int level) override;
    void ApplyAccessLevel(int level) override { SetAccessLevel(level); }
    void ReloadTexts() override;
    int PageArgument(int command, int subCode) const override;
    DECLARE_MESSAGE_MAP()

private:
    // GagingWindow.cpp
    void TakeAnswer(int command, int subCode, int length);
    void DecodeRecord(BYTE command, BYTE subCode, const BYTE* payload, int payloadLength, int length);
    void SetAccessLevel(int level);
    void TabChanged();
    // Soft-key enabling; with `captions` the tab control first rebuilds its captions.
    void EnableSoftkeys(bool captions);
    int AccessClass() const;
    void PostHelpContext();
    void ShowResetNotice();
    int AskSaveQuery();

    // GagingViews.cpp
    void FillIfShown(int view);
    void SetGridRow(int row, const CString& value, const CString& unit);
    void SizeGridRows();
    void FinishFill(const CString& screenNumber, const CString& numberText);
    void PlaceCursorAt(int row);
    int RowCountOf(int view) const;
    CString LengthText(int32_t raw) const;
    CString UnitWord() const;
    void UpdateBitmapPlacement(int width, int height);
    void PositionRows();

    // GagingEditing.cpp
    void StepNumber(int view, bool up);
    void StepValue(int view, int row, int step, bool up);
    void WriteRecord(int kind);
    void WriteStateBlock();
    void LeaveRow();
    void ToRow(int row);
    void ToNumberField();
    void SpinNumber(bool up);
    void SpinRow(int row, bool up);
    bool IsViewUnchanged(int view) const;
    int StepFactor() const;
    int EditFactor() const;
    void OnSoftkeyStep(int direction);

    COLORREF m_BkColor = RGB(236, 233, 216);
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    bool m_bToleranceCaptions = false;
    std::unique_ptr<CGagingRecords> m_pRecords;
    std::unique_ptr<CArrow> m_pArrow;
    int m_nCurrentView = kChannelView;
    std::unique_ptr<CGagingHeader> m_pHeader;  // made in WM_CREATE
    std::unique_ptr<CMeasureGraph> m_pGraph;
    std::unique_ptr<Merlin::CDoubleNumericLine> m_pValueLine;  // made in WM_CREATE
    bool m_bHeard = true;
    BYTE m_nLiveDivider = 3;
    bool m_bOnline = true;
    std::unique_ptr<CGagingTabCtrl> m_pTabCtrl;
    std::unique_ptr<CCockpitGrid> m_pGrid;        // 7 spins: the rows of the view
    std::unique_ptr<CCockpitGrid> m_pNumberGrid;  // 1 spin: the record number
    std::unique_ptr<CCockpitGrid> m_pHiddenGrid;  // 1 spin, never shown
    std::unique_ptr<CPageAccessLevels> m_pLevels;
    std::unique_ptr<CMerlinBitmap> m_pBitmap;
    COLORREF m_WindowColor;
    COLORREF m_ShadowColor;
    COLORREF m_GreyColor = RGB(192, 192, 192);
    CString m_SavedCaption;
    int m_nSavedCaptionRow = -1;
    bool m_bModified = false;
    int m_nCursorRowY[8] = {};  // client y of the middle of each data row (index = grid row)
};

}  // namespace Gaging
