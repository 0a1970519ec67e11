/*
 * Turns facts about an operating system into a name, a service pack, a build and a 64-bit flag,
 * and separately runs a reporter program for its own text. A source fills one ZRSystemFacts, whose
 * kind sends it to the Windows or the Linux describer; the one-line form is then joined from the
 * four outputs. Overloads without a source pass a temporary CZRRunningSystemFacts, which reports
 * Linux, so the Windows branches run for sources that supply Windows facts. The describers leave
 * some outputs untouched and count on GetWindowsInfo having emptied them first.
 */
#include "vqlib/vqbas/util/ZRVersion.h"

#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFolders.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRTextHelpers.h"

#include "platform/core/FileNames.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Library.h"
#include "platform/core/Process.h"

#include <string>
#include <vector>

namespace {

// The whole path goes through platform::MapSystemFileName before the file is looked for, so the
// name on disk may differ from this one.
constexpr const char* kReporterProgram = "CockpitUtilities.exe";
// Most bytes of reporter output kept; a version text is a line.
constexpr size_t kMaxReporterBytes = 64u << 10;
// Exit codes of the shell when the program could not be run at all.
constexpr DWORD kShellCannotExecute = 126;
constexpr DWORD kShellNotFound = 127;
// Time a stopped reporter has to go, in milliseconds.
constexpr DWORD kReporterGraceMs = 500;

// Values of ZRWindowsFacts::platformId. Another value matches no branch in DescribeWindows, which
// then returns 1 with an empty name.
constexpr DWORD kPlatformWin32s = 0;
constexpr DWORD kPlatformWindows9x = 1;
constexpr DWORD kPlatformNt = 2;

// A row of the table below; name points to a string literal, so it stays valid for the whole run.
struct ProductType {
    DWORD code;
    const char* name;
};

// Product type codes of the product information function and their names.
const ProductType kProductTypes[] = {
    {0x00, "PRODUCT_UNDEFINED"},
    {0x01, "PRODUCT_ULTIMATE"},
    {0x02, "PRODUCT_HOME_BASIC"},
    {0x03, "PRODUCT_HOME_PREMIUM"},
    {0x04, "PRODUCT_ENTERPRISE"},
    {0x05, "PRODUCT_HOME_BASIC_N"},
    {0x06, "PRODUCT_BUSINESS"},
    {0x07, "PRODUCT_STANDARD_SERVER"},
    {0x08, "PRODUCT_DATACENTER_SERVER"},
    {0x09, "PRODUCT_SMALLBUSINESS_SERVER"},
    {0x0A, "PRODUCT_ENTERPRISE_SERVER"},
    {0x0B, "PRODUCT_STARTER"},
    {0x0C, "PRODUCT_DATACENTER_SERVER_CORE"},
    {0x0D, "PRODUCT_STANDARD_SERVER_CORE"},
    {0x0E, "PRODUCT_ENTERPRISE_SERVER_CORE"},
    {0x0F, "PRODUCT_ENTERPRISE_SERVER_IA64"},
    {0x10, "PRODUCT_BUSINESS_N"},
    {0x11, "PRODUCT_WEB_SERVER"},
    {0x12, "PRODUCT_CLUSTER_SERVER"},
    {0x13, "PRODUCT_HOME_SERVER"},
    {0x14, "PRODUCT_STORAGE_EXPRESS_SERVER"},
    {0x15, "PRODUCT_STORAGE_STANDARD_SERVER"},
    {0x16, "PRODUCT_STORAGE_WORKGROUP_SERVER"},
    {0x17, "PRODUCT_STORAGE_ENTERPRISE_SERVER"},
    {0x18, "PRODUCT_SERVER_FOR_SMALLBUSINESS"},
    {0x19, "PRODUCT_SMALLBUSINESS_SERVER_PREMIUM"},
    {0x1A, "PRODUCT_HOME_PREMIUM_N"},
    {0x1B, "PRODUCT_ENTERPRISE_N"},
    {0x1C, "PRODUCT_ULTIMATE_N"},
    {0x1D, "PRODUCT_WEB_SERVER_CORE"},
    {0x1E, "PRODUCT_MEDIUMBUSINESS_SERVER_MANAGEMENT"},
    {0x1F, "PRODUCT_MEDIUMBUSINESS_SERVER_SECURITY"},
    {0x20, "PRODUCT_MEDIUMBUSINESS_SERVER_MESSAGING"},
    {0x21, "PRODUCT_SERVER_FOUNDATION"},
    {0x22, "PRODUCT_HOME_PREMIUM_SERVER"},
    {0x23, "PRODUCT_SERVER_FOR_SMALLBUSINESS_V"},
    {0x24, "PRODUCT_STANDARD_SERVER_V"},
    {0x25, "PRODUCT_DATACENTER_SERVER_V"},
    {0x26, "PRODUCT_ENTERPRISE_SERVER_V"},
    {0x27, "PRODUCT_DATACENTER_SERVER_CORE_V"},
    {0x28, "PRODUCT_STANDARD_SERVER_CORE_V"},
    {0x29, "PRODUCT_ENTERPRISE_SERVER_CORE_V"},
    {0x2A, "PRODUCT_HYPERV"},
    {0x2B, "PRODUCT_STORAGE_EXPRESS_SERVER_CORE"},
    {0x2C, "PRODUCT_STORAGE_STANDARD_SERVER_CORE"},
    {0x2D, "PRODUCT_STORAGE_WORKGROUP_SERVER_CORE"},
    {0x2E, "PRODUCT_STORAGE_ENTERPRISE_SERVER_CORE"},
    {0x2F, "PRODUCT_STARTER_N"},
    {0x30, "PRODUCT_PROFESSIONAL"},
    {0x31, "PRODUCT_PROFESSIONAL_N"},
    {0x32, "PRODUCT_SB_SOLUTION_SERVER"},
    {0x33, "PRODUCT_SERVER_FOR_SB_SOLUTIONS"},
    {0x34, "PRODUCT_STANDARD_SERVER_SOLUTIONS"},
    {0x35, "PRODUCT_STANDARD_SERVER_SOLUTIONS_CORE"},
    {0x36, "PRODUCT_SB_SOLUTION_SERVER_EM"},
    {0x37, "PRODUCT_SERVER_FOR_SB_SOLUTIONS_EM"},
    {0x38, "PRODUCT_SOLUTION_EMBEDDEDSERVER"},
    {0x39, "PRODUCT_SOLUTION_EMBEDDEDSERVER_CORE"},
    {0x3B, "PRODUCT_ESSENTIALBUSINESS_SERVER_MGMT"},
    {0x3C, "PRODUCT_ESSENTIALBUSINESS_SERVER_ADDL"},
    {0x3D, "PRODUCT_ESSENTIALBUSINESS_SERVER_MGMTSVC"},
    {0x3E, "PRODUCT_ESSENTIALBUSINESS_SERVER_ADDLSVC"},
    {0x3F, "PRODUCT_SMALLBUSINESS_SERVER_PREMIUM_CORE"},
    {0x40, "PRODUCT_CLUSTER_SERVER_V"},
    {0x41, "PRODUCT_EMBEDDED"},
    {0x42, "PRODUCT_STARTER_E"},
    {0x43, "PRODUCT_HOME_BASIC_E"},
    {0x44, "PRODUCT_HOME_PREMIUM_E"},
    {0x45, "PRODUCT_PROFESSIONAL_E"},
    {0x46, "PRODUCT_ENTERPRISE_E"},
    {0x47, "PRODUCT_ULTIMATE_E"},
    {0xABCDABCD, "PRODUCT_UNVOZEDOVD"},
};

bool IsSixtyFourBitArchitecture(WORD architecture)
{
    return architecture == 6 || architecture == 7 || architecture == 9 || architecture == 10;
}

// A registry build number read as a decimal number; false for any other text.
bool ParseDecimal(const CString& text, unsigned long long& value)
{
    // Eighteen digits stay below 10^18, which fits an unsigned long long, so the loop needs no
    // overflow check.
    if (text.IsEmpty() || text.GetLength() > 18)
        return false;
    // A bad character leaves the digits read so far in value: "12a" returns false with 12. Callers
    // must test the result before they use the number.
    value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(ch - '0');
    }
    return true;
}

// The registry's record as the names use it: DisplayVersion falls back to ReleaseId, and a build
// above 21999 of version 10.0 is Windows 11 whatever the product name says.
ZRWindowsVersionRecord EffectiveRecord(const ZRWindowsVersionRecord& read)
{
    // Works on a copy, so the facts of the caller keep what the registry said.
    ZRWindowsVersionRecord record = read;
    if (record.displayVersion.IsEmpty())
        record.displayVersion = record.releaseId;
    unsigned long long build = 0;
    // ParseDecimal stands before the comparison because build means something only once it has
    // succeeded. Build "22631" turns "Windows 10 Pro" into "Windows 11 Pro"; "19045" leaves the
    // name alone, and so does a text that is not a number.
    if (record.majorVersion == 10 && record.minorVersion == 0 && ParseDecimal(record.buildNumber, build) &&
        build > 21999)
        record.productName.Replace("Windows 10", "Windows 11");
    return record;
}

bool IsWorkstation(const ZRWindowsFacts& facts)
{
    return facts.productType == VER_NT_WORKSTATION;
}

// A domain controller counts as a server. For an unknown product type both this and IsWorkstation
// are false, and ProductTextExtended then adds no edition.
bool IsServer(const ZRWindowsFacts& facts)
{
    return facts.productType == VER_NT_SERVER || facts.productType == VER_NT_DOMAIN_CONTROLLER;
}

// Picks the name by minor version and role, where everything that is not a workstation gets the
// server name, and appends the edition. Version 6.1 on a workstation with productInfo 1 gives
// "Microsoft Windows 7 Ultimate "; DescribeWindows trims the final blank.
CString NameOfNt6(const ZRWindowsFacts& facts)
{
    const bool workstation = IsWorkstation(facts);
    CString name = "Microsoft ";
    switch (facts.minorVersion) {
    case 0:
        name += workstation ? "Windows Vista " : "Windows Server 2008 ";
        break;
    case 1:
        name += workstation ? "Windows 7 " : "Windows Server 2008 \"R2\" ";
        break;
    case 2:
        name += workstation ? "Windows 8 " : "Windows Server 2012 ";
        break;
    case 3:
        if (workstation)
            name += (facts.buildNumber & 0xFFFFu) == 9600 ? "Windows 8.1 (Update 1) " : "Windows 8.1 ";
        else
            name += "Windows Server 2012 \"R2\" ";
        break;
    default:
        name += "Windows ? ";
        break;
    }
    return name + GetProductTypeDisplayText(facts.productInfo);
}

// The R2 flag is tested first, so it wins over the storage server bit. The names that end in a
// comma and a blank are completed by the edition that DescribeWindows appends, such as "Standard
// Edition ".
CString NameOfNt52(const ZRWindowsFacts& facts)
{
    if (facts.serverR2)
        return "Microsoft Windows Server 2003 \"R2\", ";
    if ((facts.suiteMask & VER_SUITE_STORAGE_SERVER) != 0)
        return "Windows Storage Server 2003";
    return "Microsoft Windows Server 2003, ";
}

// The edition text of NT 5.2 and older read from the extended structure.
CString ProductTextExtended(const ZRWindowsFacts& facts)
{
    const DWORD major = facts.majorVersion;
    const DWORD minor = facts.minorVersion;
    const WORD suite = facts.suiteMask;
    if (IsWorkstation(facts)) {
        // Version 4 is settled before the suite is looked at; for the others the personal bit
        // separates Home from Professional.
        if (major == 4)
            return "Workstation 4.0 ";
        return (suite & VER_SUITE_PERSONAL) != 0 ? "Home Edition " : "Professional ";
    }
    if (!IsServer(facts))
        return CString();
    if (major == 5 && minor == 2) {
        // The order decides when several bits are set: a mask of 0x0082 has both the datacenter
        // and the enterprise bit and gives "Datacenter Edition ". The web edition is compared with
        // the whole mask, so it applies when no other suite bit is set.
        if ((suite & VER_SUITE_DATACENTER) != 0)
            return "Datacenter Edition ";
        if ((suite & VER_SUITE_ENTERPRISE) != 0)
            return "Enterprise Edition ";
        if (suite == VER_SUITE_BLADE)
            return "Web Edition ";
        return "Standard Edition ";
    }
    if (major == 5 && minor == 0) {
        if ((suite & VER_SUITE_DATACENTER) != 0)
            return "Datacenter Server ";
        if ((suite & VER_SUITE_ENTERPRISE) != 0)
            return "Advanced Server ";
        return "Server ";
    }
    // NT 4 and 5.1.
    return (suite & VER_SUITE_ENTERPRISE) != 0 ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
}

// The edition text from the registry's ProductOptions when only the basic structure was read;
// false when that value cannot be read.
bool ProductTextBasic(const ZRWindowsFacts& facts, CString& text)
{
    // text is left untouched here; DescribeWindows answers this failure with empty outputs and 0.
    if (!facts.productOptionsReadable)
        return false;
    const CString& type = facts.productOptionsType;
    // The number is appended below whichever word was chosen: "WINNT" on 4.0 gives "Workstation
    // 4.0 ". A type outside these three contributes no word, only the number.
    if (type.CompareNoCase("WINNT") == 0)
        text = "Workstation ";
    else if (type.CompareNoCase("LANMANNT") == 0)
        text = "Server ";
    else if (type.CompareNoCase("SERVERNT") == 0)
        text = "Advanced Server ";
    text += FormatString("%d.%d ", static_cast<int>(facts.majorVersion), static_cast<int>(facts.minorVersion));
    return true;
}

using zrtext::TrimBlanksRight;

// Chooses the name in a fixed order: the registry record, then Win32s and Windows 9x, then the NT
// version tables. The name pieces end in a blank so that they can be joined, and the trims at the
// end remove the last one.
int DescribeWindows(const ZRWindowsFacts& facts, CString& name, CString& servicePack, CString& build, int& is64Bit)
{
    if (!facts.versionReadable)
        return 0;
    const DWORD major = facts.majorVersion;
    const DWORD minor = facts.minorVersion;
    // The build is in the low word; Windows 9x keeps the version numbers in the high word.
    const unsigned buildLow = facts.buildNumber & 0xFFFFu;

    // The basic structure has no service pack numbers, so they count only with the extended one.
    // Major 2 with minor 0 gives "SP2 ", major 1 with minor 1 gives "SP1.1 ".
    if (facts.extendedStructure && (facts.servicePackMajor != 0 || facts.servicePackMinor != 0)) {
        servicePack = facts.servicePackMinor != 0
                          ? FormatString("SP%u.%u ", unsigned{facts.servicePackMajor}, unsigned{facts.servicePackMinor})
                          : FormatString("SP%u ", unsigned{facts.servicePackMajor});
    }
    if (facts.buildNumber != 0)
        build = FormatString("Build %u", buildLow);
    is64Bit = IsSixtyFourBitArchitecture(facts.processorArchitecture) ? 1 : 0;

    const bool nt = facts.platformId == kPlatformNt;
    // Windows 8.1 and later report 6.2 build 9200 to a process whose manifest does not name them.
    // That pair is therefore accepted too, and the registry record supplies the real version.
    const bool recordApplies = (major == 10) || (major == 6 && minor == 2 && buildLow == 9200);
    if (facts.recordReadable && nt && recordApplies) {
        const ZRWindowsVersionRecord record = EffectiveRecord(facts.record);
        name = "Microsoft " + record.productName + " (" + record.displayVersion + ")";
        // The build of the record replaces the text made above and carries no "Build " prefix:
        // "22631" instead of "Build 9200".
        if (build != record.buildNumber)
            build = record.buildNumber;
    } else if (facts.platformId == kPlatformWin32s) {
        name = "Microsoft Win32s ";
    } else if (facts.platformId == kPlatformWindows9x) {
        // The release letter follows a leading blank, hence index 1: " A" on 4.10 gives "Microsoft
        // Windows 98 SE". A text of fewer than two characters reads as no letter.
        const char flavour = facts.servicePackText.GetLength() > 1 ? facts.servicePackText[1] : '\0';
        if (major == 4 && minor == 0)
            name = CString("Microsoft Windows 95 ") + (flavour == 'B' || flavour == 'C' ? "OSR2 " : "");
        else if (major == 4 && minor == 10)
            name = CString("Microsoft Windows 98 ") + (flavour == 'A' ? "SE " : "");
        else if (major == 4 && minor == 90)
            name = "Microsoft Windows Millennium Edition ";
    } else if (nt) {
        // Reached when the record is unreadable or does not apply. Version 10.0 with build 18363
        // becomes "Microsoft Windows 10 (1909)" after the trim.
        if (major == 10 && minor == 0)
            name = "Microsoft " +
                   FormatString("%s (%s) ", "Windows 10", GetWindows10Release(facts.buildNumber).GetString());
        else if (major == 6)
            name = NameOfNt6(facts);
        else if (major == 5 && minor == 2)
            name = NameOfNt52(facts);
        else if (major == 5 && minor == 1)
            name = "Microsoft Windows XP ";
        else if (major == 5 && minor == 0)
            name = "Microsoft Windows 2000 ";
        else if (major <= 4)
            name = "Microsoft Windows NT ";
        else
            name = "Microsoft ";  // 10.x beyond 10.0 and versions the tables do not know

        // Names of version 6 already have their edition from NameOfNt6; those up to 5 get it here.
        if (major <= 5) {
            if (facts.extendedStructure) {
                name += ProductTextExtended(facts);
            } else {
                CString edition;
                if (!ProductTextBasic(facts, edition)) {
                    // Service pack, build and flag may have been set above, so they are emptied
                    // again: a result of 0 must leave nothing behind.
                    name.Empty();
                    servicePack.Empty();
                    build.Empty();
                    is64Bit = 0;
                    return 0;
                }
                name += edition;
            }
            // Service Pack 6a reports the same text as Service Pack 6, so the hotfix key tells
            // them apart. With build 1381 and that key the result is "Service Pack 6a (Build
            // 1381)", which replaces a shorter "SP" text set above.
            if (major == 4 && facts.servicePackText.CompareNoCase("Service Pack 6") == 0) {
                servicePack = facts.hotfixQ246009
                                  ? FormatString("Service Pack 6a (Build %u) ", buildLow)
                                  : FormatString("%s (Build %u) ", facts.servicePackText.GetString(), buildLow);
            }
        }
    }
    TrimBlanksRight(name);
    TrimBlanksRight(servicePack);
    TrimBlanksRight(build);
    return 1;
}

// Takes the first name it can get: the pretty name, then the distribution name with its version,
// then the kernel name. NAME "Debian GNU/Linux" and VERSION "12 (bookworm)" are joined with one
// blank; a version without a name gets no leading blank.
int DescribeLinux(const ZRLinuxFacts& facts, CString& name, CString& servicePack, CString& build, int& is64Bit)
{
    name = facts.prettyName;
    if (name.IsEmpty()) {
        name = facts.distributionName;
        if (!facts.distributionVersion.IsEmpty())
            name += (name.IsEmpty() ? "" : " ") + facts.distributionVersion;
    }
    if (name.IsEmpty())
        name = facts.kernelName;
    servicePack.Empty();  // Linux has no service packs
    if (!facts.kernelRelease.IsEmpty())
        build = facts.kernelName.IsEmpty() ? facts.kernelRelease : facts.kernelName + " " + facts.kernelRelease;
    const CString& machine = facts.machine;
    // A search for "64" covers names such as "x86_64" and "aarch64"; "s390x" is a 64-bit machine
    // without those digits.
    is64Bit = (machine.Find("64") >= 0 || machine == "s390x") ? 1 : 0;
    // Trimmed before the final test, so a name made of blanks counts as no name and gives 0.
    name.Trim();
    build.Trim();
    return name.IsEmpty() ? 0 : 1;
}

}  // namespace

int GetWindowsInfo(const IZRSystemFacts& source, CString& name, CString& servicePack, CString& build, int& is64Bit)
{
    name.Empty();
    servicePack.Empty();
    build.Empty();
    is64Bit = 0;
    ZRSystemFacts facts;
    if (!source.Read(facts))
        return 0;
    switch (facts.kind) {
    case ZRSystemFacts::Kind::Windows:
        return DescribeWindows(facts.windows, name, servicePack, build, is64Bit);
    case ZRSystemFacts::Kind::Linux:
        return DescribeLinux(facts.linuxSystem, name, servicePack, build, is64Bit);
    // Covers a source that returns true but leaves the kind unset; the result is 0 with empty
    // outputs.
    case ZRSystemFacts::Kind::Unknown:
        break;
    }
    return 0;
}

int GetWindowsInfo(CString& name, CString& servicePack, CString& build, int& is64Bit)
{
    // The temporary source lives until the call has returned, so it can be passed by reference.
    return GetWindowsInfo(CZRRunningSystemFacts(), name, servicePack, build, is64Bit);
}

int GetTargetWindowsVersionString(const IZRSystemFacts& source, CString& text)
{
    CString name;
    CString servicePack;
    CString build;
    int is64Bit = 0;
    if (!GetWindowsInfo(source, name, servicePack, build, is64Bit)) {
        text = "unknown version";
        return 1;
    }
    text = name;
    if (is64Bit != 0)
        text += " [x64]";
    if (!servicePack.IsEmpty())
        text += " - " + servicePack;
    if (!build.IsEmpty())
        text += " - Build: " + build;
    return 1;
}

int GetTargetWindowsVersionString(CString& text)
{
    return GetTargetWindowsVersionString(CZRRunningSystemFacts(), text);
}

// Lets the shell run the reporter with its output going to a temporary file, waits, and reads the
// file back. Both results of 0 come before text is emptied; after that point each way out returns
// 1, with an empty text if a step failed.
int GetRunningWindowsVersionString(CString& text, const char* controlDirectory)
{
    if (controlDirectory == nullptr || *controlDirectory == '\0')
        return 0;
    const std::string program = AppendedPath(CZRPath(controlDirectory), kReporterProgram).StdString();
    const CZRPath reporter(platform::MapSystemFileName(program).c_str());
    if (!IsFile(reporter))
        return 0;
    text.Empty();

    char output[MAX_PATH] = {};
    const CZRPath temp = GetTempDirectoryPath();
    // With 0 as its number GetTempFileName picks a free name and creates the file, so from here on
    // the file has to be deleted at the end, whether or not the child started.
    if (temp.IsEmpty() || GetTempFileName(temp, "ver", 0, output) == 0)
        return 1;
    // The shell joins the program's standard output and error into one private file; the two
    // paths are arguments of the script, never part of its text.
    platform::Process child;
    // The argument after the script becomes $0 and the next one $1. Because of exec the reporter
    // takes the place of the shell, so the waits and the stop below act on the reporter itself and
    // not on a shell around it.
    const std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1", reporter.GetString(), output};
    if (child.Start(argv) == ERROR_SUCCESS) {
        if (!child.WaitForExit(kZRVersionReporterTimeoutMs)) {
            // The second wait, up to 4 * 500 = 2000 ms, lets the stopped child end before its exit
            // code and its file are read.
            child.Terminate(1, kReporterGraceMs);
            child.WaitForExit(kReporterGraceMs * 4);
        }
        const DWORD exitCode = child.ExitCode();
        std::string bytes;
        // With these two codes the file holds the shell's own complaint rather than a report, so
        // it is dropped. After other exit codes, failures included, the output is kept.
        if (exitCode != kShellCannotExecute && exitCode != kShellNotFound &&
            platform::ReadWholeFile(output, bytes, kMaxReporterBytes))
            text = CString(std::move(bytes));
    }
    ::DeleteFile(output);
    return 1;
}

int GetRunningWindowsVersionString(CString& text)
{
    return GetRunningWindowsVersionString(text, platform::ExecutableFolder().c_str());
}

CString GetProductTypeName(DWORD productType)
{
    // Searched by code rather than indexed, because the codes have gaps: 0x3A is missing, and the
    // last one lies far beyond the rest.
    for (const ProductType& entry : kProductTypes) {
        if (entry.code == productType)
            return entry.name;
    }
    return CString();
}

// Cuts off the prefix, turns underscores into blanks and lowers all but the first letter of each
// word. Code 0x0C gives "Datacenter Server Core ", code 0x0F "Enterprise Server Ia64 ".
CString GetProductTypeDisplayText(DWORD productType)
{
    const CString name = GetProductTypeName(productType);
    constexpr int kPrefixLength = 8;  // "PRODUCT_"
    // Also catches unknown codes, whose name is empty; the result then has no final blank either.
    if (name.GetLength() <= kPrefixLength)
        return CString();
    const CString body = name.Mid(kPrefixLength);
    std::string display;
    for (int i = 0; i < body.GetLength(); ++i) {
        const char ch = body[i];
        // Looks back into body and not into display, where the underscore has already become a
        // blank.
        if (i == 0 || body[i - 1] == '_')
            display += ch;  // first letter of each word as it stands
        else if (ch == '_')
            display += ' ';
        else
            display += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return CString(display + " ");
}

CString GetWindows10Release(DWORD buildNumber)
{
    switch (buildNumber) {
    case 10586:
        return "1511";
    case 14393:
        return "1607";
    case 15063:
        return "1703";
    case 16299:
        return "1709";
    case 17134:
        return "1803";
    case 17741:
    case 17763:
        return "1809";
    case 18362:
        return "1903";
    case 18363:
        return "1909";
    default:
        // 18364 is the number after the last listed build. A lower build that is not listed, such
        // as 18000, gives "?".
        return buildNumber >= 18364 ? ">1909" : "?";
    }
}
