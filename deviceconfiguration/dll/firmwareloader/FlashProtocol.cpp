/*
 * Brings a module up to its shell and then runs one shell command at a time, as two nested state
 * machines driven by received bytes and a single time-out. ConnectToModule starts the outer one,
 * m_nState, which PutReceivedData and OnTimer advance; once it is StateConnected they pass bytes
 * and expiries on to CommandDataHandler and CommandTimeoutHandler, which advance m_nStep. Loader
 * images and hex-file blocks share m_pSendBuffer, so each is built just before it is sent. A send
 * comes before StartTimeout, because CommunicationInterrupted expects no running time-out and the
 * flag it sets decides how long the next one lasts.
 */
#include "deviceconfiguration/dll/firmwareloader/FlashProtocol.h"

#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/FlashTimeouts.h"
#include "deviceconfiguration/dll/firmwareloader/FrameCodec.h"

namespace Flash {

namespace {

// Bytes of the protocol.
constexpr BYTE kRequestIdentification = 0x00;
constexpr BYTE kIdentification = 0xC5;
constexpr BYTE kReady = 0xA0;
constexpr BYTE kSuccess = 0x70;
constexpr BYTE kStandby = 0xB0;
constexpr BYTE kStartTransfer = 0x32;
constexpr BYTE kProgramFlash = 0x33;
constexpr BYTE kCompareOk = 0x71;
constexpr BYTE kRunDebugVersion[] = {0xD0, 0x00, 0x00, 0x00};
constexpr BYTE kSoftwareReset = 0xD1;
constexpr BYTE kResetConfirmed = 0x98;

// The factory-settings telegram: command 8 from address 102 to each of 127 down to 110, data
// 0xFF 0x00.
constexpr BYTE kFactoryCommand = 0x08;
constexpr BYTE kFactorySource = 0x66;
constexpr BYTE kFactoryFirstDestination = 127;
constexpr BYTE kFactoryLastDestination = 110;

int ProtocolHexDigit(BYTE c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

DWORD RowMs(std::chrono::milliseconds row)
{
    return static_cast<DWORD>(row.count());
}

}  // namespace

CFlashProtocol::CFlashProtocol() : m_pSendBuffer(std::make_unique<BYTE[]>(kSendBufferSize))
{
    const CString directory = GetLoaderImageDirectory();
    bool loaded = true;
    // The read stands before `&& loaded`, so a failure in one slot does not keep the later ones
    // from being read. One missing image still makes the result false, and SendLoader then refuses
    // whatever slot it is asked for.
    for (int slot = 0; slot < kLoaderImageCount; ++slot)
        loaded =
            ReadLoaderImage(directory, kLoaderImageResources[slot], kSendBufferSize + 1, m_Resources[slot]) && loaded;
    m_bResourcesLoaded = loaded;
    // The images come with the module firmware, not with the program: an installation without
    // them is no fault of the program, only the older modules cannot be flashed.
    if (loaded)
        FLASH_LOG(FLASH_LEVEL_INFORMATION, "Resources successfully loaded");
    else
        FLASH_LOG(FLASH_LEVEL_WARNING, "loader images missing in %s: the hex loader cannot flash modules",
                  directory.GetString());
}

CFlashProtocol::~CFlashProtocol()
{
    Stop();
}

// Replaces a time-out that may still run. m_msTimeout keeps the length asked for even when a
// pending send makes the timer run for hexInterrupted instead, because CommunicationResumed needs
// it to restart the normal wait.
void CFlashProtocol::StartTimeout(DWORD ms)
{
    Stop();
    m_msTimeout = ms;
    const DWORD length = m_bInterrupted ? RowMs(FlashTimeouts().hexInterrupted) : ms;
    // A length of 0 is raised to 1 ms. BlockTimeoutMs rounds down, so 5 bytes give 50000 / 57600 =
    // 0, while 6 bytes give 60000 / 57600 = 1.
    SetTimer(static_cast<int>(length > 0 ? length : 1), 1);
    Start();
}

void CFlashProtocol::ResetProtocol()
{
    // The timer stops first, since an expiry in StateIdle would run into the assertion in OnTimer.
    Stop();
    m_nState = StateIdle;
    m_nStep = StepNone;
    m_bInterrupted = false;  // a send still pending went with the link
}

// ---- Connection --------------------------------------------------------------------------------

void CFlashProtocol::ConnectToModule()
{
    FLASH_LOG(FLASH_LEVEL_DEBUG, "Physical connection to module established");
    if (m_nState != StateIdle) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "invalid state");
        return;
    }
    if (!SendByte(kRequestIdentification)) {
        m_nState = StateIdle;
        OnConnectToModule(FALSE);
        return;
    }
    FLASH_LOG(FLASH_LEVEL_DEBUG, "<-- Sending 0");
    m_nState = StateWaitIdentify;
    StartTimeout(RowMs(FlashTimeouts().hexIdentification));
}

// Each pair of upper-case hex digits becomes one byte, while ':', CR and LF are copied as they
// are: ":10" with CR LF becomes 3A 10 0D 0A. A lone digit or another character ends the conversion
// with false, and m_nSendLength then keeps its old value.
bool CFlashProtocol::ConvertData(const std::vector<BYTE>& text)
{
    // Each output byte uses up at least one input character, so checking the text length is enough
    // to keep the writes inside the buffer.
    if (text.size() > kSendBufferSize) {
        FLASH_ASSERT_FALSE("internal buffer too small!");
        return false;
    }
    BYTE* out = m_pSendBuffer.get();
    DWORD length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const BYTE c = text[i];
        if (c == ':' || c == '\r' || c == '\n') {
            out[length++] = c;
            continue;
        }
        const int high = ProtocolHexDigit(c);
        const int low = high < 0 || i + 1 >= text.size() ? -1 : ProtocolHexDigit(text[i + 1]);
        if (low < 0)
            return false;
        out[length++] = static_cast<BYTE>(high << 4 | low);
        ++i;
    }
    m_nSendLength = length;
    return true;
}

// Common path of the loader stages. On failure it has already gone back to StateIdle and reported
// the failed connection, so a caller sets its next state and starts the time-out only on true.
bool CFlashProtocol::SendLoader(int slot, const char* failText, const char* sentText)
{
    if (!m_bResourcesLoaded || !ConvertData(m_Resources[slot]) || !Send(m_pSendBuffer.get(), m_nSendLength)) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "%s", failText);
        m_nState = StateIdle;
        OnConnectToModule(FALSE);
        return false;
    }
    FLASH_LOG(FLASH_LEVEL_DEBUG, "%s", sentText);
    return true;
}

bool CFlashProtocol::SendLevel1Data()
{
    return SendLoader(LoaderLevel1, "SendLevel1 failed", "<-- Sending Level1");
}

bool CFlashProtocol::SendLevel2Data()
{
    if (m_bEInit)
        return SendLoader(LoaderLevel2EInit, "SendLevel2 failed", "<-- Sending Level2 (EInit)");
    return SendLoader(LoaderLevel2, "SendLevel2 failed", "<-- Sending Level2");
}

bool CFlashProtocol::SendHexLoader()
{
    return SendLoader(LoaderHexLoader, "SendHexLoader failed", "<-- Sending HexLoader");
}

bool CFlashProtocol::SendShell()
{
    return SendLoader(LoaderShell, "SendShell failed", "<-- Sending Shell");
}

// While the loaders are being sent, an answer that does not fit the state changes nothing, and the
// running time-out decides what happens next.
void CFlashProtocol::PutReceivedData(const BYTE* data, DWORD length)
{
    if (length == 0)
        return;
    switch (m_nState) {
    case StateIdle:
        FLASH_LOG(FLASH_LEVEL_WARNING, "Data in invalid state received");
        break;
    case StateWaitIdentify:
        if (length == 1 && data[0] == kIdentification) {
            // The time-out is stopped before the next image goes out, because
            // CommunicationInterrupted asserts if a send has to wait while the timer is active.
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> 0 response received");
            if (SendLevel1Data()) {
                m_nState = StateLevel1Sent;
                StartTimeout(RowMs(FlashTimeouts().hexLevel1));
            }
        }
        break;
    // Nothing received moves these two stages on; the bytes are just dumped to the log. The expiry
    // of the wait, in OnTimer, sends the next loader.
    case StateLevel1Sent:
    case StateLevel2Sent:
        if (g_pLogFlashTool != nullptr)
            g_pLogFlashTool->LogDump(FLASH_LEVEL_ERROR, data, length, "received");
        break;
    case StateHexLoaderSent:
        if (length == 1 && data[0] == kReady) {
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> HexLoader ready received (0xA0)");
            if (SendShell()) {
                m_nState = StateShellSent;
                StartTimeout(RowMs(FlashTimeouts().hexShell));
            }
        }
        break;
    case StateShellSent:
        // The two answer bytes may come apart or together. A lone 0x70 leaves the time-out
        // running, so one hexShell wait covers both bytes; 70 B0 in one call skips
        // StateShellSuccess and connects at once.
        if (length == 1 && data[0] == kSuccess) {
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> HexLoader success received (0x70)");
            m_nState = StateShellSuccess;
        } else if (length >= 2 && data[0] == kSuccess && data[1] == kStandby) {
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> ShellStandby received (0xB0)");
            m_nState = StateConnected;
            OnConnectToModule(TRUE);
        }
        break;
    case StateShellSuccess:
        if (data[0] == kStandby) {
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> ShellStandby received (0xB0)");
            m_nState = StateConnected;
            OnConnectToModule(TRUE);
        }
        break;
    case StateConnected:
        CommandDataHandler(data, length);
        break;
    default:
        FLASH_ASSERT_FALSE("impossible");
        break;
    }
}

// After the level 1 and level 2 loaders an expiry is the normal signal to send the next image. In
// the other loader states it means that the expected answer did not come, and the connection has
// failed.
void CFlashProtocol::OnTimer()
{
    switch (m_nState) {
    case StateWaitIdentify:
        FLASH_LOG(FLASH_LEVEL_WARNING, "Sending0 failed due timeout calling OnConnectToModule( FALSE);");
        m_nState = StateIdle;
        OnConnectToModule(FALSE);
        break;
    case StateLevel1Sent:
        if (SendLevel2Data()) {
            m_nState = StateLevel2Sent;
            StartTimeout(RowMs(FlashTimeouts().hexLevel2));
        }
        break;
    case StateLevel2Sent:
        if (SendHexLoader()) {
            m_nState = StateHexLoaderSent;
            StartTimeout(RowMs(FlashTimeouts().hexLoaderReady));
        }
        break;
    case StateHexLoaderSent:
        FLASH_LOG(FLASH_LEVEL_WARNING, "Sending HexLoader failed due timeout calling OnConnectToModule( FALSE);");
        m_nState = StateIdle;
        OnConnectToModule(FALSE);
        break;
    case StateShellSent:
    case StateShellSuccess:
        FLASH_LOG(FLASH_LEVEL_WARNING, "Sending Shell failed due timeout calling OnConnectToModule( FALSE);");
        m_nState = StateIdle;
        OnConnectToModule(FALSE);
        break;
    case StateConnected:
        CommandTimeoutHandler();
        break;
    default:
        FLASH_ASSERT_FALSE("impossible");
        break;
    }
}

void CFlashProtocol::CommunicationInterrupted()
{
    FLASH_LOG(FLASH_LEVEL_INFORMATION, "CommunicationInterrupted");
    if (IsActive())
        FLASH_ASSERT_FALSE("impossible");
    else
        m_bInterrupted = true;
}

// Once the pending bytes have gone, the wait begins again with its normal length. With the default
// table, a 1024-byte block waits up to 5000 ms while it is pending and then 177 ms from here.
void CFlashProtocol::CommunicationResumed()
{
    FLASH_LOG(FLASH_LEVEL_INFORMATION, "CommunicationResumed");
    if (IsActive() && m_bInterrupted) {
        m_bInterrupted = false;
        StartTimeout(m_msTimeout);
    }
}

// ---- Commands ----------------------------------------------------------------------------------

int CFlashProtocol::TransferHexfile(const char* path)
{
    // An accepted command sets m_nStep, and this check, repeated in the other commands, locks them
    // out until the step is back at StepNone.
    if (m_nState != StateConnected || m_nStep != StepNone) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "Invalid state");
        return 0;
    }
    CloseHexFile();
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "Open HexFile (%s) failed", path);
        return 0;
    }
    if (file->GetLength() >= kMaxHexFileSize) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "HexFile too large!");
        return 0;
    }
    // An empty file would send no block, and the module would never say the transfer ended.
    if (file->GetLength() == 0) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "HexFile (%s) is empty", path);
        return 0;
    }
    // The source takes over the open file and has to outlive this call, because SendHexFile reads
    // the blocks from it one at a time later.
    m_pHexFile = std::make_unique<CHexFileSource>(std::move(file));
    if (!SendByte(kStartTransfer)) {
        CloseHexFile();
        return 0;
    }
    FLASH_LOG(FLASH_LEVEL_DEBUG, "<-- Sending start transfer (0x32)");
    m_nStep = StepTransferStart;
    StartTimeout(RowMs(FlashTimeouts().hexTransferStart));
    return 1;
}

int CFlashProtocol::ProgramFlash()
{
    if (m_nState != StateConnected || m_nStep != StepNone) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "Invalid state");
        return 0;
    }
    if (!SendByte(kProgramFlash))
        return 0;
    FLASH_LOG(FLASH_LEVEL_DEBUG, "<-- Sending ProgramFlash (0x33)");
    m_nStep = StepProgram;
    StartTimeout(RowMs(FlashTimeouts().hexProgram));
    return 1;
}

int CFlashProtocol::RunDebugVersion()
{
    if (m_nState != StateConnected || m_nStep != StepNone) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "Invalid state");
        return 0;
    }
    if (!Send(kRunDebugVersion, sizeof kRunDebugVersion))
        return 0;
    FLASH_LOG(FLASH_LEVEL_DEBUG, "<-- Sending RunDebugVersion (0xD0, 0, 0, 0)");
    m_nStep = StepDebugVersion;
    StartTimeout(RowMs(FlashTimeouts().hexDebugVersion));
    return 1;
}

int CFlashProtocol::Reset(BOOL closeAfterReset)
{
    if (m_nState != StateConnected || m_nStep != StepNone) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "Invalid state");
        return 0;
    }
    if (!SendByte(kSoftwareReset))
        return 0;
    FLASH_LOG(FLASH_LEVEL_DEBUG, "<-- Sending Reset (0xD1)");
    m_nStep = StepReset;
    StartTimeout(RowMs(FlashTimeouts().hexReset));
    m_bCloseAfterReset = closeAfterReset;
    return 1;
}

// Sends nothing itself. The telegrams go out when the module's first data reaches
// CommandDataHandler; if none comes within hexFactoryWait, CommandTimeoutHandler reports a
// failure.
int CFlashProtocol::FactorySettings()
{
    if (m_nState != StateConnected || m_nStep != StepNone) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "Invalid state");
        return 0;
    }
    FLASH_LOG(FLASH_LEVEL_INFORMATION, "FactorySettings mechanism started");
    m_nStep = StepFactorySettings;
    StartTimeout(RowMs(FlashTimeouts().hexFactoryWait));
    m_bFactoryTelegramsSent = false;
    return 1;
}

int CFlashProtocol::SendHexFile()
{
    if (m_nState != StateConnected || m_nStep != StepTransferBlocks || !m_pHexFile) {
        FLASH_ASSERT_FALSE("invalid state");
        return 0;
    }
    DWORD length = 0;
    const EHexBlock block = BuildHexBlock(*m_pHexFile, m_pSendBuffer.get(), kHexBlockSize, length);
    m_nSendLength = length;
    if (block == EHexBlock::Failed) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "SendHexFile failed");
        return 0;
    }
    if (!Send(m_pSendBuffer.get(), m_nSendLength))
        return 0;
    // No answer is awaited after a full block. The time-out lasts about as long as the line needs
    // for the bytes, 1024 * 10 * 1000 / 57600 = 177 ms, and its expiry sends the next block.
    if (block == EHexBlock::Full) {
        StartTimeout(BlockTimeoutMs(m_nSendLength));
        return 1;
    }
    m_nStep = StepTransferEnd;
    StartTimeout(RowMs(FlashTimeouts().hexTransferEnd));
    return 1;
}

// Sends up to 18 telegrams, one per destination. The array and count are set up anew in each pass
// because EncodeShortTelegram encodes in place and changes count from 5 to 8.
void CFlashProtocol::SendFactoryTelegrams()
{
    for (int destination = kFactoryFirstDestination; destination >= kFactoryLastDestination; --destination) {
        BYTE telegram[kShortTelegramBufferSize] = {kFactoryCommand, kFactorySource, static_cast<BYTE>(destination),
                                                   0xFF, 0x00};
        DWORD count = 5;
        if (EncodeShortTelegram(telegram, count))
            Send(telegram, count);
    }
}

void CFlashProtocol::AbortTransfer(const char* text)
{
    FLASH_LOG(FLASH_LEVEL_WARNING, "%s", text);
    CloseHexFile();
    OnHexFileTransferred(FALSE);
    OnConnectToModule(FALSE);
}

// Reads m_nStep afresh for each byte, so answers that arrive together still advance several steps:
// 70 70 B0 after the last block runs from StepTransferEnd to StepNone in one call. The loop also
// checks m_nState again, as a notification may have reset the protocol.
void CFlashProtocol::CommandDataHandler(const BYTE* data, DWORD length)
{
    for (DWORD i = 0; i < length && m_nState == StateConnected; ++i) {
        const BYTE byte = data[i];
        switch (m_nStep) {
        case StepTransferStart:
            if (byte != kReady)
                break;
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> HexLoader ready received (0xA0)");
            // Must be set before the call, because SendHexFile refuses to run in another step.
            m_nStep = StepTransferBlocks;
            if (!SendHexFile()) {
                AbortTransfer("--> TransferHexfile failed - aborting connection");
                return;
            }
            FLASH_LOG(FLASH_LEVEL_DEBUG, "<-- Transferring Hexfile");
            break;
        case StepTransferEnd:
        case StepTransferSuccess:
            if (byte != kSuccess)
                break;
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> HexLoader success received (0x70)");
            // 0x70 is needed twice, and the step tells the first from the second. Each of the two
            // waits that follow gets its own hexTransferSuccess.
            m_nStep = m_nStep == StepTransferEnd ? StepTransferSuccess : StepTransferDone;
            StartTimeout(RowMs(FlashTimeouts().hexTransferSuccess));
            break;
        case StepTransferDone:
            if (byte != kStandby)
                break;
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> HexFile successful transferred (0xB0)");
            CloseHexFile();
            // The step is cleared before the notification, so its handler can already start the
            // next command, such as ProgramFlash.
            m_nStep = StepNone;
            OnHexFileTransferred(TRUE);
            break;
        case StepProgram:
            if (byte != kCompareOk)
                break;
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> ProgramFlassh Compare OK (0x71)");
            m_nStep = StepProgrammed;
            StartTimeout(RowMs(FlashTimeouts().hexProgrammed));
            break;
        case StepProgrammed:
            if (byte != kStandby)
                break;
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> ProgramFlassh success (0xB0)");
            m_nStep = StepNone;
            OnFlashProgrammed(TRUE);
            break;
        // Whatever byte comes counts as a successful start, and so does silence, in
        // CommandTimeoutHandler. Both end the connection.
        case StepDebugVersion:
            FLASH_LOG(FLASH_LEVEL_WARNING, "--> RunDebugVersion success - aborting connection");
            OnDebugVersionStarted(TRUE);
            OnConnectToModule(FALSE);
            return;
        case StepReset: {
            if (byte != kResetConfirmed)
                break;
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "--> Reset confirm - closing connection (0x98)");
            m_nStep = StepNone;
            // Copied first, because the step is already free and a Reset started from a
            // notification would overwrite the member.
            const BOOL close = m_bCloseAfterReset;
            OnConnectToModule(close ? FALSE : TRUE);
            OnSoftwareResetDone(TRUE);
            if (close)
                return;
            break;
        }
        case StepFactorySettings:
            // The first byte of any value triggers the telegrams; the flag makes later ones pass
            // without sending them again.
            if (m_bFactoryTelegramsSent)
                break;
            Stop();
            FLASH_LOG(FLASH_LEVEL_DEBUG, "<-- sending FactorySettings");
            SendFactoryTelegrams();
            StartTimeout(RowMs(FlashTimeouts().hexFactorySent));
            m_bFactoryTelegramsSent = true;
            break;
        default:
            FLASH_LOG(FLASH_LEVEL_WARNING, "data in invalid state received");
            break;
        }
    }
}

void CFlashProtocol::CommandTimeoutHandler()
{
    switch (m_nStep) {
    case StepTransferStart:
        AbortTransfer("--> TransferHexfile timeout received - aborting connection");
        break;
    case StepTransferBlocks:
        // The time for the previous block has passed, so the next one is due. If m_bInterrupted is
        // still set, even the extended wait ran out with the send pending, and the transfer is
        // given up.
        if (!m_bInterrupted && SendHexFile())
            break;
        AbortTransfer("--> TransferHexfile failed - aborting connection");
        break;
    case StepTransferEnd:
    case StepTransferSuccess:
    case StepTransferDone:
        AbortTransfer("--> TransferHexfile failed - aborting connection");
        break;
    case StepProgram:
    case StepProgrammed:
        FLASH_LOG(FLASH_LEVEL_WARNING, "--> ProgrammingFlash failed - aborting connection");
        OnFlashProgrammed(FALSE);
        OnConnectToModule(FALSE);
        break;
    case StepDebugVersion:
        FLASH_LOG(FLASH_LEVEL_WARNING, "--> RunDebugVersion success - aborting connection");
        OnDebugVersionStarted(TRUE);
        OnConnectToModule(FALSE);
        break;
    case StepReset:
        FLASH_LOG(FLASH_LEVEL_WARNING, "--> Reset failed - aborting connection");
        OnSoftwareResetDone(FALSE);
        OnConnectToModule(FALSE);
        break;
    case StepFactorySettings:
        m_nStep = StepNone;
        // The flag tells the two waits of this step apart. Without it the module sent nothing in
        // time; with it the wait after the telegrams is over and the run counts as complete.
        if (m_bFactoryTelegramsSent) {
            FLASH_LOG(FLASH_LEVEL_INFORMATION, "FactorySettings CloseConnection");
            OnFactorySettingsDone(TRUE);
        } else {
            FLASH_LOG(FLASH_LEVEL_WARNING, "--> FactorySettings failed - aborting connection");
            OnFactorySettingsDone(FALSE);
        }
        OnConnectToModule(FALSE);
        break;
    default:
        FLASH_ASSERT_FALSE("timer in invalid state received");
        break;
    }
}

}  // namespace Flash
