// CPreviewGraph: one of the five small graphs in the bottom row of the envelope editor page. It
// keeps the module's copy of one set's envelope and draws it (lower/upper band per pixel column),
// or the hatch of a set without envelope, or "ERROR", "LOADING", "SAVING"; the set-number box
// (white for the module's active set) and, for the set being edited, a thick frame. A left click
// asks the page to select the set; the context menu saves, undoes, switches on or off, saves to
// or loads from an XML file, copies to or pastes from the clipboard, or deletes the envelope.
// The drawing is in PreviewGraph.cpp, the menu commands, files and clipboard in
// PreviewCommands.cpp.
// Thread: the page's UI thread. Owned by the page window (one of five members).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/Clipboard.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"

class CEnvelopeWnd;

class CPreviewGraph : public CWnd {
public:
    // Context-menu commands (menu resource 3016, popup 0).
    enum Command : UINT {
        kSave = 32781,
        kCopy = 32783,
        kPaste = 32784,
        kDelete = 32785,
        kActive = 32787,
        kUndo = 32788,
        kLoadFromFile = 32790,
        kSaveToFile = 32791,
    };
    static constexpr UINT kMenuResource = 3016;
    static constexpr int kLabelHeight = 13;
    static constexpr DWORD kMaxClipboardSamples = 1600;

    CPreviewGraph();
    ~CPreviewGraph() override;

    // Copies the envelope (error flag included), clears loading and redraws.
    void SetEnvelope(const CommonAE::CCommonEnvelope& envelope);
    const CommonAE::CCommonEnvelope& GetEnvelope() const { return m_envelope; }
    // Sets loading (when not already) and redraws.
    void SetLoading();
    void ClearLoading() { m_loading = 0; }
    int IsLoading() const { return m_loading; }
    void SetSaving(int saving);
    int IsSaving() const { return m_saving; }
    void SetSelected(int selected);
    int IsSelected() const { return m_selected; }
    void SetActive(int active);
    int IsActive() const { return m_active; }
    void SetColors(COLORREF frame, COLORREF curve, COLORREF outline);
    void SetParentPage(CEnvelopeWnd* page) { m_pParent = page; }
    // Registers the clipboard format of the envelope's family with this window.
    void InitClipboard();
    Base::CClipboard& GetClipboard() { return m_clipboard; }
    // Redraws now.
    void Redraw();

    // Copy: the envelope on the clipboard under the preview's format; 1 when placed.
    int SetClipboard(const CommonAE::CCommonEnvelope& envelope);
    // Paste: the clipboard's envelope of the format decoded into `envelope`; 1 when read.
    int GetClipboard(CommonAE::CCommonEnvelope& envelope);
    // The state of each menu command (MF_GRAYED, MF_CHECKED) as the menu shows it.
    UINT MenuState(UINT command);
    // Runs a menu command.
    void RunCommand(UINT command);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg void OnMenuCommand(UINT command);
    DECLARE_MESSAGE_MAP()

private:
    void DrawStatus(CDC& dc, const CRect& client, const CString& text, COLORREF color);
    void DrawCurves(CDC& dc, const CRect& client);
    void DrawHatch(CDC& dc, const CRect& client);
    void DrawSetNumber(CDC& dc);
    bool IsShownSet() const;
    void SaveToFile();
    void LoadFromFile();

    CEnvelopeWnd* m_pParent = nullptr;  // the page; not owned
    int m_labelHeight = kLabelHeight;
    CFont m_numberFont;  // the set number's, made at its first paint
    int m_selected = 0;
    int m_active = 0;
    COLORREF m_frameColor = RGB(255, 0, 0);
    COLORREF m_curveColor = RGB(0, 0x40, 0x80);
    COLORREF m_outlineColor = RGB(0x7F, 0x7F, 0x7F);
    CommonAE::CCommonEnvelope m_envelope;
    int m_loading = 0;
    int m_saving = 0;
    Base::CClipboard m_clipboard;
};
