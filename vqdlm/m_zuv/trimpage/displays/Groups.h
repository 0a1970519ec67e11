// The four group boxes at the top of the balancer pre-balancing page, each a group-box button
// with static texts in its bold font: CTitleGroup (set-up, set name, step, plane), COrderGroup
// (the instruction of the step), CRPMGroup (a speed with its caption) and CWarnGroup (one
// warning line in the warning colour). They hold no logic: the page writes into them. UI
// thread; children of the page window, which owns them; each owns its statics and font.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Static.h"

#include <memory>

namespace Trimpage {

// The part every group shares: the group box (style 7, id 1456), the bold font and the statics.
class CPageGroup : public CButton {
public:
    CPageGroup();

protected:
    BOOL CreateBox(LPCTSTR caption, const RECT& rect, CWnd* parent);
    // A visible, left-aligned static in the group's font (id 0xFFFF).
    std::unique_ptr<CStatic> MakeStatic(LPCTSTR text);

    CFont m_font;
};

class CTitleGroup : public CPageGroup {
public:
    virtual BOOL Create(LPCTSTR caption, const RECT& rect, CWnd* parent, UINT id);
    // "PB_STEP_TEXT" and n; above 9 as n / 10 "." n % 10 (step 12 reads 1.2).
    void SetStep(int n);
    void SetSetName(const CString& name);
    void SetSetupText(const CString& text);
    void HidePlane();
    CString GetStepText() const;
    CString GetSetNameText() const;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CStatic> m_setup;
    std::unique_ptr<CStatic> m_setName;
    std::unique_ptr<CStatic> m_step;
    std::unique_ptr<CStatic> m_plane;
};

class COrderGroup : public CPageGroup {
public:
    BOOL Create(const RECT& rect, CWnd* parent);
    void SetText(const CString& text);
    CString GetText() const;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CStatic> m_text;
};

class CRPMGroup : public CPageGroup {
public:
    BOOL Create(const RECT& rect, CWnd* parent);
    void SetCaption(const CString& caption);
    // -1 shows "- - -".
    void SetRpm(int value);
    int GetRpm() const { return m_value; }
    CString GetText() const;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Show();

    std::unique_ptr<CStatic> m_text;
    CString m_caption;
    int m_value = -1;
};

class CWarnGroup : public CPageGroup {
public:
    BOOL Create(const RECT& rect, CWnd* parent);
    void SetWarning(const CString& text);
    CString GetText() const;
    COLORREF GetWarningColour() const { return m_colour; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CStatic> m_text;
    COLORREF m_colour = 0x000008;
};

}  // namespace Trimpage
