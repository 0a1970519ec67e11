// CHarrierPageWindow: what the Harrier data pages share, of which each page holds a copy. The
// window is itself the module's Harrier protocol client: it registers for its module's
// telegrams, hands them to the protocol (every delivered telegram is given back with FreeBuffer),
// runs the start-up query chain one answer after the other (AE configuration, minimum, maximum
// and active set, module state), keeps the view configuration's curves, draws the frame and the
// offline picture, and carries the quick menu at the foot of the graph: soft-key steps written
// back as sets, the set number as an active-set switch, undo to the set the menu opened with.
// A page adds its own reading of the AE configuration, of the active set, of the module state
// and of the data blocks.
// Thread: the host's user-interface thread (telegrams, protocol time-outs and auto-repeat
// timers all arrive there). Owner: the page library's window list (DeleteDllWindow), through the
// page class.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqprt/harrier/Harrier.h"
#include "vqlib/vqprt/harrier/SetRange.h"

#include <memory>
#include <span>

class CHarrierSetConfiguration;
class CLogComponent;
namespace PropTree {
class CPropTree;
}

// Posted to the parent: wParam the mask of the keys it speaks for, lParam their states.
#ifndef WM_ENABLEBUTTONSEX
#define WM_ENABLEBUTTONSEX (WM_USER + 98)
#endif

class CHarrierPageWindow : public PageFrame::CPageWindow, public Harrier::CHarrier {
public:
    static constexpr int kGraphID = 101;
    static constexpr int kQuickMenuID = 100;
    static constexpr int kQuickMenuHeight = 17;
    static constexpr int kMaxCurves = 4;
    static constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData |
                                         Devlink::kNotifyModuleOther | Devlink::kNotifyModuleSet |
                                         Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;
    // WM_ENABLEBUTTONSEX: the keys increment/decrement (0x01, 0x02) and undo (0x10).
    static constexpr WPARAM kKeyMask = 19;

    ~CHarrierPageWindow() override;
    CHarrierPageWindow(const CHarrierPageWindow&) = delete;
    CHarrierPageWindow& operator=(const CHarrierPageWindow&) = delete;

    // --- state read by tests and benchmarks ------------------------------------------------------
    CAEGraph& GetGraph() { return m_graph; }
    int GetAttachedModuleID() const { return m_attachedModuleID; }
    int IsOnline() const { return m_online; }
    int IsStartupDone() const { return m_startupDone; }
    int GetChannelCount() const { return m_channelCount; }
    const Harrier::CSet& GetActiveSet() const { return m_activeSet; }
    const Harrier::CSet& GetUndoSet() const { return m_undoSet; }
    CHarrierSetConfiguration* GetQuickMenu() const { return m_quickMenu.get(); }
    COLORREF GetActiveFrameColor() const { return m_activeColor; }
    COLORREF GetInactiveFrameColor() const { return m_inactiveColor; }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    // WM_LANGUAGECHANGED: the curve titles in the new language and the graph drawn again.
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnGraphNavigate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowGrid(WPARAM wParam, LPARAM lParam);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);

protected:
    // `protocolName` names the module in the protocol's log lines ("std", "ext", ...); after
    // WM_INITWINDOW it carries the module address as well ("std5").
    explicit CHarrierPageWindow(const char* protocolName);
    DECLARE_MESSAGE_MAP()

protected:
    // Curve kinds of the view configuration's 3-bit slots.
    enum CurveKind {
        eNoCurve = 0,
        eAECurve,
        eCrashCurve,
        eVoltageCurve,
        eProfibus1Curve,
        eProfibus2Curve,
        eProfibus3Curve,
        eProfibus4Curve
    };

    // --- what a page adds --------------------------------------------------------------------------
    // The graph window of the page (child kGraphID, the quick menu's parent): the time graph,
    // unless the page draws in a graph of its own, which it makes in CreateGraph.
    virtual CWnd& GraphWindow() { return m_graph; }
    virtual BOOL CreateGraph(const CRect& area);
    // The graph was made (OnCreate): its page-specific flags.
    virtual void SetUpGraph() = 0;
    // A reported AE configuration: the curves' data rates.
    virtual void ApplyConfiguration(const Harrier::CAEConfiguration& configuration) = 0;
    // A reported active set (m_activeSet), after the copy, the quick menu and the hidden limit
    // items; `params` its parameters, nullptr when the set has none.
    virtual void ApplyActiveSet(const Harrier::CSetParams* params) = 0;
    // A reported module state with its answer, before the alarm marks: OnAEStopped or
    // OnAEStarted (m_aeStoppedSeen, during either, says whether a stop came before), another
    // state is logged.
    virtual void ApplyModuleState(const Harrier::CModuleStateResponse& state);
    // The AE stopped: by default the operator may scroll and zoom the graph.
    virtual void OnAEStopped();
    // The AE started: by default the graph shows the live curves again, begun afresh after a stop.
    virtual void OnAEStarted();
    // A reported module state without an answer (a confirmed state-and-correct request).
    virtual void OnModuleStateConfirmed() {}

    // --- for the page --------------------------------------------------------------------------------
    // The configuration's field that holds the data rate of a curve kind (a page's table of them
    // says which rates it shows).
    struct CRateField {
        int kind;
        BYTE (Harrier::CAEConfiguration::*field)() const;
    };
    // The data rates of the shown curves, each from its field of `configuration`; the curves start
    // afresh when one changed.
    void ApplyDataRates(const Harrier::CAEConfiguration& configuration, std::span<const CRateField> fields);
    CLogComponent* Log() const;
    static bool IsReported(int reason);
    // Samples a second of a channel's data-rate byte (its high nibble).
    static double DecodeDataRate(int code);
    // The graph's curve (1..4) that shows `kind`, 0 when the view does not show it.
    int CurveOfKind(int kind) const;
    // The curve of a Profibus channel 0..3 (0 for another ID or when not shown).
    int ProfibusCurve(int id) const;
    // The block types of a page's stream for the AE, the voltage and the Profibus channels (crash
    // blocks are plain in every stream).
    struct CBlockTypes {
        int ae;
        int voltage;
        int profibus;
    };
    // The graph's curve of a data block of the page's stream `types`, 0 when it shows none.
    int CurveOfBlock(const Harrier::CDataBlock& block, const CBlockTypes& types) const;
    // The kept block of `received`, whose read marks this page advances; the samples the module
    // left out since the last block are skipped on `curve` as well.
    Harrier::CDataBlock& KeptBlock(const Harrier::CDataBlock& received, int curve);
    // Hands each unread sample of `block`, `size` bytes, to `draw` and marks it read; bytes past
    // the last whole sample stay unread.
    template <class Draw>
    static void ReadSamples(Harrier::CDataBlock& block, WORD size, Draw&& draw)
    {
        const BYTE* data = block.GetData();
        while (static_cast<DWORD>(block.GetReadPosition()) + size <= block.GetLength()) {
            const BYTE* sample = data + block.GetReadPosition();
            block.AdvanceRead(size);
            draw(sample);
        }
    }
    // The graph and the protocol's data blocks start afresh.
    void ResetCurves();
    // While the AE runs the graph's pointer is the arrow, or the tool's own cursor.
    void RestoreCursor();
    // The time range of the set's measurement time (the history length when the view gave one);
    // true when it changed.
    bool ApplyTimeRange(const Harrier::CSetParams& params);
    // --- quick menus (HarrierQuickMenu.cpp) --------------------------------------------------------
    // The label column of a quick menu `width` wide: three quarters of it (16 when a quarter is
    // below 6), at most the width less 16.
    static int QuickMenuLabelColumn(int width);
    // Moves a quick menu's focus one item on (or back), round at the ends; the first key press
    // only focuses the first item.
    static void MoveQuickMenuFocus(PropTree::CPropTree& tree, bool next);
    // An edit in `menu` goes to the module: a changed set number as a switch of the active set,
    // anything else as the edited set when it differs from the active one.
    void WriteQuickMenuEdit(CHarrierSetConfiguration& menu);

    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Harrier::CModuleStateResponse* state) override;
    void OnSetRequest(int reason, const Harrier::CSet* set) override;
    void OnMinSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnMaxSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;

    CAEGraph m_graph;
    Harrier::CSet m_activeSet;
    int m_attachedModuleID = -1;
    int m_aeStoppedSeen = 0;
    int m_channelCount = 0;

private:
    void DrawFrame(CDC& dc, bool selected);
    // --- quick menu (HarrierQuickMenu.cpp) ---------------------------------------------------------
    void PlaceQuickMenu();
    void OpenQuickMenu();
    void CloseQuickMenu();
    void PostKeyStates();
    void StepFocusedItem(int direction);
    void ReleaseFocusedItem();
    void MoveFocus(bool next);

    std::string m_protocolName;
    std::unique_ptr<CHarrierSetConfiguration> m_quickMenu;
    Harrier::CSetRange m_minSet;
    Harrier::CSetRange m_maxSet;
    Harrier::CSet m_undoSet;
    int m_selected = 0;
    int m_online = 1;
    int m_startupDone = 0;
    COLORREF m_inactiveColor = 0xD8E9EC;
    COLORREF m_activeColor = 0x0080FF;
    int m_curveOfKind[8] = {};
    int m_historyLength = 0;
};
