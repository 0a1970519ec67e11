// Flash::CBootloaderProtocol: the request and answer engine of the modules' bootloader. It
// builds the bootloader packets (request bootloader information, erase, program data, verify,
// start application), walks through its states as the answers come, and tells its owner
// (Flash::IBootloaderCallBackInterface) what to send, what to log, its new state and the errors
// the module reports. It knows nothing of frames, transports or time: the owner frames and sends
// each packet and guards each state with its own time-outs.
//
// Packets are little-endian: u16 command, u16 packet length (head included), then the fields.
// Answers: u16 answer type, two bytes not looked at, u32 status (0 = success), u32 information
// words at bytes 8, 12, 16 and 20.
//
// Threads: used on the owner's thread only. Ownership: owned by the updater object; the image it
// is given belongs to the owner and must stay while a run goes on.
#pragma once

#include "platform/core/Types.h"

#include <vector>

namespace Flash {

enum UPDATE_STATE : int {
    UPDATE_STATE_IDLE = 0,
    UPDATE_STATE_BOOTLOADER_INFORMATION = 1,  // request 1 sent
    UPDATE_STATE_ERASING = 2,
    UPDATE_STATE_PROGRAMMING = 3,
    UPDATE_STATE_FINISHED = 4,  // not entered by this engine
    UPDATE_STATE_FACTORY_SETTINGS = 5,
    UPDATE_STATE_UNLOCKED_EEPROM = 6,
    UPDATE_STATE_READING = 7,        // not entered by this engine
    UPDATE_STATE_WAIT_FOR_STOP = 8,  // start request sent
    UPDATE_STATE_ERROR = 9,
    UPDATE_STATE_VERIFYING = 10,
};

class IBootloaderCallBackInterface {
public:
    // Sends one packet; false when it could not be sent.
    virtual bool TransferData(const BYTE* packet, DWORD length) = 0;
    virtual void OnLog(const char* text) = 0;
    virtual void OnStateChanged(UPDATE_STATE state);
    // Answer type (command identifier), error code and three additional informations.
    virtual void OnDeviceErrorReceived(DWORD type, DWORD status, DWORD info1, int info2, int info3);
    // The bootloader information answer (type 1), whole.
    virtual void OnBootloaderInformation(const BYTE* answer, DWORD length);
    // A read answer (type 6) with status 0, whole.
    virtual void OnDataRead(const BYTE* answer, DWORD length);

protected:
    ~IBootloaderCallBackInterface() = default;
};

class CBootloaderProtocol {
public:
    // Request commands and answer types.
    enum : WORD {
        kRequestInformation = 1,
        kRequestErase = 2,
        kRequestStart = 7,
        kRequestProgram = 8,
        kRequestVerify = 9,
        kAnswerCommandError = 0xFFFF,
    };
    static constexpr DWORD kFlashBase = 0x08100000;  // flash address of image offset 0
    static constexpr DWORD kDataArea = 512;          // bytes of data per program packet at most
    static constexpr DWORD kProgramPacketLength = 524;
    // Start parameter bits.
    static constexpr DWORD kStartImageWritten = 4;
    static constexpr DWORD kStartFactorySettings = 2;
    static constexpr DWORD kStartUnlockedEEPROM = 1;
    // The flags of Start.
    static constexpr DWORD kFlagFactorySettings = 2;
    static constexpr DWORD kFlagUnlockedEEPROM = 1;

    explicit CBootloaderProtocol(IBootloaderCallBackInterface& callback);

    // Begins a run: `image` (null: none; held by the caller) and kFlag* bits. False (nothing sent)
    // when factory settings and unlocked EEPROM are asked for together, when nothing is asked for,
    // or when the first request could not be sent.
    bool Start(const std::vector<BYTE>* image, DWORD flags);
    // One answer's payload; false when the run must end with an error.
    bool HandleAnswer(const BYTE* payload, DWORD length);

    UPDATE_STATE GetState() const { return m_State; }
    DWORD GetStartParameter() const { return m_StartParameter; }
    DWORD GetTransferOffset() const { return m_TransferOffset; }
    DWORD GetInvalidFrameCount() const { return m_InvalidFrames; }

private:
    void SetState(UPDATE_STATE state);
    bool SendRequest(WORD command);
    bool SendStartRequest();
    // Sends the image's next chunk from the transfer offset; false when it could not be sent.
    bool SendNextPacket(bool logIt);
    // True when the answer's status is 0; otherwise the error state and a device error.
    bool CheckStatus(const BYTE* answer, DWORD length);
    bool HandleInformation(const BYTE* answer, DWORD length);
    bool HandleProgrammed(const BYTE* answer, DWORD length);

    IBootloaderCallBackInterface& m_Callback;
    const std::vector<BYTE>* m_pImage = nullptr;  // null: only a start was asked for
    DWORD m_TransferOffset = 0;                   // image bytes sent so far
    DWORD m_InvalidFrames = 0;                    // answers of unknown type since creation
    UPDATE_STATE m_State = UPDATE_STATE_IDLE;
    DWORD m_StartParameter = 0;  // kStart* bits
    bool m_bImage = false;
    bool m_bFactorySettings = false;
    bool m_bUnlockedEEPROM = false;
};

}  // namespace Flash
