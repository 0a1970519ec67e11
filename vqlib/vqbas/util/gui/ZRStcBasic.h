// CZRStcBasic: the owner-drawn static text of the utility classes. It takes over a static control
// of a dialog (SubclassDlgItem), keeps the text itself instead of in the window (WM_SETTEXT and
// WM_GETTEXT come here), draws through a memory context, and formats numbers and fills
// placeholders of a template into the shown text. Abstract: a derived control draws the content,
// with visual styles (DrawThemed) or without (DrawClassic). The platform's visual styles are on
// unless the classic look is switched on (platform/ui/Themes.h). Files dropped on the control are
// reported to the parent as WM_USER_CTRLNOTIFY code 18 with the drop handle.
//
// UI thread. The object belongs to its dialog or window and owns its texts.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Static.h"
#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"

#include <cstdarg>

class CZRStcBasic : public CStatic {
public:
    CZRStcBasic();
    ~CZRStcBasic() override;

    // Stores the text when it differs (case-sensitive), then OnTextChanged and a repaint without
    // erasing; an equal text changes nothing.
    void SetText(const CString& text);
    void SetText(LPCTSTR text);
    CString GetText() const;
    CString GetTemplate() const;
    // The text becomes the template.
    void StoreTemplate();
    // The text becomes the template, then ReplaceInTemplate.
    void ReplaceInText(LPCTSTR search, LPCTSTR replacement);
    // Shows the template with every `search` replaced (left to right, going on behind each
    // replacement); the template keeps its placeholders.
    void ReplaceInTemplate(LPCTSTR search, LPCTSTR replacement);

    // The precision part of a floating-point format without "%" and "lf" (".2": two decimals);
    // empty: the general format ("%g").
    void SetNumberFormat(LPCTSTR numberFormat);
    CString GetNumberFormat() const;
    // Format("%d", value).
    void SetValue(int value);
    // Format("%g") without a number format, else Format("%<number format>lf").
    void SetValue(double value);
    void SetValue(float value);
    // printf formatting into the text (SetText); a format that is refused shows the format itself.
    [[gnu::format(printf, 2, 3)]] void Format(LPCTSTR format, ...);
    void FormatV(LPCTSTR format, va_list args);

    // Draws the control into a memory context over the record's rectangle (DrawControl), which is
    // then copied to the record's context.
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    // The background (FillCtlColorBackground), the edge of the stored extended style, then the
    // content (DrawThemed with visual styles, else DrawClassic).
    virtual void DrawControl(CDC* dc, CRect rect);
    // The content drawn with visual styles.
    virtual void DrawThemed(CDC* dc, CRect rect) = 0;
    // The content drawn without visual styles.
    virtual void DrawClassic(CDC* dc, CRect rect) = 0;
    // Called after the text changed; nothing here.
    virtual void OnTextChanged();

protected:
    // Keeps the window's style, extended style and text; makes the static SS_OWNERDRAW, takes
    // all extended styles away (the control draws its own edge) and opens the theme of "EDIT".
    void PreSubclassWindow() override;
    // The stored extended style has a client or static edge.
    bool HasEdge() const;

    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEnable(BOOL enable);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThemeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

protected:
    DWORD m_dwStyle = 0;    // the window's style when it was subclassed
    DWORD m_dwExStyle = 0;  // the window's extended style when it was subclassed
    CString m_strNumberFormat;
    CString m_strText;
    CString m_strTemplate;
    CZRThemeContainer m_theme;  // the theme of "EDIT" while visual styles are on
};

// Fills the rectangle with the brush that the control's parent gives for static controls
// (WM_CTLCOLORSTATIC), or with the context's background colour when it gives none.
void FillCtlColorBackground(CDC* dc, CWnd* control, const CRect& rect);
