// Flash::CFlash: step-by-step control of the older modules' hex loader. Connect (over TCP to a
// serial-to-network adapter, or over a COM port), then transfer a hex file, program the flash,
// reset, set factory settings; each completion is reported through a virtual callback with a
// success flag, on the thread that connected (which must dispatch window messages).
// Ownership: owns its connection object (FlashConnection.h) and through it the transport. The
// owner calls Disconnect before destroying a connected object.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FlashExport.h"
#include "platform/core/Types.h"

#include <memory>

namespace Flash {

class CFlashConncetion;

class FLASH_API CFlash {
public:
    CFlash();
    virtual ~CFlash();
    CFlash(const CFlash&) = delete;
    CFlash& operator=(const CFlash&) = delete;

    // Starts a connection to "a.b.c.d:port" (TCP) or to a COM port, with the EInit second-level
    // loader or the normal one. Non-zero when it was started; the result arrives as OnConnect.
    int Connect(const char* address, BOOL eInit);
    int Connect(WORD comPort, BOOL eInit);
    void Disconnect();

    int TransferHexFile(const char* path);
    int ProgramFlash();
    int RunDebugVersion();
    int SoftwareReset(BOOL closeAfterReset);
    int FactorySettings();

    // Callbacks; non-zero for success.
    virtual void OnConnect(int ok);
    virtual void OnTransferHexFile(int ok);
    virtual void OnProgramFlash(int ok);
    virtual void OnRunDebugVersion(int ok);
    virtual void OnSoftwareReset(int ok);
    virtual void OnFactorySettings(int ok);

    // The connection object (protocol state, for diagnostics and tests).
    CFlashConncetion& GetConnection() { return *m_pConnection; }

private:
    int StartConnect(bool tcp, const char* text, BOOL eInit);

    std::unique_ptr<CFlashConncetion> m_pConnection;
};

}  // namespace Flash
