// The operating system's version record and its release tests.
#include "vqlib/vqbas/util/ZRSystemVersion.h"

#include "vqlib/vqbas/util/ZRVersion.h"

#include <cstring>

namespace {

// Windows 98 SE is build 2222 of version 4.10.
constexpr DWORD kZRWindows98SEBuild = 2222;

}  // namespace

CZRSystemVersion::~CZRSystemVersion()
{
    Clear();
}

bool CZRSystemVersion::Read()
{
    return Read(CZRRunningSystemFacts());
}

bool CZRSystemVersion::Read(const IZRSystemFacts& source)
{
    m_record.recordSize = sizeof(ZROSVersionRecord);
    ZRSystemFacts facts;
    if (!source.Read(facts))
        return false;
    // Only the system's name is kept in this case. The result is false because there is no Windows
    // version to record, and the version fields stay as they were.
    if (facts.kind == ZRSystemFacts::Kind::Linux) {
        CString servicePack;
        CString build;
        int is64Bit = 0;
        GetWindowsInfo(source, m_otherSystemName, servicePack, build, is64Bit);
        return false;
    }
    if (facts.kind != ZRSystemFacts::Kind::Windows || !facts.windows.versionReadable)
        return false;
    const ZRWindowsFacts& windows = facts.windows;
    m_record.majorVersion = windows.majorVersion;
    m_record.minorVersion = windows.minorVersion;
    m_record.buildNumber = windows.buildNumber;
    m_record.platformId = windows.platformId;
    // Zeroed first and filled to one byte short of its size, so the text is terminated even when
    // it is cut. It also makes servicePack[1], which the Windows 95 tests read, zero for an empty
    // text.
    std::memset(m_record.servicePack, 0, sizeof(m_record.servicePack));
    std::strncpy(m_record.servicePack, windows.servicePackText.GetString(), sizeof(m_record.servicePack) - 1);
    // Drops a name kept from an earlier read, which GetOSName could otherwise still return.
    m_otherSystemName.Empty();
    return true;
}

void CZRSystemVersion::Clear()
{
    if (IsValid())
        m_record = ZROSVersionRecord();
    m_otherSystemName.Empty();
}

bool CZRSystemVersion::IsPlatform(DWORD platformId, DWORD major, DWORD minor) const
{
    return m_record.platformId == platformId && m_record.majorVersion == major && m_record.minorVersion == minor;
}

// With orLater each test passes the question on to the next release: Is95, Is95OSR2, Is98, Is98SE,
// IsME. All of them demand the same platform id, so an NT-based system does not count as later
// than Windows 95. Within version 4.0 only the second character of the service pack text tells the
// two releases apart: 'C' means OSR2.
bool CZRSystemVersion::Is95(bool orLater) const
{
    if (IsPlatform(kZRPlatformWindows95, 4, 0) && m_record.servicePack[1] != 'C')
        return true;
    return orLater && Is95OSR2(true);
}

bool CZRSystemVersion::Is95OSR2(bool orLater) const
{
    if (IsPlatform(kZRPlatformWindows95, 4, 0) && m_record.servicePack[1] == 'C')
        return true;
    return orLater && Is98(true);
}

bool CZRSystemVersion::Is98(bool orLater) const
{
    // On this platform the high word of the build number repeats the version, so only the low word
    // may be compared. 0x040A07CE is version 4.10 with build 1998, which is below 2222; the full
    // number would exceed the limit every time.
    if (m_record.platformId == kZRPlatformWindows95 && m_record.majorVersion == 4 && m_record.minorVersion >= 10 &&
        m_record.minorVersion < 90 && LOWORD(m_record.buildNumber) < kZRWindows98SEBuild)
        return true;
    return orLater && Is98SE(true);
}

bool CZRSystemVersion::Is98SE(bool orLater) const
{
    // The same range of minor versions from the limit upwards: 0x040A08AE has the low word 2222
    // and counts as SE.
    if (m_record.platformId == kZRPlatformWindows95 && m_record.majorVersion == 4 && m_record.minorVersion >= 10 &&
        m_record.minorVersion < 90 && LOWORD(m_record.buildNumber) >= kZRWindows98SEBuild)
        return true;
    return orLater && IsME();
}

bool CZRSystemVersion::IsME() const
{
    return m_record.platformId == kZRPlatformWindows95 && m_record.majorVersion == 4 && m_record.minorVersion >= 90;
}

// Starts the second chain, which passes orLater on through Is2000 and IsXP to IsVista; each of
// these first looks for its own exact version.
bool CZRSystemVersion::IsNT4(bool orLater) const
{
    if (IsPlatform(kZRPlatformNT, 4, 0))
        return true;
    return orLater && Is2000(true);
}

bool CZRSystemVersion::Is2000(bool orLater) const
{
    if (IsPlatform(kZRPlatformNT, 5, 0))
        return true;
    return orLater && IsXP(true);
}

bool CZRSystemVersion::IsXP(bool orLater) const
{
    if (IsPlatform(kZRPlatformNT, 5, 1))
        return true;
    return orLater && IsVista(true);
}

bool CZRSystemVersion::IsVista(bool orLater) const
{
    if (IsPlatform(kZRPlatformNT, 6, 0))
        return true;
    // Ends the chain by the major version alone, so 6.1 and 10.0 both count as later.
    return orLater && m_record.majorVersion >= 6;
}

bool CZRSystemVersion::Is7() const
{
    return IsPlatform(kZRPlatformNT, 6, 1);
}

CString CZRSystemVersion::GetVersionText(int* number) const
{
    // The minor version takes the last two digits, so releases can be compared as numbers: 4.10
    // gives 410 and 6.1 gives 601.
    if (number != nullptr)
        *number = static_cast<int>(m_record.majorVersion * 100 + m_record.minorVersion);
    CString text;
    text.Format("%d.%d", static_cast<int>(m_record.majorVersion), static_cast<int>(m_record.minorVersion));
    return text;
}

CString CZRSystemVersion::GetBuildText(unsigned* number) const
{
    // The Windows 95 family carries the version in the high word, so 0x040A08AE is reported as
    // 2222. Other systems' build numbers are used whole.
    const unsigned build = Is95(true) ? LOWORD(m_record.buildNumber) : m_record.buildNumber;
    if (number != nullptr)
        *number = build;
    CString text;
    text.Format("%u", build);
    return text;
}

CString CZRSystemVersion::GetServicePackText() const
{
    return CString(m_record.servicePack);
}

CString CZRSystemVersion::GetOSName() const
{
    struct NamedTest {
        bool holds;
        const char* name;
    };
    const NamedTest tests[] = {
        {Is95(), "Microsoft Windows 95"},       {Is95OSR2(), "Microsoft Windows 95 OSR2"},
        {Is98(), "Microsoft Windows 98"},       {Is98SE(), "Microsoft Windows 98 SE"},
        {IsME(), "Microsoft Windows ME"},       {IsNT4(), "Microsoft Windows NT 4.0"},
        {Is2000(), "Microsoft Windows 2000"},   {IsXP(), "Microsoft Windows XP"},
        {IsVista(), "Microsoft Windows Vista"}, {Is7(), "Microsoft Windows 7"},
    };
    // The first row that holds gives the name. If none does, the name stored by Read for a Linux
    // system is used, then the general one.
    for (const NamedTest& test : tests) {
        if (test.holds)
            return CString(test.name);
    }
    if (!m_otherSystemName.IsEmpty())
        return m_otherSystemName;
    return CString("Microsoft Windows");
}
