/*
 * Ties the loader protocol to one transport and to the owning CFlash. Bytes from the transport go
 * into PutReceivedData, the protocol sends its blocks through Send, and its results reach the
 * owner's callbacks. AttachTransport has to come before any traffic, because without a transport
 * Send returns 0 and received data is refused with an assertion. CloseTransport ends the link and
 * parks the transport object.
 */
#include "deviceconfiguration/dll/firmwareloader/FlashConnection.h"

#include "deviceconfiguration/dll/firmwareloader/Flash.h"
#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"

namespace Flash {

CFlashConncetion::CFlashConncetion(CFlash& owner) : m_Owner(owner) {}

CFlashConncetion::~CFlashConncetion()
{
    if (m_pTransport) {
        FLASH_ASSERT_FALSE("Disconnect not called");
        StopTimeout();
        m_pTransport->Disconnect();
        m_pTransport.reset();
    }
    m_pRetired.reset();
}

void CFlashConncetion::AttachTransport(std::unique_ptr<CIFToCommunication> transport)
{
    m_pRetired.reset();
    m_pTransport = std::move(transport);
    m_bConnectionReported = false;
}

void CFlashConncetion::CloseTransport()
{
    // The protocol is reset first and even without a transport, so a second call still stops the
    // time-out.
    ResetProtocol();
    if (!m_pTransport)
        return;
    m_pTransport->Disconnect();
    m_pRetired = std::move(m_pTransport);
}

int CFlashConncetion::Send(const BYTE* data, DWORD length)
{
    if (!m_pTransport)
        return 0;
    if (length == 0)
        return 1;  // an empty block: nothing to hand over
    return m_pTransport->SendData(Base::CDataBuffer{data, length});
}

void CFlashConncetion::OnConnectionEstablished(int success)
{
    if (!success) {
        CloseTransport();
        m_Owner.OnConnect(FALSE);
        return;
    }
    ConnectToModule();
}

void CFlashConncetion::OnDataReceived(Base::CDataBuffer data)
{
    if (!m_pTransport) {
        FLASH_ASSERT_FALSE("impossible");
        return;
    }
    PutReceivedData(data.m_pData, data.m_nLength);
}

void CFlashConncetion::OnCommunicationInterrupted()
{
    CommunicationInterrupted();
}

void CFlashConncetion::OnCommunicationResumed()
{
    CommunicationResumed();
}

void CFlashConncetion::OnCommunicationError()
{
    // A broken link is found by the running time-out.
}

void CFlashConncetion::OnConnectToModule(BOOL ok)
{
    if (!ok)
        CloseTransport();
    // Once success was reported, a later result is not passed on: TRUE followed by FALSE closes
    // the transport, but the owner hears TRUE alone. A failure leaves the flag false.
    if (m_bConnectionReported)
        return;
    if (ok)
        m_bConnectionReported = true;
    m_Owner.OnConnect(ok);
}

void CFlashConncetion::OnHexFileTransferred(BOOL ok)
{
    m_Owner.OnTransferHexFile(ok);
}

void CFlashConncetion::OnFlashProgrammed(BOOL ok)
{
    m_Owner.OnProgramFlash(ok);
}

void CFlashConncetion::OnSoftwareResetDone(BOOL ok)
{
    m_Owner.OnSoftwareReset(ok);
}

void CFlashConncetion::OnDebugVersionStarted(BOOL ok)
{
    m_Owner.OnRunDebugVersion(ok);
}

void CFlashConncetion::OnFactorySettingsDone(BOOL ok)
{
    m_Owner.OnFactorySettings(ok);
}

}  // namespace Flash
