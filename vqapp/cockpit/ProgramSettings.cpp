/*
 * Carries the program's settings between an ini file, a plain record and the bus setup derived
 * from it. Writing walks kProgramIniEntries, whose rows point at the record's members, while
 * reading assigns each member by hand; a new setting therefore needs a member, a table row with a
 * larger array size, and a line in ReadProgramSettings. The two channels share one coded number in
 * the file, which DecodeCommunicationSelected splits on reading and EncodeCommunicationSelected
 * joins on writing.
 */
#include "vqapp/cockpit/ProgramSettings.h"

#include "platform/core/LastError.h"
#include "platform/core/Profile.h"

#include <cstdlib>

namespace {

// A number of the record: the value read as text, converted with atoi (an empty value reads as 0).
int ReadInt(const char* path, const CockpitIni::Key& key)
{
    // Conversion stops at the first character that does not fit, so "12x" reads as 12 and "x" as
    // 0, with no error reported.
    return std::atoi(CockpitIni::ReadText(path, key).GetString());
}

}  // namespace

using IniKind = ProgramIniEntry::Kind;
// Only the member pointer that fits the kind is set; the two coded entries have neither, since
// WriteProgramSettings gets their values itself. The row order is the order of writing.
const ProgramIniEntry kProgramIniEntries[19] = {
    {{CockpitIni::kNumberOfButtons}, IniKind::kNumber, &ProgramSettings::numberOfButtons, nullptr},
    {{CockpitIni::kAskBeforeQuit}, IniKind::kNumber, &ProgramSettings::askBeforeQuit, nullptr},
    {{CockpitIni::kShowFKeyCode}, IniKind::kNumber, &ProgramSettings::showFKeyCode, nullptr},
    {{CockpitIni::kSkipF1Key}, IniKind::kNumber, &ProgramSettings::skipF1Key, nullptr},
    {{CockpitIni::kKeyOffset}, IniKind::kNumber, &ProgramSettings::keyOffset, nullptr},
    {{CockpitIni::kForceVisibleButtons}, IniKind::kNumber, &ProgramSettings::forceVisibleButtons, nullptr},
    {{CockpitIni::kStartMenu}, IniKind::kNumber, &ProgramSettings::startMenu, nullptr},
    {{CockpitIni::kLanguage}, IniKind::kText, nullptr, &ProgramSettings::language},
    {{CockpitIni::kUseOpcLanguage}, IniKind::kNumber, &ProgramSettings::useOpcLanguage, nullptr},
    {{CockpitIni::kCommunication}, IniKind::kCommunication, nullptr, nullptr},
    {{CockpitIni::kPcAddress}, IniKind::kPcAddress, nullptr, nullptr},
    {{CockpitIni::kPortNumber}, IniKind::kText, nullptr, &ProgramSettings::portNumber},
    {{CockpitIni::kBaudRate}, IniKind::kText, nullptr, &ProgramSettings::baudRate},
    {{CockpitIni::kPortNumber2}, IniKind::kText, nullptr, &ProgramSettings::portNumber2},
    {{CockpitIni::kBaudRate2}, IniKind::kText, nullptr, &ProgramSettings::baudRate2},
    {{CockpitIni::kIpAddress}, IniKind::kText, nullptr, &ProgramSettings::ipAddress},
    {{CockpitIni::kTcpPort}, IniKind::kText, nullptr, &ProgramSettings::tcpPort},
    {{CockpitIni::kIpAddress2}, IniKind::kText, nullptr, &ProgramSettings::ipAddress2},
    {{CockpitIni::kTcpPort2}, IniKind::kText, nullptr, &ProgramSettings::tcpPort2},
};

// Picks for each channel the parameter pair of its medium. A first medium other than 0 or 1 leaves
// channel 1 at its default of medium -1, whereas a used second channel counts as TCP unless it is
// serial.
BusSetup BusSetupOf(const ProgramSettings& settings)
{
    BusSetup setup;
    setup.pcAddress = settings.pcAddress;
    if (settings.medium1 == kProgramMediumSerial)
        setup.channel1 = {kProgramMediumSerial, settings.portNumber, settings.baudRate};
    else if (settings.medium1 == kProgramMediumTcp)
        setup.channel1 = {kProgramMediumTcp, settings.ipAddress, settings.tcpPort};
    if (!settings.secondChannelUsed)
        setup.channel2 = {};
    else if (settings.medium2 == kProgramMediumSerial)
        setup.channel2 = {kProgramMediumSerial, settings.portNumber2, settings.baudRate2};
    else
        setup.channel2 = {kProgramMediumTcp, settings.ipAddress2, settings.tcpPort2};
    return setup;
}

// Value 5 gives TCP on both channels and value 2 gives serial on both. Below 2 the second channel
// is unused and medium2 is set to serial.
void DecodeCommunicationSelected(int value, ProgramSettings& settings)
{
    settings.medium1 = value % 2;  // C's remainder keeps the sign: -1 selects no medium
    settings.secondChannelUsed = value >= 2 ? 1 : 0;
    settings.medium2 = (value == 4 || value == 5) ? kProgramMediumTcp : kProgramMediumSerial;
}

// Reverses the decoding for -1 to 5: TCP on both channels is 1 + 4 = 5, TCP first and serial
// second is 1 + 2 = 3. medium2 is ignored while the second channel is unused.
int EncodeCommunicationSelected(const ProgramSettings& settings)
{
    int second = 0;
    if (settings.secondChannelUsed)
        second = settings.medium2 == kProgramMediumTcp ? 4 : 2;
    return settings.medium1 + second;
}

bool ReadProgramSettings(const char* iniPath, ProgramSettings& settings, MenuBarIniSettings& bar)
{
    using namespace CockpitIni;
    const bool versionOk = ReadText(iniPath, kVersion, kNoVersion) == kVersion.defaultValue;
    settings.language = ReadText(iniPath, kLanguage);
    settings.useOpcLanguage = ReadInt(iniPath, kUseOpcLanguage);
    DecodeCommunicationSelected(ReadInt(iniPath, kCommunication), settings);
    settings.pcAddress = ReadInt(iniPath, kPcAddress);
    // Text that is no number reads as 0 and so ends up at the default too, just like 99 or 110.
    if (settings.pcAddress < 100 || settings.pcAddress > 109)
        settings.pcAddress = DefaultNumber(kPcAddress);
    settings.portNumber = ReadText(iniPath, kPortNumber);
    settings.baudRate = ReadText(iniPath, kBaudRate);
    settings.ipAddress = ReadText(iniPath, kIpAddress);
    settings.tcpPort = ReadText(iniPath, kTcpPort);
    settings.portNumber2 = ReadText(iniPath, kPortNumber2);
    settings.baudRate2 = ReadText(iniPath, kBaudRate2);
    settings.ipAddress2 = ReadText(iniPath, kIpAddress2);
    settings.tcpPort2 = ReadText(iniPath, kTcpPort2);
    settings.numberOfButtons = ReadInt(iniPath, kNumberOfButtons);
    settings.askBeforeQuit = ReadInt(iniPath, kAskBeforeQuit);
    settings.startMenu = ReadInt(iniPath, kStartMenu);
    settings.showFKeyCode = ReadInt(iniPath, kShowFKeyCode);
    settings.skipF1Key = ReadInt(iniPath, kSkipF1Key);
    bar.firstKey = settings.skipF1Key ? 0x71 : 0x70;
    bar.showKeyCode = settings.showFKeyCode;
    settings.keyOffset = ReadInt(iniPath, kKeyOffset);
    bar.keyOffset = settings.keyOffset;
    settings.forceVisibleButtons = ReadInt(iniPath, kForceVisibleButtons);
    bar.forceVisibleButtons = settings.forceVisibleButtons;
    bar.disableSpecialKeys = ReadInt(iniPath, kDisableSpecialKeys);
    return versionOk;
}

bool WriteProgramSettings(const char* iniPath, const ProgramSettings& settings)
{
    bool ok = true;
    DWORD firstError = ERROR_SUCCESS;  // of the first write that failed, for the caller's report
    const auto text = [&](const char* section, const char* key, const CString& value) {
        // The write stands before ok in the condition, so it is tried even after an earlier
        // failure, but only the first failure is recorded. The error is fetched at once, before a
        // later call can replace it.
        if (!WritePrivateProfileString(section, key, value.GetString(), iniPath) && ok) {
            ok = false;
            firstError = ::GetLastError();
        }
    };
    const auto number = [&](const char* section, const char* key, int value) {
        CString formatted;
        formatted.Format("%d", value);
        text(section, key, formatted);
    };
    text(CockpitIni::kVersion.section, CockpitIni::kVersion.key, CockpitIni::kVersion.defaultValue);
    for (const ProgramIniEntry& entry : kProgramIniEntries) {
        switch (entry.kind) {
        case IniKind::kNumber:
            number(entry.section, entry.key, settings.*entry.number);
            break;
        case IniKind::kText:
            text(entry.section, entry.key, settings.*entry.text);
            break;
        case IniKind::kCommunication:
            number(entry.section, entry.key, EncodeCommunicationSelected(settings));
            break;
        case IniKind::kPcAddress:
            number(entry.section, entry.key, settings.pcAddress);
            break;
        }
    }
    // Later writes may have changed the thread's last error, so the saved one is put back for the
    // caller.
    if (!ok)
        ::SetLastError(firstError);
    return ok;
}
