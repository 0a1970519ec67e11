/*
 * Hosts a control for a container: it creates the object and its window, translates variadic calls
 * into Invoke and connects event handlers. CreateControl has to succeed before InvokeHelper or
 * AdviseEvents can work, as both go through m_control. InvokeHelper reads its arguments with
 * ReadArgument, calls the control and lets StoreResult convert the answer. AdviseEvents keeps the
 * sink, the connection point and the cookie together, since UnadviseEvents needs all three to undo
 * the connection. ReleaseControl is the common teardown for DestroyWindow and the destructor.
 */
#include "platform/com/ControlWnd.h"

#include "platform/com/OleControl.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Unicode.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace {

// Flag of the parameter bytes for a reference.
constexpr BYTE kByReference = 0x40;

void Trace(const std::string& text)
{
    OutputDebugStringA(("CControlWnd: " + text + "\n").c_str());
}

// Reads the next argument of type `code` into `value` (last first order is the caller's).
HRESULT ReadArgument(BYTE code, va_list& arguments, VARIANT& value, bool& owned)
{
    // The list is taken by reference, so reading here moves the caller's position to the next
    // argument.
    VariantInit(&value);
    owned = false;
    // Clearing the flag leaves the plain type: 0x43 becomes 0x03, which is VT_I4, and the variant
    // is then marked VT_I4 | VT_BYREF.
    const VARTYPE base = static_cast<VARTYPE>(code & ~kByReference);
    if ((code & kByReference) != 0) {
        void* pointer = va_arg(arguments, void*);
        switch (base) {
        case VT_I2:
        case VT_I4:
        case VT_R8:
        case VT_BSTR:
        case VT_BOOL:
        case VT_UI1:
        case VT_VARIANT:
            value.vt = base | VT_BYREF;
            value.byref = pointer;
            return S_OK;
        default:
            return E_INVALIDARG;
        }
    }
    switch (base) {
    case VT_I2:
        value.vt = VT_I2;
        // Types smaller than int are promoted when passed through an ellipsis, so they must be
        // read as int and narrowed afterwards.
        value.iVal = static_cast<SHORT>(va_arg(arguments, int));
        return S_OK;
    case VT_UI1:
        value.vt = VT_UI1;
        value.bVal = static_cast<BYTE>(va_arg(arguments, int));
        return S_OK;
    case VT_I4:
        value.vt = VT_I4;
        value.lVal = va_arg(arguments, LONG);
        return S_OK;
    case VT_R8:
        value.vt = VT_R8;
        value.dblVal = va_arg(arguments, double);
        return S_OK;
    case VT_BOOL:
        value.vt = VT_BOOL;
        // Turns any nonzero BOOL into VARIANT_TRUE, which is -1 and not 1.
        value.boolVal = va_arg(arguments, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case VT_BSTR: {
        const char* text = va_arg(arguments, const char*);
        value.vt = VT_BSTR;
        value.bstrVal = text != nullptr ? platform::BstrFromUtf8(text) : nullptr;
        // The string is made here, so InvokeHelper has to clear it after the call. A null text
        // gives a null string and succeeds; a null result for real text means that memory ran out.
        owned = true;
        return text != nullptr && value.bstrVal == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    case VT_VARIANT: {
        const VARIANT* source = va_arg(arguments, const VARIANT*);
        if (source == nullptr)
            return E_INVALIDARG;
        value = *source;  // borrowed for the call
        return S_OK;
    }
    default:
        return E_INVALIDARG;
    }
}

// Stores the result, converted to vtRet, in *out.
HRESULT StoreResult(VARIANT& value, VARTYPE vtRet, void* out)
{
    // The caller wants no result, so whatever the method returned is ignored and out may be null.
    if (vtRet == VT_EMPTY)
        return S_OK;
    if (out == nullptr)
        return E_POINTER;
    // A copy is made because InvokeHelper clears its own value right after this.
    if (vtRet == VT_VARIANT)
        return VariantCopy(static_cast<VARIANT*>(out), &value);
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, &value, 0, vtRet);
    if (FAILED(hr))
        return hr;
    // The type decides how many bytes are written, so out must point to exactly the matching C++
    // type. A type that converts but has no case here fails with out untouched, and the converted
    // value is still cleared below.
    switch (vtRet) {
    case VT_I2:
        *static_cast<SHORT*>(out) = converted.iVal;
        break;
    case VT_I4:
        *static_cast<LONG*>(out) = converted.lVal;
        break;
    case VT_R8:
        *static_cast<double*>(out) = converted.dblVal;
        break;
    case VT_UI1:
        *static_cast<BYTE*>(out) = converted.bVal;
        break;
    // The caller's BOOL is wider than the variant's boolean and gets 1 or 0, not -1.
    case VT_BOOL:
        *static_cast<BOOL*>(out) = converted.boolVal != VARIANT_FALSE;
        break;
    // The text is copied into the CString, so the converted string can be freed afterwards.
    case VT_BSTR:
        *static_cast<CString*>(out) = CString(platform::BstrToUtf8(converted.bstrVal).c_str());
        break;
    default:
        hr = E_INVALIDARG;
        break;
    }
    VariantClear(&converted);
    return hr;
}

}  // namespace

CControlWnd::~CControlWnd()
{
    ReleaseControl();
}

BOOL CControlWnd::CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                UINT id)
{
    // A held control must be destroyed first; creating over it would lose its window and event
    // connection.
    if (m_control != nullptr || parent == nullptr)
        return FALSE;
    CComPtr<IDispatch> control;
    HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
    if (FAILED(hr)) {
        Trace("cannot create " + platform::GuidToString(clsid) + " (" + std::to_string(hr) + ")");
        return FALSE;
    }
    CComPtr<IControlWindow> placement;
    if (FAILED(control->QueryInterface(IID_IControlWindow, reinterpret_cast<void**>(&placement)))) {
        Trace(platform::GuidToString(clsid) + " is no control");
        return FALSE;
    }
    HWND window = nullptr;
    if (FAILED(placement->CreateControlWindow(parent->GetSafeHwnd(), rect, id, style, &window)) || window == nullptr) {
        Trace(platform::GuidToString(clsid) + " made no window");
        return FALSE;
    }
    if (windowName != nullptr)
        ::SetWindowTextA(window, windowName);
    // Members are set only once the window exists. On the failures above, the local pointers
    // release the control and this object stays as it was.
    m_control = control;
    m_hWnd = window;  // the control's own window object handles its messages
    return TRUE;
}

BOOL CControlWnd::CreateControl(LPCTSTR progId, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                UINT id)
{
    CLSID clsid = GUID_NULL;
    if (progId == nullptr || FAILED(platform::com::ClassIdFromProgId(progId, &clsid)))
        return FALSE;
    return CreateControl(clsid, windowName, style, rect, parent, id);
}

BOOL CControlWnd::DestroyWindow()
{
    if (m_control == nullptr)
        return FALSE;
    ReleaseControl();
    return TRUE;
}

void CControlWnd::ReleaseControl()
{
    // Events are cut off first, so that nothing the control fires while its window is destroyed
    // reaches the handlers, whose object may be going too. The control is released last because
    // the window is destroyed through it. A second call finds null members and does nothing, so
    // the destructor may follow DestroyWindow.
    UnadviseEvents();
    if (m_control != nullptr) {
        CComPtr<IControlWindow> placement;
        if (SUCCEEDED(m_control->QueryInterface(IID_IControlWindow, reinterpret_cast<void**>(&placement))))
            placement->DestroyControlWindow();
    }
    m_hWnd = nullptr;
    m_control.Release();
}

IUnknown* CControlWnd::GetControlUnknown() const
{
    return m_control.p;
}

HRESULT CControlWnd::AdviseEvents(platform::com::DispatchTarget handlers)
{
    if (m_control == nullptr)
        return E_UNEXPECTED;
    if (!handlers)
        return E_INVALIDARG;
    // The earlier connection goes before the new one is attempted, so a failure below leaves no
    // connection at all. The two checks above leave it in place.
    UnadviseEvents();
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr = m_control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr))
        return CONNECT_E_NOCONNECTION;
    CComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(handlers.table->Iid(), &point);
    if (FAILED(hr))
        return hr;
    CComPtr<platform::com::EventSink> sink;
    // Attach takes over the reference a new sink starts with; assigning the pointer would add
    // another that nobody releases. If Advise fails, the local pointer frees the sink.
    sink.Attach(new platform::com::EventSink(handlers.table->Iid(), handlers));
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IDispatch*>(sink.p), &cookie);
    if (FAILED(hr))
        return hr;
    m_point = point;
    m_sink = sink;
    m_cookie = cookie;
    return S_OK;
}

void CControlWnd::UnadviseEvents()
{
    // Done before Unadvise because a firing in progress may still hold the sink: it then ignores
    // the event instead of calling handlers that have left.
    if (m_sink != nullptr)
        m_sink->Disconnect();
    if (m_point != nullptr)
        m_point->Unadvise(m_cookie);
    m_point.Release();
    m_sink.Release();
    m_cookie = 0;
}

HRESULT CControlWnd::InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* paramInfo, ...)
{
    if (m_control == nullptr)
        return E_UNEXPECTED;
    // The parameter bytes end at the first zero, so VTS_I2 VTS_I4 gives a count of 2 and VTS_NONE
    // gives 0.
    const size_t count =
        paramInfo != nullptr ? std::char_traits<char>::length(reinterpret_cast<const char*>(paramInfo)) : 0;
    std::vector<VARIANT> arguments(count);  // last first
    std::vector<bool> owned(count, false);
    HRESULT hr = S_OK;
    va_list list;
    va_start(list, paramInfo);
    // Arguments are read in the order passed but stored from the back, as Invoke wants them.
    // Reading stops at the first failure, since after an unknown type the place of the next
    // argument is not known.
    for (size_t i = 0; i < count && SUCCEEDED(hr); ++i) {
        bool isOwned = false;
        hr = ReadArgument(paramInfo[i], list, arguments[count - 1 - i], isOwned);
        owned[count - 1 - i] = isOwned;
    }
    va_end(list);

    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(hr)) {
        DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), nullptr, static_cast<UINT>(count), 0};
        UINT argumentError = 0;
        hr = m_control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &value, nullptr, &argumentError);
        if (SUCCEEDED(hr))
            hr = StoreResult(value, vtRet, result);
        else
            Trace("Invoke of " + std::to_string(id) + " failed (" + std::to_string(hr) + ")");
    }
    // Initialised before the call, so it can be cleared even if Invoke was never reached.
    VariantClear(&value);
    for (size_t i = 0; i < count; ++i) {
        // Variants passed by value and the targets of references remain the caller's and must not
        // be freed here.
        if (owned[i])
            VariantClear(&arguments[i]);
    }
    return hr;
}
