// The OPC Data Access interfaces the OPC client uses, in namespace OPC_IF: the server
// (AddGroup, RemoveGroup), a group's item management, synchronous and asynchronous I/O, the
// client's data callback (advised through the group's IConnectionPointContainer), and the NC
// domain object that maps NC files. Results and arrays that a call returns are in task memory
// (CoTaskMemFree); their VARIANTs are cleared by the receiver before the array is freed.
// Threads: objects reached through platform/opc are proxies; see OpcClient.h.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/OleTypes.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"
#include "platform/core/Time.h"

// What a call through a proxy answers when the server did not answer within 2000 ms
// (RPC_E_TIMEOUT) and, after that or a lost server, at once for every later call on that
// connection (RPC_E_DISCONNECTED).
#define RPC_E_DISCONNECTED PLATFORM_HRESULT(0x80010108u)
#define RPC_E_TIMEOUT PLATFORM_HRESULT(0x8001011Fu)
// What CoCreateInstance of a class registered with LocalServer32 answers when nobody serves its
// socket (the server not started yet, or gone).
#define CO_E_SERVER_EXEC_FAILURE PLATFORM_HRESULT(0x80080005u)

namespace OPC_IF {

typedef DWORD OPCHANDLE;

enum OPCDATASOURCE { OPC_DS_CACHE = 1, OPC_DS_DEVICE = 2 };

// Qualities (the low byte of an OPC quality word).
#define OPC_QUALITY_BAD 0x00
#define OPC_QUALITY_UNCERTAIN 0x40
#define OPC_QUALITY_GOOD 0xC0
#define OPC_QUALITY_MASK 0xC0
// Substatus of a bad quality: the link to the value's source failed (the value is the last known).
#define OPC_QUALITY_COMM_FAILURE 0x18

// Per-item errors.
#define OPC_E_INVALIDHANDLE PLATFORM_HRESULT(0xC0040001u)
#define OPC_E_BADTYPE PLATFORM_HRESULT(0xC0040004u)
#define OPC_E_UNKNOWNITEMID PLATFORM_HRESULT(0xC0040007u)
#define OPC_E_INVALIDITEMID PLATFORM_HRESULT(0xC0040008u)
#define OPC_E_RANGE PLATFORM_HRESULT(0xC004000Bu)
#define OPC_S_UNSUPPORTEDRATE PLATFORM_HRESULT(0x0004000Du)

struct OPCITEMDEF {
    LPWSTR szAccessPath;
    LPWSTR szItemID;
    BOOL bActive;
    OPCHANDLE hClient;
    DWORD dwBlobSize;
    BYTE* pBlob;
    VARTYPE vtRequestedDataType;
    WORD wReserved;
};

struct OPCITEMRESULT {
    OPCHANDLE hServer;
    VARTYPE vtCanonicalDataType;
    WORD wReserved;
    DWORD dwAccessRights;
    DWORD dwBlobSize;
    BYTE* pBlob;
};

struct OPCITEMSTATE {
    OPCHANDLE hClient;
    FILETIME ftTimeStamp;
    WORD wQuality;
    WORD wReserved;
    VARIANT vDataValue;
};

struct IOPCServer : IUnknown {
    // Adds a group; *unknown is the group object asked for `iid`. A revised rate other than the
    // requested one answers OPC_S_UNSUPPORTEDRATE.
    virtual HRESULT AddGroup(LPCWSTR name, BOOL active, DWORD requestedUpdateRate, OPCHANDLE clientGroup,
                             LONG* timeBias, FLOAT* percentDeadband, DWORD lcid, OPCHANDLE* serverGroup,
                             DWORD* revisedUpdateRate, REFIID iid, IUnknown** unknown) = 0;
    virtual HRESULT RemoveGroup(OPCHANDLE serverGroup, BOOL force) = 0;

protected:
    ~IOPCServer() = default;
};

struct IOPCItemMgt : IUnknown {
    // *results and *errors: `count` entries each; S_FALSE when some item failed.
    virtual HRESULT ValidateItems(DWORD count, OPCITEMDEF* items, BOOL blobUpdate, OPCITEMRESULT** results,
                                  HRESULT** errors) = 0;
    virtual HRESULT AddItems(DWORD count, OPCITEMDEF* items, OPCITEMRESULT** results, HRESULT** errors) = 0;
    virtual HRESULT RemoveItems(DWORD count, OPCHANDLE* serverItems, HRESULT** errors) = 0;

protected:
    ~IOPCItemMgt() = default;
};

struct IOPCSyncIO : IUnknown {
    virtual HRESULT Read(OPCDATASOURCE source, DWORD count, OPCHANDLE* serverItems, OPCITEMSTATE** values,
                         HRESULT** errors) = 0;
    virtual HRESULT Write(DWORD count, OPCHANDLE* serverItems, VARIANT* values, HRESULT** errors) = 0;

protected:
    ~IOPCSyncIO() = default;
};

struct IOPCAsyncIO2 : IUnknown {
    // The values come through IOPCDataCallback::OnReadComplete with `transaction`.
    virtual HRESULT Read(DWORD count, OPCHANDLE* serverItems, DWORD transaction, DWORD* cancelId, HRESULT** errors) = 0;

protected:
    ~IOPCAsyncIO2() = default;
};

// The client's sink. The arrays belong to the caller and are valid during the call only.
struct IOPCDataCallback : IUnknown {
    virtual HRESULT OnDataChange(DWORD transaction, OPCHANDLE group, HRESULT masterQuality, HRESULT masterError,
                                 DWORD count, OPCHANDLE* clientItems, VARIANT* values, WORD* qualities,
                                 FILETIME* timeStamps, HRESULT* errors) = 0;
    virtual HRESULT OnReadComplete(DWORD transaction, OPCHANDLE group, HRESULT masterQuality, HRESULT masterError,
                                   DWORD count, OPCHANDLE* clientItems, VARIANT* values, WORD* qualities,
                                   FILETIME* timeStamps, HRESULT* errors) = 0;
    virtual HRESULT OnWriteComplete(DWORD transaction, OPCHANDLE group, HRESULT masterError, DWORD count,
                                    OPCHANDLE* clientItems, HRESULT* errors) = 0;
    virtual HRESULT OnCancelComplete(DWORD transaction, OPCHANDLE group) = 0;

protected:
    ~IOPCDataCallback() = default;
};

// The NC's machine-switch domain object. Its first six methods after IUnknown belong to the
// NC maker's software and are not reached through this layer (E_NOTIMPL); the seventh (slot 9
// of the method table) maps an NC file (ACC) to a local file.
struct IMCDomain : IUnknown {
    // Slots 3 to 8: the NC maker's methods, never called through this layer; they only keep
    // MapFile at slot 9.
    virtual HRESULT Reserved3() { return E_NOTIMPL; }
    virtual HRESULT Reserved4() { return E_NOTIMPL; }
    virtual HRESULT Reserved5() { return E_NOTIMPL; }
    virtual HRESULT Reserved6() { return E_NOTIMPL; }
    virtual HRESULT Reserved7() { return E_NOTIMPL; }
    virtual HRESULT Reserved8() { return E_NOTIMPL; }
    virtual HRESULT MapFile(BSTR ncFile, BSTR targetFile, BYTE area, BYTE dataBlock, LONG mode, BSTR prefix) = 0;

protected:
    ~IMCDomain() = default;
};

PLATFORM_API extern const IID IID_IOPCServer;
PLATFORM_API extern const IID IID_IOPCItemMgt;
PLATFORM_API extern const IID IID_IOPCSyncIO;
PLATFORM_API extern const IID IID_IOPCAsyncIO2;
PLATFORM_API extern const IID IID_IOPCDataCallback;
// {24D884AC-91D4-11D3-84E2-00600856C2BE}
PLATFORM_API extern const IID IID_IMCDomain;

// QueryInterface of a group object, client proxy or server side alike: item management (also its
// IUnknown), synchronous and asynchronous I/O and the data callback's connection point.
template <class Group>
HRESULT QueryGroupInterface(Group* group, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOPCItemMgt))
        *object = static_cast<IOPCItemMgt*>(group);
    else if (IsEqualIID(iid, IID_IOPCSyncIO))
        *object = static_cast<IOPCSyncIO*>(group);
    else if (IsEqualIID(iid, IID_IOPCAsyncIO2))
        *object = static_cast<IOPCAsyncIO2*>(group);
    else if (IsEqualIID(iid, IID_IConnectionPointContainer))
        *object = static_cast<IConnectionPointContainer*>(group);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    group->AddRef();
    return S_OK;
}

}  // namespace OPC_IF
