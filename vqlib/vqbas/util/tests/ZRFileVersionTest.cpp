// Version resources of files: an image with two translations put together by the test, the
// default record of the preferred language, and files without a version resource.
#include "vqlib/vqbas/util/ZRFileVersion.h"

#include "platform/testing/PeImage.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using kvtest::PeImageBuilder;

// The translations are packed into a version resource, that resource into an image, and the bytes
// go to a file in the test's private folder. The stream closes on return, so the caller can open
// the path at once.
std::string WriteImage(const kvtest::TempDir& dir, const char* name,
                       const std::vector<kvtest::PeTranslation>& translations)
{
    const std::vector<uint8_t> image = PeImageBuilder::Image(PeImageBuilder::VersionResource(translations));
    const std::string path = dir / name;
    // Binary mode matters: a text-mode stream on Windows would turn 0x0A bytes into two and shift
    // the offsets inside the image.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return path;
}

// Language and code page together make the key under which the strings are looked up: 0x0409 and
// 0x04B0 become "040904B0", the text passed to Read in the last test.
const kvtest::PeTranslation kEnglish{0x0409,
                                     0x04B0,
                                     {{"CompanyName", "Korvel Quellmark GmbH"},
                                      {"FileDescription", "Serial driver"},
                                      {"FileVersion", "2.12.28"},
                                      {"LegalCopyright", "(c) Korvel"}}};
const kvtest::PeTranslation kGerman{0x0407,
                                    0x04B0,
                                    {{"CompanyName", "Korvel Quellmark GmbH"},
                                     {"FileDescription", "Seriell-Treiber"},
                                     {"FileVersion", "2.12.28"},
                                     {"LegalCopyright", ""}}};

// Comparing as std::string makes the checks go by content and lets a failure print readable text.
std::string Text(const CString& text)
{
    return text.GetString();
}

}  // namespace

// German stands second in the image, so a default that just took the first record would fail here.
TEST(ZRFileVersion, DefaultRecordIsThePreferredLanguageOverTheFirst)
{
    kvtest::TempDir dir;
    const std::string path = WriteImage(dir, "driver.sys", {kEnglish, kGerman});
    CZRFileVersionInfo info(0x0407, 0x0407);
    ASSERT_TRUE(info.Read(path.c_str()));
    // Must stop the test on a wrong count, because the two GetNext calls below rely on there being
    // two entries.
    ASSERT_EQ(2, info.GetTranslations().GetCount());

    // GetNext returns the entry at pos and then moves pos on, so the order of the two calls
    // decides which record is the English one.
    POSITION pos = info.GetTranslations().GetHeadPosition();
    const CZRFileVersion* first = info.GetTranslations().GetNext(pos);
    const CZRFileVersion* second = info.GetTranslations().GetNext(pos);
    EXPECT_EQ("English (United States)", Text(first->m_languageName));
    EXPECT_EQ("Serial driver", Text(first->m_fileDescription));
    EXPECT_EQ("German (Germany)", Text(second->m_languageName));
    EXPECT_EQ("Seriell-Treiber", Text(second->m_fileDescription));
    EXPECT_EQ("", Text(second->m_legalCopyright));  // empty in the German strings

    const CZRFileVersion& preferred = info.GetDefault();
    EXPECT_TRUE(preferred.IsValid());
    EXPECT_EQ("German (Germany)", Text(preferred.m_languageName));
    EXPECT_EQ("Seriell-Treiber", Text(preferred.m_fileDescription));
    EXPECT_EQ("(c) Korvel", Text(preferred.m_legalCopyright));  // only the English one has it
    EXPECT_EQ("2.12.28", Text(preferred.m_fileVersion));

    // Clearing has to reset the merged default as well as the list, or the old German texts would
    // outlive their records.
    info.Clear();
    EXPECT_FALSE(info.HasTranslations());
    EXPECT_FALSE(info.GetDefault().IsValid());
}

TEST(ZRFileVersion, OneTranslationIsTheDefaultWhateverThePreferredLanguage)
{
    kvtest::TempDir dir;
    const std::string path = WriteImage(dir, "tool.exe", {kEnglish});
    // 0x0409 is in the image, 0x0407 and 0x0411 are not; a lone record must become the default in
    // both situations. A new info object per round keeps records of the previous round out.
    for (WORD preferred : {WORD{0x0407}, WORD{0x0409}, WORD{0x0411}}) {
        CZRFileVersionInfo info(preferred);
        ASSERT_TRUE(info.Read(path.c_str()));
        ASSERT_EQ(1, info.GetTranslations().GetCount());
        const CZRFileVersion* only = info.GetTranslations().GetHead();
        EXPECT_EQ(Text(only->m_fileDescription), Text(info.GetDefault().m_fileDescription));
        EXPECT_EQ(Text(only->m_languageName), Text(info.GetDefault().m_languageName));
    }
}

TEST(ZRFileVersion, FilesWithoutAResourceLeaveTheListAsItWas)
{
    kvtest::TempDir dir;
    const std::string path = WriteImage(dir, "tool.exe", {kEnglish});
    ASSERT_TRUE(kvtest::WriteFile(dir / "notes.txt", "no resource here"));
    // The order of the reads is the point: on an empty list a file without a resource gives false,
    // but after a good read the same file gives true, since the result tells whether records are
    // held.
    CZRFileVersionInfo info(0x0409);
    EXPECT_FALSE(info.Read((dir / "notes.txt").c_str()));
    EXPECT_FALSE(info.Read((dir / "missing.exe").c_str()));
    ASSERT_TRUE(info.Read(path.c_str()));
    EXPECT_TRUE(info.Read((dir / "notes.txt").c_str()));  // still holds the earlier records
    // The count stays at one: the failed read neither dropped the record nor added another.
    EXPECT_EQ(1, info.GetTranslations().GetCount());

    CZRFileVersion record;
    // A marker value: if Read emptied or overwrote the fields, the check for "kept" below would
    // notice.
    record.m_companyName = "kept";
    EXPECT_FALSE(record.Read((dir / "notes.txt").c_str(), "040904B0"));
    // True here means that the file has a version resource, not that strings were found for the
    // key. The record therefore remains invalid, even with a company name set by hand.
    EXPECT_TRUE(record.Read(path.c_str(), "040704B0"));  // no such strings: fields stay
    EXPECT_EQ("kept", Text(record.m_companyName));
    EXPECT_FALSE(record.IsValid());
}
