// The control's bus channels: media selection, opening and closing through the device
// communication library, and the meaning of its connection reports.
#include "vqapp/tarvos/BusConnection.h"

#include "vqapp/tarvos/ComPortPreparation.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/devlink/Devlink.h"

#include <cstdlib>

namespace {

// Connection reports (wParam of WM_DEVICE_CONNECTION).
constexpr WPARAM kBusReportConnected = 0;
constexpr WPARAM kBusReportTerminated = 1;
constexpr WPARAM kBusReportRefused = 2;

constexpr LONG kBusSelectablePcFirst = 100;
constexpr LONG kBusSelectablePcLast = 126;
// Only SelectMedium2 tests for this value, before it goes on to BusStoreMedium.
constexpr LONG kBusMediumNoneId = -1;

int BusDecimalValue(LPCSTR text)
{
    // Null and text that does not begin with a number both give 0, and "12x" gives 12; no error is
    // reported.
    return text != nullptr ? std::atoi(text) : 0;
}

// Stores a channel's medium from SelectCommMedia's arguments; false for an unknown medium.
bool BusStoreMedium(CChannelSettings& channel, LONG mediaID, LPCSTR param1, LPCSTR param2)
{
    if (mediaID == kMediumSerial) {
        channel.medium = kMediumSerial;
        channel.comPort = BusDecimalValue(param1);
        // Only these three texts change the rate. Any other, null included, leaves the channel's
        // earlier baud rate code in place and still counts as stored.
        const CString baud(param2 != nullptr ? param2 : "");
        if (baud == "19200")
            channel.baudRateCode = kBaudCode19200;
        else if (baud == "38400")
            channel.baudRateCode = kBaudCode38400;
        else if (baud == "57600")
            channel.baudRateCode = kBaudCode57600;
        return true;
    }
    if (mediaID == kMediumTcp) {
        channel.medium = kMediumTcp;
        // Neither address nor port is checked here: a null address becomes empty and a null port
        // 0, and true only means that they were stored.
        channel.ipAddress = param1 != nullptr ? param1 : "";
        channel.tcpPort = BusDecimalValue(param2);
        return true;
    }
    return false;
}

}  // namespace

SHORT CBusConnection::SelectMedium(LONG pcAddress, LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    if (m_bConnected)
        return kMediaConnected;
    if (pcAddress < kBusSelectablePcFirst || pcAddress > kBusSelectablePcLast)
        return kMediaBadPcAddress;
    m_ioSettings.pcAddress = static_cast<int>(pcAddress);
    return BusStoreMedium(m_ioSettings.channel[0], mediaID, lpszParam1, lpszParam2) ? kMediaDone : kMediaInvalid;
}

SHORT CBusConnection::SelectMedium2(LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    // The change is only stored; OpenChannel reads it at the next Open.
    CChannelSettings& channel = m_ioSettings.channel[1];
    if (mediaID == kBusMediumNoneId) {
        channel.medium = kMediumNone;
        return kMediaDone;
    }
    return BusStoreMedium(channel, mediaID, lpszParam1, lpszParam2) ? kMediaDone : kMediaInvalid;
}

LONG CBusConnection::Open(bool& reportItself, bool& failed)
{
    // Stays set until OnReport gets a connected report, or a lost one before any connection was
    // counted, or until Reset.
    m_bConnecting = 1;
    SetTransmitAddress(m_ioSettings.pcAddress);
    LONG result = 0;
    // A channel with an unusable medium does not end the loop, so the other is still opened. The
    // two flags are only ever set to true here, so the caller must pass them in as false.
    for (int channel = 0; channel < 2; ++channel) {
        if (!OpenChannel(channel, reportItself, failed))
            result = 1;
    }
    return result;
}

bool CBusConnection::OpenChannel(int channel, bool& reportItself, bool& failed)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EnableActiveX";
    const CChannelSettings& settings = m_ioSettings.channel[channel];
    int opened = 0;
    switch (settings.medium) {
    case kMediumSerial:
        PrepareSerialComPort(settings.comPort);
        opened = channel == 0 ? OpenSerialConnection(settings.comPort, settings.baudRateCode)
                              : OpenSerialConnection2(settings.comPort, settings.baudRateCode);
        break;
    case kMediumTcp:
        opened = channel == 0 ? OpenTCPIPConnection(settings.ipAddress.GetString(), settings.tcpPort)
                              : OpenTCPIPConnection2(settings.ipAddress.GetString(), settings.tcpPort);
        break;
    case kMediumNone:
        // A channel that is switched off counts as success and touches neither flag.
        return true;
    default:
        return false;
    }
    if (opened != 0)
        return true;
    // 0 stands both for a channel that is open already and for one that could not be opened
    // (its thread did not start, its port or address was refused); only the library's own
    // state tells them apart.
    if (IsConnected() == 1) {
        reportItself = true;
    } else {
        failed = true;
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "channel %d (medium %d) could not be opened", channel + 1,
                        settings.medium);
    }
    // Still true, because a failed opening is told through the flag; false is kept for an unusable
    // medium, which makes Open answer 1.
    return true;
}

void CBusConnection::CloseChannels()
{
    CloseConnection();
    CloseConnection2();
}

void CBusConnection::Reset()
{
    // The settings are left as they are, so the next Open uses the same media. With the count at
    // 0, the next connected report is again a first one.
    m_nConnectionCount = 0;
    m_bConnected = 0;
    m_bConnecting = 0;
    m_nLastEnable = 0;
}

CBusConnection::Report CBusConnection::OnReport(WPARAM report)
{
    if (report == kBusReportTerminated || report == kBusReportRefused) {
        // Only a loss before the first connection ends the attempt. The reports 0, 1, 0 give
        // kConnected, then kLost with m_bConnected still 1, then kConnectedAgain.
        if (m_nConnectionCount == 0) {
            m_bConnecting = 0;
            m_bConnected = 0;
        }
        return Report::kLost;
    }
    if (report != kBusReportConnected)
        return Report::kIgnored;
    ++m_nConnectionCount;
    m_bConnected = 1;
    m_bConnecting = 0;
    // When both channels open, the first report gives kConnected and the second kConnectedAgain.
    return m_nConnectionCount == 1 ? Report::kConnected : Report::kConnectedAgain;
}
