// The firmware file check on its own: Intel HEX texts that the hex loader takes and those it
// refuses, each with the fault and the line it names; and the file faults (missing, empty, too
// large, a folder) for both formats.
#include "deviceconfiguration/dll/firmwareloader/FirmwareFileCheck.h"
#include "deviceconfiguration/dll/firmwareloader/FlashProtocol.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using Flash::EFirmwareFileFault;
using Flash::EFirmwareFormat;

namespace {

// Runs two tables of cases, one of Intel HEX texts given straight to CheckIntelHexText and one of
// paths given to CheckFirmwareFile, and compares the fault found with the one expected. The text
// cases also pin the line number. Both tests look into the reason as well, since it has to name
// the faulty line or the path. This end record is appended to the rows that need a valid last
// line.
constexpr char kEnd[] = ":00000001FF\r\n";

TEST(FirmwareFileCheck, IntelHexTextsTakenAndRefused)
{
    // A line of 0 goes with no fault, and also with a missing end record, where no single line is
    // to blame. The rows with a wrong count or type still carry a matching checksum, so only the
    // intended fault can be found: 02 + 41 + BD and 01 + 06 + 41 + B8 both give 100 hex. In the
    // checksum row the second record adds up to 44 hex and would need BC, but has BD.
    const struct {
        const char* name;
        std::string text;
        EFirmwareFileFault fault;
        int line;
    } cases[] = {
        {"data and end", std::string(":0100000041BE\r\n") + kEnd, EFirmwareFileFault::None, 0},
        {"end only, LF line ends, blank line", ":0100000041BE\n\n:00000001FF\n", EFirmwareFileFault::None, 0},
        {"extended linear address", std::string(":020000040800F2\r\n:0100000041BE\r\n") + kEnd,
         EFirmwareFileFault::None, 0},
        {"no end record", ":0100000041BE\r\n", EFirmwareFileFault::NotIntelHex, 0},
        {"no colon", std::string("0100000041BE\r\n") + kEnd, EFirmwareFileFault::NotIntelHex, 1},
        {"plain text", "firmware\r\n", EFirmwareFileFault::NotIntelHex, 1},
        {"odd digits", std::string(":0100000041B\r\n") + kEnd, EFirmwareFileFault::NotIntelHex, 1},
        {"too short", std::string(":00000001\r\n") + kEnd, EFirmwareFileFault::NotIntelHex, 1},
        {"count too large", std::string(":0200000041BD\r\n") + kEnd, EFirmwareFileFault::NotIntelHex, 1},
        {"lower case", std::string(":0100000041be\r\n") + kEnd, EFirmwareFileFault::NotIntelHex, 1},
        {"blank in record", std::string(":01000000 41BE\r\n") + kEnd, EFirmwareFileFault::NotIntelHex, 1},
        {"unknown type", std::string(":0100000641B8\r\n") + kEnd, EFirmwareFileFault::NotIntelHex, 1},
        {"bad checksum, line 2", std::string(":0100000041BE\r\n:0100010042BD\r\n") + kEnd,
         EFirmwareFileFault::BadChecksum, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Flash::SFirmwareFileCheck check = Flash::CheckIntelHexText(c.text, "f.hex");
        EXPECT_EQ(check.fault, c.fault) << check.reason;
        EXPECT_EQ(check.line, c.line);
        // A reason must be there exactly when there is a fault, so an accepted text has to leave
        // it empty.
        EXPECT_EQ(check.reason.empty(), c.fault == EFirmwareFileFault::None) << check.reason;
        if (c.line > 0) {
            EXPECT_NE(check.reason.find("line " + std::to_string(c.line)), std::string::npos) << check.reason;
        }
    }
}

TEST(FirmwareFileCheck, FileFaultsForBothFormats)
{
    kvtest::TempDir dir;
    const std::string good = dir.Path() + "/good.hex";
    const std::string empty = dir.Path() + "/empty.bin";
    const std::string large = dir.Path() + "/large.hex";
    ASSERT_TRUE(kvtest::WriteFile(good, std::string(":0100000041BE\r\n") + kEnd));
    ASSERT_TRUE(kvtest::WriteFile(empty, ""));
    // The size is exactly the limit, not one byte more, so this row pins that the limit itself is
    // already too large.
    ASSERT_TRUE(kvtest::WriteFile(large, std::string(Flash::CFlashProtocol::kMaxHexFileSize, '\n')));
    // The same good file passes in both formats. A missing folder on the way counts as Missing
    // just like a missing file, while a path that exists but is a folder is Unreadable.
    const struct {
        std::string path;
        EFirmwareFormat format;
        EFirmwareFileFault fault;
    } cases[] = {
        {good, EFirmwareFormat::IntelHex, EFirmwareFileFault::None},
        {good, EFirmwareFormat::Binary, EFirmwareFileFault::None},
        {dir.Path() + "/missing.hex", EFirmwareFormat::IntelHex, EFirmwareFileFault::Missing},
        {dir.Path() + "/no/such/folder.bin", EFirmwareFormat::Binary, EFirmwareFileFault::Missing},
        {empty, EFirmwareFormat::Binary, EFirmwareFileFault::Empty},
        {empty, EFirmwareFormat::IntelHex, EFirmwareFileFault::Empty},
        {large, EFirmwareFormat::IntelHex, EFirmwareFileFault::TooLarge},
        {dir.Path(), EFirmwareFormat::IntelHex, EFirmwareFileFault::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Flash::SFirmwareFileCheck check = Flash::CheckFirmwareFile(c.path.c_str(), c.format);
        EXPECT_EQ(check.fault, c.fault) << check.reason;
        // Without a fault there is no path to look for, so the reason is searched only in the
        // refused cases.
        if (c.fault != EFirmwareFileFault::None) {
            EXPECT_NE(check.reason.find(c.path), std::string::npos) << check.reason;
        }
    }
}

}  // namespace
