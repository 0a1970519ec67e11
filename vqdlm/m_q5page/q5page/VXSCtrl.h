// CVXSCtrl: the container window of the group's HMI control in q5page. It owns the control's
// wrapper (CVXSCtrlOcx), creates the control filling its client area, keeps the machine awake
// while the control is shown (timer 5 takes the login manager's keep-awake lock, the window's end
// gives it back) and posts the control's notifications to its parent with its own notification
// message (wParam the container, lParam the code).
// Thread: the UI thread. Owned by the page window (a member).
#pragma once

#include "platform/core/KeepAwake.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_q5page/q5page/Q5PageExport.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlOcx.h"

class Q5PAGE_API CVXSCtrl : public CWnd {
public:
    static constexpr UINT kControlId = 1024;
    static constexpr UINT_PTR kKeepAwakeTimer = 5;
    static constexpr UINT kKeepAwakeMs = 5000;

    CVXSCtrl();
    ~CVXSCtrl() override;

    // Creates the container (with WS_EX_CONTROLPARENT) and, in it, the HMI control.
    BOOL Create(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id, UINT notifyMessage);
    BOOL DestroyWindow() override;
    void PreSubclassWindow() override;

    int IsCreated() const { return m_ocx.IsCreated(); }
    BOOL EnableWindow(BOOL enable);
    BOOL IsWindowEnabled() { return m_ocx.GetEnabled(); }
    int SetActivePage(int instance, int page, int function, int level);
    int SoftkeyExecution(int eventId) { return m_ocx.SoftkeyExecution(eventId); }
    int SoftkeyExecution(int eventId, int down) { return m_ocx.SoftkeyExecution(eventId, down); }
    int SetLanguage(const CString& code) { return m_ocx.SetLanguage(code); }
    int SetAccessLevel(int level) { return m_ocx.SetAccessLevel(level); }
    int GetAccessLevel() const { return m_ocx.GetAccessLevel(); }
    CVXSCtrlBtnInfo* CtrlBtnGet(int index) { return m_ocx.CtrlBtnGet(index); }
    int CtrlBtnHit(int index) { return m_ocx.CtrlBtnHit(index); }
    int CtrlBtnIsEnabled(int index) const { return m_ocx.CtrlBtnIsEnabled(index); }
    int CtrlBtnIsVisible(int index) const { return m_ocx.CtrlBtnIsVisible(index); }
    int QueryInstInfoContainer(CVXSCtrlInstInfoContainer& container) { return container.Create(&m_ocx); }
    int QueryTypeInfoContainer(CVXSCtrlTypeInfoContainer& container) { return container.Create(&m_ocx); }
    int QueryPageInfoContainer(CVXSCtrlPageInfoContainer& container, const CVXSCtrlInstInfo* instance,
                               const CVXSCtrlTypeInfo* type)
    {
        return container.Create(&m_ocx, instance, type);
    }
    CVXSCtrlPageInfo QueryPageInfo(int instance, int function, int page)
    {
        return m_ocx.QueryPageInfo(instance, function, page);
    }

    // The wrapper, for what the container does not forward.
    CVXSCtrlOcx& Ocx() { return m_ocx; }
    // The keep-awake lock (held from the first tick of timer 5 while a login manager answers).
    const platform::CKeepAwakeLock& KeepAwake() const { return m_keepAwake; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnOcxCtrlNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CVXSCtrlOcx m_ocx;
    platform::CKeepAwakeLock m_keepAwake;
    int m_bCreating = 0;
    UINT m_nNotifyMessage = WM_USER;
};
