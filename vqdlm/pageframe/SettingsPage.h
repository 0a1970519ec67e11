// CSettingsPage: the window base of the settings pages (a module's records in tabbed views). On
// top of CPageWindow it owns what every settings page does alike: the module's address from the
// attach and the telegrams sent to it (none before the attach); the attach itself (the page's
// own part, the notification mask, the first request of the load cycle); the load cycle
// (CRequestCycle), whose current request each tick of the request timer sends again until it is
// complete (the page starts that timer where its load starts, StartRequestTimer); the selection
// mark; the access-level and language changes (texts again, then a new layout); the page font,
// tab control and grids; the auto-repeat of the value spins (CSpinRepeat); and the operator's
// questions that keep the control center from disturbing them.
// The page overrides the hooks (OnAttach, ApplyAccessLevel, ReloadTexts and, where it rounds
// repeats or fills request bytes in, RoundingValue and PageArgument) and maps the spin messages
// it takes (WM_SPINRELEASE, WM_SPINOUTSIDE, WM_SPININSIDE) to the handlers here.
// Thread: the host's GUI thread. Owner: the page library's window list, through the page class.
#pragma once

#include "platform/ui/TabCtrl.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/RequestCycle.h"
#include "vqdlm/pageframe/SpinRepeat.h"

#include <vector>

namespace PageFrame {

class CSettingsPage : public CPageWindow {
public:
    static constexpr UINT kRequestPeriodMs = 1000;

    enum class FontBase { kPlain, kGuiFont };
    struct Setup {
        int firstStep;     // the load cycle's first step
        int completeStep;  // its last
        std::vector<CRequestCycle::Link> links;
        std::vector<CRequestCycle::Repeat> repeats;
        std::vector<CSpinRepeat::Stage> repeatStages;
        DWORD notifyMask;  // the telegrams the page asks for at the attach
        UINT_PTR requestTimer;
        UINT_PTR repeatTimer;
        // kGuiFont: the page font keeps the default GUI font's other properties.
        FontBase fontBase = FontBase::kPlain;
    };

    explicit CSettingsPage(Setup setup);
    ~CSettingsPage() override;

    // The module's bus address; -1 until WM_INITWINDOW.
    int GetModuleAddress() const { return m_moduleAddress; }
    bool IsSelected() const { return m_selected; }
    // The grid row the cursor is on (0 the number field); the spin auto-repeat steps it.
    int GetCurrentRow() const { return m_currentRow; }
    const CRequestCycle& RequestCycle() const { return m_requestCycle; }
    CSpinRepeat& SpinRepeat() { return m_spinRepeat; }
    void StopAutoRepeat() { m_spinRepeat.Stop(); }

protected:
    // --- The page's part ------------------------------------------------------------------------
    // The attach: the page takes `level`, reads what it needs before the first request and starts
    // the request timer when its load starts here.
    virtual void OnAttach(int level) = 0;
    // WM_ACCESSLEVELCHANGED.
    virtual void ApplyAccessLevel(int level) = 0;
    // WM_LANGUAGECHANGED: tab captions and texts again (a WM_SIZE follows).
    virtual void ReloadTexts() = 0;
    // The value a rounding repeat stage reads on `row` (see CSpinRepeat); -1: the row does not round.
    virtual int RoundingValue(int row) const;
    // The second byte of a cycle request marked kPageArgument.
    virtual int PageArgument(int command, int subCode) const;

    // --- Messages -------------------------------------------------------------------------------
    LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    // The request timer (the cycle's current request again) and the repeat timer.
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnSpinRelease(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinOutside(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpinInside(WPARAM wParam, LPARAM lParam);
    // A telegram the page does not read: its receive slot goes back.
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    // --- For the page ---------------------------------------------------------------------------
    // The request timer (again): its next tick comes a full period from now.
    void StartRequestTimer() { SetTimer(m_requestTimer, kRequestPeriodMs, nullptr); }
    // To the module: nothing leaves before the attach has given its address.
    void SendToModule(int command, const BYTE* data, int length);
    void SendRequest(int command, int subCode);
    void SendRequest(int command, int subCode, int number);
    // The tab control at `rect` in the page font (through the page's own tab class, whose Create
    // may add styles of its own); answers the tab control's client rectangle.
    template <class TabControl>
    CRect CreateTabs(TabControl& tabs, const CRect& rect, UINT id)
    {
        tabs.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, rect, this, id);
        tabs.SetFont(&m_pageFont);
        CRect inside;
        tabs.GetClientRect(&inside);
        return inside;
    }
    // The same inside the page's raised border: 4 pixels in at the top and left, 8 at the right
    // and bottom.
    template <class TabControl>
    CRect CreateTabs(TabControl& tabs, UINT id)
    {
        CRect client;
        GetClientRect(&client);
        return CreateTabs(tabs, CRect(client.left + 4, client.top + 4, client.right - 8, client.bottom - 8), id);
    }
    // The grids' style: a bordered child that takes the tab key.
    static constexpr DWORD kGridStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    // A created one-row field grid (the set number, the save-as number): a caption column and
    // `columns` - 1 value columns on `background`, the spin of its value shown.
    template <class Grid>
    static void SetUpFieldGrid(Grid& grid, int columns, COLORREF background)
    {
        grid.SetColumnCount(columns);
        grid.SetRowCount(1);
        grid.SetFixedRowCount(0);
        grid.SetFixedColumnCount(1);
        grid.SetBkColor(background);
        grid.ShowSpins(SW_SHOW, 1);
    }
    // A created value grid: a caption row, a caption column and the editable value column on
    // `background`.
    template <class Grid>
    static void SetUpValueGrid(Grid& grid, COLORREF background)
    {
        grid.SetColumnCount(2);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetBkColor(background);
        grid.SetEditable(TRUE);
    }
    // A yes/no (or other) question to the operator while the control center holds back.
    int AskOperator(const CString& text, UINT type);

    CFont m_pageFont;
    CRequestCycle m_requestCycle;
    CSpinRepeat m_spinRepeat;
    int m_currentRow = 0;

private:
    int m_moduleAddress = -1;
    bool m_selected = false;
    const DWORD m_notifyMask;
    const UINT_PTR m_requestTimer;
    const UINT_PTR m_repeatTimer;
};

}  // namespace PageFrame
