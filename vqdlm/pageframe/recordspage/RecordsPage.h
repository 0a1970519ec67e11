// CRecordsPage: the base of the settings pages that show a module's records in tabbed views (or in
// one view without tabs) and let the operator step, type, store and revert them (emitbasic,
// hydrobal, mechbal). On top of CSettingsPage it owns what these pages do alike: it maps the
// delivered records, the soft-key actions, the step messages, the grid's spins and the tab change
// once; it counts a record into the load cycle and shows the page when the cycle completes; it
// keeps the page's changed mark and runs the accept, discard and save-query paths around the page's
// own store and revert; it fills the page's background and paints its selection frame.
// The page keeps its views, records and telegrams: it implements the hooks below (what a record
// means, how a row steps, what a spin or a soft key reaches, how its view is stored and reverted)
// and its own message-map entries for what only it takes.
// Thread: the host's GUI thread. Owner: the page library's window list, through the page class.
#pragma once

#include "vqdlm/pageframe/SettingsPage.h"

#include <cstddef>
#include <cstdint>

// Steps a value of the page: wParam the row (0 the set number), lParam the step.
#ifndef WM_STEPUP
#define WM_STEPUP (WM_USER + 26)
#endif
#ifndef WM_STEPDOWN
#define WM_STEPDOWN (WM_USER + 27)
#endif

namespace PageFrame {

class CRecordsPage : public CSettingsPage {
public:
    // What the operator's action needs the access level for.
    enum class Action { kAccept, kDiscard, kSelectRow };

    // `tabId`: the id of the page's tab control, whose selection change shows another view.
    CRecordsPage(Setup setup, UINT tabId);
    // A page of one view, without a tab control.
    explicit CRecordsPage(Setup setup);
    ~CRecordsPage() override;

    // 1 while the shown view has a change the operator has not stored or reverted, else 0.
    int GetModified() const { return m_modified; }
    // The tab the tab control selects becomes the shown view (after the save query).
    virtual void OnTabChange() = 0;
    // The next tab (after the last the first); on a page without tabs its one view again.
    void NextTab();
    // The operator's OK: the typed value taken, the view stored once the load is complete.
    void Accept();
    // The operator's cancel: the view reverted once the load is complete.
    void Discard();
    // Before the view changes: a view with a change asks the operator whether to store it; the
    // answer stores or reverts it.
    void QuerySave();

protected:
    // --- The page's part ------------------------------------------------------------------------
    // The page's tab control; null on a page of one view.
    virtual CTabCtrl* Tabs() = 0;
    // A delivered record (command, sub-code and the bytes after it) for the load cycle; the page
    // calls CountLoadStep for those that advance it.
    virtual void AdvanceLoad(int command, int subCode, const BYTE* payload, size_t length) = 0;
    // A delivered record without the 0x80 mark of the sub-code, decoded into the page's data.
    virtual void DecodeRecord(int command, int subCode, const BYTE* payload, size_t length) = 0;
    // Steps `row` of the shown view by `step` (WM_STEPUP, WM_STEPDOWN).
    virtual void Step(int row, uint32_t step, bool up) = 0;
    // The spin of `row` in `grid` was pressed.
    virtual void SpinPressed(int row, CWnd* grid, bool up) = 0;
    // The operator's up or down key on the field or row the cursor is on.
    virtual void StepFromKeys(bool up) = 0;
    // The cursor 1 down, 2 up, 0 to `row`.
    virtual void MoveCursor(int direction, int row = 0) = 0;
    // The text typed into the shown row taken into the view's set; with `send` the current set
    // goes to the module.
    virtual void TakeTypedValue(bool send) = 0;
    // Before the cursor moves with the keys: whether a typed value is taken first.
    virtual bool TakesTypedValueBeforeMove() const { return true; }
    // Whether the access level allows `action`.
    virtual bool MayAct(Action action) const = 0;
    // The shown view stored (sent to the module and kept as the revert copy), or reverted.
    virtual void StoreView() = 0;
    virtual void RevertView() = 0;
    // Whether the shown view is as stored (then the save query asks nothing).
    virtual bool ViewUnchanged() = 0;
    // Whether the shown view is one the save query asks about.
    virtual bool ViewKeepsChanges() const = 0;
    // Asks the operator whether to store the change (IDYES stores it).
    virtual int AskToSave();
    // A soft-key action the base does not know (WM_MODULEACTION wParam); nothing by default.
    virtual void OnPageAction(WPARAM action, LPARAM argument);
    // The page painted into `client`: by default the selection frame in the colours the page took
    // when it was created (TakeFrameColors).
    virtual void PaintPage(CDC& dc, const CRect& client);
    // The colour the page's background is filled with: the unselected frame's by default.
    virtual COLORREF PageBackground() const { return FrameColor(false); }
    // The selection frame in the colour for the page's selection now.
    void PaintSelectionFrame(CDC& dc, const CRect& client);

    // --- Messages -------------------------------------------------------------------------------
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinDown(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

protected:
    // --- For the page ---------------------------------------------------------------------------
    // The record advances the load cycle; when that completes it, the parent hears that the page
    // is loaded and the selected tab's view is shown.
    void CountLoadStep(int command, int subCode);
    // Makes the module's set `number` its active set: a set telegram of `length` bytes whose first
    // byte is 0 and second the number, the rest 0xFF.
    void SendSetNumberSelect(int number, size_t length);
    // `number` wrapped into lo..hi: above hi it is lo, below lo it is hi.
    static int WrapSetNumber(int number, int lo, int hi);

    int m_modified = 0;  // see GetModified

private:
    static constexpr UINT kNoTabs = 0;  // no control has id 0
    const UINT m_tabId;
};

}  // namespace PageFrame
