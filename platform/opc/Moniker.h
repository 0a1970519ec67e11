// Binding a named object through a moniker, as far as the OPC client uses it: a display name
// "@<ProgID>:<item>" names an item of the object whose class the ProgID registers with a
// LocalServer32 socket; BindToObject connects to that server and asks it for the item. A
// server not running fails the bind; nothing is started. Any thread.
#pragma once

#include "platform/com/Unknown.h"

#define MK_E_SYNTAX PLATFORM_HRESULT(0x800401E4u)

struct IBindCtx : IUnknown {
protected:
    ~IBindCtx() = default;
};

struct IMoniker : IUnknown {
    virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID iid, void** object) = 0;

protected:
    ~IMoniker() = default;
};

PLATFORM_API extern const IID IID_IBindCtx;
PLATFORM_API extern const IID IID_IMoniker;

PLATFORM_API HRESULT CreateBindCtx(DWORD reserved, IBindCtx** context);
// MK_E_SYNTAX for a name not of the form above or a ProgID without a local server.
PLATFORM_API HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR name, ULONG* eaten, IMoniker** moniker);
