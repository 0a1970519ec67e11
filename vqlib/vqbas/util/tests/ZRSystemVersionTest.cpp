// The operating system's version record: release tests and texts over fixed Windows facts, and
// the running Linux system, which has no Windows version.
#include "vqlib/vqbas/util/ZRSystemVersion.h"

#include "vqlib/vqbas/util/ZRVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds fixed Windows version numbers to a version record and checks its release tests, names and
// texts, so the results do not depend on the machine. WindowsSource packs the numbers into a facts
// source, Read takes them from there, and the queries then answer from the record. Read's result
// tells whether a Windows version was found; it is false for Linux facts and for an unreadable
// version. The one exception to the fixed facts is the end of the Linux test, which reads the
// running system.
CZRFixedSystemFacts WindowsSource(DWORD platform, DWORD major, DWORD minor, DWORD build, const char* servicePack = "")
{
    ZRSystemFacts facts;
    facts.kind = ZRSystemFacts::Kind::Windows;
    facts.windows.platformId = platform;
    facts.windows.majorVersion = major;
    facts.windows.minorVersion = minor;
    facts.windows.buildNumber = build;
    facts.windows.servicePackText = servicePack;
    return CZRFixedSystemFacts(facts);
}

// One Windows release with the facts given to Read and the answers expected from the record. The
// plain flags stand for a release test called without an argument, the OrLater flags for the same
// test called with true.
struct ReleaseRow {
    const char* what;
    DWORD platform, major, minor, build;
    const char* servicePack;
    const char* osName;
    bool is95, is95OrLater, is98OrLater, isNT4OrLater, isXP, isXPOrLater, isVista, isVistaOrLater, is7;
};

}  // namespace

TEST(ZRSystemVersion, ReleaseTestsAndNamesFollowTheChains)
{
    // The two lines stay apart: platform 1 rows are never NT4 or later, and platform 2 rows are
    // never 95 or later, whatever their version number. OSR2 shares version 4.0 with 95 but fails
    // the exact test for 95. Version 5.2 answers no to all nine tests, while 10.0 passes the NT4,
    // XP and Vista tests with true; both get the name without a release.
    const ReleaseRow rows[] = {
        // what, platform, version, build, CSD, name, 95, 95+, 98+, NT4+, XP, XP+, Vista, Vista+, 7
        {"95", 1, 4, 0, 950, " A", "Microsoft Windows 95", true, true, false, false, false, false, false, false, false},
        {"95 OSR2", 1, 4, 0, 1111, " C", "Microsoft Windows 95 OSR2", false, true, false, false, false, false, false,
         false, false},
        {"98", 1, 4, 10, 0x040A07CE, "", "Microsoft Windows 98", false, true, true, false, false, false, false, false,
         false},
        {"98 SE", 1, 4, 10, 0x040A08AE, " A ", "Microsoft Windows 98 SE", false, true, true, false, false, false, false,
         false, false},
        {"ME", 1, 4, 90, 0x045A0BB8, "", "Microsoft Windows ME", false, true, true, false, false, false, false, false,
         false},
        {"NT 4.0", 2, 4, 0, 1381, "Service Pack 6", "Microsoft Windows NT 4.0", false, false, false, true, false, false,
         false, false, false},
        {"2000", 2, 5, 0, 2195, "", "Microsoft Windows 2000", false, false, false, true, false, false, false, false,
         false},
        {"XP", 2, 5, 1, 2600, "Service Pack 3", "Microsoft Windows XP", false, false, false, true, true, true, false,
         false, false},
        {"Server 2003", 2, 5, 2, 3790, "", "Microsoft Windows", false, false, false, false, false, false, false, false,
         false},
        {"Vista", 2, 6, 0, 6002, "Service Pack 2", "Microsoft Windows Vista", false, false, false, true, false, true,
         true, true, false},
        {"7", 2, 6, 1, 7601, "Service Pack 1", "Microsoft Windows 7", false, false, false, true, false, true, false,
         true, true},
        {"10", 2, 10, 0, 19045, "", "Microsoft Windows", false, false, false, true, false, true, false, true, false},
    };
    for (const ReleaseRow& row : rows) {
        SCOPED_TRACE(row.what);
        CZRSystemVersion version;
        // The facts source is a temporary that is gone after this statement, so the record must
        // answer the queries below without it. A new record per row keeps one release from
        // influencing the next.
        ASSERT_TRUE(version.Read(WindowsSource(row.platform, row.major, row.minor, row.build, row.servicePack)));
        EXPECT_TRUE(version.IsValid());
        EXPECT_EQ(row.osName, std::string(version.GetOSName()));
        EXPECT_EQ(row.is95, version.Is95());
        EXPECT_EQ(row.is95OrLater, version.Is95(true));
        EXPECT_EQ(row.is98OrLater, version.Is98(true));
        EXPECT_EQ(row.isNT4OrLater, version.IsNT4(true));
        EXPECT_EQ(row.isXP, version.IsXP());
        EXPECT_EQ(row.isXPOrLater, version.IsXP(true));
        EXPECT_EQ(row.isVista, version.IsVista());
        EXPECT_EQ(row.isVistaOrLater, version.IsVista(true));
        EXPECT_EQ(row.is7, version.Is7());
    }
}

TEST(ZRSystemVersion, WindowsSevenTexts)
{
    CZRSystemVersion version;
    ASSERT_TRUE(version.Read(WindowsSource(2, 6, 1, 7601, "Service Pack 1")));
    int number = 0;
    EXPECT_EQ("6.1", std::string(version.GetVersionText(&number)));
    // The number is major * 100 + minor: 6 * 100 + 1 = 601.
    EXPECT_EQ(601, number);
    unsigned build = 0;
    EXPECT_EQ("7601", std::string(version.GetBuildText(&build)));
    EXPECT_EQ(7601u, build);
    EXPECT_EQ("Service Pack 1", std::string(version.GetServicePackText()));
    EXPECT_EQ("6.1", std::string(version.GetVersionText()));  // no number wanted
}

TEST(ZRSystemVersion, BuildOfTheWindows95LineIsItsLowWord)
{
    CZRSystemVersion version;
    // The high word of such a build repeats the version, 04 and 0A for 4.10; the low word 0x08AE
    // is the build itself, 2222.
    ASSERT_TRUE(version.Read(WindowsSource(1, 4, 10, 0x040A08AE)));
    unsigned build = 0;
    EXPECT_EQ("2222", std::string(version.GetBuildText(&build)));
    EXPECT_EQ(2222u, build);
    // The NT line keeps all 32 bits.
    ASSERT_TRUE(version.Read(WindowsSource(2, 10, 0, 0x00014A00)));
    // 0x00014A00 is 65536 + 18944 = 84480; cutting it to the low word would give 18944. The second
    // Read also has to replace the platform of the first, as that decides which rule applies.
    EXPECT_EQ("84480", std::string(version.GetBuildText()));
}

TEST(ZRSystemVersion, ANewRecordAndAClearedOneAreNotValid)
{
    CZRSystemVersion version;
    EXPECT_FALSE(version.IsValid());
    // Without any facts the name falls back to the general one and is not empty.
    EXPECT_EQ("Microsoft Windows", std::string(version.GetOSName()));
    // Fills the record with XP first, so that the checks after Clear prove something was removed.
    ASSERT_TRUE(version.Read(WindowsSource(2, 5, 1, 2600)));
    version.Clear();
    EXPECT_FALSE(version.IsValid());
    EXPECT_FALSE(version.IsXP());
}

TEST(ZRSystemVersion, LinuxHasNoWindowsVersion)
{
    ZRSystemFacts facts;
    facts.kind = ZRSystemFacts::Kind::Linux;
    facts.linuxSystem.prettyName = "Debian GNU/Linux 12 (bookworm)";
    facts.linuxSystem.kernelName = "Linux";
    CZRSystemVersion version;
    // False means that there is no Windows version, not that the record is empty: the system's
    // name is still available below.
    EXPECT_FALSE(version.Read(CZRFixedSystemFacts(facts)));
    EXPECT_FALSE(version.Is95(true));
    EXPECT_FALSE(version.IsNT4(true));
    EXPECT_FALSE(version.IsVista(true));
    EXPECT_FALSE(version.Is7());
    EXPECT_EQ("Debian GNU/Linux 12 (bookworm)", std::string(version.GetOSName()));

    // The running system is Linux as well.
    CZRSystemVersion running;
    EXPECT_FALSE(running.Read());
    EXPECT_FALSE(running.IsXP(true));
    // The name differs from one distribution to the next, so the test can only rule out a Windows
    // name.
    EXPECT_EQ(std::string::npos, std::string(running.GetOSName()).find("Microsoft Windows"));
}

TEST(ZRSystemVersion, AnUnreadableWindowsVersionFails)
{
    ZRSystemFacts facts;
    facts.kind = ZRSystemFacts::Kind::Windows;
    facts.windows.versionReadable = false;
    CZRSystemVersion version;
    EXPECT_FALSE(version.Read(CZRFixedSystemFacts(facts)));
    // The widest test of the NT line must fail too, so a failed read cannot pass for some later
    // release.
    EXPECT_FALSE(version.IsNT4(true));
}
