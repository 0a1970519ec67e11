/*
 * Puts a simple step-by-step interface in front of one flasher connection. Connecting creates a
 * TCP or serial transport, attaches it to the connection object and starts it; the later steps are
 * passed on to that object. An attached transport is what counts as connected: a second connect is
 * refused while there is one, and the steps return 0 without one. Results come back through the
 * virtual On methods, which do nothing by default except that a failed connect closes the
 * transport.
 */
#include "deviceconfiguration/dll/firmwareloader/Flash.h"

#include "deviceconfiguration/dll/firmwareloader/FlashConnection.h"
#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/SerialCommunication.h"
#include "deviceconfiguration/dll/firmwareloader/SocketCommunication.h"

#include <cstdio>

namespace Flash {

CFlash::CFlash() : m_pConnection(std::make_unique<CFlashConncetion>(*this)) {}

// Disconnecting here is a last resort: the derived part is already destroyed, so callbacks raised
// now reach only the versions of this class.
CFlash::~CFlash()
{
    if (m_pConnection->GetTransport() != nullptr) {
        FLASH_ASSERT_FALSE(" Disconnect not called");
        Disconnect();
    }
    m_pConnection.reset();
}

int CFlash::StartConnect(bool tcp, const char* text, BOOL eInit)
{
    if (m_pConnection->GetTransport() != nullptr) {
        FLASH_ASSERT_FALSE("Connect failed - already connected");
        return 0;
    }
    std::unique_ptr<CIFToCommunication> transport;
    if (tcp)
        transport = std::make_unique<CSocketCommunication>(m_pConnection.get());
    else
        transport = std::make_unique<CSerialCommunication>(m_pConnection.get());
    // Attached before Connect is called, because a serial transport reports its success from
    // within that call and the connection must already have it by then.
    m_pConnection->AttachTransport(std::move(transport));
    m_pConnection->SetEInit(eInit);
    CIFToCommunication* started = m_pConnection->GetTransport();
    if (started->Connect(text))
        return 1;
    // A serial connect reports success before it returns, so the transport may be gone already.
    if (m_pConnection->GetTransport() == started)
        m_pConnection->CloseTransport();
    return 0;
}

int CFlash::Connect(const char* address, BOOL eInit)
{
    // A null address becomes an empty text, so the transport does not get a null pointer.
    return StartConnect(true, address != nullptr ? address : "", eInit);
}

int CFlash::Connect(WORD comPort, BOOL eInit)
{
    // Large enough for every port number: a WORD has at most 5 digits.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(comPort));
    return StartConnect(false, text, eInit);
}

void CFlash::Disconnect()
{
    if (m_pConnection->GetTransport() != nullptr)
        m_pConnection->CloseTransport();
}

int CFlash::TransferHexFile(const char* path)
{
    if (path == nullptr || m_pConnection->GetTransport() == nullptr) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "not connected or no Filename");
        return 0;
    }
    return m_pConnection->TransferHexfile(path);
}

int CFlash::ProgramFlash()
{
    if (m_pConnection->GetTransport() == nullptr) {
        FLASH_ASSERT_FALSE("not connected");
        return 0;
    }
    return m_pConnection->ProgramFlash();
}

int CFlash::RunDebugVersion()
{
    if (m_pConnection->GetTransport() == nullptr) {
        FLASH_ASSERT_FALSE("not connected");
        return 0;
    }
    return m_pConnection->RunDebugVersion();
}

int CFlash::SoftwareReset(BOOL closeAfterReset)
{
    if (m_pConnection->GetTransport() == nullptr) {
        FLASH_ASSERT_FALSE("not connected");
        return 0;
    }
    return m_pConnection->Reset(closeAfterReset);
}

int CFlash::FactorySettings()
{
    if (m_pConnection->GetTransport() == nullptr) {
        FLASH_ASSERT_FALSE("not connected");
        return 0;
    }
    return m_pConnection->FactorySettings();
}

// Closing on failure makes room for another Connect, which is refused while a transport is
// attached. An override that does not call this version has to disconnect by itself.
void CFlash::OnConnect(int ok)
{
    if (!ok)
        m_pConnection->CloseTransport();
}

void CFlash::OnTransferHexFile(int) {}
void CFlash::OnProgramFlash(int) {}
void CFlash::OnRunDebugVersion(int) {}
void CFlash::OnSoftwareReset(int) {}
void CFlash::OnFactorySettings(int) {}

}  // namespace Flash
