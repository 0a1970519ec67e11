// Version texts (ZRVersion.h): the Windows tables fed through a fixed source of facts, the running
// Linux system, and the optional version reporter program.
#include "vqlib/vqbas/util/ZRVersion.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks the version texts by filling in system facts by hand, passing them through a fixed source
// and comparing the name, service pack, build and 64-bit flag that come out. Nt gives the base
// facts, WithRecord adds the record to them, and Source wraps the result for GetWindowsInfo and
// GetTargetWindowsVersionString, so the Windows tables can be tested on Linux. The later tests
// read real files instead: an os-release text in a temporary directory, the kernel release below
// /proc and a small shell script run as the version reporter. These need a Linux system with
// /bin/sh.
ZRWindowsFacts Nt(DWORD major, DWORD minor, DWORD build)
{
    ZRWindowsFacts facts;
    facts.majorVersion = major;
    facts.minorVersion = minor;
    facts.buildNumber = build;
    facts.processorArchitecture = 9;  // AMD64
    return facts;
}

// The facts come in by value, so the caller's own copy stays without a record. The record says
// 10.0 and carries its own build text whatever the facts say: Nt(6, 2, 9200) with "19045"
// describes a system whose two sources disagree. The release id "2009" shows in the result when
// display is empty.
ZRWindowsFacts WithRecord(ZRWindowsFacts facts, const char* build, const char* product, const char* display)
{
    facts.recordReadable = true;
    facts.record.majorVersion = 10;
    facts.record.minorVersion = 0;
    facts.record.buildNumber = build;
    facts.record.productName = product;
    facts.record.releaseId = "2009";
    facts.record.editionId = "Professional";
    facts.record.displayVersion = display;
    return facts;
}

// The kind has to be set along with the windows part: default facts with no kind set give "unknown
// version", as UnreadableVersionsAreUnknown checks.
CZRFixedSystemFacts Source(const ZRWindowsFacts& windows)
{
    ZRSystemFacts facts;
    facts.kind = ZRSystemFacts::Kind::Windows;
    facts.windows = windows;
    return CZRFixedSystemFacts(facts);
}

// Without a line break, find gives npos and substr returns the whole text. The kernel's release
// file ends with a line break that the build text does not have.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

}  // namespace

TEST(ZRVersion, WindowsFactsGiveTheNamesOfTheTables)
{
    ZRWindowsFacts xp = Nt(5, 1, 2600);
    xp.servicePackMajor = 3;
    xp.servicePackText = "Service Pack 3";
    // Architecture 0 drops the "[x64]" part that the 9 set by Nt brings.
    xp.processorArchitecture = 0;
    ZRWindowsFacts seven = Nt(6, 1, 7601);
    seven.servicePackMajor = 1;
    seven.productInfo = 0x03;
    // Build 9201 instead of 9200 matters: 6.2 with build 9200 takes its name from the record,
    // while 9201 stays with the table even when a record is readable.
    ZRWindowsFacts eight = Nt(6, 2, 9201);
    eight.productInfo = 0x30;
    ZRWindowsFacts server2012 = Nt(6, 2, 9201);
    server2012.productType = VER_NT_SERVER;
    server2012.productInfo = 0x07;
    ZRWindowsFacts web2003 = Nt(5, 2, 3790);
    web2003.productType = VER_NT_SERVER;
    web2003.suiteMask = VER_SUITE_BLADE;
    // Major 2 and minor 1 without a text give "SP2.1"; the Windows 7 facts above leave the minor
    // number alone and give "SP1".
    web2003.servicePackMajor = 2;
    web2003.servicePackMinor = 1;
    ZRWindowsFacts nt4 = Nt(4, 0, 1381);
    nt4.servicePackMajor = 6;
    nt4.servicePackText = "Service Pack 6";
    // This flag turns "Service Pack 6" into "Service Pack 6a"; the basic variant below clears it
    // and keeps the plain 6.
    nt4.hotfixQ246009 = true;
    nt4.processorArchitecture = 0;
    ZRWindowsFacts nt4Basic = nt4;
    // Without the extended structure the product type is taken from the product options, where
    // "lanmannt" gives "Windows NT Server".
    nt4Basic.extendedStructure = false;
    nt4Basic.productOptionsReadable = true;
    nt4Basic.productOptionsType = "lanmannt";
    nt4Basic.hotfixQ246009 = false;
    ZRWindowsFacts se98 = Nt(4, 10, 2222);
    se98.platformId = 1;
    se98.servicePackText = " A ";
    se98.processorArchitecture = 0;

    // The build part shows where a row got its answer: the record gives the bare number ("Build:
    // 22631"), the tables put a word before it ("Build: Build 9201"). The first row also shows
    // that build 22631 becomes Windows 11 although the record's product name says Windows 10 Pro.
    const struct {
        const char* name;
        ZRWindowsFacts facts;
        const char* target;
    } cases[] = {
        {"Windows 11 from the record", WithRecord(Nt(10, 0, 22631), "22631", "Windows 10 Pro", "23H2"),
         "Microsoft Windows 11 Pro (23H2) [x64] - Build: 22631"},
        {"release id as display version", WithRecord(Nt(10, 0, 19045), "19045", "Windows 10 Pro", ""),
         "Microsoft Windows 10 Pro (2009) [x64] - Build: 19045"},
        {"6.2 build 9200 takes the record", WithRecord(Nt(6, 2, 9200), "19045", "Windows 10 Enterprise", "22H2"),
         "Microsoft Windows 10 Enterprise (22H2) [x64] - Build: 19045"},
        {"6.2 other build takes the table", WithRecord(eight, "19045", "Windows 10 Pro", "22H2"),
         "Microsoft Windows 8 Professional [x64] - Build: Build 9201"},
        {"server 2012", server2012, "Microsoft Windows Server 2012 Standard Server [x64] - Build: Build 9201"},
        {"10.0 without record, 1909", Nt(10, 0, 18363), "Microsoft Windows 10 (1909) [x64] - Build: Build 18363"},
        {"10.0 without record, later", Nt(10, 0, 19045), "Microsoft Windows 10 (>1909) [x64] - Build: Build 19045"},
        {"10.0 without record, unknown", Nt(10, 0, 12000), "Microsoft Windows 10 (?) [x64] - Build: Build 12000"},
        {"7 SP1", seven, "Microsoft Windows 7 Home Premium [x64] - SP1 - Build: Build 7601"},
        {"XP SP3", xp, "Microsoft Windows XP Professional - SP3 - Build: Build 2600"},
        {"2003 web edition", web2003, "Microsoft Windows Server 2003, Web Edition [x64] - SP2.1 - Build: Build 3790"},
        {"NT 4 SP6a", nt4, "Microsoft Windows NT Workstation 4.0 - Service Pack 6a (Build 1381) - Build: Build 1381"},
        {"NT 4 basic", nt4Basic, "Microsoft Windows NT Server 4.0 - Service Pack 6 (Build 1381) - Build: Build 1381"},
        {"98 SE", se98, "Microsoft Windows 98 SE - Build: Build 2222"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString text;
        EXPECT_EQ(GetTargetWindowsVersionString(Source(c.facts), text), 1);
        EXPECT_EQ(text, c.target);
    }

    // The old contents must be overwritten even where the result is empty: the service pack goes
    // from "stale" to "", and the flag from 7 to 1.
    CString name = "stale";
    CString servicePack = "stale";
    CString build = "stale";
    int is64Bit = 7;
    EXPECT_EQ(GetWindowsInfo(Source(WithRecord(Nt(10, 0, 22631), "22631", "Windows 10 Pro", "23H2")), name, servicePack,
                             build, is64Bit),
              1);
    EXPECT_EQ(name, "Microsoft Windows 11 Pro (23H2)");
    EXPECT_EQ(servicePack, "");  // no service pack, so no " - " part
    EXPECT_EQ(build, "22631");
    EXPECT_EQ(is64Bit, 1);
}

// The two functions report failure differently. GetWindowsInfo returns 0 and clears the name and
// the flag, while GetTargetWindowsVersionString still returns 1 and puts "unknown version" in the
// text, so its return value does not tell the caller that nothing was recognised.
TEST(ZRVersion, UnreadableVersionsAreUnknown)
{
    ZRWindowsFacts unreadable = Nt(10, 0, 1);
    unreadable.versionReadable = false;
    ZRWindowsFacts noProductType = Nt(4, 0, 1381);
    noProductType.extendedStructure = false;  // and ProductOptions unreadable
    for (const ZRWindowsFacts& facts : {unreadable, noProductType}) {
        CString name = "stale";
        CString servicePack;
        CString build;
        int is64Bit = 1;
        EXPECT_EQ(GetWindowsInfo(Source(facts), name, servicePack, build, is64Bit), 0);
        EXPECT_EQ(name, "");
        EXPECT_EQ(is64Bit, 0);
        CString text;
        EXPECT_EQ(GetTargetWindowsVersionString(Source(facts), text), 1);
        EXPECT_EQ(text, "unknown version");
    }
    CString text;
    EXPECT_EQ(GetTargetWindowsVersionString(CZRFixedSystemFacts(ZRSystemFacts()), text), 1);
    EXPECT_EQ(text, "unknown version");
}

TEST(ZRVersion, ProductTypeAndReleaseTables)
{
    // The range 0 to 0x47 holds 72 codes, of which 0x3A has no name, so 71 are counted; 0xABCDABCD
    // outside the range brings the sum to 72.
    int named = 0;
    for (DWORD code = 0; code <= 0x47; ++code)
        named += GetProductTypeName(code).IsEmpty() ? 0 : 1;
    named += GetProductTypeName(0xABCDABCD).IsEmpty() ? 0 : 1;
    EXPECT_EQ(named, 72);
    const struct {
        DWORD code;
        const char* name;
        // The display form drops "PRODUCT_", turns underscores into blanks, keeps a capital only
        // at the start of each word and ends with a blank. A code without a name gives an empty
        // text, without that blank.
        const char* display;
    } products[] = {
        {0x03, "PRODUCT_HOME_PREMIUM", "Home Premium "}, {0x00, "PRODUCT_UNDEFINED", "Undefined "},
        {0x05, "PRODUCT_HOME_BASIC_N", "Home Basic N "}, {0x3A, "", ""},
        {0x47, "PRODUCT_ULTIMATE_E", "Ultimate E "},     {0xABCDABCD, "PRODUCT_UNVOZEDOVD", "Unvozedovd "},
    };
    for (const auto& c : products) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetProductTypeName(c.code), c.name);
        EXPECT_EQ(GetProductTypeDisplayText(c.code), c.display);
    }
    // The rows sit on the edges of the table: 18363 is still "1909", one build later is ">1909",
    // and 10240 gives "?".
    const struct {
        DWORD build;
        const char* release;
    } releases[] = {{10586, "1511"}, {17741, "1809"}, {17763, "1809"}, {18363, "1909"}, {18364, ">1909"}, {10240, "?"}};
    for (const auto& c : releases)
        EXPECT_EQ(GetWindows10Release(c.build), c.release);
}

TEST(ZRVersion, LinuxSystemIsNamedByDistributionAndKernel)
{
    kvtest::TempDir dir;
    // The file mixes a comment, an unquoted value and escaped quotation marks. PRETTY_NAME wins
    // over NAME and VERSION_ID, and its \" must come out as a plain quotation mark.
    ASSERT_TRUE(kvtest::WriteFile(dir / "os-release", "# comment\nNAME=\"Korvel Linux\"\nVERSION_ID=7\n"
                                                      "PRETTY_NAME=\"Korvel Linux 7 \\\"Grinder\\\"\"\nID=korvel\n"));
    CString name;
    CString servicePack;
    CString build;
    int is64Bit = 0;
    const CZRRunningSystemFacts fedSystem((dir / "os-release").c_str());
    ASSERT_EQ(GetWindowsInfo(fedSystem, name, servicePack, build, is64Bit), 1);
    EXPECT_EQ(name, "Korvel Linux 7 \"Grinder\"");
    EXPECT_EQ(servicePack, "");
    const std::string release = FirstLine(kvtest::ReadFile("/proc/sys/kernel/osrelease"));
    EXPECT_EQ(build, ("Linux " + release).c_str());
    EXPECT_EQ(is64Bit, sizeof(void*) == 8 ? 1 : 0);

    ZRLinuxFacts parsed;
    // Single quotes are removed like double ones. With no PRETTY_NAME here, the text below is put
    // together from name and version as "Plain 3.1".
    CZRRunningSystemFacts::ParseOsRelease("NAME='Plain'\nVERSION_ID=\"3.1\"\n", parsed);
    EXPECT_EQ(parsed.distributionName, "Plain");
    EXPECT_EQ(parsed.distributionVersion, "3.1");
    ZRSystemFacts facts;
    facts.kind = ZRSystemFacts::Kind::Linux;
    facts.linuxSystem = parsed;
    facts.linuxSystem.kernelName = "Linux";
    facts.linuxSystem.kernelRelease = "6.1.0";
    // The mark in the expected text is "[x64]" for this machine too.
    facts.linuxSystem.machine = "aarch64";
    CString text;
    GetTargetWindowsVersionString(CZRFixedSystemFacts(facts), text);
    EXPECT_EQ(text, "Plain 3.1 [x64] - Build: Linux 6.1.0");

    // The running system: its os-release name (when it has one) and its kernel.
    CString running;
    EXPECT_EQ(GetTargetWindowsVersionString(running), 1);
    EXPECT_NE(running.Find(release.c_str()), -1) << running;
    CZRRunningSystemFacts system;
    ZRSystemFacts read;
    ASSERT_TRUE(system.Read(read));
    // A system without a pretty name skips this check; otherwise the text must begin with that
    // name, hence position 0.
    if (!read.linuxSystem.prettyName.IsEmpty()) {
        EXPECT_EQ(running.Find(read.linuxSystem.prettyName), 0) << running;
    }
}

TEST(ZRVersion, VersionReporterIsOptional)
{
    kvtest::TempDir dir;
    CString text = "unchanged";
    // Returning 0 means there is no reporter, and the caller's text is then left as it was.
    EXPECT_EQ(GetRunningWindowsVersionString(text, dir.Path().c_str()), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(GetRunningWindowsVersionString(text), 0);  // none beside the test program either
    EXPECT_EQ(text, "unchanged");

    const std::string reporter = dir / "CockpitUtilities";
    // One part goes to standard output and one to standard error; both must arrive, in the order
    // written.
    ASSERT_TRUE(kvtest::WriteFile(reporter, "#!/bin/sh\nprintf 'Windows 11 Pro 23H2'\nprintf ' (note)' >&2\n"));
    fs::permissions(reporter, fs::perms::owner_all);
    EXPECT_EQ(GetRunningWindowsVersionString(text, dir.Path().c_str()), 1);
    EXPECT_EQ(text, "Windows 11 Pro 23H2 (note)");

    // A reporter that is there but cannot be started counts as found: the result is 1 and the text
    // is emptied, unlike the 0 with an untouched text when there is none. Even root cannot run a
    // file without an execute bit, so the check holds for that user too.
    fs::permissions(reporter, fs::perms::owner_read | fs::perms::owner_write);  // cannot be run
    EXPECT_EQ(GetRunningWindowsVersionString(text, dir.Path().c_str()), 1);
    EXPECT_EQ(text, "");
    size_t leftovers = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++leftovers;
    EXPECT_EQ(leftovers, 1u);  // only the reporter; the output file is gone
}
