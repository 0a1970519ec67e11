// The bus settings of the control, read from the control-center program's INI file.
#include "vqapp/tarvos/IOSettings.h"

#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqlib/vqbas/config/CockpitIni.h"

// Zero or an unlisted rate such as 9600 also ends in the default branch, so the result is always
// one of the three codes.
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

// Works on the value's parity for channel 1 and on its pair for channel 2: 3 gives 3 % 2 = 1, TCP,
// and serial on channel 2; 4 gives serial and TCP. Only the media change; ports, addresses and
// rates stay as they are.
void SelectMedia(int selected, CChannelSettings& channel1, CChannelSettings& channel2)
{
    // This relies on kMediumSerial being 0 and kMediumTcp being 1. A value above 5 still sets
    // channel 1 by its parity: 7 gives TCP, with no medium on channel 2.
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
    using namespace CockpitIni;
    static constexpr char kFunction[] = "CTarvosCtrl::loadIOSettings";
    const int pcAddress = ReadNumber(iniPath, kPcAddress);
    if (pcAddress < kFirstPcAddress || pcAddress > kLastPcAddress) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning,
                        "PC address must be in range [100, ..., 109] but \"%d\" provided (in cockpit.ini) => falling "
                        "back to pc address 100",
                        pcAddress);
        // Only the address is replaced; reading goes on with the channels.
        settings.pcAddress = kFirstPcAddress;
    } else {
        settings.pcAddress = pcAddress;
    }

    CChannelSettings& channel1 = settings.channel[0];
    CChannelSettings& channel2 = settings.channel[1];
    SelectMedia(ReadNumber(iniPath, kCommunication), channel1, channel2);

    // The connection values of both channels are read whatever medium was selected, so even a
    // channel without a medium holds its port, rate and address.
    channel1.comPort = ReadNumber(iniPath, kPortNumber);
    channel1.baudRateCode = BaudRateCode(ReadNumber(iniPath, kBaudRate));
    channel1.ipAddress = ReadText(iniPath, kIpAddress);
    channel1.tcpPort = ReadNumber(iniPath, kTcpPort);

    // A file that names no second port (as a new one) opens COM1 on the second channel.
    channel2.comPort = ReadNumber(iniPath, kPortNumber2, DefaultNumber(kPortNumber));
    channel2.baudRateCode = BaudRateCode(ReadNumber(iniPath, kBaudRate2));
    channel2.ipAddress = ReadText(iniPath, kIpAddress2);
    channel2.tcpPort = ReadNumber(iniPath, kTcpPort2);
}
