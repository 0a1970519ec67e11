// CEnvelopeWnd: the page window of the envelope editors (curveeditor for Osprey modules,
// curveeditorx for Harrier modules; they differ only in the device type given at construction).
// From top to bottom: the large graph (CAEGraph) of the selected set's envelope, then a row with
// "<", five previews of consecutive sets, ">" and the edit window. It talks to the module only
// through its own communication window (without worker thread): set range, active set, the
// envelopes of the shown sets one by one, writes (synchronous, at most 3 s) and deletes.
// Creation, layout, painting and the load and paging sequences are in EnvelopeWnd.cpp; selection,
// drawing of the large graph, writes and the context-menu actions in EnvelopeActions.cpp.
//
// Thread: the host's UI thread. Made by the library's GetWindow and deleted through
// DeleteDllWindow (or at the library's end); the host creates and destroys its system window.
#pragma once

#include "vqdlm/pageframe/commoncurveeditor/EditEnvelopeWnd.h"
#include "vqdlm/pageframe/commoncurveeditor/MenuButton.h"
#include "vqdlm/pageframe/commoncurveeditor/PreviewGraph.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/CommunicationWnd.h"

class CEnvelopeWnd : public PageFrame::CPageWindow {
public:
    static constexpr int kPreviews = 5;
    static constexpr UINT kGraphId = 101;
    static constexpr UINT kPreviewId = 102;
    static constexpr UINT kEditId = 103;
    static constexpr UINT kPreviousId = 104;
    static constexpr UINT kNextId = 105;

    // `deviceType`: 3 Osprey (curveeditor), 2 Harrier (curveeditorx).
    explicit CEnvelopeWnd(int deviceType);
    ~CEnvelopeWnd() override;

    // Operations of the edit window and the previews.
    void QuerySaveChanges(int ask);
    int SendEnvelope(const CommonAE::CCommonEnvelope& envelope);
    void InvalidateEnvelopeContainer();
    void RedrawEnvelope();
    void SetEditMode(int mode);
    void OnContextSave(BYTE set);
    void OnContextUndo(BYTE set);
    void ToggleActive(BYTE set);
    void PasteToSet(BYTE set);
    int WriteEnvelopeToSet(BYTE set);

    // State read by the previews and the tests.
    int GetDeviceType() const { return m_deviceType; }
    bool IsShown(int set) const { return m_firstShown < set && set <= m_firstShown + kPreviews; }
    const CommonAE::CCommonEnvelope& GetEditedEnvelope() const { return m_envelopeContainer; }
    CommonAE::CCommonEnvelope& EditedEnvelope() { return m_envelopeContainer; }
    CommonAE::CCommunicationWnd& GetCommunicationWnd() { return m_communication; }
    CPreviewGraph& GetPreview(int index) { return m_previews[index]; }
    CEditEnvelopeWnd& GetEditWnd() { return m_editWnd; }
    CAEGraph& GetGraph() { return m_graph; }
    BYTE GetActiveSet() const { return m_activeSet; }
    int GetFirstShown() const { return m_firstShown; }
    int GetSelectedSet() const { return m_selectedSet; }
    int GetLowestSet() const { return m_lowestSet; }
    int GetHighestSet() const { return m_highestSet; }
    int IsLoadIdle() const { return m_loadIdle; }
    int IsOffline() const { return m_offline; }
    bool IsWriting() const { return m_writing; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPrevious();
    afx_msg void OnNext();
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnvelopeEdited(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnvelopeReceived(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnActiveSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnvelopeDeleted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The preview of a set, or null when it is not shown.
    CPreviewGraph* PreviewOf(int set);
    void SetActiveMark(bool on);
    void UpdateSelectionMarks();
    // After a wrap of the row: every preview emptied and not loading, the loading restarted at
    // the row's first set.
    void ShowRowAnew(const CommonAE::CCommonEnvelope& empty);
    void FinishLoad(bool selectFirst);
    void RequestNext();
    void SelectPreview(int index);
    // Fills the graph from `envelope`; `newRange` also sets time range and rates.
    void FillGraph(const CommonAE::CCommonEnvelope& envelope, bool newRange);
    void EnableButtons(BOOL enable);
    void ShowChildren(int show);
    void DrawFrame(CDC* dc, const CRect& client);
    // The page's background colour over the client area, except where the shown graph lies.
    void FillBackground(CDC& dc, const CRect& client);
    // Writes `copy` (a copy of the preview's envelope, perhaps changed) to the preview's set and
    // gives it to the preview on success; 1 on success, 0 when not shown or the write failed.
    int WritePreviewCopy(int set, CommonAE::CCommonEnvelope& copy);

    int m_deviceType;
    COLORREF m_highlightColor = 0x0080FF;
    BYTE m_moduleAddress = 0;
    int m_active = 0;
    int m_loadIdle = 0;
    int m_firstSelectionDone = 0;
    COLORREF m_backgroundColor = 0xD8E9EC;
    COLORREF m_inactiveCurveColor = 0x7F7F7F;
    CommonAE::CCommonEnvelope m_envelopeContainer;
    CommonAE::CCommunicationWnd m_communication;
    BYTE m_activeSet = 0;
    int m_firstShown = 0;
    int m_selectedSet = 1;
    int m_lowestSet = 1;
    int m_highestSet = 1;
    int m_nextSet = 1;
    CMenuButton m_previous;
    CMenuButton m_next;
    CAEGraph m_graph;
    CPreviewGraph m_previews[kPreviews];
    CEditEnvelopeWnd m_editWnd;
    int m_offline = 0;
    CFont m_offlineFont;
    CString m_offlineText;   // "MODULE_IS_OFFLINE" in the current language
    bool m_writing = false;  // a write waits for its end (no second one meanwhile)
};
