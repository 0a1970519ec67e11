// CommonAE::CCommonAE: device-neutral access to one acoustic-emission module: set range, active
// set, envelope read, write and delete, whatever the family. It owns the device wrapper of the
// device type of the last attach (Harrier or Osprey) and forwards each request to it; the
// wrapper's results come back through the CIFToCommonAE callbacks, which a user overrides
// (OnSendDataToModule must be implemented: it puts the wrapper's telegrams on the bus).
// Used on one thread: the thread of the timer window given to AttachToModule.
#pragma once

#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/IFToCommonAE.h"
#include "vqlib/vqprt/commonae/IFToWrapper.h"

#include <memory>

namespace CommonAE {

class CCommonAE : public CIFToCommonAE {
public:
    // `deviceType` is the family of the first wrapper (3 Osprey, 2 Harrier).
    explicit CCommonAE(int deviceType = CommonAEEnums::AE);
    ~CCommonAE() override;
    CCommonAE(const CCommonAE&) = delete;
    CCommonAE& operator=(const CCommonAE&) = delete;

    // A type other than the stored one replaces the wrapper (an invalid type leaves none).
    void AttachToModule(HWND timerWindow, BYTE moduleAddress, int deviceType);
    // 255 without a wrapper.
    BYTE GetAttachedModuleAddress();
    // 0 (InvalidHarrier) for Harrier types, 1 (InvalidAE) for Osprey types.
    int GetInvalidType() const;
    int GetDeviceType() const { return m_DeviceType; }
    int PutReceivedModuleData(const BYTE* telegram, UINT length);
    int GetAESetState();
    int SetRangeRequest();
    int ActiveSetRequest();
    int DeleteEnvelopeRequest(BYTE set);
    int EnvelopeRequest(BYTE set);
    int SendEnvelopeRequest(const CCommonEnvelope& envelope);

    void OnSetRange(int reason, BYTE lowestSet, BYTE highestSet) override;
    void OnActiveSetRequest(int reason, BYTE set) override;
    void OnDeleteEnvelopeRequest(int reason, CCommonEnvelope* envelope) override;
    // Pass the set number of the request on to the two forms below.
    void OnEnvelopeReceived(int reason, CCommonEnvelope* envelope) override;
    void OnEnvelopeSent(int reason) override;
    virtual void OnEnvelopeReceived(int reason, BYTE set, CCommonEnvelope* envelope);
    virtual void OnEnvelopeSent(int reason, BYTE set);

protected:
    CIFToWrapper* GetWrapper() const { return m_pWrapper.get(); }
    BYTE GetTransferSet() const { return m_Set; }

private:
    std::unique_ptr<CIFToWrapper> CreateWrapper(int deviceType);
    CIFToWrapper* Checked(const char* operation);

    int m_DeviceType;
    std::unique_ptr<CIFToWrapper> m_pWrapper;
    BYTE m_Set = 0;
};

}  // namespace CommonAE
