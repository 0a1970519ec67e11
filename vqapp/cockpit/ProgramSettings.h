// The control-center program's settings record (the values of cockpit.ini) and the reading
// and writing of the file. Plain data owned by the main dialog; UI thread.
#pragma once

#include "platform/core/CString.h"

// Media of a bus channel in the record (any other value selects no channel).
inline constexpr int kProgramMediumSerial = 0;
inline constexpr int kProgramMediumTcp = 1;

struct ProgramSettings {
    int askBeforeQuit = 0;
    int numberOfButtons = 8;  // 8 or 10
    int showFKeyCode = 1;
    int skipF1Key = 0;
    int keyOffset = 0;
    int forceVisibleButtons = 0;
    int startMenu = 0;  // 2: the first connection presses key 1 of the control
    CString language = "Deutsch";
    int useOpcLanguage = 0;
    int pcAddress = 100;  // 100 to 109
    int secondChannelUsed = 0;
    int medium1 = 0;  // 0 serial, 1 TCP, -1 none
    int medium2 = 0;
    CString portNumber = "1";
    CString baudRate = "57600";
    CString portNumber2;
    CString baudRate2 = "57600";
    CString ipAddress = "192.168.10.1";
    CString tcpPort = "8000";
    CString ipAddress2 = "192.168.10.2";
    CString tcpPort2 = "8000";
};

// The function-key bar's settings read with the record, in the order the bar takes them.
struct MenuBarIniSettings {
    int firstKey = 0x70;  // VK_F1, or VK_F2 with SkipF1Key
    int showKeyCode = 1;
    int keyOffset = 0;
    int forceVisibleButtons = 0;
    int disableSpecialKeys = 1;  // read only, never written
};

// One setting of the record as cockpit.ini and the series start-up files keep it, in the
// files' order: a number or a text member, or one of the two coded communication entries
// ("Communication, Selected" and "PC_Address", which their users treat apart).
struct ProgramIniEntry {
    enum class Kind { kNumber, kText, kCommunication, kPcAddress };
    const char* section;
    const char* key;
    Kind kind;
    int ProgramSettings::*number = nullptr;     // kNumber
    CString ProgramSettings::*text = nullptr;   // kText
};
// The entries written by the program (Version excepted), in the series start-up file's order.
extern const ProgramIniEntry kProgramIniEntries[19];

// "Communication, Selected" taken apart and built again.
void DecodeCommunicationSelected(int value, ProgramSettings& settings);
int EncodeCommunicationSelected(const ProgramSettings& settings);

// Reads the file into the record (defaults for what is missing; the file is not created).
// False when the file's version is not "1.0" (the record is read all the same).
bool ReadProgramSettings(const char* iniPath, ProgramSettings& settings, MenuBarIniSettings& bar);
// Writes the record, Version first; false when a write failed.
bool WriteProgramSettings(const char* iniPath, const ProgramSettings& settings);
