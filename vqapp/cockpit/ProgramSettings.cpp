#include "vqapp/cockpit/ProgramSettings.h"

#include "platform/core/Profile.h"

#include <cstdlib>

namespace {

// The value as the profile reads it: at most 1,300 characters, the default when missing.
CString ReadText(const char* path, const char* section, const char* key, const char* defaultValue)
{
    char buffer[1301] = {};
    GetPrivateProfileString(section, key, defaultValue, buffer, sizeof(buffer), path);
    return CString(buffer);
}

// The value read as text with the default formatted as "%d", converted with atoi.
int ReadInt(const char* path, const char* section, const char* key, int defaultValue)
{
    CString fallback;
    fallback.Format("%d", defaultValue);
    return std::atoi(ReadText(path, section, key, fallback).GetString());
}

}  // namespace

using IniKind = ProgramIniEntry::Kind;
const ProgramIniEntry kProgramIniEntries[19] = {
    {"Target_System", "NumberOfButtons", IniKind::kNumber, &ProgramSettings::numberOfButtons, nullptr},
    {"Target_System", "AskBeforeQuit", IniKind::kNumber, &ProgramSettings::askBeforeQuit, nullptr},
    {"Target_System", "ShowFKeyCode", IniKind::kNumber, &ProgramSettings::showFKeyCode, nullptr},
    {"Target_System", "SkipF1Key", IniKind::kNumber, &ProgramSettings::skipF1Key, nullptr},
    {"Target_System", "KeyOffset", IniKind::kNumber, &ProgramSettings::keyOffset, nullptr},
    {"Target_System", "ForceVisibleButtons", IniKind::kNumber, &ProgramSettings::forceVisibleButtons, nullptr},
    {"Target_System", "StartMenu", IniKind::kNumber, &ProgramSettings::startMenu, nullptr},
    {"Language", "Selected", IniKind::kText, nullptr, &ProgramSettings::language},
    {"Language", "UseOpcLanguage", IniKind::kNumber, &ProgramSettings::useOpcLanguage, nullptr},
    {"Communication", "Selected", IniKind::kCommunication, nullptr, nullptr},
    {"Communication", "PC_Address", IniKind::kPcAddress, nullptr, nullptr},
    {"RS232", "PortNumber", IniKind::kText, nullptr, &ProgramSettings::portNumber},
    {"RS232", "BaudRate", IniKind::kText, nullptr, &ProgramSettings::baudRate},
    {"RS232", "PortNumber2", IniKind::kText, nullptr, &ProgramSettings::portNumber2},
    {"RS232", "BaudRate2", IniKind::kText, nullptr, &ProgramSettings::baudRate2},
    {"TCPIP", "IP_Address", IniKind::kText, nullptr, &ProgramSettings::ipAddress},
    {"TCPIP", "TCP_Port", IniKind::kText, nullptr, &ProgramSettings::tcpPort},
    {"TCPIP", "IP_Address2", IniKind::kText, nullptr, &ProgramSettings::ipAddress2},
    {"TCPIP", "TCP_Port2", IniKind::kText, nullptr, &ProgramSettings::tcpPort2},
};

void DecodeCommunicationSelected(int value, ProgramSettings& settings)
{
    settings.medium1 = value % 2;  // C's remainder keeps the sign: -1 selects no medium
    settings.secondChannelUsed = value >= 2 ? 1 : 0;
    settings.medium2 = (value == 4 || value == 5) ? kProgramMediumTcp : kProgramMediumSerial;
}

int EncodeCommunicationSelected(const ProgramSettings& settings)
{
    int second = 0;
    if (settings.secondChannelUsed)
        second = settings.medium2 == kProgramMediumTcp ? 4 : 2;
    return settings.medium1 + second;
}

bool ReadProgramSettings(const char* iniPath, ProgramSettings& settings, MenuBarIniSettings& bar)
{
    const bool versionOk = ReadText(iniPath, "Version", "INIFILE", "0.0") == "1.0";
    settings.language = ReadText(iniPath, "Language", "Selected", "Deutsch");
    settings.useOpcLanguage = ReadInt(iniPath, "Language", "UseOpcLanguage", 0);
    DecodeCommunicationSelected(ReadInt(iniPath, "Communication", "Selected", 0), settings);
    settings.pcAddress = ReadInt(iniPath, "Communication", "PC_Address", 100);
    if (settings.pcAddress < 100 || settings.pcAddress > 109)
        settings.pcAddress = 100;
    settings.portNumber = ReadText(iniPath, "RS232", "PortNumber", "1");
    settings.baudRate = ReadText(iniPath, "RS232", "BaudRate", "57600");
    settings.ipAddress = ReadText(iniPath, "TCPIP", "IP_Address", "192.168.10.1");
    settings.tcpPort = ReadText(iniPath, "TCPIP", "TCP_Port", "8000");
    settings.portNumber2 = ReadText(iniPath, "RS232", "PortNumber2", "");
    settings.baudRate2 = ReadText(iniPath, "RS232", "BaudRate2", "57600");
    settings.ipAddress2 = ReadText(iniPath, "TCPIP", "IP_Address2", "192.168.10.2");
    settings.tcpPort2 = ReadText(iniPath, "TCPIP", "TCP_Port2", "8000");
    settings.numberOfButtons = ReadInt(iniPath, "Target_System", "NumberOfButtons", 8);
    settings.askBeforeQuit = ReadInt(iniPath, "Target_System", "AskBeforeQuit", 0);
    settings.startMenu = ReadInt(iniPath, "Target_System", "StartMenu", 0);
    settings.showFKeyCode = ReadInt(iniPath, "Target_System", "ShowFKeyCode", 1);
    settings.skipF1Key = ReadInt(iniPath, "Target_System", "SkipF1Key", 0);
    bar.firstKey = settings.skipF1Key ? 0x71 : 0x70;
    bar.showKeyCode = settings.showFKeyCode;
    settings.keyOffset = ReadInt(iniPath, "Target_System", "KeyOffset", 0);
    bar.keyOffset = settings.keyOffset;
    settings.forceVisibleButtons = ReadInt(iniPath, "Target_System", "ForceVisibleButtons", 0);
    bar.forceVisibleButtons = settings.forceVisibleButtons;
    bar.disableSpecialKeys = ReadInt(iniPath, "Target_System", "DisableSpecialKeys", 1);
    return versionOk;
}

bool WriteProgramSettings(const char* iniPath, const ProgramSettings& settings)
{
    bool ok = true;
    const auto text = [&](const char* section, const char* key, const CString& value) {
        ok = WritePrivateProfileString(section, key, value.GetString(), iniPath) && ok;
    };
    const auto number = [&](const char* section, const char* key, int value) {
        CString formatted;
        formatted.Format("%d", value);
        text(section, key, formatted);
    };
    text("Version", "INIFILE", "1.0");
    for (const ProgramIniEntry& entry : kProgramIniEntries) {
        switch (entry.kind) {
        case IniKind::kNumber: number(entry.section, entry.key, settings.*entry.number); break;
        case IniKind::kText: text(entry.section, entry.key, settings.*entry.text); break;
        case IniKind::kCommunication:
            number(entry.section, entry.key, EncodeCommunicationSelected(settings));
            break;
        case IniKind::kPcAddress: number(entry.section, entry.key, settings.pcAddress); break;
        }
    }
    return ok;
}
