// The control-center program's settings record (the values of cockpit.ini) and the reading
// and writing of the file. Plain data owned by the main dialog; UI thread.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqbas/config/CockpitIni.h"

// Media of a bus channel in the record (any other value selects no channel).
inline constexpr int kProgramMediumSerial = 0;
inline constexpr int kProgramMediumTcp = 1;

// The members start with the values a new file holds.
struct ProgramSettings {
    int askBeforeQuit = CockpitIni::DefaultNumber(CockpitIni::kAskBeforeQuit);
    int numberOfButtons = CockpitIni::DefaultNumber(CockpitIni::kNumberOfButtons);  // 8 or 10
    int showFKeyCode = CockpitIni::DefaultNumber(CockpitIni::kShowFKeyCode);
    int skipF1Key = CockpitIni::DefaultNumber(CockpitIni::kSkipF1Key);
    int keyOffset = CockpitIni::DefaultNumber(CockpitIni::kKeyOffset);
    int forceVisibleButtons = CockpitIni::DefaultNumber(CockpitIni::kForceVisibleButtons);
    // 2: the first connection presses key 1 of the control.
    int startMenu = CockpitIni::DefaultNumber(CockpitIni::kStartMenu);
    CString language = CockpitIni::kLanguage.defaultValue;
    int useOpcLanguage = CockpitIni::DefaultNumber(CockpitIni::kUseOpcLanguage);
    int pcAddress = CockpitIni::DefaultNumber(CockpitIni::kPcAddress);  // 100 to 109
    int secondChannelUsed = 0;  // the three channel members code "Communication, Selected" 0
    int medium1 = 0;            // 0 serial, 1 TCP, -1 none
    int medium2 = 0;
    CString portNumber = CockpitIni::kPortNumber.defaultValue;
    CString baudRate = CockpitIni::kBaudRate.defaultValue;
    CString portNumber2 = CockpitIni::kPortNumber2.defaultValue;
    CString baudRate2 = CockpitIni::kBaudRate2.defaultValue;
    CString ipAddress = CockpitIni::kIpAddress.defaultValue;
    CString tcpPort = CockpitIni::kTcpPort.defaultValue;
    CString ipAddress2 = CockpitIni::kIpAddress2.defaultValue;
    CString tcpPort2 = CockpitIni::kTcpPort2.defaultValue;
};

// The function-key bar's settings read with the record, in the order the bar takes them.
struct MenuBarIniSettings {
    int firstKey = 0x70;  // VK_F1, or VK_F2 with SkipF1Key
    int showKeyCode = 1;
    int keyOffset = 0;
    int forceVisibleButtons = 0;
    int disableSpecialKeys = CockpitIni::DefaultNumber(CockpitIni::kDisableSpecialKeys);  // read, never written
};

// One setting of the record as cockpit.ini and the series start-up files keep it, in the
// files' order: the file's key (section and key are read from it) and the record's number or
// text member, or one of the two coded communication entries ("Communication, Selected" and
// "PC_Address", which their users treat apart).
struct ProgramIniEntry : CockpitIni::Key {
    enum class Kind { kNumber, kText, kCommunication, kPcAddress };
    Kind kind;
    int ProgramSettings::*number = nullptr;    // kNumber
    CString ProgramSettings::*text = nullptr;  // kText
};
// The entries written by the program (Version excepted), in the series start-up file's order.
extern const ProgramIniEntry kProgramIniEntries[19];

// What the control is given for its bus (SelectCommMedia): the PC address and, per channel, the
// medium with its two parameters (serial: port number and baud rate; TCP: IP address and port).
// A channel without a medium, and the second channel while it is not used, are medium -1 with
// empty parameters.
struct BusChannelSetup {
    int medium = -1;
    CString first;
    CString second;
    bool operator==(const BusChannelSetup&) const = default;
};
struct BusSetup {
    int pcAddress = 0;
    BusChannelSetup channel1;
    BusChannelSetup channel2;
    bool operator==(const BusSetup&) const = default;
};
BusSetup BusSetupOf(const ProgramSettings& settings);

// "Communication, Selected" taken apart and built again.
void DecodeCommunicationSelected(int value, ProgramSettings& settings);
int EncodeCommunicationSelected(const ProgramSettings& settings);

// Reads the file into the record (defaults for what is missing; the file is not created).
// False when the file's version is not "1.0" (the record is read all the same).
bool ReadProgramSettings(const char* iniPath, ProgramSettings& settings, MenuBarIniSettings& bar);
// Writes the record, Version first; false when a write failed, with GetLastError() the error of
// the first write that failed.
bool WriteProgramSettings(const char* iniPath, const ProgramSettings& settings);
