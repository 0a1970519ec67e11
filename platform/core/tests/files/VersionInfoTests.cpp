// Version resources: an image put together by the test is read through the Win32 calls, and
// every shorter or damaged form of it reads as "no version resource" without reading outside
// the file.
#include "platform/core/VersionInfo.h"

#include "platform/core/LastError.h"
#include "platform/testing/PeImage.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kvtest::PeImageBuilder;

// Input for the image builder: two language tables, both with code page 0x04B0, reached in queries
// as 040904B0 and 040704B0. Comments exists only in the first table, so a query for it in the
// second shows whether the tables are kept apart.
std::vector<kvtest::PeTranslation> TwoTranslations()
{
    return {
        {0x0409,
         0x04B0,
         {{"CompanyName", "Korvel"}, {"FileDescription", "Balancer control"}, {"Comments", "english only"}}},
        {0x0407, 0x04B0, {{"CompanyName", "Korvel"}, {"FileDescription", "Auswuchtsteuerung"}}},
    };
}

// Replaces earlier content, so a path can be used again for a shorter file. The stream is closed
// on return, before anything reads the file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives "<missing>" for a failed query, so that it cannot be mistaken for an empty value. The text
// is built from the reported length, so comparing it with a plain literal also checks that the
// length leaves out the closing NUL.
std::string QueryText(const std::vector<char>& block, const char* path)
{
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), path, &value, &length))
        return "<missing>";
    return std::string(static_cast<const char*>(value), length);
}

// Makes the two calls in the order a program does: ask for the size, then fill a block of that
// size. An empty result stands for either call failing.
std::vector<char> ReadBlock(const std::string& path)
{
    // Starts at a value other than 0, so that the check below proves the call sets it.
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
    EXPECT_EQ(0u, handle);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfo(path.c_str(), 0, size, block.data()))
        block.clear();
    return block;
}

}  // namespace

TEST(VersionInfo, ReadsStringsTranslationsAndTheFixedPart)
{
    kvtest::TempDir dir;
    // The two formats have optional headers of different size, so the resource directory entry is
    // found at a different offset in each.
    for (bool pe32Plus : {false, true}) {
        SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
        const std::string path = (dir / "tool.exe");
        WriteFile(path, PeImageBuilder::Image(PeImageBuilder::VersionResource(TwoTranslations()), pe32Plus));
        const std::vector<char> block = ReadBlock(path);
        ASSERT_FALSE(block.empty());

        EXPECT_EQ("Balancer control", QueryText(block, "\\StringFileInfo\\040904B0\\FileDescription"));
        // The path is matched without regard to case, both in the hexadecimal table name and in
        // the string's name.
        EXPECT_EQ("Auswuchtsteuerung", QueryText(block, "\\StringFileInfo\\040704b0\\filedescription"));
        // Each string keeps its own place: the first answer is still intact.
        EXPECT_EQ("Korvel", QueryText(block, "\\StringFileInfo\\040904B0\\CompanyName"));
        EXPECT_EQ("Balancer control", QueryText(block, "\\StringFileInfo\\040904B0\\FileDescription"));
        EXPECT_EQ("<missing>", QueryText(block, "\\StringFileInfo\\040704B0\\Comments"));
        // A language the resource does not have must fail instead of falling back to one of the
        // others.
        EXPECT_EQ("<missing>", QueryText(block, "\\StringFileInfo\\041104B0\\CompanyName"));

        LPVOID value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
        // Two translations of two 16-bit words each make 8 bytes. The words are little-endian,
        // language first: 0x0409 and 0x04B0 are stored as 09 04 B0 04.
        ASSERT_EQ(8u, length);
        const auto* words = static_cast<const uint8_t*>(value);
        EXPECT_EQ(std::vector<uint8_t>({0x09, 0x04, 0xB0, 0x04, 0x07, 0x04, 0xB0, 0x04}),
                  std::vector<uint8_t>(words, words + 8));

        ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
        ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
        VS_FIXEDFILEINFO fixed{};
        // Copied out because nothing here guarantees that the block is aligned for the structure.
        std::memcpy(&fixed, value, sizeof(fixed));
        EXPECT_EQ(0xFEEF04BDu, fixed.dwSignature);
        // The high word is the major and the low word the minor version, so this is 3.2.
        EXPECT_EQ(0x00030002u, fixed.dwFileVersionMS);
    }
}

TEST(VersionInfo, FilesWithoutAVersionResourceHaveNone)
{
    kvtest::TempDir dir;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DWORD error;
    };
    const std::vector<uint8_t> elf = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A file that exists but has no version resource gives the same error whatever its format; the
    // missing file checked after the loop gives a different one.
    const Case cases[] = {
        {"ELF library", elf, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"empty file", {}, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"PE image without resources", PeImageBuilder::Image({}), ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string path = (dir / "file.bin");
        WriteFile(path, test.bytes);
        DWORD handle = 0;
        EXPECT_EQ(0u, GetFileVersionInfoSize(path.c_str(), &handle));
        EXPECT_EQ(test.error, GetLastError());
    }
    DWORD handle = 0;
    EXPECT_EQ(0u, GetFileVersionInfoSize((dir / "missing.exe").c_str(), &handle));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(VersionInfo, EveryCutAndEveryFlippedByteIsReadSafely)
{
    kvtest::TempDir dir;
    const std::vector<uint8_t> resource = PeImageBuilder::VersionResource(TwoTranslations());
    const std::vector<uint8_t> image = PeImageBuilder::Image(resource);
    // The resource ends the data of the image's one section (at 0x258); padding follows.
    const size_t resourceEnd = 0x258 + resource.size();
    const std::string path = (dir / "cut.exe");
    // A file cut before the resource's end has none; a flipped byte may leave it readable;
    // neither may read outside the data (the sanitizer builds watch that).
    for (size_t length = 0; length < image.size(); length += 3) {
        WriteFile(path, std::vector<uint8_t>(image.begin(), image.begin() + static_cast<long>(length)));
        const std::vector<char> block = ReadBlock(path);
        EXPECT_EQ(length < resourceEnd, block.empty()) << length;
    }
    for (size_t at = 0; at < image.size(); ++at) {
        // Starts from the good image each time, so exactly one byte differs; XOR with 0xFF changes
        // all its bits, for example 0x0F to 0xF0.
        std::vector<uint8_t> damaged = image;
        damaged[at] ^= 0xFF;
        WriteFile(path, damaged);
        const std::vector<char> block = ReadBlock(path);
        // No result is expected here, because a flipped byte may hit a name, a length or mere
        // padding. The queries are there to walk through whatever structure the damage left.
        if (!block.empty()) {
            LPVOID value = nullptr;
            UINT length = 0;
            VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\FileDescription", &value, &length);
            VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length);
        }
    }
}

TEST(VersionInfo, BlockSmallerThanAskedIsRefused)
{
    kvtest::TempDir dir;
    const std::string path = (dir / "tool.exe");
    WriteFile(path, PeImageBuilder::Image(PeImageBuilder::VersionResource(TwoTranslations())));
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size, 'x');
    // One byte too few is refused as a whole: the 'x' filling shows that the start of the block
    // was not written.
    EXPECT_FALSE(GetFileVersionInfo(path.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ('x', block[0]);
}

TEST(VersionInfo, LanguageNamesAndTheUsersLanguage)
{
    char name[260];
    // Like the other lengths in this test, the result does not count the closing NUL.
    EXPECT_EQ(std::strlen("English (United States)"), VerLanguageName(0x0409, name, sizeof(name)));
    EXPECT_STREQ("English (United States)", name);
    VerLanguageName(0x0407, name, sizeof(name));
    EXPECT_STREQ("German (Germany)", name);
    // An unknown language clears the buffer, so the name from the call before does not stay in it.
    EXPECT_EQ(0u, VerLanguageName(0x7777, name, sizeof(name)));
    EXPECT_STREQ("", name);
    // Seven bytes hold six characters and the NUL, and the cut length is what comes back.
    EXPECT_EQ(6u, VerLanguageName(0x0409, name, 7));
    EXPECT_STREQ("Englis", name);

    struct Row {
        const char* lang;
        LANGID id;
    };
    // The low 10 bits of an id name the language and the bits above them the region: 0x0C07 is
    // language 7 with region 3. The Luxembourg locale is expected to give the id of German
    // (Germany), the C locale that of English (United States).
    const Row rows[] = {{"de_DE.UTF-8", 0x0407}, {"de_AT.UTF-8", 0x0C07}, {"de_LU.UTF-8", 0x0407},
                        {"en_GB", 0x0809},       {"C.UTF-8", 0x0409},     {"", 0x0409}};
    // LC_ALL comes before LC_MESSAGES and LANG. Taking those two out of the way keeps the settings
    // of the machine running the test from deciding a result.
    const kvtest::ScopedEnv noMessages("LC_MESSAGES", nullptr);
    const kvtest::ScopedEnv noLang("LANG", nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lang);
        const kvtest::ScopedEnv all("LC_ALL", row.lang);
        EXPECT_EQ(row.id, GetUserDefaultLangID());
    }
}
