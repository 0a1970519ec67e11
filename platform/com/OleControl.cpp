/*
 * Answers the COM side of a control through the dispatch table, connection point and type library
 * that InitializeIIDs stores, and manages the window that belongs to the same object. Until
 * InitializeIIDs has run, those members are empty, and lookups of names, type information and
 * connection points fail. Dispatch calls and window destruction hold a Keep, so the object
 * outlives them even if its last outside reference goes meanwhile. Painting runs from WM_PAINT
 * through OnPaint to the derived class's OnDraw.
 */
#include "platform/com/OleControl.h"
#include "platform/com/internal/WindowObjectRelease.h"

#include "platform/com/OleException.h"
#include "platform/com/TaskMemory.h"

const IID IID_IControlWindow = {0x9F3B7E60, 0x5C14, 0x4A2E, {0x8D, 0x71, 0x2B, 0x0C, 0x64, 0xE5, 0x19, 0xA3}};

BEGIN_MESSAGE_MAP(COleControl, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

COleControl::COleControl() = default;

COleControl::~COleControl()
{
    if (m_events)
        m_events->UnadviseAll();
}

void COleControl::InitializeIIDs(platform::com::DispatchTarget dispatch, const platform::com::DispInterface& events,
                                 const platform::com::TypeLibrary* library)
{
    m_dispatch = dispatch;
    m_events = std::make_unique<platform::com::ConnectionPoint>(this, events);
    m_library = library;
}

HRESULT COleControl::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // IUnknown is answered through the IDispatch base each time, because COM identifies an object
    // by its IUnknown pointer. The explicit casts matter: each interface base has its own address
    // within the object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        (m_dispatch && IsEqualIID(iid, m_dispatch.table->Iid()))) {
        *object = static_cast<IDispatch*>(this);
    } else if (IsEqualIID(iid, IID_IConnectionPointContainer)) {
        *object = static_cast<IConnectionPointContainer*>(this);
    } else if (IsEqualIID(iid, IID_IProvideClassInfo)) {
        *object = static_cast<IProvideClassInfo*>(this);
    } else if (IsEqualIID(iid, IID_IControlWindow)) {
        *object = static_cast<IControlWindow*>(this);
    } else if (IsEqualIID(iid, IID_ISpecifyPropertyPages)) {
        *object = static_cast<ISpecifyPropertyPages*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG COleControl::AddRef()
{
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG COleControl::Release()
{
    // The count is kept in a local because no member may be touched after the delete.
    const ULONG left = platform::com::detail::ReleaseWindowObject(*this, m_references);
    if (left == 0)
        delete this;
    return left;
}

HRESULT COleControl::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = m_dispatch ? 1 : 0;
    return S_OK;
}

HRESULT COleControl::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = nullptr;
    if (index != 0 || !m_dispatch)
        return DISP_E_BADINDEX;
    *info = m_dispatch.table->TypeInfo();
    return S_OK;
}

HRESULT COleControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!m_dispatch)
        return DISP_E_UNKNOWNNAME;
    return m_dispatch.table->GetIDsOfNames(names, count, ids);
}

HRESULT COleControl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argumentError)
{
    // Declared outside the try block, so the reference also covers the handler and is dropped only
    // after the result has been computed.
    Keep keep(this);
    try {
        return m_dispatch.Invoke(id, flags, params, result, argumentError);
    } catch (CException* thrown) {
        return platform::com::AnswerException(thrown, exception);
    }
}

HRESULT COleControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (!m_events || !IsEqualIID(iid, m_events->Events().Iid()))
        return CONNECT_E_NOCONNECTION;
    *point = m_events.get();
    m_events->AddRef();
    return S_OK;
}

HRESULT COleControl::GetClassInfo(ITypeInfo** info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = nullptr;
    if (m_library == nullptr || !m_dispatch)
        return E_NOTIMPL;
    // The class is found by its default interface: the entry that points to the very table this
    // control was bound to, compared by address.
    for (const platform::com::ClassInfo& one : m_library->Classes()) {
        if (one.defaultInterface == m_dispatch.table) {
            *info = m_library->ClassTypeInfo(one.clsid);
            return *info != nullptr ? S_OK : E_NOTIMPL;
        }
    }
    return E_NOTIMPL;
}

HRESULT COleControl::CreateControlWindow(HWND parent, const RECT& rect, UINT id, DWORD style, HWND* window)
{
    if (window != nullptr)
        *window = nullptr;
    // A live window refuses a second one. A handle whose window is already gone is detached first,
    // so that CreateEx starts with an object that has no window.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        return E_UNEXPECTED;
    if (m_hWnd != nullptr)
        Detach();  // the window went with its parent; the object is placed anew
    if (!CreateEx(0, nullptr, "", WS_CHILD | style, rect, CWnd::FromHandle(parent), id))
        return E_FAIL;
    if (window != nullptr)
        *window = m_hWnd;
    return S_OK;
}

HRESULT COleControl::DestroyControlWindow()
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return S_FALSE;
    // Destroying the window sends messages to this object, and their handlers may release it.
    Keep keep(this);
    DestroyWindow();
    return S_OK;
}

const CLSID* COleControl::GetPropPageIDs(ULONG& count)
{
    count = 0;
    return nullptr;
}

HRESULT COleControl::GetPages(CAUUID* pages)
{
    if (pages == nullptr)
        return E_POINTER;
    *pages = CAUUID{0, nullptr};
    ULONG count = 0;
    const CLSID* ids = GetPropPageIDs(count);
    // A control without property pages is a success with an empty list.
    if (count == 0 || ids == nullptr)
        return S_OK;
    // The caller frees the array with CoTaskMemFree, so it gets a copy rather than the page table
    // itself; two pages take 32 bytes. *pages stays empty if the allocation fails.
    auto* copy = static_cast<GUID*>(CoTaskMemAlloc(count * sizeof(GUID)));
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    for (ULONG i = 0; i < count; ++i)
        copy[i] = ids[i];
    *pages = CAUUID{count, copy};
    return S_OK;
}

IDispatch* COleControl::GetIDispatch(BOOL addRef)
{
    if (addRef)
        AddRef();
    return static_cast<IDispatch*>(this);
}

void COleControl::InvalidateControl(LPCRECT rect, BOOL erase)
{
    // Without a live window there is nothing to redraw; the check also keeps a null handle from
    // InvalidateRect, which would then invalidate every window.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, rect, erase);
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

void COleControl::OnPaint()
{
    // Needed even when OnDraw draws nothing: CPaintDC validates the update region, and without
    // that WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect bounds;
    GetClientRect(&bounds);
    const CRect invalid(dc.m_ps.rcPaint);
    OnDraw(&dc, bounds, invalid);
}
