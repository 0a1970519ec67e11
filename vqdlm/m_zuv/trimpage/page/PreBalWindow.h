// CPreBalWindow: the page window of the balancer pre-balancing page (trimpage). It talks to the
// balancer module of plane 1 (the master) and, with two planes, of plane 2 (the slave), keeps
// their live values, supervises their sets, shows the data set on the parameter tab and runs the
// calibration and re-balancing procedure on the other two tabs. CPreBalTabCtrl is its tab
// control, CPageAccessLevels its access-level record.
//
// Eight owned helpers carry jobs of their own, and the window forwards to them:
//   CPreBalModuleLink (ModuleLink.h)   the connection: addresses, registration, sending, the
//                                      modules' sets, configurations and identifications
//   CPreBalDetection (Detection.h)     what the modules detect: speed, lock, status, averages
//   CPreBalSoftKeys (SoftKeys.h)       the soft-key menu and key mask sent to the control
//   CPreBalViews (Views.h)             the child windows: making them, placing them per tab
//   CPreBalGridValues (GridValues.h)   the grids' labels and values, the tabs' and spins' states
//   CPreBalCorrection (Correction.h)   the correction mathematics and its working state
//   CPreBalProcedure (PreBalProcedure.h) the calibration and re-balancing procedure: its step,
//                                      events and screens (own files listed in its header), over
//                                      data; the window is its host (IPreBalProcedureHost,
//                                      ProcedureHost.h), CPreBalScreen (Screen.h) puts what it
//                                      asks to show on the views
//
// The window itself is implemented in several files of this folder:
//   PreBalWindow.cpp        construction, message map, init, activation, texts, save-as,
//                           destruction
//   ModuleTraffic.cpp       requests, telegrams, set supervision, warning line
//   PreBalTabs.cpp          tab start and change, save query, calibration reset
//   PageLayout.cpp          the size handler
//   ValueCommands.cpp       cell, value and spin commands, the repeat, arrow-cursor navigation
//   ProcedureHandlers.cpp   the handlers that hand events to the procedure (soft-key commands,
//                           showing, module change), timer, access level, end of the page
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end); it owns its helpers and every object below.
#pragma once

#include "platform/core/Collections.h"
#include "platform/matrix/Matrix.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/displays/AngleDisplay.h"
#include "vqdlm/m_zuv/trimpage/displays/Groups.h"
#include "vqdlm/m_zuv/trimpage/displays/ScrewDisplay.h"
#include "vqdlm/m_zuv/trimpage/grids/InputDialogs.h"
#include "vqdlm/m_zuv/trimpage/grids/PageGrids.h"
#include "vqdlm/m_zuv/trimpage/math/Calculations.h"
#include "vqdlm/m_zuv/trimpage/math/Compensation.h"
#include "vqdlm/m_zuv/trimpage/math/SinglePlaneMath.h"
#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/GridValues.h"
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/Screen.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/page/Views.h"
#include "vqdlm/m_zuv/trimpage/records/MBARecords.h"
#include "vqdlm/pageframe/PageWindow.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace Trimpage {

// Messages of the page (numbers as the control knows them).
namespace trimpage {
constexpr UINT kMsgModuleChanged = WM_USER + 31;       // 0x41F
constexpr UINT kMsgAccessLevelChanged = WM_USER + 33;  // 0x421
constexpr UINT kMsgValueUp = WM_USER + 26;             // 0x41A
constexpr UINT kMsgValueDown = WM_USER + 27;           // 0x41B
constexpr UINT kMsgCellNext = WM_USER + 35;            // 0x423
constexpr UINT kMsgCellPrevious = WM_USER + 36;        // 0x424
constexpr UINT kMsgSpinStop = WM_USER + 37;            // 0x425
constexpr UINT kMsgEnableButtons = WM_USER + 41;       // 0x429 to the parent: wParam key mask
constexpr UINT kMsgSetPrebalMenu = WM_USER + 51;       // 0x433 to the parent: wParam menu
constexpr UINT kMsgPrebalCommand = WM_USER + 52;       // 0x434: wParam soft-key command
constexpr UINT kMsgEditSaveAsText = WM_USER + 53;      // 0x435: wParam the asking grid
constexpr UINT kMsgEndPrebalancing = WM_USER + 76;     // 0x44C
constexpr UINT kMsgSpinReleased = WM_USER + 92;        // 0x45C
constexpr UINT kMsgSpinPressed = WM_USER + 93;         // 0x45D
constexpr UINT kMsgDoNotDisturb = WM_USER + 97;        // 0x461 to the parent: 1 before, 0 after

constexpr UINT kTabCtrlId = 1356;
constexpr UINT kArrowCursorId = 1361;
constexpr UINT kTitleGroupId = 1456;
constexpr UINT_PTR kRepeatTimer = 2;
constexpr const char* kCaption = "Korvel Cockpit";
constexpr const char* kMutexName = "COCKPIT_SAFER";
}  // namespace trimpage

// One access-level cell: kind, a second byte (0) and the level.
class CAccessLevel {
public:
    CAccessLevel() = default;
    CAccessLevel(BYTE kind, BYTE level) : m_nKind(kind), m_nLevel(level) {}

    // True when the cell's level is at least its kind.
    bool IsKindReached() const;
    // True when the cell's level is at least the second byte (always, as that byte is 0).
    bool IsBaseReached() const;
    BYTE GetKind() const { return m_nKind; }
    BYTE GetLevel() const { return m_nLevel; }
    void SetLevel(BYTE level) { m_nLevel = level; }

private:
    BYTE m_nKind = 0;
    BYTE m_nBase = 0;
    BYTE m_nLevel = 0;
};

// The page's access-level record: a level and seven cells of the kinds 3, 2, 2, 2, 1, 2, 3.
class CPageAccessLevels {
public:
    static constexpr int kCells = 7;
    // Record and cells at `level`.
    explicit CPageAccessLevels(BYTE level);

    BYTE GetLevel() const { return m_nLevel; }
    // The record and every cell at `level`.
    void SetLevel(BYTE level);
    const std::array<CAccessLevel, kCells>& Cells() const { return m_Cells; }

private:
    BYTE m_nLevel = 0;
    std::array<CAccessLevel, kCells> m_Cells;
};

class CPreBalWindow : public PageFrame::CPageWindow, public IPreBalProcedureHost {
public:
    CPreBalWindow();
    ~CPreBalWindow() override;
    CPreBalWindow(const CPreBalWindow&) = delete;
    CPreBalWindow& operator=(const CPreBalWindow&) = delete;

    // WM_UPDATEUISTATE is answered with 0 and not passed on.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Module traffic and set supervision ----------------------------------------------------
    // Registration with the device communication library and the requests of the init.
    void RegisterAndRequest();
    // The repetition of 0x08, 0x1C, 0x1E, 0x10[0] to the master at the first delivery message.
    void RepeatRequestsOnce();
    // The restore telegram to the master (held back while the master's set has not arrived).
    void SendRestoreTelegram();
    // The warning line: over limit, acceleration pickup, out of lock, limit 2, or empty.
    void UpdateWarning(bool overLimit) override;
    // A speed the master reported: taken, shown and handed to the procedure (event 4).
    void TakeSpeed(int rpm);
    // The progress check of steps 7, 12 and 17 (key mask 224 or 160).
    void CheckMeasuringProgress();
    // The set check (named mutex, speed input, sensor adaptation).
    void CheckSets();

    // --- Grids, tabs and value commands --------------------------------------------------------
    void FillGrids(int tab) override;
    // Row 0..7: one row of the parameter grid (row + 1); -1 everything of the current tab.
    void UpdateValues(int row) override;
    void UpdateControlStates() override;
    // The tab control's selection and index := m_nCurrentTab, the procedure's entry step
    // (EnterTab), and on the parameter tab values, menu 9 / 239 and the cursor at its start.
    void StartTab() override;
    void OnTabSelected() override;
    void QuerySaveParameters();
    // The grid of an arrow-cursor kind (0 machine, 1 data set, 2 parameters, 3 compensation,
    // 4 set name); null for other kinds.
    CGridCtrl* GetGridByKind(int kind) const;
    void PlaceArrowCursor() override;
    // 0 down, 1 up, 2 back to the start.
    void MoveArrowCursor(int direction) override;
    void ResetCalibration();
    // 1 down, 0 up.
    void StartAutoRepeat(int direction);
    void StopAutoRepeat() override;
    // One tick of timer 2 (the repeating value command); called by OnTimer.
    void RepeatTick();

    // --- Procedure: CPreBalProcedure's, the window forwards ------------------------------------
    // The procedure's event (PreBalProcedure::kEvent…).
    void HandleProcedureEvent(int event);
    const CPreBalProcedure& Procedure() const { return *m_pProcedure; }
    // The tab shown (0 parameters, 1 calibration, 2 re-balancing); setting it starts nothing.
    void SetCurrentTab(int tab) override { m_nCurrentTab = tab; }
    // The soft-key menu and key mask to the control (through CPreBalSoftKeys).
    void SetPrebalMenu(int menu, uint64_t keys);
    void EnableKeys(uint64_t keys);
    // The cell command of the arrow cursor's grid and row: 0 next, 1 previous.
    void CellCommandAtCursor(int direction) override;
    // The save-as dialog for the set name.
    void EditSetName() override;
    bool IsWeightCompensation() const override;

    // Access level.
    BYTE SetAccessLevel(BYTE level);

    // The procedure's message boxes, with the page's caption.
    int ShowMessage(const CString& text, UINT type) override;

    // --- The page's parts and state, to be looked at (its owner's checks, the page's own tests) ---
    const CPreBalViews& Views() const { return *m_pViews; }
    const CPreBalSet& Set() const { return *m_pSet; }
    const CPreBalModuleLink& Link() const { return *m_pLink; }
    const CPreBalDetection& Detection() const { return *m_pDetection; }
    const CPreBalCorrection& Correction() const { return *m_pCorrection; }
    const CPageAccessLevels& AccessLevels() const { return *m_pAccessLevels; }
    // The save-as dialog while it runs, else null.
    CSaveAsEdit* GetOpenDialog() const { return m_pOpenDialog; }
    // Parameters changed and not yet saved or reloaded.
    bool IsModified() const { return m_bModified != 0; }
    // A module's set or state changed under the page: its end is pending (after the save-as).
    bool IsSetChanged() const { return m_bSetChanged != 0; }
    // The set check ended the page; no further sets are taken.
    bool IsTerminated() const { return m_bTerminated != 0; }
    // A value key is held and repeats.
    bool IsRepeating() const { return m_bAutoRepeat != 0; }
    // The row (cursor index) the value and cell commands act on.
    int GetSelectedRow() const { return static_cast<int>(m_nSelectedRow); }
    // Puts the arrow cursor on row `row` of kind `kind` and selects that row.
    void PlaceArrowCursorOn(int kind, int row);
    int GetStep() const;
    int GetCurrentTab() const override { return m_nCurrentTab; }
    uint64_t GetKeyMask() const { return m_pSoftKeys->GetKeyMask(); }
    bool IsTwoPlane() const { return m_pLink->IsTwoPlane(); }

protected:
    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnTabSelChange(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOther(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnPrebalCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCellNext(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCellPrevious(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinStop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinReleased(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinPressed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnValueUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnValueDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEditSaveAsText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnEndPrebalancing(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Telegram handling (ModuleTraffic.cpp).
    using TelegramHandler = void (CPreBalWindow::*)(const BYTE* telegram, int length);
    // Takes a delivered telegram, first repeating the master's requests once when asked, hands
    // its bytes to `handlers` in order and gives its slot back.
    void DeliverTelegram(WPARAM wParam, LPARAM lParam, bool repeatRequests,
                         std::initializer_list<TelegramHandler> handlers);
    void HandleStateTelegram(const BYTE* telegram, int length);
    void HandleSpeedTelegram(const BYTE* telegram, int length);
    void HandleVectorTelegram(const BYTE* telegram, int length);
    void HandleConfigTelegram(const BYTE* telegram, int length);
    void HandleSetTelegram(const BYTE* telegram, int length);
    // A value command of the given direction (0 up, 1 down) on cursor index `index`.
    void ValueCommand(int direction, int index, int step);
    // The cell commands of Next (0) and Previous (1).
    void CellCommand(int direction, int index, CWnd* grid);
    // Parameter-tab layout and the other tabs' layout.
    void LayoutParameterTab(int width, int height);
    void LayoutProcedureTab(int width, int height);
    CString ModuleTitleSuffix(const CMBAIdentification& ident, int address) const;

protected:
    // The parts to work on, for a subclass that prepares a page without its modules (the page's
    // tests and benchmark); the page itself reaches them directly.
    // The views, where such a subclass plays the operator's or the layout's part (moving, typing).
    CPreBalViews& EditableViews() { return *m_pViews; }
    CPreBalSet& EditableSet() { return *m_pSet; }
    CPreBalModuleLink& EditableLink() { return *m_pLink; }
    CPreBalDetection& EditableDetection() { return *m_pDetection; }
    CPreBalCorrection& EditableCorrection() { return *m_pCorrection; }
    CPreBalProcedure& EditableProcedure() { return *m_pProcedure; }

private:
    // Members in declaration order (the children are made without windows at construction); the
    // children, the modules' records and the live values are the helpers' members, the step the
    // procedure's.
    std::unique_ptr<CPreBalViews> m_pViews;  // the child windows and their fonts
    CSaveAsEdit* m_pOpenDialog = nullptr;    // the save-as dialog while it runs (not owned)
    std::unique_ptr<CPreBalSet> m_pSet;
    std::unique_ptr<CPreBalModuleLink> m_pLink;        // the modules' records and received flags
    std::unique_ptr<CPreBalGridValues> m_pGridValues;  // writes the views from the set and the records
    COLORREF m_clrText = 0;
    COLORREF m_clrWindow = 0;
    COLORREF m_clrFace = 0;
    COLORREF m_clrShadow = 0;
    COLORREF m_clrGrey = 0xC0C0C0;
    COLORREF m_clrInactiveFrame = 0;
    COLORREF m_clrActiveFrame = 0x0080FF;
    std::unique_ptr<CPreBalSoftKeys> m_pSoftKeys;      // the key mask
    std::unique_ptr<CPreBalCorrection> m_pCorrection;  // the mathematics and its working state
    int m_bModified = 0;
    int m_bTerminated = 0;
    int m_bSensorAdaptationWarned = 0;
    std::unique_ptr<CPageAccessLevels> m_pAccessLevels;
    int m_nCurrentTab = 0;
    BYTE m_bActive = 0;
    BYTE m_bAutoRepeat = 0;
    int m_nRepeatDirection = 0;
    std::unique_ptr<CPreBalDetection> m_pDetection;  // speed, lock, status, the averages
    uint32_t m_nSelectedRow = 0;
    int m_nRepeatStep = 0;
    int m_nRepeatCount = 0;
    int16_t m_nAccessLevel = 0;
    BYTE m_bSetChanged = 0;
    std::unique_ptr<CPreBalScreen> m_pScreen;        // the procedure's screen on the views
    std::unique_ptr<CPreBalProcedure> m_pProcedure;  // the procedure: events, steps, screens
};

}  // namespace Trimpage
