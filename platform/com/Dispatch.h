// The automation interfaces: IDispatch (members called by dispatch id), ITypeInfo and ITypeLib
// (the descriptions of interfaces and classes a library carries), IProvideClassInfo, and the
// connection-point interfaces through which an object fires events to its sinks.
// Interface declarations only; objects implementing them say what thread they run on (the
// controls and their containers use one thread, the UI thread).
#pragma once

#include "platform/com/Unknown.h"

struct ITypeInfo;

// --- Type descriptions ---------------------------------------------------------------------

enum TYPEKIND { TKIND_ENUM, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS };
enum FUNCKIND { FUNC_VIRTUAL, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };
enum SYSKIND { SYS_WIN16, SYS_WIN32, SYS_MAC, SYS_WIN64 };

// Flags of a class's implemented interfaces (ITypeInfo::GetImplTypeFlags).
#define IMPLTYPEFLAG_FDEFAULT 0x1
#define IMPLTYPEFLAG_FSOURCE 0x2

// A type as this layer describes it: the variant type, VT_BYREF set for a parameter passed by
// reference (VT_I2 | VT_BYREF for a short*, VT_VARIANT | VT_BYREF for a VARIANT*).
struct TYPEDESC {
    VARTYPE vt;
};
struct ELEMDESC {
    TYPEDESC tdesc;
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    TYPEKIND typekind;
    WORD cFuncs;      // members of an interface
    WORD cImplTypes;  // interfaces of a class
    WORD wMajorVerNum;
    WORD wMinorVerNum;
};

struct FUNCDESC {
    MEMBERID memid;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    SHORT cParams;
    SHORT cParamsOpt;
    ELEMDESC* lprgelemdescParam;  // cParams entries, first parameter first
    ELEMDESC elemdescFunc;        // the result; VT_EMPTY for none
};

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

// The description of one interface or class. Descriptions are immutable: the TYPEATTR and
// FUNCDESC they give stay valid while the description is referenced; the Release calls exist for
// the shape of the calls and do nothing.
struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    // Members in the order of the description; TYPE_E_ELEMENTNOTFOUND past the last.
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** description) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* description) = 0;
    // The member's name followed by its parameters' names (as far as known); *count says how
    // many of `maxNames` were filled. The caller frees the strings.
    virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
    // names[0] is a member name (compared without regard to case); DISP_E_UNKNOWNNAME when
    // the description has none of that name.
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
    // MEMBERID_NIL: the interface's (or class's) own name, help string, help context and help
    // file. Any output may be NULL; the caller frees the strings.
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) = 0;
    // For a class: its index'th interface and that interface's IMPLTYPEFLAG_* flags.
    virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
    virtual HRESULT GetImplTypeInfo(UINT index, ITypeInfo** info) = 0;

protected:
    ~ITypeInfo() = default;
};

// A type library: the descriptions of a library's interfaces and classes.
struct ITypeLib : IUnknown {
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR** attributes) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;
    // index -1: the library's own name, help string and help file.
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) = 0;

protected:
    ~ITypeLib() = default;
};

// --- Dispatch --------------------------------------------------------------------------------

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    // Calls member `id` with the arguments in `params` (last first). The result goes to
    // *result when it is given (the caller clears it). On a bad argument *argumentError is its
    // index in params->rgvarg.
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

// An object that describes its class (the container finds the control's event interface there).
struct IProvideClassInfo : IUnknown {
    virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;

protected:
    ~IProvideClassInfo() = default;
};

// --- Connection points -----------------------------------------------------------------------

struct IConnectionPointContainer;

// One outgoing interface of an object. Sinks are IDispatch objects that the point keeps a
// reference to from Advise to Unadvise.
struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // CONNECT_E_CANNOTCONNECT when the sink is no IDispatch; *cookie identifies the connection.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual HRESULT Unadvise(DWORD cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    // CONNECT_E_NOCONNECTION when the object has no outgoing interface of that id.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

PLATFORM_API extern const IID IID_IDispatch;
PLATFORM_API extern const IID IID_ITypeInfo;
PLATFORM_API extern const IID IID_ITypeLib;
PLATFORM_API extern const IID IID_IProvideClassInfo;
PLATFORM_API extern const IID IID_IConnectionPoint;
PLATFORM_API extern const IID IID_IConnectionPointContainer;
PLATFORM_API extern const IID IID_NULL;
