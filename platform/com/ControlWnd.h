// CControlWnd: the container's side of a control, a window object that creates a control by class
// id (or ProgID) as a child of a container window, calls its dispatch methods with InvokeHelper
// and routes its events to handler methods of the container (the event-sink map):
//
//   const platform::com::DispatchTable<CMainDlg> kSinkMap(IID_DMyCtrlEvents, "sink", {
//       platform::com::Method<&CMainDlg::OnStateChanged>(2, "StateChanged"),
//   });
//   m_ctrl.CreateControl(CLSID_MyCtrl, "", WS_VISIBLE, rect, this, IDC_CTRL);
//   m_ctrl.AdviseEvents(kSinkMap.Bind(this));
//   short result = 0;
//   m_ctrl.InvokeHelper(1, DISPATCH_METHOD, VT_I2, &result, (const BYTE*)(VTS_I2 VTS_I4), 1, 2L);
//
// m_hWnd is the control's window while it exists; the control's own window object handles its
// messages. Threads: the container's UI thread. Ownership: the wrapper holds a reference to the
// control; DestroyWindow and the destructor destroy the control's window, disconnect the sink
// and release the control.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Creation.h"
#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"

// Parameter types of InvokeHelper, one byte each, concatenated: VTS_I2 VTS_I4 ...
// By value: VTS_I2 and VTS_UI1 (int), VTS_I4 (LONG), VTS_R8 (double), VTS_BOOL (BOOL),
// VTS_BSTR (LPCSTR, UTF-8 text; NULL passes a null string), VTS_VARIANT (const VARIANT*).
// By reference (pointers the callee may write through): VTS_PI2 (short*), VTS_PI4 (LONG*),
// VTS_PR8 (double*), VTS_PBSTR (BSTR*: the callee may replace the string, the caller frees it),
// VTS_PBOOL (VARIANT_BOOL*), VTS_PUI1 (BYTE*), VTS_PVARIANT (VARIANT*).
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UI1 "\x11"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR8 "\x45"
#define VTS_PBSTR "\x48"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUI1 "\x51"

class PLATFORM_API CControlWnd : public CWnd {
public:
    CControlWnd() = default;
    ~CControlWnd() override;

    // Creates the control (CoCreateInstance) and its window as a child of `parent` with the
    // child id and WS_CHILD | style, titled windowName. FALSE (nothing kept) when the class
    // cannot be created, is no control or makes no window, or a control is held already.
    BOOL CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateControl(LPCTSTR progId, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Destroys the control's window and lets the control go; FALSE when none was held.
    BOOL DestroyWindow() override;

    // The control (no reference added), NULL before CreateControl.
    IUnknown* GetControlUnknown() const;

    // Calls dispatch method `id` with the arguments described by `paramInfo` (VTS_* bytes, one
    // per argument, first first). The result is converted to vtRet and stored in *result:
    // VT_EMPTY none; VT_I2 short*, VT_I4 LONG*, VT_R8 double*, VT_UI1 BYTE*, VT_BOOL BOOL*,
    // VT_BSTR CString* (UTF-8), VT_VARIANT VARIANT* (the caller clears it). *result is left
    // unchanged on failure. E_UNEXPECTED before a control is created, E_INVALIDARG for an
    // unknown parameter or result type; otherwise what Invoke or the conversion report.
    HRESULT InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* paramInfo, ...);

    // Connects the container's handlers (their table names the event interface by its id) to
    // the control's events, replacing an earlier connection. CONNECT_E_NOCONNECTION when the
    // control has no such event interface, E_UNEXPECTED before a control is created.
    HRESULT AdviseEvents(platform::com::DispatchTarget handlers);
    // Disconnects the handlers; later events are not delivered to them.
    void UnadviseEvents();

private:
    void ReleaseControl();

    CComPtr<IDispatch> m_control;
    CComPtr<platform::com::EventSink> m_sink;
    CComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};
