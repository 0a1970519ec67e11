// The keys of the control-center program's settings file (cockpit.ini, GetIniFilePath), described
// once: section, key, how the program keeps the value and the value a new file holds. The program
// reads and writes its settings record through them, the control reads its bus settings and the
// program's language through them. Constants and free functions over the profile calls; any
// thread; owns nothing.
#pragma once

#include "platform/core/CString.h"

namespace CockpitIni {

// How the program keeps a value: a number, or a text it passes on as it stands.
enum class Type { kNumber, kText };

struct Key {
    const char* section;
    const char* key;
    Type type;
    const char* defaultValue;  // what a new file holds; what a missing key reads as
};

// The file's version; a file of another version is read all the same.
inline constexpr Key kVersion{"Version", "INIFILE", Type::kText, "1.0"};
// What a file without a version reads as.
inline constexpr char kNoVersion[] = "0.0";

// The function-key bar and the start.
inline constexpr Key kNumberOfButtons{"Target_System", "NumberOfButtons", Type::kNumber, "8"};  // 8 or 10
inline constexpr Key kAskBeforeQuit{"Target_System", "AskBeforeQuit", Type::kNumber, "0"};
inline constexpr Key kShowFKeyCode{"Target_System", "ShowFKeyCode", Type::kNumber, "1"};
inline constexpr Key kSkipF1Key{"Target_System", "SkipF1Key", Type::kNumber, "0"};
inline constexpr Key kKeyOffset{"Target_System", "KeyOffset", Type::kNumber, "0"};
inline constexpr Key kForceVisibleButtons{"Target_System", "ForceVisibleButtons", Type::kNumber, "0"};
inline constexpr Key kStartMenu{"Target_System", "StartMenu", Type::kNumber, "0"};  // 2: key 1 on connecting
// Read, never written: a new file does not hold it.
inline constexpr Key kDisableSpecialKeys{"Target_System", "DisableSpecialKeys", Type::kNumber, "1"};

// The language of the program and the control.
inline constexpr Key kLanguage{"Language", "Selected", Type::kText, "Deutsch"};
inline constexpr Key kUseOpcLanguage{"Language", "UseOpcLanguage", Type::kNumber, "0"};

// The bus: the coded media of both channels (0 serial only, 1 TCP only, 2 serial and serial,
// 3 TCP and serial, 4 serial and TCP, 5 TCP and TCP) and the PC's own address (100..109).
inline constexpr Key kCommunication{"Communication", "Selected", Type::kNumber, "0"};
inline constexpr Key kPcAddress{"Communication", "PC_Address", Type::kNumber, "100"};

// The serial ports (COM port numbers, baud rates in bit/s) and the TCP peers of both channels.
// A new file names no second port.
inline constexpr Key kPortNumber{"RS232", "PortNumber", Type::kText, "1"};
inline constexpr Key kBaudRate{"RS232", "BaudRate", Type::kText, "57600"};
inline constexpr Key kPortNumber2{"RS232", "PortNumber2", Type::kText, ""};
inline constexpr Key kBaudRate2{"RS232", "BaudRate2", Type::kText, "57600"};
inline constexpr Key kIpAddress{"TCPIP", "IP_Address", Type::kText, "192.168.10.1"};
inline constexpr Key kTcpPort{"TCPIP", "TCP_Port", Type::kText, "8000"};
inline constexpr Key kIpAddress2{"TCPIP", "IP_Address2", Type::kText, "192.168.10.2"};
inline constexpr Key kTcpPort2{"TCPIP", "TCP_Port2", Type::kText, "8000"};

// The default of a number key as a number (leading digits, an optional sign; 0 for none).
constexpr int DefaultNumber(const Key& key)
{
    const char* text = key.defaultValue;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        number = number * 10 + (*text - '0');
    return negative ? -number : number;
}

// The value of `key` in the file at `iniPath` as text (at most 1,300 characters); the key's
// default, or `fallback`, when the file or the key is missing.
CString ReadText(const char* iniPath, const Key& key);
CString ReadText(const char* iniPath, const Key& key, const char* fallback);
// The value of `key` as the profile reads a number (leading digits after an optional sign); the
// key's default, or `fallback`, when the file or the key is missing or the value is empty.
int ReadNumber(const char* iniPath, const Key& key);
int ReadNumber(const char* iniPath, const Key& key, int fallback);

}  // namespace CockpitIni
