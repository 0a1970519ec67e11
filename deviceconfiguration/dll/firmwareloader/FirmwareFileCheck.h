// Flash::CheckFirmwareFile: whether a firmware file can be flashed, decided from the whole file
// before the module is touched. Every file must exist, be readable and not be empty. A hex-loader
// file must also stay below the loader's size limit and hold Intel HEX records exactly as the
// transfer sends them: each line ':' and pairs of upper-case hexadecimal digits, its byte count
// matching its length, a known record type, a checksum that makes the record's bytes sum to 0,
// and an end record. A bootloader image (binary) is not looked into.
// Pure function of the file's content; any thread.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FlashExport.h"

#include <string>

namespace Flash {

enum class EFirmwareFormat {
    IntelHex,  // "*.hex" for the hex loader
    Binary,    // "*.bin" for the bootloader
};

enum class EFirmwareFileFault {
    None,
    Missing,
    Unreadable,
    Empty,
    TooLarge,
    NotIntelHex,
    BadChecksum,
};

struct SFirmwareFileCheck {
    EFirmwareFileFault fault = EFirmwareFileFault::None;
    int line = 0;        // the first bad line (from 1); 0 when the fault is not a line's
    std::string reason;  // for the operator; empty when the file is good
};

FLASH_API SFirmwareFileCheck CheckFirmwareFile(const char* path, EFirmwareFormat format);
// The same check of a hex-loader file's content (`name` is the file's name in the reasons).
FLASH_API SFirmwareFileCheck CheckIntelHexText(const std::string& text, const std::string& name);

}  // namespace Flash
