// Automation data types: result codes, variant types, BSTR, VARIANT and SAFEARRAY layouts.
// Plain data; the functions working on them live in Bstr.h, Variant.h and SafeArray.h.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

// Result codes of the automation functions.
#define PLATFORM_HRESULT(code) (static_cast<HRESULT>(static_cast<uint32_t>(code)))
#ifndef NOERROR
#define NOERROR S_OK
#endif
#define E_UNEXPECTED PLATFORM_HRESULT(0x8000FFFFu)
#define E_NOTIMPL PLATFORM_HRESULT(0x80004001u)
#define E_NOINTERFACE PLATFORM_HRESULT(0x80004002u)
#define E_POINTER PLATFORM_HRESULT(0x80004003u)
#define E_FAIL PLATFORM_HRESULT(0x80004005u)
#define E_OUTOFMEMORY PLATFORM_HRESULT(0x8007000Eu)
#define E_INVALIDARG PLATFORM_HRESULT(0x80070057u)
#define DISP_E_TYPEMISMATCH PLATFORM_HRESULT(0x80020005u)
#define DISP_E_BADVARTYPE PLATFORM_HRESULT(0x80020008u)
#define DISP_E_OVERFLOW PLATFORM_HRESULT(0x8002000Au)
#define DISP_E_BADINDEX PLATFORM_HRESULT(0x8002000Bu)
#define DISP_E_ARRAYISLOCKED PLATFORM_HRESULT(0x8002000Du)
#define CO_E_CLASSSTRING PLATFORM_HRESULT(0x800401F3u)
#define CO_E_DLLNOTFOUND PLATFORM_HRESULT(0x800401F8u)
#define CO_E_ERRORINDLL PLATFORM_HRESULT(0x800401F9u)
#define DISP_E_UNKNOWNINTERFACE PLATFORM_HRESULT(0x80020001u)
#define DISP_E_MEMBERNOTFOUND PLATFORM_HRESULT(0x80020003u)
#define DISP_E_PARAMNOTFOUND PLATFORM_HRESULT(0x80020004u)
#define DISP_E_UNKNOWNNAME PLATFORM_HRESULT(0x80020006u)
#define DISP_E_NONAMEDARGS PLATFORM_HRESULT(0x80020007u)
#define DISP_E_EXCEPTION PLATFORM_HRESULT(0x80020009u)
#define DISP_E_BADPARAMCOUNT PLATFORM_HRESULT(0x8002000Eu)
#define TYPE_E_ELEMENTNOTFOUND PLATFORM_HRESULT(0x8002802Bu)
#define TYPE_E_REGISTRYACCESS PLATFORM_HRESULT(0x8002801Cu)
#define TYPE_E_LIBNOTREGISTERED PLATFORM_HRESULT(0x8002801Du)
#define CLASS_E_NOAGGREGATION PLATFORM_HRESULT(0x80040110u)
#define CLASS_E_CLASSNOTAVAILABLE PLATFORM_HRESULT(0x80040111u)
#define REGDB_E_READREGDB PLATFORM_HRESULT(0x80040150u)
#define REGDB_E_WRITEREGDB PLATFORM_HRESULT(0x80040151u)
#define REGDB_E_CLASSNOTREG PLATFORM_HRESULT(0x80040154u)
#define CONNECT_E_NOCONNECTION PLATFORM_HRESULT(0x80040200u)
#define CONNECT_E_CANNOTCONNECT PLATFORM_HRESULT(0x80040202u)
// What a library's DllRegisterServer / DllUnregisterServer report when a step fails.
#define SELFREG_E_TYPELIB PLATFORM_HRESULT(0x80040200u)
#define SELFREG_E_CLASS PLATFORM_HRESULT(0x80040201u)

typedef DWORD LCID;
typedef LONG DISPID;
typedef LONG SCODE;  // a result code as a status of its own (COleException::m_sc)
typedef DISPID MEMBERID;
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define DISPID_UNKNOWN (-1)
#define DISPID_PROPERTYPUT (-3)
#define MEMBERID_NIL DISPID_UNKNOWN

// IDispatch::Invoke flags.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

typedef OLECHAR* BSTR;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

// Variant types this layer handles (VT_I1 to VT_UINT are the integer and real types that OPC
// servers deliver). Any other value is refused with DISP_E_BADVARTYPE.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType flags.
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02  // VT_BOOL -> VT_BSTR gives "True"/"False" instead of "-1"/"0"

// Array features.
#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_BSTR 0x0100
#define FADF_VARIANT 0x0800
#define FADF_HAVEVARTYPE 0x0080

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// The descriptor of an array of cDims dimensions. It is allocated with room for cDims bounds
// (rgsabound runs on past its declared one entry), which it holds in reverse order: rgsabound[0]
// is the last dimension, rgsabound[cDims - 1] the first. The elements lie with the first
// dimension's index varying fastest.
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;  // the size of one element in bytes
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
};
typedef SAFEARRAY* LPSAFEARRAY;

struct VARIANT;
typedef VARIANT VARIANTARG;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        CHAR cVal;
        SHORT iVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        CHAR* pcVal;
        SHORT* piVal;
        USHORT* puiVal;
        LONG* plVal;
        ULONG* pulVal;
        INT* pintVal;
        UINT* puintVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        PVOID byref;
        struct {
            PVOID pvRecord;
            PVOID pRecInfo;
        } brecVal;
    };
};
typedef VARIANT* LPVARIANT;
typedef VARIANTARG* LPVARIANTARG;

// The arguments of IDispatch::Invoke: rgvarg holds them last first (rgvarg[0] is the last one).
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// What a member reports with DISP_E_EXCEPTION. The strings belong to the receiver.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    PVOID pfnDeferredFillIn;
    HRESULT scode;
};

static_assert(sizeof(VARIANT) == 24, "a VARIANT is 24 bytes");
static_assert(sizeof(SAFEARRAY) == 32, "a one-dimensional SAFEARRAY descriptor is 32 bytes");
