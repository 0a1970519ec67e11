// ProtocolCore::CStateBase: what every request machine of a device family (module state, sets, common) needs
// from the protocol object that contains it, and the reasons every callback of the machines
// reports. The family's protocol object implements it once for all its machines (usually through
// CMachineProtocol); a family that needs more of its protocol object (the Wren swap flag)
// derives its own state base from this one. Each family names it CStateBase in its own
// namespace.
//
// Reasons: 0 eSuccess (the answer to the machine's own request), 1 eIndication (a telegram the
// module sent on its own), 2 eTimeout (no answer after all retries) and 3 eError (an answer that
// is not usable); the record argument of a callback is null for the last two.
//
// No fields and no virtual destructor: a machine is destroyed only as part of its protocol
// object. Thread: the owner's thread, with the protocol object.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqprt/core/MachineNames.h"

namespace ProtocolCore {

class CStateBase {
public:
    enum Reason { eSuccess = 0, eIndication = 1, eTimeout = 2, eError = 3 };

    // "eSuccess", "eIndication", "eTimeout", "eError"; any other value is the check
    // "unknown Reason" (with the box) and gives "unknown Reason !?!".
    static const char* ReasonToString(int reason) { return MachineNames::ReasonName(reason); }

    // Sends a request through the request machinery; its transaction ID, 0 when not sent.
    virtual int SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries,
                                      HWND hWnd) = 0;
    // The stored telegram of a pending request: 1 with pointer and length, else 0, null and 0.
    virtual int GetRequestData(int transactionID, const BYTE** data, UINT* length) = 0;
    // The module's bus address, byte 2 of every request.
    virtual BYTE GetModuleAddress() = 0;
    // The module's name: the log ID of every line of the machines.
    virtual const char* GetLogID() = 0;

protected:
    CStateBase() = default;
    ~CStateBase() = default;
    CStateBase(const CStateBase&) = delete;
    CStateBase& operator=(const CStateBase&) = delete;
};

}  // namespace ProtocolCore
