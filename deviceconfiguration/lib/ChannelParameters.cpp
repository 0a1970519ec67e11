/*
 * Translates one serial channel block between its bytes and typed fields, and turns the codes into
 * names for the log. Encode and Decode rely on the same fixed offsets, so a change of layout has
 * to be made in both. Decode replaces codes it does not know with fallback values and fails only
 * on a null buffer or a wrong length. The terminal name can also be cut at fixed positions into
 * designation and serial number.
 */
#include "deviceconfiguration/lib/ChannelParameters.h"

#include "deviceconfiguration/lib/LantronixLog.h"

#include <cctype>
#include <cstring>

namespace Lantronix {

namespace {

// Indexed directly by the ELineSpeed code, so the order follows the enum and not the rate: code 8
// is 115200. A new code needs an entry here and a higher upper bound in Decode and
// LineSpeedToString.
const char* const kChannelSpeedNames[] = {"eSpeed38400",  "eSpeed19200", "eSpeed9600",  "eSpeed4800",
                                          "eSpeed2400",   "eSpeed1200",  "eSpeed600",   "eSpeed300",
                                          "eSpeed115200", "eSpeed57600", "eSpeed230400"};

}  // namespace

CChannelParameters::CChannelParameters() : m_RemoteIP("0.0.0.0") {}

bool CChannelParameters::Encode(BYTE* buffer, int length) const
{
    if (buffer == nullptr || length < kBlockLength)
        return false;
    // Clears the bytes that no field below fills: 3, 20 to 31, 46 and 47, and the rest of the name
    // area after a short name.
    std::memset(buffer, 0, kBlockLength);
    buffer[0] = static_cast<BYTE>(m_InterfaceMode);
    buffer[1] = static_cast<BYTE>(m_LineSpeed);
    buffer[2] = static_cast<BYTE>(m_FlowControl);
    // Ports go out low byte first: 8000 is 0x1F40 and becomes 0x40, 0x1F. Decode reverses it as 64
    // + 256 * 31.
    buffer[4] = static_cast<BYTE>(m_OwnTCPPort);
    buffer[5] = static_cast<BYTE>(m_OwnTCPPort >> 8);
    buffer[6] = static_cast<BYTE>(m_RemoteTCPPort);
    buffer[7] = static_cast<BYTE>(m_RemoteTCPPort >> 8);
    m_RemoteIP.GetOctets(buffer[8], buffer[9], buffer[10], buffer[11]);
    std::memcpy(&buffer[12], m_ModeBytes, sizeof(m_ModeBytes));
    // The name area has 16 bytes, but at most 14 are filled, so a zero always follows the name and
    // ends the scan in Decode.
    const int nameLength = m_TerminalName.GetLength() < 14 ? m_TerminalName.GetLength() : 14;
    std::memcpy(&buffer[32], m_TerminalName.GetString(), static_cast<size_t>(nameLength));
    return true;
}

bool CChannelParameters::Decode(const BYTE* buffer, int length)
{
    if (buffer == nullptr || length != kBlockLength)
        return false;
    m_InterfaceMode = buffer[0] == e8N1 ? e8N1 : eNotSetOrUnknown;
    // Only the low five bits are taken as the speed: 0x29 gives 9, eSpeed57600. Results from 11 to
    // 31 become eSpeedUnknown, which Encode writes as 0xFF and which reads back as 31, thus
    // unknown again.
    m_LineSpeed = buffer[1] & 0x1F;
    if (m_LineSpeed > eSpeed230400)
        m_LineSpeed = eSpeedUnknown;
    const BYTE flow = buffer[2];
    m_FlowControl =
        (flow == 0 || flow == 1 || flow == 2 || flow == 5) ? static_cast<int>(flow) : static_cast<int>(eNoFlowControl);
    m_OwnTCPPort = static_cast<WORD>(buffer[4] + 256 * buffer[5]);
    m_RemoteTCPPort = static_cast<WORD>(buffer[6] + 256 * buffer[7]);
    m_RemoteIP.SetFromOctets(buffer[8], buffer[9], buffer[10], buffer[11]);
    std::memcpy(m_ModeBytes, &buffer[12], sizeof(m_ModeBytes));
    // Bounded by the block's end, so a name that fills all 16 bytes without a closing zero does
    // not run into the bytes behind it.
    int end = 32;
    while (end < kBlockLength && buffer[end] != 0)
        ++end;
    // Because this appends, the name must be empty beforehand for the result to be the block's
    // name alone.
    m_TerminalName += CString(reinterpret_cast<const char*>(&buffer[32]), end - 32);
    return true;
}

CString CChannelParameters::InterfaceModeToString(int mode)
{
    if (mode == eNotSetOrUnknown)
        return "eNotSetOrUnknown";
    if (mode == e8N1)
        return "e8N1";
    return "UnknownSpeed";
}

CString CChannelParameters::LineSpeedToString(int code)
{
    if (code >= 0 && code <= eSpeed230400)
        return kChannelSpeedNames[code];
    // Decode yields this value for unknown speeds, so it has its own branch and does not raise the
    // failed check below.
    if (code == eSpeedUnknown)
        return "eSpeedUnknown";
    LX_CHECK_FALSE("unknown speed");
    return "unknown speed";
}

CString CChannelParameters::FlowControlToString(int code)
{
    switch (code) {
    case eNoFlowControl:
        return "eNoFlowControl";
    case eXOnXOffFlowControl:
        return "eXOnXOffFlowControl";
    case eHardwareRTS_CTS:
        return "eHardwareRTS_CTS";
    case eXOnXOffPassCharacters:
        return "eXOnXOffPassCharacters";
    default:
        LX_CHECK_FALSE("undefined flow control");
        return "UndefinedFlowControl";
    }
}

namespace {

// `count` characters of `text` from `first` on, fewer where the text ends.
CString ChannelNamePiece(const CString& text, int first, int count)
{
    // A start at or past the end gives an empty string, and a short text gives a short piece: 12
    // characters cut from 10 for 4 yield 2.
    if (text.GetLength() <= first)
        return CString();
    const int available = text.GetLength() - first;
    return CString(text.GetString() + first, available < count ? available : count);
}

}  // namespace

CString CChannelParameters::GetDeviceDesignation() const
{
    return ChannelNamePiece(m_TerminalName, 3, 6);
}

CString CChannelParameters::GetSerialNumber() const
{
    return ChannelNamePiece(m_TerminalName, 10, 4);
}

// For "ABC123456-7890" this holds: the character at index 9 is "-", the designation is "123456"
// and the serial number "7890".
bool CChannelParameters::HasDesignationLayout() const
{
    constexpr int kLength = 14;
    constexpr int kSeparator = 9;
    // The cast keeps characters above 0x7F from reaching isalnum as negative values, for which its
    // behaviour is undefined.
    return m_TerminalName.GetLength() == kLength &&
           std::isalnum(static_cast<unsigned char>(m_TerminalName.GetString()[kSeparator])) == 0;
}

void CChannelParameters::Log() const
{
    if (!LX_IS_ON(LX_LEVEL_DEBUG))
        return;
    LX_LOG(LX_LEVEL_DEBUG, "ChannelParameters");
    CLogBlockScope block(g_pLogLantronixHandler);
    LX_LOG(LX_LEVEL_DEBUG, "InterfaceMode: %s", InterfaceModeToString(m_InterfaceMode).GetString());
    LX_LOG(LX_LEVEL_DEBUG, "LineSpeed: %s", LineSpeedToString(m_LineSpeed).GetString());
    LX_LOG(LX_LEVEL_DEBUG, "FlowControl: %s", FlowControlToString(m_FlowControl).GetString());
    LX_LOG(LX_LEVEL_DEBUG, "OwnTCPPort: %d", m_OwnTCPPort);
    LX_LOG(LX_LEVEL_DEBUG, "RemoteTCPPort: %d", m_RemoteTCPPort);
    LX_LOG(LX_LEVEL_DEBUG, "RemoteIP: %s", m_RemoteIP.GetAddressText().GetString());
    LX_LOG(LX_LEVEL_DEBUG, "ConnectMode: 0x%02X", m_ModeBytes[0]);
    LX_LOG(LX_LEVEL_DEBUG, "DisconnectMode: 0x%02X", m_ModeBytes[1]);
    LX_LOG(LX_LEVEL_DEBUG, "DisconnectInacticityTimeoutMinutes: 0x%02X", m_ModeBytes[2]);
    LX_LOG(LX_LEVEL_DEBUG, "DisconnectInacticityTimeoutSeconds: 0x%02X", m_ModeBytes[3]);
    LX_LOG(LX_LEVEL_DEBUG, "SendChar1: 0x%02X", m_ModeBytes[4]);
    LX_LOG(LX_LEVEL_DEBUG, "SendChar2: 0x%02X", m_ModeBytes[5]);
    LX_LOG(LX_LEVEL_DEBUG, "FlushMode: 0x%02X", m_ModeBytes[6]);
    LX_LOG(LX_LEVEL_DEBUG, "PackControl: 0x%02X", m_ModeBytes[7]);
    LX_LOG(LX_LEVEL_DEBUG, "m_TerminalName: %s", m_TerminalName.GetString());
}

}  // namespace Lantronix
