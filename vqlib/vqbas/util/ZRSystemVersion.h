// CZRSystemVersion: the operating system's version record (major, minor, build, platform line,
// service pack) and the questions asked of it: which Windows release from Windows 95 to
// Windows 7 it is (exactly or "this or later"), its version, build and service-pack texts and
// its display name.
//
// The record is filled from the system facts of ZRVersion.h. A Windows system's facts fill it;
// a Linux system has no Windows version, so Read fails there, every release test answers false
// and GetOSName gives the Linux description ("Debian GNU/Linux 12 (bookworm)"). Tests pass
// fixed facts (CZRFixedSystemFacts) to see the Windows answers.
//
// A value object owned by its user; one thread at a time.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class IZRSystemFacts;

// Platform lines of the version record.
inline constexpr DWORD kZRPlatformWin32s = 0;
inline constexpr DWORD kZRPlatformWindows95 = 1;  // Windows 95, 98, ME
inline constexpr DWORD kZRPlatformNT = 2;

// The version record as the version query of Windows fills it. Valid while recordSize is not 0.
struct ZROSVersionRecord {
    DWORD recordSize = 0;  // bytes of the record; 0 = not read
    DWORD majorVersion = 0;
    DWORD minorVersion = 0;
    DWORD buildNumber = 0;       // on the Windows 95 line only the low 16 bits are the build
    DWORD platformId = 0;        // kZRPlatform*
    char servicePack[128] = {};  // the service-pack text, zero-terminated
};

class CZRSystemVersion {
public:
    CZRSystemVersion() = default;
    virtual ~CZRSystemVersion();
    CZRSystemVersion(const CZRSystemVersion&) = default;
    CZRSystemVersion& operator=(const CZRSystemVersion&) = default;

    // Sets the record's size and asks the running system for its version; true when it gave a
    // Windows version (never on Linux; the record then keeps only its size).
    bool Read();
    // The same from another source of facts.
    bool Read(const IZRSystemFacts& source);
    // True while the record's size is not 0.
    bool IsValid() const { return m_record.recordSize != 0; }
    // Zeroes a valid record (and forgets the Linux description).
    void Clear();
    const ZROSVersionRecord& GetRecord() const { return m_record; }

    // Release tests. With orLater a failed exact test asks the next newer release of the same
    // line, so the question becomes "this release or a later one":
    // 95 -> 95 OSR2 -> 98 -> 98 SE -> ME and NT 4.0 -> 2000 -> XP -> Vista -> any major above 5.
    bool Is95(bool orLater = false) const;
    bool Is95OSR2(bool orLater = false) const;
    bool Is98(bool orLater = false) const;
    bool Is98SE(bool orLater = false) const;
    bool IsME() const;
    bool IsNT4(bool orLater = false) const;
    bool Is2000(bool orLater = false) const;
    bool IsXP(bool orLater = false) const;
    // NT 6.0; with orLater every major version of 6 or more, on any platform line.
    bool IsVista(bool orLater = false) const;
    bool Is7() const;

    // "%d.%d" of major and minor; *number = major * 100 + minor.
    CString GetVersionText(int* number = nullptr) const;
    // "%d" of the build: the low 16 bits on the Windows 95 line, all 32 bits otherwise.
    CString GetBuildText(unsigned* number = nullptr) const;
    CString GetServicePackText() const;
    // "Microsoft Windows 7" etc. for the first exact release test that holds, "Microsoft
    // Windows" for none; the Linux description when the facts were a Linux system's.
    CString GetOSName() const;

private:
    bool IsPlatform(DWORD platformId, DWORD major, DWORD minor) const;

    ZROSVersionRecord m_record;
    CString m_otherSystemName;  // the description of a system without a Windows version
};
