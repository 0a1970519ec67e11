// Flash::CFlashProtocol: the byte protocol of the older modules' bootstrap mode. It brings a
// module from its processor's bootstrap loader to the resident shell by sending a chain of loader
// images (first level, second level or its EInit variant, hex loader, shell), and then runs the
// shell's single-byte commands: transfer an Intel HEX file, program the flash, start the
// transferred code as a debug version, reset, and set factory settings.
//
// The loader images are module firmware, read at construction from the installation
// (LoaderImages.h). The protocol sends through the virtual Send and reports through
// OnConnectToModule and one completion notification per command; the connection class
// (FlashConnection.h) ties it to a transport and to the public Flash::CFlash.
//
// Threads: everything runs on the thread that owns the transport: received bytes arrive there
// through its message queue, and the time-out is a callback-mode timer started there.
// Ownership: the protocol owns its send buffer, its loader images and the open hex file.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/HexBlockBuilder.h"
#include "deviceconfiguration/dll/firmwareloader/LoaderImages.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <memory>
#include <vector>

namespace Flash {

class CFlashProtocol : public Base::CTimer {
public:
    // Connection states.
    enum EState : DWORD {
        StateIdle = 0,           // not connected to the shell
        StateWaitIdentify = 1,   // 0x00 sent, waiting for the identification byte
        StateLevel1Sent = 2,     // first-level loader sent
        StateLevel2Sent = 3,     // second-level loader sent
        StateHexLoaderSent = 4,  // hex loader sent, waiting for its ready byte
        StateShellSent = 5,      // shell sent, waiting for the success byte
        StateShellSuccess = 6,   // success byte received, waiting for the stand-by byte
        StateConnected = 7,      // connected to the shell; commands can run
    };
    // Command steps (in StateConnected).
    enum EStep : DWORD {
        StepNone = 0,
        StepTransferStart = 1,     // start-transfer byte sent, waiting for the ready byte
        StepTransferBlocks = 2,    // hex file blocks being sent
        StepTransferEnd = 3,       // last block sent, waiting for the first success byte
        StepTransferSuccess = 4,   // waiting for the second success byte
        StepTransferDone = 5,      // waiting for the transfer-complete byte
        StepProgram = 6,           // program command sent, waiting for the compare-OK byte
        StepProgrammed = 7,        // waiting for the programmed byte
        StepDebugVersion = 8,      // run-debug-version command sent
        StepReset = 9,             // reset command sent, waiting for the confirmation
        StepFactorySettings = 10,  // waiting for the module, then telegrams sent
    };

    static constexpr DWORD kSendBufferSize = 4096;    // bytes
    static constexpr DWORD kHexBlockSize = 1024;      // bytes of one hex-file block
    static constexpr DWORD kMaxHexFileSize = 500000;  // bytes; a file this long or longer is refused
    static constexpr DWORD kLineBaud = 57600;         // the line's speed for the block time-out
    static constexpr DWORD kBitsPerByte = 10;         // start, 8 data and stop bit

    CFlashProtocol();
    ~CFlashProtocol() override;

    // The shell's commands; each returns non-zero when it was started (state 7, no command
    // running). The completion arrives later through its notification.
    int TransferHexfile(const char* path);
    int ProgramFlash();
    int RunDebugVersion();
    int Reset(BOOL closeAfterReset);
    int FactorySettings();

    // The time-out.
    void OnTimer() override;

    DWORD GetState() const { return m_nState; }
    DWORD GetStep() const { return m_nStep; }
    // The length of the time-out started last (ms), as asked for (a wait that runs while a send
    // is pending runs longer).
    DWORD GetTimeoutLength() const { return m_msTimeout; }
    bool AreResourcesLoaded() const { return m_bResourcesLoaded; }
    void SetEInit(BOOL eInit) { m_bEInit = eInit; }

    // The block time-out of `length` bytes at the line's speed, in whole ms rounded down.
    static DWORD BlockTimeoutMs(DWORD length) { return length * kBitsPerByte * 1000u / kLineBaud; }

protected:
    // Hands bytes to the link; non-zero when they were accepted.
    virtual int Send(const BYTE* data, DWORD length) = 0;
    // Connected to the shell (TRUE), or the connection failed or was closed (FALSE).
    virtual void OnConnectToModule(BOOL ok) = 0;
    // One completion per command.
    virtual void OnHexFileTransferred(BOOL ok) = 0;
    virtual void OnFlashProgrammed(BOOL ok) = 0;
    virtual void OnSoftwareResetDone(BOOL ok) = 0;
    virtual void OnDebugVersionStarted(BOOL ok) = 0;
    virtual void OnFactorySettingsDone(BOOL ok) = 0;

    // The link stands: starts the chain of loaders with the identification request.
    void ConnectToModule();
    // Bytes from the link.
    void PutReceivedData(const BYTE* data, DWORD length);
    // A send had to wait (interrupted) or has gone (resumed).
    void CommunicationInterrupted();
    void CommunicationResumed();
    // Stops the time-out and returns to state and step 0 (the link is closed).
    void ResetProtocol();
    void StopTimeout() { Stop(); }

private:
    void StartTimeout(DWORD ms);
    bool SendLoader(int resource, const char* failText, const char* sentText);
    bool SendLevel1Data();
    bool SendLevel2Data();
    bool SendHexLoader();
    bool SendShell();
    int SendHexFile();
    void SendFactoryTelegrams();
    void CommandDataHandler(const BYTE* data, DWORD length);
    void CommandTimeoutHandler();
    // Converts a loader image into the send buffer; false when it is too long or holds a
    // character that is not allowed.
    bool ConvertData(const std::vector<BYTE>& text);
    void CloseHexFile() { m_pHexFile.reset(); }
    // Closes the file, reports the transfer as failed and closes the connection.
    void AbortTransfer(const char* text);
    int SendByte(BYTE value) { return Send(&value, 1); }

    DWORD m_nState = StateIdle;
    DWORD m_nStep = StepNone;
    bool m_bInterrupted = false;  // a send waits: the next time-out runs kInterrupted long
    DWORD m_msTimeout = 0;        // ms; the length asked for by the last start
    BOOL m_bEInit = FALSE;        // the second-level loader is the EInit one (6003)
    BOOL m_bCloseAfterReset = TRUE;
    bool m_bFactoryTelegramsSent = false;
    bool m_bResourcesLoaded = false;
    std::unique_ptr<BYTE[]> m_pSendBuffer;             // kSendBufferSize bytes
    DWORD m_nSendLength = 0;                           // bytes in it
    std::vector<BYTE> m_Resources[kLoaderImageCount];  // text of each loader image, by slot
    std::unique_ptr<CHexFileSource> m_pHexFile;        // the file being transferred; null: closed
};

}  // namespace Flash
