// The documents a store object drops unchanged and the next object takes: what another writer put
// into the file in the meantime is always what the next object reads.
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include "platform/core/FileSystem.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A store file whose one entry holds a single digit, so that every variant has the same size.
std::string StoreText(char digit)
{
    return std::string(
               "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Korvel>\r\n<System_4700 pcAddress=\"") +
           digit + "\"/>\r\n</Korvel>\r\n";
}

int ReadAddress(const std::string& path)
{
    CVQXMLConfig config;
    EXPECT_EQ(config.OpenFile(path.c_str()), 1) << config.GetErrorText();
    return config.GetInt("System_4700", "pcAddress", -1);
}

// How another program changes the file between two opens of this process.
enum class Writer { InPlaceSameSize, RenamedOver, AnotherStoreSaves };

void Rewrite(const std::string& path, Writer writer, char digit)
{
    switch (writer) {
    case Writer::InPlaceSameSize: {
        // Same inode and size, written within the same tick of the file system's clock as the
        // first version on a coarse clock.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file << StoreText(digit);
        break;
    }
    case Writer::RenamedOver:
        ASSERT_TRUE(platform::AtomicWriteFile(path, StoreText(digit)));
        break;
    case Writer::AnotherStoreSaves: {
        CVQXMLConfig other;
        ASSERT_EQ(other.OpenFile(path.c_str()), 1);
        ASSERT_EQ(other.SetInt("System_4700", "pcAddress", digit - '0'), 1);
        ASSERT_EQ(other.Save(), 1) << other.GetErrorText();
        break;
    }
    }
}

struct WriterCase {
    const char* name;
    Writer writer;
};

const WriterCase kWriters[] = {
    {"in place, same size", Writer::InPlaceSameSize},
    {"renamed over", Writer::RenamedOver},
    {"another store saves", Writer::AnotherStoreSaves},
};

// Waits until every time of the file lies further back than a reader trusts a file's identity
// alone (a few seconds); false when the clock does not get there within a generous bound.
bool WaitUntilSettled(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (platform::GetFileIdentity(path).ChangedBefore(platform::FileClockNowNs(), std::chrono::seconds(4)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(KeptDocumentsTest, AFileChangedJustBeforeOrAfterItWasReadIsReadAgain)
{
    for (const WriterCase& c : kWriters) {
        SCOPED_TRACE(c.name);
        kvtest::TempDir dir;
        const std::string path = dir / "cockpit.xdb";
        platform::AtomicWriteFile(path, StoreText('1'));
        EXPECT_EQ(ReadAddress(path), 1);
        EXPECT_EQ(ReadAddress(path), 1);  // the kept document
        Rewrite(path, c.writer, '2');
        EXPECT_EQ(ReadAddress(path), 2);
        Rewrite(path, c.writer, '3');
        EXPECT_EQ(ReadAddress(path), 3);
    }
}

TEST(KeptDocumentsTest, AFileThatHadSettledIsSeenChangedByEveryWriter)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.xdb";
    platform::AtomicWriteFile(path, StoreText('1'));
    ASSERT_TRUE(WaitUntilSettled(path));
    char digit = '1';
    for (const WriterCase& c : kWriters) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAddress(path), digit - '0');  // kept after this read, trusted by its identity
        digit = static_cast<char>(digit + 1);
        Rewrite(path, c.writer, digit);
        EXPECT_EQ(ReadAddress(path), digit - '0');
    }
}

TEST(KeptDocumentsTest, ChangesThatWereNotSavedAreNotHandedOn)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.xdb";
    platform::AtomicWriteFile(path, StoreText('1'));
    {
        CVQXMLConfig changed;
        ASSERT_EQ(changed.OpenFile(path.c_str()), 1);
        ASSERT_EQ(changed.SetInt("System_4700", "pcAddress", 7), 1);
        ASSERT_EQ(changed.SetString("System_4700\\Added", "value", "x"), 1);
    }
    CVQXMLConfig next;
    ASSERT_EQ(next.OpenFile(path.c_str()), 1);
    EXPECT_EQ(next.GetInt("System_4700", "pcAddress", -1), 1);
    EXPECT_EQ(next.GetString("System_4700\\Added", "value", "none"), "none");
    EXPECT_EQ(next.IsChanged(), 0);

    // Two objects open at once each have a document of their own.
    CVQXMLConfig second;
    ASSERT_EQ(second.OpenFile(path.c_str()), 1);
    ASSERT_EQ(next.SetInt("System_4700", "pcAddress", 5), 1);
    EXPECT_EQ(second.GetInt("System_4700", "pcAddress", -1), 1);
}

TEST(KeptDocumentsTest, AMissingOrDamagedFileIsNotAnsweredFromAnEarlierReading)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.xdb";
    platform::AtomicWriteFile(path, StoreText('1'));
    EXPECT_EQ(ReadAddress(path), 1);
    ASSERT_TRUE(DeleteFile(path.c_str()));
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.OpenFile(path.c_str()), 1);
        EXPECT_EQ(config.IsChanged(), 1);  // a new document
        EXPECT_EQ(config.GetInt("System_4700", "pcAddress", -1), -1);
    }
    platform::AtomicWriteFile(path, StoreText('1'));
    EXPECT_EQ(ReadAddress(path), 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<Korvel><broken";
    CVQXMLConfig damaged;
    EXPECT_EQ(damaged.OpenFile(path.c_str()), 0);
}
