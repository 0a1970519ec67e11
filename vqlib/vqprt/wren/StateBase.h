// Wren::CStateBase: what each of the three request state machines of the Wren protocol needs
// from the protocol object that contains it (Wren::CWrenProtocol implements it once for all
// three): sending a request, reading back a sent request, the module address, the log ID and
// the swap flag. Also the reasons every callback of the machines reports.
//
// Reasons: 0 eSuccess (the answer to the machine's own request), 1 eIndication (a telegram the
// module sent on its own), 2 eTimeout and 3 eError (the record argument is then null).
//
// Thread: the owner's user-interface thread, with the protocol object. No fields.
#pragma once

#include "platform/core/Types.h"

namespace Wren {

class CStateBase {
public:
    enum Reason { eSuccess = 0, eIndication = 1, eTimeout = 2, eError = 3 };

    // "eSuccess", "eIndication", "eTimeout", "eError"; any other value is the check
    // "unknown Reason" (with the box) and gives "unknown Reason !?!".
    static const char* ReasonToString(int reason);

    // Sends a request through the request machinery; its transaction ID, 0 when not sent.
    virtual int SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries,
                                      HWND hWnd) = 0;
    // The stored telegram of a pending request: 1 with pointer and length, else 0.
    virtual int GetRequestData(int transactionID, const BYTE** data, UINT* length) = 0;
    virtual BYTE GetModuleAddress() = 0;
    virtual const char* GetLogID() = 0;
    virtual BOOL GetSwap() = 0;
    virtual void SetSwap(BOOL swap) = 0;

protected:
    CStateBase() = default;
    ~CStateBase() = default;
    CStateBase(const CStateBase&) = delete;
    CStateBase& operator=(const CStateBase&) = delete;
};

}  // namespace Wren
