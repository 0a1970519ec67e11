// The bus settings of the control: the PC's own bus address and one record per bus channel,
// read from the control-center program's INI file (cockpit.ini) at construction and changed by
// the container's SelectCommMedia calls. Plain data owned by the control; its user-interface
// thread.
#pragma once

#include "platform/core/CString.h"

// Medium of a bus channel. A negative odd "Selected" value of the INI file gives -1, which no
// medium stands for.
inline constexpr int kMediumSerial = 0;
inline constexpr int kMediumTcp = 1;
inline constexpr int kMediumNone = 2;

// Baud-rate codes of the serial library.
inline constexpr int kBaudCode19200 = 7;
inline constexpr int kBaudCode38400 = 8;
inline constexpr int kBaudCode57600 = 9;

// The PC's bus addresses the INI file may name; anything else falls back to the first.
inline constexpr int kFirstPcAddress = 100;
inline constexpr int kLastPcAddress = 109;

struct CChannelSettings {
    int medium = kMediumNone;
    int comPort = 1;  // COM port number (COM1 = 1)
    int tcpPort = 8000;
    CString ipAddress;  // dotted IPv4 text
    int baudRateCode = kBaudCode57600;
};

struct CIOSettings {
    int pcAddress = kFirstPcAddress;
    CChannelSettings channel[2];  // channel 1, channel 2
};

// The baud-rate code of a rate in bit/s: 19200 -> 7, 38400 -> 8, any other -> 9 (57600).
int BaudRateCode(int baudRate);
// The media of both channels that the INI value "Selected" stands for (0 serial only, 1 TCP only,
// 2 serial and serial, 3 TCP and serial, 4 serial and TCP, 5 TCP and TCP; channel 2 none else).
void SelectMedia(int selected, CChannelSettings& channel1, CChannelSettings& channel2);
// Reads every bus setting from the INI file at `iniPath`, defaults for missing keys. A PC address
// outside 100 to 109 is logged as a warning and replaced by 100.
void loadIOSettings(const char* iniPath, CIOSettings& settings);
