// The bootloader's request and answer engine.
#include "deviceconfiguration/dll/firmwareloader/BootloaderProtocol.h"

#include <cstdio>
#include <cstring>

namespace Flash {

namespace {

// Minimum payload lengths of the answers that carry fields.
constexpr DWORD kInformationLength = 28;
// Covers the status and the information words at bytes 8, 12 and 16, so CheckStatus finds all its
// fields in an answer of this length.
constexpr DWORD kStatusAnswerLength = 20;
constexpr DWORD kReadAnswerLength = 88;
// Ends right after the status word, so when such a short answer reports an error, its information
// words read as 0.
constexpr DWORD kVerifyAnswerLength = 8;

void PutWord(std::vector<BYTE>& packet, WORD value)
{
    packet.push_back(static_cast<BYTE>(value & 0xFF));
    packet.push_back(static_cast<BYTE>(value >> 8));
}

// Low byte first: the flash address 0x08100200 goes out as 00 02 10 08.
void PutDword(std::vector<BYTE>& packet, DWORD value)
{
    for (int shift = 0; shift < 32; shift += 8)
        packet.push_back(static_cast<BYTE>((value >> shift) & 0xFF));
}

// The u32 at `offset`; 0 for bytes the answer does not have.
DWORD Field(const BYTE* answer, DWORD length, DWORD offset)
{
    // Handlers may therefore ask for words past the end. With an 8-byte verify answer, the word at
    // offset 12 would need 16 bytes and reads as 0.
    if (offset + 4 > length)
        return 0;
    // Each byte is widened to DWORD before the shift. A BYTE would be promoted to int, and a top
    // byte of 0x80 or more shifted by 24 would run into the sign bit.
    return static_cast<DWORD>(answer[offset]) | (static_cast<DWORD>(answer[offset + 1]) << 8) |
           (static_cast<DWORD>(answer[offset + 2]) << 16) | (static_cast<DWORD>(answer[offset + 3]) << 24);
}

}  // namespace

// The empty defaults let an owner override only the reports it needs; TransferData and OnLog have
// none and must be implemented.
void IBootloaderCallBackInterface::OnStateChanged(UPDATE_STATE /*state*/) {}
void IBootloaderCallBackInterface::OnDeviceErrorReceived(DWORD, DWORD, DWORD, int, int) {}
void IBootloaderCallBackInterface::OnBootloaderInformation(const BYTE*, DWORD) {}
void IBootloaderCallBackInterface::OnDataRead(const BYTE*, DWORD) {}

CBootloaderProtocol::CBootloaderProtocol(IBootloaderCallBackInterface& callback) : m_Callback(callback) {}

// The state is stored before the owner is told, so GetState called from within OnStateChanged
// already gives the new value.
void CBootloaderProtocol::SetState(UPDATE_STATE state)
{
    m_State = state;
    m_Callback.OnStateChanged(state);
}

// Resets what the previous run left, then checks the request. The invalid frame count is kept,
// since it counts over the object's whole life. A refused request leaves the state as it was and
// reports nothing to the owner.
bool CBootloaderProtocol::Start(const std::vector<BYTE>* image, DWORD flags)
{
    m_bImage = false;
    m_bFactorySettings = false;
    m_bUnlockedEEPROM = false;
    m_StartParameter = 0;
    m_TransferOffset = 0;
    m_pImage = image;
    if (image != nullptr) {
        m_bImage = true;
        // The bits add up as the run is described: an image with kFlagFactorySettings gives 4 | 2
        // = 6. They travel to the module later, in the start request.
        m_StartParameter |= kStartImageWritten;
    }
    if (flags & kFlagFactorySettings) {
        m_bFactorySettings = true;
        m_StartParameter |= kStartFactorySettings;
    }
    if (flags & kFlagUnlockedEEPROM) {
        m_bUnlockedEEPROM = true;
        m_StartParameter |= kStartUnlockedEEPROM;
    }
    if (m_bFactorySettings && m_bUnlockedEEPROM)
        return false;
    if (!m_bImage && !m_bFactorySettings && !m_bUnlockedEEPROM)
        return false;
    // Set before sending, because HandleInformation accepts the answer only in this state, even if
    // it should arrive while TransferData is still running.
    SetState(UPDATE_STATE_BOOTLOADER_INFORMATION);
    return SendRequest(kRequestInformation);
}

bool CBootloaderProtocol::SendRequest(WORD command)
{
    std::vector<BYTE> packet;
    PutWord(packet, command);
    // The length counts the head itself: two bytes of command and two of length, with no fields
    // behind them.
    PutWord(packet, 4);
    return m_Callback.TransferData(packet.data(), static_cast<DWORD>(packet.size()));
}

// Last request of every run that gets this far; it hands the module the collected start parameter.
// The state moves on to waiting even when the send failed, so the caller must look at the return
// value.
bool CBootloaderProtocol::SendStartRequest()
{
    std::vector<BYTE> packet;
    PutWord(packet, kRequestStart);
    PutWord(packet, 8);
    PutDword(packet, m_StartParameter);
    const bool sent = m_Callback.TransferData(packet.data(), static_cast<DWORD>(packet.size()));
    SetState(UPDATE_STATE_WAIT_FOR_STOP);
    return sent;
}

// Needs an image and a transfer offset not beyond its end, or the unsigned subtraction would wrap.
// An image of 1300 bytes goes out as 512, 512 and 276 bytes to 0x08100000, 0x08100200 and
// 0x08100400.
bool CBootloaderProtocol::SendNextPacket(bool logIt)
{
    const std::vector<BYTE>& image = *m_pImage;
    const DWORD left = static_cast<DWORD>(image.size()) - m_TransferOffset;
    const DWORD length = left < kDataArea ? left : kDataArea;
    const DWORD address = kFlashBase + m_TransferOffset;
    std::vector<BYTE> packet;
    packet.reserve(kProgramPacketLength);
    PutWord(packet, kRequestProgram);
    PutWord(packet, static_cast<WORD>(kProgramPacketLength));
    PutDword(packet, length);
    PutDword(packet, address);
    packet.insert(packet.end(), image.begin() + m_TransferOffset, image.begin() + m_TransferOffset + length);
    // Every program packet has the same size: 4 bytes of head, 4 of length, 4 of address and 512
    // of data. A last chunk of 276 bytes gets 236 bytes of 0xFF, while the length field still says
    // 276.
    packet.resize(kProgramPacketLength, 0xFF);
    const bool sent = m_Callback.TransferData(packet.data(), static_cast<DWORD>(packet.size()));
    if (logIt) {
        char text[80];
        std::snprintf(text, sizeof(text), "Data sent for addr: %08x, bytes: %u", static_cast<unsigned>(address),
                      static_cast<unsigned>(length));
        m_Callback.OnLog(text);
    }
    // Moved only now, since the address and the copied range above come from the old offset.
    // HandleProgrammed compares the new value with the image size to see whether data is left.
    m_TransferOffset += length;
    return sent;
}

// Reads the first two bytes without a length check, so callers must pass at least those. The
// information words are not handed on in packet order: info1 comes from byte 12, info2 from byte 8
// and info3 from byte 16.
bool CBootloaderProtocol::CheckStatus(const BYTE* answer, DWORD length)
{
    const DWORD status = Field(answer, length, 4);
    if (status == 0)
        return true;
    const DWORD type = static_cast<DWORD>(answer[0]) | (static_cast<DWORD>(answer[1]) << 8);
    // Entered before the error is reported, so the owner finds the error state when it handles the
    // report.
    SetState(UPDATE_STATE_ERROR);
    m_Callback.OnDeviceErrorReceived(type, status, Field(answer, length, 12),
                                     static_cast<int>(Field(answer, length, 8)),
                                     static_cast<int>(Field(answer, length, 16)));
    return false;
}

// The owner gets the information in whatever state it arrives, but only the state set by Start
// lets the run go on. Elsewhere the false result tells the owner to end the run.
bool CBootloaderProtocol::HandleInformation(const BYTE* answer, DWORD length)
{
    m_Callback.OnBootloaderInformation(answer, length);
    if (m_State != UPDATE_STATE_BOOTLOADER_INFORMATION)
        return false;
    // Without an image there is nothing to erase or program, so the start request follows at once.
    // Start has made sure that exactly one of the two flags is set here, which is why testing one
    // is enough.
    if (!m_bImage) {
        SetState(m_bFactorySettings ? UPDATE_STATE_FACTORY_SETTINGS : UPDATE_STATE_UNLOCKED_EEPROM);
        return SendStartRequest();
    }
    SetState(UPDATE_STATE_ERASING);
    m_Callback.OnLog("Start erasing application flash ...");
    return SendRequest(kRequestErase);
}

// Drives the transfer one packet at a time: the next chunk is sent only after the module has
// confirmed the one before.
bool CBootloaderProtocol::HandleProgrammed(const BYTE* answer, DWORD length)
{
    if (!CheckStatus(answer, length))
        return false;
    if (m_State != UPDATE_STATE_PROGRAMMING)
        return false;
    // For 1300 bytes the offset is 512 and 1024 after the first two packets, so sending goes on;
    // at the third answer it is 1300 and the transfer is complete.
    if (m_TransferOffset < m_pImage->size())
        return SendNextPacket(false);
    char text[120];
    std::snprintf(text, sizeof(text), "Flash procedure successfull (%u)[ hal:%u, address: %u]",
                  static_cast<unsigned>(Field(answer, length, 4)), static_cast<unsigned>(Field(answer, length, 12)),
                  static_cast<unsigned>(Field(answer, length, 8)));
    m_Callback.OnLog(text);
    // Either setting leads directly to the start request, which carries its bit. Only a run with
    // nothing but an image asks for verification first and starts the application from the verify
    // answer.
    if (m_bFactorySettings) {
        SetState(UPDATE_STATE_FACTORY_SETTINGS);
        return SendStartRequest();
    }
    if (m_bUnlockedEEPROM) {
        SetState(UPDATE_STATE_UNLOCKED_EEPROM);
        return SendStartRequest();
    }
    SetState(UPDATE_STATE_VERIFYING);
    return SendRequest(kRequestVerify);
}

// Entry point for each answer and the place where the run advances. Every case checks the length
// it needs before its fields are used, and a false result ends the run.
bool CBootloaderProtocol::HandleAnswer(const BYTE* payload, DWORD length)
{
    if (payload == nullptr || length < 2)
        return false;
    const WORD type = static_cast<WORD>(payload[0] | (payload[1] << 8));
    switch (type) {
    case 1:
        if (length < kInformationLength)
            return false;
        return HandleInformation(payload, length);
    case 2: {
        if (length < kStatusAnswerLength || !CheckStatus(payload, length))
            return false;
        char text[120];
        std::snprintf(text, sizeof(text), "... Application flash erased (%u)[ hal:%u, address: %u]",
                      static_cast<unsigned>(Field(payload, length, 4)),
                      static_cast<unsigned>(Field(payload, length, 12)),
                      static_cast<unsigned>(Field(payload, length, 8)));
        m_Callback.OnLog(text);
        // An erase answer outside the erasing state is logged but starts nothing, so a repeated
        // one cannot send the transfer back to offset 0.
        if (m_State != UPDATE_STATE_ERASING)
            return true;
        SetState(UPDATE_STATE_PROGRAMMING);
        m_TransferOffset = 0;
        if (m_pImage == nullptr || m_pImage->empty())
            return false;
        // Only this first packet is logged; the following ones are sent by HandleProgrammed
        // without a log line.
        return SendNextPacket(true);
    }
    case 3:
    case 8:
        if (length < kStatusAnswerLength)
            return false;
        return HandleProgrammed(payload, length);
    case 4:
    case 5:
        if (length < kStatusAnswerLength)
            return false;
        return CheckStatus(payload, length);
    case 6: {
        if (length < kReadAnswerLength)
            return false;
        // CheckStatus is not used because a read answer keeps its details elsewhere: info1 is at
        // byte 8 and info2 at byte 20.
        const DWORD status = Field(payload, length, 4);
        if (status == 0) {
            m_Callback.OnDataRead(payload, length);
            return true;
        }
        SetState(UPDATE_STATE_ERROR);
        m_Callback.OnDeviceErrorReceived(type, status, Field(payload, length, 8),
                                         static_cast<int>(Field(payload, length, 20)), 0);
        return false;
    }
    // The answer to the start request closes the run, whatever state it was in.
    case 7:
        SetState(UPDATE_STATE_IDLE);
        return true;
    case 9:
        if (length < kVerifyAnswerLength || !CheckStatus(payload, length))
            return false;
        {
            // A start request that cannot be sent leaves the module in its bootloader: an error.
            const bool sent = SendStartRequest();
            // SendStartRequest has already reported this state, so the owner hears it twice in a
            // row and must cope with the repeat.
            m_Callback.OnStateChanged(UPDATE_STATE_WAIT_FOR_STOP);
            return sent;
        }
    case kAnswerCommandError:
        m_Callback.OnLog("Command error received");
        SetState(UPDATE_STATE_IDLE);
        return true;
    default: {
        ++m_InvalidFrames;
        char text[120];
        std::snprintf(text, sizeof(text),
                      "ERROR: Invalid frame received count: %u \n ... is the application already running?\n",
                      static_cast<unsigned>(m_InvalidFrames));
        m_Callback.OnLog(text);
        // The status 1 is made up here, as an unknown answer has no status that could be read.
        // Unlike CheckStatus, this path leaves the state unchanged.
        m_Callback.OnDeviceErrorReceived(type, 1, 0, 0, 0);
        return false;
    }
    }
}

}  // namespace Flash
