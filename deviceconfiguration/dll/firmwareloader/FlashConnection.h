// Flash::CFlashConncetion: the hex-loader protocol (FlashProtocol.h) tied to one transport and to
// its owner, the public Flash::CFlash. It sends through the transport, hands the transport's
// notifications to the protocol, and passes the protocol's results on to the owner's callbacks.
//
// A transport that fails or is closed from inside one of its own notifications is disconnected
// at once and kept aside until the next Connect or the destructor, so that no transport is
// destroyed while one of its handlers still runs.
//
// Threads: the thread that owns the transport (the one that called Connect).
// Ownership: owned by its CFlash; owns the transport.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/Communication.h"
#include "deviceconfiguration/dll/firmwareloader/FlashProtocol.h"

#include <memory>

namespace Flash {

class CFlash;

class CFlashConncetion : public CFlashProtocol, public CIFFromCommunication {
public:
    explicit CFlashConncetion(CFlash& owner);
    ~CFlashConncetion() override;

    // Takes a new transport (the previous one must be gone) and clears the connection-reported
    // flag; the caller then connects it.
    void AttachTransport(std::unique_ptr<CIFToCommunication> transport);
    CIFToCommunication* GetTransport() const { return m_pTransport.get(); }
    // Stops the time-out, returns to state 0 and disconnects and drops the transport.
    void CloseTransport();

    // CIFFromCommunication
    void OnConnectionEstablished(int success) override;
    void OnDataReceived(Base::CDataBuffer data) override;
    void OnCommunicationInterrupted() override;
    void OnCommunicationResumed() override;
    void OnCommunicationError() override;

protected:
    // CFlashProtocol
    int Send(const BYTE* data, DWORD length) override;
    void OnConnectToModule(BOOL ok) override;
    void OnHexFileTransferred(BOOL ok) override;
    void OnFlashProgrammed(BOOL ok) override;
    void OnSoftwareResetDone(BOOL ok) override;
    void OnDebugVersionStarted(BOOL ok) override;
    void OnFactorySettingsDone(BOOL ok) override;

private:
    CFlash& m_Owner;
    std::unique_ptr<CIFToCommunication> m_pTransport;  // null when not connected
    std::unique_ptr<CIFToCommunication> m_pRetired;    // disconnected, deleted later (see above)
    bool m_bConnectionReported = false;                // OnConnect (TRUE) went to the owner
};

}  // namespace Flash
