// DispatchObject: the base of an automation object whose IDispatch is answered by its class's
// dispatch table (DispatchTable.h). The derived class binds its table in its constructor:
//
//   class CCounter : public platform::com::DispatchObject {
//   public:
//       CCounter() { BindDispatch(kCounterTable.Bind(this)); }
//       LONG Add(SHORT a, LONG b);
//   };
//
// Reference counting as UnknownObject (the creator holds the first reference). The object is
// used on one thread at a time; Invoke keeps it alive while a member runs. A member that throws
// a CException* (AfxThrowOleException) is answered DISP_E_EXCEPTION with the exception's code
// (OleException.h).
#pragma once

#include "platform/com/DispatchTable.h"

namespace platform::com {

class PLATFORM_API DispatchObject : public UnknownObject<IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

protected:
    DispatchObject() = default;
    ~DispatchObject() override;
    void BindDispatch(DispatchTarget target) { m_dispatch = target; }
    // Answers IDispatch and the table's interface id.
    void* FindInterface(REFIID iid) override;

private:
    DispatchTarget m_dispatch;
};

}  // namespace platform::com
