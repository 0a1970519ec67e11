// Tarvos::CStateBase: what each of the three request machines of the Tarvos balancer client
// needs from the client object that contains them (Tarvos::CTarvosProtocol implements it once
// for all three): sending a request, reading back a sent request, the module address and the log
// ID; and the reasons every callback reports: 0 eSuccess (answer to the machine's request),
// 1 eIndication (a telegram the module sent on its own), 2 eTimeout, 3 eError (no values then).
// Thread: the owner's user-interface thread, with the client. No fields.
#pragma once

#include "platform/core/Types.h"

namespace Tarvos {

class CStateBase {
public:
    enum Reason { eSuccess = 0, eIndication = 1, eTimeout = 2, eError = 3 };

    // "eSuccess" ... "eError"; any other value: the check "unknown Reason" (with the box) and
    // "unknown Reason !?!".
    static const char* ReasonToString(int reason);

    virtual int SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries,
                                      HWND hWnd) = 0;
    virtual int GetRequestData(int transactionID, const BYTE** data, UINT* length) = 0;
    virtual BYTE GetModuleAddress() = 0;
    virtual const char* GetLogID() = 0;

protected:
    CStateBase() = default;
    ~CStateBase() = default;
    CStateBase(const CStateBase&) = delete;
    CStateBase& operator=(const CStateBase&) = delete;
};

}  // namespace Tarvos
