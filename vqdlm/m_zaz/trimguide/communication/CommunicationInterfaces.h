// The guide page's side of its module communication, the same whether the module is a
// pre-balancer or one or two balancer modules: IFFromCommunication (what the page window
// receives), IFModuleRequests (the requests every communication object takes), IFToCommunication (what the window asks of its one communication object: the
// pre-balancer mapper or the plane handler) and IFToTarvosKestrel (what the plane handler asks of
// each balancer mapper). Queries return 1 when the request went out, 0 otherwise; results come
// back as callbacks with a reason: 0 eSuccess, 1 eIndication, 2 eTimeout, 3 eError (no values
// with 2 and 3; values are pointers valid during the call).
// Threads: the page window's user-interface thread. Ownership: the window owns its
// communication object; the object never owns its owner.
#pragma once

#include "vqdlm/m_zaz/trimguide/communication/SetInfo.h"

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Trimguide {

class IFFromCommunication {
public:
    enum Reason { eSuccess = 0, eIndication = 1, eTimeout = 2, eError = 3 };

    // A telegram from its command byte for the bus; nonzero when sent.
    virtual int SendDataToBus(const BYTE* data, UINT length) = 0;
    virtual void OnQueryModuleIdentification(int reason, const CString* articleNumber, const DWORD* serialNumber) = 0;
    virtual void OnSetRequest(int reason, const CSetInfo* set) = 0;
    virtual void OnModuleState(int reason, const int* uiLocked, const int* outOfLockPlane1, const int* invalidRPMPlane1,
                               const int* outOfLockPlane2, const int* invalidRPMPlane2, const int* stateChanged) = 0;
    virtual void OnRPMData(int reason, const UINT* plane, const WORD* rpm) = 0;
    virtual void OnUnbalanceXYValues(int reason, const UINT* plane, const short* x, const short* y) = 0;
    virtual ~IFFromCommunication() = default;
};

// The requests every communication object takes, whatever stands behind it.
class IFModuleRequests {
public:
    IFModuleRequests() = default;
    virtual ~IFModuleRequests() = default;
    IFModuleRequests(const IFModuleRequests&) = delete;
    IFModuleRequests& operator=(const IFModuleRequests&) = delete;

    // A telegram of the bus (from its command byte); nonzero when a part of the protocol took it.
    virtual int PutReceivedData(const BYTE* data, UINT length) = 0;
    virtual int QueryModuleIdentification() = 0;
    virtual int QueryActiveSet() = 0;
    virtual int QueryModuleState() = 0;
    virtual int QueryRPMData() = 0;
    virtual int QueryUnbalanceXYValues() = 0;
};

class IFToCommunication : public IFModuleRequests {
public:
    explicit IFToCommunication(IFFromCommunication* owner) : m_pOwner(owner) {}

protected:
    IFFromCommunication* m_pOwner;  // the page window; not owned
};

class IFToTarvosKestrel : public IFModuleRequests {};

}  // namespace Trimguide
