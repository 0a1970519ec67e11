// CVXSCtrlOcx: q5page's wrapper of the group's HMI control. It creates the control by its class
// id as a child of the container (CVXSCtrl), calls its properties and methods by dispatch id,
// receives its events (the soft keys, activation) and tells its parent about them with
// WM_OCXCTRLNOTIFY (wParam the wrapper, lParam 7 activated or 12 soft keys changed). It keeps the
// control's ten soft keys, the page last selected and the access level.
// Every call does nothing and answers 0 (an empty text; -1 for AxBorderStyle, BorderWidth and
// PrintScale) while the control is not created.
// Thread: the UI thread. Owned by the container; the wrapper holds the control.
#pragma once

#include "platform/com/ControlWnd.h"
#include "vqdlm/m_q5page/q5page/Q5PageExport.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlInfo.h"

#include <array>

#define WM_OCXCTRLNOTIFY (WM_USER + 567)

class Q5PAGE_API CVXSCtrlOcx : public CControlWnd {
public:
    static constexpr int kButtons = 10;
    static constexpr int kNotifyActivated = 7;
    static constexpr int kNotifySoftkeysChanged = 12;

    CVXSCtrlOcx() = default;
    ~CVXSCtrlOcx() override;

    // Creates the control (class and context are not used); 1 on success.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    // Switches the control off and destroys it.
    BOOL DestroyWindow() override;
    // Switches the control on, as container, without a border.
    void PreSubclassWindow() override;

    int IsCreated() const;
    int hlpIsValid() const { return IsCreated(); }

    int SetActivePage(int instance, int page, int function, int level);
    int SoftkeyExecution(int eventId);
    int SoftkeyExecution(int eventId, int down);
    int SetLanguage(const CString& code);
    int SetAccessLevel(int level);
    int GetAccessLevel() const { return m_nAccessLevel; }
    int GetTouchScreenEnabled();
    int SetTouchScreenEnabled(int enabled);

    // Properties.
    int GetVisible() { return GetBoolProperty(1); }
    void SetVisible(int value) { SetBoolProperty(1, value); }
    int GetAutoScroll() { return GetBoolProperty(2); }
    void SetAutoScroll(int value) { SetBoolProperty(2, value); }
    int GetAutoSize() { return GetBoolProperty(3); }
    void SetAutoSize(int value) { SetBoolProperty(3, value); }
    LONG GetAxBorderStyle() { return GetLongProperty(4, -1); }
    void SetAxBorderStyle(LONG value) { SetLongProperty(4, value); }
    LONG GetBorderWidth() { return GetLongProperty(5, -1); }
    void SetBorderWidth(LONG value) { SetLongProperty(5, value); }
    int GetKeyPreview() { return GetBoolProperty(6); }
    void SetKeyPreview(int value) { SetBoolProperty(6, value); }
    LONG GetPixelsPerInch() { return GetLongProperty(7, 0); }
    void SetPixelsPerInch(LONG value) { SetLongProperty(7, value); }
    LONG GetPrintScale() { return GetLongProperty(8, -1); }
    void SetPrintScale(LONG value) { SetLongProperty(8, value); }
    int GetScaled() { return GetBoolProperty(9); }
    void SetScaled(int value) { SetBoolProperty(9, value); }
    int GetActive() { return GetBoolProperty(10); }
    int GetDropTarget() { return GetBoolProperty(11); }
    void SetDropTarget(int value) { SetBoolProperty(11, value); }
    CString GetHelpFile() { return GetStringProperty(12); }
    void SetHelpFile(const CString& value) { SetStringProperty(12, value); }
    int GetDoubleBuffered() { return GetBoolProperty(13); }
    void SetDoubleBuffered(int value) { SetBoolProperty(13, value); }
    short GetCursor() { return static_cast<short>(GetLongProperty(14, 0)); }
    void SetCursor(short value) { SetLongProperty(14, value); }
    COLORREF GetGolor() { return static_cast<COLORREF>(GetLongProperty(-501, 0)); }
    void SetColor(COLORREF value) { SetLongProperty(-501, static_cast<LONG>(value)); }
    IDispatch* GetFont() { return nullptr; }
    void SetFont(IDispatch*) {}
    int GetEnabled() { return GetBoolProperty(-514); }
    void SetEnabled(int value) { SetBoolProperty(-514, value); }
    CString GetCaption() { return GetStringProperty(-518); }
    void SetCaption(const CString& value) { SetStringProperty(-518, value); }
    BOOL IsWindowEnabled() { return GetEnabled(); }
    BOOL EnableWindow(BOOL enable);

    // The control's methods with its own argument lists; each answers the control's result.
    LONG ocxEnableActiveX(BOOL enable);
    LONG ocxSoftkeyExecutionUp(LONG eventId);
    LONG ocxSoftkeyExecutionDown(LONG eventId);
    LONG ocxSelectPage(LONG page, LONG function, LONG instance, LONG selector4, LONG selector5, BOOL special,
                       LONG level, LONG selector8);
    LONG ocxFreezeActiveX(BOOL freeze);
    LONG ocxIsValidPage(LONG page, LONG function, LONG instance);
    LONG ocxConnection(LPCTSTR first, LPCTSTR second, LPCTSTR third);
    LONG ocxOnlineHelp(BSTR* file, BSTR* topic);
    LONG ocxGetStringValue(LONG index, BSTR* value);
    LONG ocxSetStringValue(LONG index, LPCTSTR value);
    LONG ocxGetLongValue(LONG index, LONG* value);
    LONG ocxSetLongValue(LONG index, LONG value);
    LONG ocxGetDoubleValue(LONG index, double* value);
    LONG ocxSetDoubleValue(LONG index, double value);
    // `pages` gets a VT_ARRAY | VT_I4 vector of page numbers (the caller clears it).
    LONG ocxGetPageList(LONG function, LONG instance, LONG arg3, LONG arg4, LONG type, LONG room, VARIANT* pages,
                        LONG* count);
    LONG ocxGetPageDescr(LONG page, LONG function, LONG instance, BSTR* name, BSTR* iconFile, LONG* d1, LONG* d2,
                         LONG* d3, LONG* d4);
    LONG ocxCanExitPage(VARIANT_BOOL* canExit);
    LONG ocxGetPageListOfTypeCycle(LONG arg1, LONG arg2, LONG arg3, LONG arg4, LONG arg5, VARIANT* pages, LONG* count);
    LONG ocxTouchKeyPressed(LONG key);

    // Soft-key button i (0..9); null outside.
    CVXSCtrlBtnInfo* CtrlBtnGet(int index);
    int CtrlBtnHit(int index);
    int CtrlBtnIsEnabled(int index) const;
    int CtrlBtnIsVisible(int index) const;

    int CreateInstInfoList(CVXSCtrlInstInfoList& list);
    int CreateTypeInfoList(CVXSCtrlTypeInfoList& list);
    int CreatePageInfoList(CVXSCtrlPageInfoList& list, const CVXSCtrlInstInfo& instance, const CVXSCtrlTypeInfo& type);
    CVXSCtrlPageInfo QueryPageInfo(int instance, int function, int page);

    // Event handlers (the event-sink map).
    void OnOcxActivate();
    void OnUpdateSoftkeyList();
    void OnAddSoftkey(LPCSTR key, LPCSTR caption, LPCSTR iconFile, LONG position, VARIANT_BOOL visible,
                      VARIANT_BOOL enabled, LONG eventId);
    void OnResetSoftkeyList();
    void OnChangeSoftkey(LPCSTR key, LPCSTR caption, LPCSTR iconFile, LONG position, VARIANT_BOOL visible,
                         VARIANT_BOOL enabled, LONG eventId);
    void OnIgnoredEvent() {}

private:
    // Calls method `id` of a created control with the VTS_* `types`; the control's result.
    template <typename... A>
    LONG Call(DISPID id, const char* types, A... arguments)
    {
        LONG result = 0;
        InvokeHelper(id, DISPATCH_METHOD, VT_I4, &result, reinterpret_cast<const BYTE*>(types), arguments...);
        return result;
    }
    int GetBoolProperty(DISPID id);
    void SetBoolProperty(DISPID id, int value);
    LONG GetLongProperty(DISPID id, LONG fallback);
    void SetLongProperty(DISPID id, LONG value);
    CString GetStringProperty(DISPID id);
    void SetStringProperty(DISPID id, const CString& value);
    CString ReadStringValue(LONG index);
    void ResetButtons();
    void Notify(int code);

    std::array<CVXSCtrlBtnInfo, kButtons> m_buttons;
    HWND m_hParent = nullptr;
    // The page as last passed to SelectPage.
    int m_nPage = 0;
    int m_nFunction = 0;
    int m_nInstance = 0;
    int m_nSelector4 = -1;
    int m_nSelector5 = -1;
    int m_bSpecialPage = 0;
    int m_nSelector8 = 0;
    int m_nAccessLevel = -1;
};
