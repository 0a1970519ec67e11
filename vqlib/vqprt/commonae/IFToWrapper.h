// CommonAE::CIFToWrapper: a device wrapper of the acoustic-emission layer: one module of one
// family behind the device-neutral requests. A request that returns 1 went out and ends with
// exactly one callback to the owner; one request at a time.
// Owned by CCommonAE; used on the owner's thread.
#pragma once

#include "platform/core/Types.h"

namespace CommonAE {

class CCommonEnvelope;

class CIFToWrapper {
public:
    virtual ~CIFToWrapper() = default;

    // The window whose thread runs the time-outs, and the module's bus address.
    virtual void AttachToModule(HWND timerWindow, BYTE moduleAddress) = 0;
    virtual BYTE GetAttachedModuleAddress() = 0;
    // A telegram of the module; 1 when it was taken.
    virtual int PutReceivedModuleData(const BYTE* telegram, UINT length) = 0;
    // AESetState.
    virtual int GetAESetState() = 0;
    virtual int SetRangeRequest() = 0;
    virtual int ActiveSetRequest() = 0;
    virtual int DeleteEnvelopeRequest(BYTE set) = 0;
    virtual int EnvelopeRequest(BYTE set) = 0;
    virtual int SendEnvelopeRequest(const CCommonEnvelope& envelope) = 0;
};

}  // namespace CommonAE
