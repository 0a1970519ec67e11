/*
 * Answers the IDispatch calls of an object by passing them to the table its class has bound. Until
 * a table is bound, the object reports no type information, knows no names and answers
 * DISP_E_MEMBERNOTFOUND to Invoke.
 */
#include "platform/com/DispatchObject.h"

#include "platform/com/OleException.h"

namespace platform::com {

DispatchObject::~DispatchObject() = default;

void* DispatchObject::FindInterface(REFIID iid)
{
    // A dispatch interface adds no functions to IDispatch, so the table's own id gets the same
    // pointer.
    if (IsEqualIID(iid, IID_IDispatch) || (m_dispatch && IsEqualIID(iid, m_dispatch.table->Iid())))
        return static_cast<IDispatch*>(this);
    return nullptr;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = m_dispatch ? 1 : 0;
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = nullptr;
    if (index != 0 || !m_dispatch)
        return DISP_E_BADINDEX;
    *info = m_dispatch.table->TypeInfo();
    return S_OK;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!m_dispatch)
        return DISP_E_UNKNOWNNAME;
    return m_dispatch.table->GetIDsOfNames(names, count, ids);
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* argumentError)
{
    AddRef();  // a member may drop the caller's last reference
    HRESULT hr = S_OK;
    try {
        hr = m_dispatch.Invoke(id, flags, params, result, argumentError);
    } catch (CException* thrown) {
        hr = AnswerException(thrown, exception);
    }
    // May destroy the object, m_dispatch included; after it only the local hr is used.
    Release();
    return hr;
}

}  // namespace platform::com
