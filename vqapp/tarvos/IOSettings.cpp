// The bus settings of the control, read from the control-center program's INI file.
#include "vqapp/tarvos/IOSettings.h"

#include "platform/core/Profile.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

namespace {

constexpr char kDefaultIpAddress1[] = "192.168.10.1";
constexpr char kDefaultIpAddress2[] = "192.168.10.2";
constexpr int kDefaultBaudRate = 57600;  // bit/s
constexpr int kDefaultTcpPort = 8000;

int ReadInt(const char* section, const char* key, int defaultValue, const char* iniPath)
{
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, iniPath));
}

CString ReadText(const char* section, const char* key, const char* defaultValue, const char* iniPath)
{
    char buffer[256] = {};
    GetPrivateProfileString(section, key, defaultValue, buffer, sizeof(buffer), iniPath);
    return CString(buffer);
}

}  // namespace

int BaudRateCode(int baudRate)
{
    switch (baudRate) {
    case 19200:
        return kBaudCode19200;
    case 38400:
        return kBaudCode38400;
    default:
        return kBaudCode57600;
    }
}

void SelectMedia(int selected, CChannelSettings& channel1, CChannelSettings& channel2)
{
    channel1.medium = selected % 2;  // a negative odd value gives -1
    switch (selected) {
    case 2:
    case 3:
        channel2.medium = kMediumSerial;
        break;
    case 4:
    case 5:
        channel2.medium = kMediumTcp;
        break;
    default:
        channel2.medium = kMediumNone;
        break;
    }
}

void loadIOSettings(const char* iniPath, CIOSettings& settings)
{
    static constexpr char kFunction[] = "CTarvosCtrl::loadIOSettings";
    const int pcAddress = ReadInt("Communication", "PC_Address", kFirstPcAddress, iniPath);
    if (pcAddress < kFirstPcAddress || pcAddress > kLastPcAddress) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning,
                   "PC address must be in range [100, ..., 109] but \"%d\" provided (in cockpit.ini) => falling "
                   "back to pc address 100",
                   pcAddress);
        settings.pcAddress = kFirstPcAddress;
    } else {
        settings.pcAddress = pcAddress;
    }

    CChannelSettings& channel1 = settings.channel[0];
    CChannelSettings& channel2 = settings.channel[1];
    SelectMedia(ReadInt("Communication", "Selected", 0, iniPath), channel1, channel2);

    channel1.comPort = ReadInt("RS232", "PortNumber", 1, iniPath);
    channel1.baudRateCode = BaudRateCode(ReadInt("RS232", "BaudRate", kDefaultBaudRate, iniPath));
    channel1.ipAddress = ReadText("TCPIP", "IP_Address", kDefaultIpAddress1, iniPath);
    channel1.tcpPort = ReadInt("TCPIP", "TCP_Port", kDefaultTcpPort, iniPath);

    channel2.comPort = ReadInt("RS232", "PortNumber2", 1, iniPath);
    channel2.baudRateCode = BaudRateCode(ReadInt("RS232", "BaudRate2", kDefaultBaudRate, iniPath));
    channel2.ipAddress = ReadText("TCPIP", "IP_Address2", kDefaultIpAddress2, iniPath);
    channel2.tcpPort = ReadInt("TCPIP", "TCP_Port2", kDefaultTcpPort, iniPath);
}
