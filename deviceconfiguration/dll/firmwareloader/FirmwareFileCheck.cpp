/*
 * Decides whether a firmware file is fit for flashing and, if not, says why in a sentence for the
 * operator. CheckFirmwareFile reads the whole file into memory under a size limit that depends on
 * the format and turns read errors into faults. The text of a hex file then goes through
 * CheckIntelHexText, which walks it line by line and stops at the first bad record. A result with
 * no fault means the file passed. No state is kept between calls.
 */
#include "deviceconfiguration/dll/firmwareloader/FirmwareFileCheck.h"

#include "deviceconfiguration/dll/firmwareloader/FlashProtocol.h"
#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"

#include <cstdio>
#include <utility>

namespace Flash {

namespace {

// The largest bootloader image read for the check (bytes); the bootloader takes far less.
constexpr size_t kMaxBinaryFileBytes = size_t{64} << 20;
// The smallest record: byte count, two address bytes, type and checksum.
constexpr size_t kRecordOverheadBytes = 5;
constexpr int kLastRecordType = 5;  // 0 data ... 5 start linear address
constexpr int kEndRecordType = 1;

// Gives the digit's value, 10 for 'A', or -1. Lower-case letters are refused on purpose, as the
// records must look exactly as the transfer sends them.
int HexCheckDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

SFirmwareFileCheck HexCheckFault(EFirmwareFileFault fault, int line, std::string reason)
{
    SFirmwareFileCheck check;
    check.fault = fault;
    check.line = line;
    check.reason = std::move(reason);
    return check;
}

std::string HexCheckLineText(const std::string& name, int line, const char* what)
{
    return "The file " + name + " is not an Intel HEX file: line " + std::to_string(line) + " " + what + ".";
}

}  // namespace

// Checks each record in steps that build on each other: digits, byte count, type, then checksum.
// For ":0100000041BE" there are 6 bytes, the count 1 plus 5 of overhead matches, the type is 0,
// and 01 + 41 + BE gives hexadecimal 100, whose low byte is 0.
SFirmwareFileCheck CheckIntelHexText(const std::string& text, const std::string& name)
{
    bool ended = false;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end is still checked; start then lands one past the size and
        // the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before empty lines are skipped, so the number matches what a text editor shows.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;  // the transfer skips line ends
        if (line[0] != ':')
            return HexCheckFault(EFirmwareFileFault::NotIntelHex, lineNumber,
                                 HexCheckLineText(name, lineNumber, "does not begin with ':'"));
        const size_t digits = line.size() - 1;
        // Must come before the decoding loop, which reads digits in pairs and would run past the
        // line on an odd number. The shortest record that passes has 10 digits, as in
        // ":00000001FF".
        if (digits % 2 != 0 || digits / 2 < kRecordOverheadBytes)
            return HexCheckFault(EFirmwareFileFault::NotIntelHex, lineNumber,
                                 HexCheckLineText(name, lineNumber, "is too short or has an odd number of digits"));
        std::string bytes;
        for (size_t i = 1; i < line.size(); i += 2) {
            const int high = HexCheckDigit(line[i]);
            const int low = HexCheckDigit(line[i + 1]);
            if (high < 0 || low < 0)
                return HexCheckFault(
                    EFirmwareFileFault::NotIntelHex, lineNumber,
                    HexCheckLineText(name, lineNumber, "holds a character that is no upper-case hexadecimal digit"));
            bytes.push_back(static_cast<char>(high << 4 | low));
        }
        // Through unsigned char, because plain char may be signed and a byte such as FF would then
        // count as -1 in the comparisons and the sum.
        const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
        // Reading bytes 0 and 3 needs no further check, since the length test above leaves at
        // least 5 bytes.
        if (byteAt(0) + kRecordOverheadBytes != bytes.size())
            return HexCheckFault(EFirmwareFileFault::NotIntelHex, lineNumber,
                                 HexCheckLineText(name, lineNumber, "does not hold as many bytes as its count says"));
        if (byteAt(3) > kLastRecordType)
            return HexCheckFault(EFirmwareFileFault::NotIntelHex, lineNumber,
                                 HexCheckLineText(name, lineNumber, "has an unknown record type"));
        unsigned sum = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            sum += byteAt(i);
        if ((sum & 0xFFu) != 0)
            return HexCheckFault(EFirmwareFileFault::BadChecksum, lineNumber,
                                 "The file " + name + " has a wrong record checksum in line " +
                                     std::to_string(lineNumber) + ".");
        // The loop goes on after the end record, so lines behind it must be valid records as well.
        if (byteAt(3) == kEndRecordType)
            ended = true;
    }
    if (!ended)
        return HexCheckFault(EFirmwareFileFault::NotIntelHex, 0,
                             "The file " + name + " is not an Intel HEX file: it has no end record.");
    return {};
}

SFirmwareFileCheck CheckFirmwareFile(const char* path, EFirmwareFormat format)
{
    const std::string name = path != nullptr ? path : "";
    const bool hex = format == EFirmwareFormat::IntelHex;
    std::string text;
    // A hex file of the loader's limit or longer is refused by the transfer too.
    const platform::FileResult read =
        platform::ReadWholeFile(name, text, hex ? CFlashProtocol::kMaxHexFileSize - 1 : kMaxBinaryFileBytes);
    if (!read) {
        // Missing and oversized files get their own faults and wording; other read errors share
        // Unreadable and carry the system's error text.
        if (read.error == ERROR_FILE_NOT_FOUND || read.error == ERROR_PATH_NOT_FOUND)
            return HexCheckFault(EFirmwareFileFault::Missing, 0, "The file " + name + " does not exist.");
        if (read.error == ERROR_INVALID_DATA)
            return HexCheckFault(EFirmwareFileFault::TooLarge, 0,
                                 "The file " + name + " is too large for the module's loader.");
        return HexCheckFault(EFirmwareFileFault::Unreadable, 0,
                             "The file " + name + " cannot be read: " + platform::ErrorText(read.error));
    }
    // Applies to both formats, and for a binary image it is the last check.
    if (text.empty())
        return HexCheckFault(EFirmwareFileFault::Empty, 0, "The file " + name + " is empty.");
    return hex ? CheckIntelHexText(text, name) : SFirmwareFileCheck{};
}

}  // namespace Flash
