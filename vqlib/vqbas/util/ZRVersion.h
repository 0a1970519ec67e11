// Texts that name the operating system a program runs on, for the header of every log file.
// GetWindowsInfo describes the system as the process sees it, GetTargetWindowsVersionString
// puts that description on one line, and GetRunningWindowsVersionString asks the installation's
// optional version reporter program for its own text.
//
// The facts come from a source (IZRSystemFacts). The running system's source reads Linux facts:
// the distribution from os-release and the kernel from uname, which name the system in the same
// places ("Debian GNU/Linux 12 (bookworm) [x64] - Build: Linux 6.1.0-18-amd64"). Facts of a
// Windows system (version numbers, product type, service pack, the registry's version record)
// are described by the Windows tables of the original system; a source that reports them, such
// as CZRFixedSystemFacts in tests, gets the Windows texts ("Microsoft Windows 11 Pro (23H2)").
//
// Free functions, callable from any thread; sources are owned by their callers and only read.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

// The version record of the registry key "SOFTWARE\Microsoft\Windows NT\CurrentVersion".
struct ZRWindowsVersionRecord {
    DWORD majorVersion = 0;  // CurrentMajorVersionNumber
    DWORD minorVersion = 0;  // CurrentMinorVersionNumber
    CString buildNumber;     // CurrentBuildNumber ("22631")
    CString productName;     // ProductName ("Windows 10 Pro")
    CString releaseId;       // ReleaseId ("2009")
    CString editionId;       // EditionID ("Professional")
    CString displayVersion;  // DisplayVersion ("23H2"); may be empty
};

// What the version interfaces of a Windows system report.
struct ZRWindowsFacts {
    bool versionReadable = true;    // the extended or the basic version structure could be read
    bool extendedStructure = true;  // the extended structure (service pack numbers, suite, type)
    DWORD platformId = 2;           // 0 Win32s, 1 Windows 95/98/Me, 2 NT
    DWORD majorVersion = 0;
    DWORD minorVersion = 0;
    DWORD buildNumber = 0;
    CString servicePackText;  // the CSD text ("Service Pack 6", " A" on Windows 98 SE)
    WORD servicePackMajor = 0;
    WORD servicePackMinor = 0;
    WORD suiteMask = 0;              // VER_SUITE_* bits
    BYTE productType = 1;            // 1 workstation, 2 domain controller, 3 server
    WORD processorArchitecture = 0;  // of the native system: 0 x86, 6 IA64, 9 AMD64, 12 ARM64, ...
    DWORD productInfo = 0;           // product type code of the product information function
    bool serverR2 = false;           // the system reports the "R2" flag of Server 2003
    bool recordReadable = false;     // all values of the record but DisplayVersion could be read
    ZRWindowsVersionRecord record;
    bool productOptionsReadable = false;  // "ProductType" of ...\Control\ProductOptions
    CString productOptionsType;           // "WINNT", "LANMANNT", "SERVERNT"
    bool hotfixQ246009 = false;           // the key of Service Pack 6a exists
};

// Suite bits and product types of the version structure.
#ifndef VER_SUITE_ENTERPRISE
#define VER_SUITE_ENTERPRISE 0x0002
#define VER_SUITE_DATACENTER 0x0080
#define VER_SUITE_PERSONAL 0x0200
#define VER_SUITE_BLADE 0x0400
#define VER_SUITE_STORAGE_SERVER 0x2000
#endif
#ifndef VER_NT_WORKSTATION
#define VER_NT_WORKSTATION 1
#define VER_NT_DOMAIN_CONTROLLER 2
#define VER_NT_SERVER 3
#endif

// What a Linux system tells about itself.
struct ZRLinuxFacts {
    CString prettyName;           // PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)")
    CString distributionName;     // NAME ("Debian GNU/Linux")
    CString distributionVersion;  // VERSION, else VERSION_ID ("12 (bookworm)")
    CString kernelName;           // uname: sysname ("Linux")
    CString kernelRelease;        // uname: release ("6.1.0-18-amd64")
    CString machine;              // uname: machine ("x86_64")
};

struct ZRSystemFacts {
    enum class Kind { Unknown, Windows, Linux };
    Kind kind = Kind::Unknown;
    ZRWindowsFacts windows;    // valid for Kind::Windows
    ZRLinuxFacts linuxSystem;  // valid for Kind::Linux
};

// A source of facts about an operating system.
class IZRSystemFacts {
public:
    virtual ~IZRSystemFacts() = default;
    // Fills the facts; false when nothing could be learnt.
    virtual bool Read(ZRSystemFacts& facts) const = 0;
};

// The running Linux system: os-release (by default /etc/os-release, else /usr/lib/os-release)
// and uname.
class CZRRunningSystemFacts : public IZRSystemFacts {
public:
    CZRRunningSystemFacts() = default;
    // Reads the distribution from the given os-release file instead.
    explicit CZRRunningSystemFacts(const char* osReleasePath) : m_osReleasePath(osReleasePath) {}
    bool Read(ZRSystemFacts& facts) const override;

    // Parses the text of an os-release file (KEY=value lines, values optionally quoted).
    static void ParseOsRelease(const char* text, ZRLinuxFacts& facts);

private:
    CString m_osReleasePath;
};

// Facts given by the caller (tests, or a program that learnt them elsewhere).
class CZRFixedSystemFacts : public IZRSystemFacts {
public:
    explicit CZRFixedSystemFacts(const ZRSystemFacts& facts) : m_facts(facts) {}
    bool Read(ZRSystemFacts& facts) const override
    {
        facts = m_facts;
        return m_facts.kind != ZRSystemFacts::Kind::Unknown;
    }

private:
    ZRSystemFacts m_facts;
};

// Fills name, service pack and build texts (without trailing blanks) and the 64-bit flag of the
// system; all are emptied first. 1 on success, 0 when the version cannot be read. The first form
// describes the running system.
int GetWindowsInfo(CString& name, CString& servicePack, CString& build, int& is64Bit);
int GetWindowsInfo(const IZRSystemFacts& source, CString& name, CString& servicePack, CString& build, int& is64Bit);

// One line: the name, " [x64]" on a 64-bit system, " - " and the service pack when there is one,
// " - Build: " and the build when there is one; "unknown version" when GetWindowsInfo fails.
// Always 1.
int GetTargetWindowsVersionString(CString& text);
int GetTargetWindowsVersionString(const IZRSystemFacts& source, CString& text);

// The text of the version reporter program "CockpitUtilities.exe" (on Linux the program
// "CockpitUtilities") in the installation's ctrl folder: its standard output and error joined.
// 1 with that text (an empty text when the program could not be run; one that has not ended
// after kZRVersionReporterTimeoutMs is stopped and what it wrote is kept); 0 with the text
// unchanged when the program is not installed, which is no error. The first form looks in the
// running program's own folder, where an installation keeps its programs (ctrl).
int GetRunningWindowsVersionString(CString& text);
int GetRunningWindowsVersionString(CString& text, const char* controlDirectory);

// Longest wait for the version reporter, in milliseconds.
inline constexpr DWORD kZRVersionReporterTimeoutMs = 10000;

// The product type names of the version tables: "PRODUCT_HOME_PREMIUM" for 3, "" for an unknown
// code; and the display form appended to names ("Home Premium ", with its final blank).
CString GetProductTypeName(DWORD productType);
CString GetProductTypeDisplayText(DWORD productType);
// The Windows 10 release of a build number: 18363 "1909", 19045 ">1909", unknown builds "?".
CString GetWindows10Release(DWORD buildNumber);
