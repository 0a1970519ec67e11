// The *.prx file bytes: the default link string as 18 bytes, the 16-bit length of a long text,
// the wide form written by other builds, and a file shorter than its length byte.
#include "proxy/relaysetup/model/PrxFile.h"
#include "proxy/relaysetup/model/ProxyConfiguration.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Gives a file's raw content, so that the tests compare bytes and not text. A file that cannot be
// opened gives an empty vector, which then shows up as a failed comparison.
std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content of the file. EveryCutFileFails relies on this: it writes one path
// again and again, and its second text starts over at 0 bytes.
void PutBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PrxFile, DefaultIsALengthByteAndTheText)
{
    kvtest::TempDir dir;
    const std::string path = dir / "default.prx";
    ASSERT_EQ(RelaySetup::WritePrxFile(path.c_str(), CDProxyConfiguration::kDefaultLinkString), 1);
    const std::string text = CDProxyConfiguration::kDefaultLinkString;
    // 0x11 is 17, the number of characters in the default link string; with the length byte itself
    // the file has 18 bytes.
    std::vector<unsigned char> expected = {0x11};
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(FileBytes(path), expected);
    EXPECT_EQ(FileBytes(path).size(), 18u);
    CString back;
    ASSERT_EQ(RelaySetup::ReadPrxFile(path.c_str(), back), 1);
    EXPECT_STREQ(back.GetString(), text.c_str());
}

TEST(PrxFile, LongTextHasA16BitLength)
{
    kvtest::TempDir dir;
    const std::string path = dir / "long.prx";
    // The start has 7 characters and each round adds 10, so the loop ends at 307 and the resize
    // cuts the text to exactly 300. The last link is cut in its middle, which does not matter to a
    // file that only carries text.
    std::string text = "1,0,1,|";
    while (text.size() < 300)
        text += "8000,1@9,;";
    text.resize(300);
    ASSERT_EQ(RelaySetup::WritePrxFile(path.c_str(), text.c_str()), 1);
    const auto bytes = FileBytes(path);
    // One marker byte 0xFF, two length bytes and 300 characters make 303. The length 300 is
    // 0x012C, stored as 0x2C and then 0x01.
    ASSERT_EQ(bytes.size(), 303u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x2C);  // 300, little-endian
    EXPECT_EQ(bytes[2], 0x01);
    CString back;
    ASSERT_EQ(RelaySetup::ReadPrxFile(path.c_str(), back), 1);
    EXPECT_EQ(std::string(back.GetString()), text);
}

TEST(PrxFile, WideFormImportsAsTheSameLinks)
{
    kvtest::TempDir dir;
    const std::string path = dir / "wide.prx";
    const std::string text = CDProxyConfiguration::kDefaultLinkString;
    // The length after the three marker bytes counts characters, not bytes: 17 here, although the
    // text takes 34 bytes.
    std::vector<unsigned char> bytes = {0xFF, 0xFE, 0xFF, static_cast<unsigned char>(text.size())};
    // Each character becomes a 16-bit unit, low byte first. A zero high byte is enough because the
    // link string is plain ASCII.
    for (char c : text)
        bytes.insert(bytes.end(), {static_cast<unsigned char>(c), 0x00});
    PutBytes(path, bytes);
    CString back;
    ASSERT_EQ(RelaySetup::ReadPrxFile(path.c_str(), back), 1);
    EXPECT_EQ(std::string(back.GetString()), text);
}

// Every cut of a file, the short and the 16-bit form, fails and never yields a part of the text.
TEST(PrxFile, EveryCutFileFails)
{
    kvtest::TempDir dir;
    const std::string whole = dir / "whole.prx";
    const std::string cut = dir / "cut.prx";
    // The 300 sevens force the 16-bit form, so the cuts also fall between the marker and the two
    // length bytes.
    for (const std::string& text : {std::string(CDProxyConfiguration::kDefaultLinkString), std::string(300, '7')}) {
        ASSERT_EQ(RelaySetup::WritePrxFile(whole.c_str(), text.c_str()), 1);
        const auto bytes = FileBytes(whole);
        // Starts with the empty file and stops one byte short of the whole one, which would be
        // read successfully.
        for (size_t length = 0; length < bytes.size(); ++length) {
            PutBytes(cut,
                     std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
            // Set anew for each cut, so that a text changed by one read cannot hide behind a later
            // one.
            CString read = "kept";
            EXPECT_EQ(RelaySetup::ReadPrxFile(cut.c_str(), read), 0) << length;
            EXPECT_STREQ(read.GetString(), "kept") << length;
        }
    }
}

TEST(PrxFile, ShortOrMissingFileFailsAndKeepsTheText)
{
    kvtest::TempDir dir;
    const std::string path = dir / "short.prx";
    // The length byte promises 17 characters, but only three follow.
    PutBytes(path, {0x11, '1', ',', '0'});
    CString text = "kept";
    EXPECT_EQ(RelaySetup::ReadPrxFile(path.c_str(), text), 0);
    EXPECT_EQ(RelaySetup::ReadPrxFile((dir / "missing.prx").c_str(), text), 0);
    EXPECT_STREQ(text.GetString(), "kept");
}

}  // namespace
