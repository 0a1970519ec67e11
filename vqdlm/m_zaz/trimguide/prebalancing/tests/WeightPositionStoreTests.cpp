// The weight-position store on its real file in a test installation: the key form, the bytes of
// the current version, the two older versions, a round trip in key order, short and damaged
// files read as missing, two writers at once keeping both records, and a file without room on
// the disk logged with the system's reason.
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"

#include "RunTestSupport.h"
#include "platform/core/DebugOutput.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/FileSizeLimit.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace WeightPositionStoreTests {

using namespace Trimguide;

namespace {

using Bytes = std::vector<unsigned char>;

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogTrimguide);

Bytes FileBytes()
{
    std::ifstream in(pbtest::RunInstallation::StoreFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const Bytes& bytes)
{
    std::ofstream out(pbtest::RunInstallation::StoreFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Append(Bytes& bytes, const void* value, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(value);
    bytes.insert(bytes.end(), p, p + size);
}

void AppendInt(Bytes& bytes, int value)
{
    Append(bytes, &value, sizeof value);
}

void AppendText(Bytes& bytes, const char* text)
{
    bytes.push_back(static_cast<unsigned char>(std::strlen(text)));
    Append(bytes, text, std::strlen(text));
}

// A 46-byte record: flags, speed and the first angle of plane 1; the rest zero.
Bytes Record(bool stored, int rpm, double angle, bool singlePlane)
{
    Bytes bytes;
    bytes.push_back(stored ? 1 : 0);
    AppendInt(bytes, rpm);
    const double angles[2] = {angle, 0.0};
    Append(bytes, angles, sizeof angles);
    AppendInt(bytes, 0);
    const double zero[2] = {0.0, 0.0};
    Append(bytes, zero, sizeof zero);
    AppendInt(bytes, 0);
    bytes.push_back(singlePlane ? 1 : 0);
    return bytes;
}

WeightPos2Plane MakeRecord(int rpm, double angle)
{
    WeightPos2Plane record;
    record.m_RPM = rpm;
    record.m_PositionsStored = true;
    record.m_Plane1Positions(0, 0) = angle;
    record.m_Plane1Positions(1, 0) = angle + 90;
    record.m_SinglePlaneRecord = false;
    return record;
}

TEST(WeightPositionKey, SixDigitsAnUnderscoreAndTheText)
{
    struct Case {
        int number;
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {7, "ABC", "000007_ABC"}, {12, "", "000012_"}, {1234567, "x", "1234567_x"}, {0, "a b", "000000_a b"}};
    for (const Case& c : cases)
        EXPECT_EQ(MakeWeightPositionKey(c.number, c.text), c.key);
}

TEST(WeightPositionStore, EmptyStoreIsTwentyFourBytes)
{
    pbtest::RunInstallation install;
    ASSERT_TRUE(CWeightPositionStore().Save());
    Bytes expected;
    AppendText(expected, "3.1");
    AppendInt(expected, -1);
    AppendInt(expected, 30);
    AppendInt(expected, 30);
    const unsigned long long count = 0;
    Append(expected, &count, sizeof count);
    EXPECT_EQ(FileBytes(), expected);
    EXPECT_EQ(expected.size(), 24u);
}

TEST(WeightPositionStore, OlderVersionsReadWithNumberedKeys)
{
    struct Case {
        const char* version;
        bool hasIncrementBelow;
        int expectedIncrementBelow;
    };
    const Case cases[] = {{"3.0", true, 15}, {"2.0", false, 30}, {"", false, 30}};
    pbtest::RunInstallation install;
    for (const Case& c : cases) {
        Bytes bytes;
        AppendText(bytes, c.version);
        AppendInt(bytes, 2500);
        AppendInt(bytes, 20);
        if (c.hasIncrementBelow)
            AppendInt(bytes, 15);
        AppendInt(bytes, 2);
        AppendInt(bytes, 12);
        const Bytes first = Record(true, 3000, 45.0, true);
        bytes.insert(bytes.end(), first.begin(), first.end());
        AppendInt(bytes, 12);  // the same key again: the later record wins
        const Bytes second = Record(false, 3100, 50.0, false);
        bytes.insert(bytes.end(), second.begin(), second.end());
        WriteFileBytes(bytes);

        CWeightPositionStore store;
        ASSERT_TRUE(store.Load()) << c.version;
        EXPECT_EQ(store.GetKeys(), std::vector<std::string>{"000012_"}) << c.version;
        EXPECT_EQ(store.m_RPM, 2500);
        EXPECT_EQ(store.m_Increment, 20);
        EXPECT_EQ(store.m_IncrementBelow, c.expectedIncrementBelow) << c.version;
        EXPECT_EQ(store.Get("000012_").m_RPM, 3100);
        EXPECT_FALSE(store.GetTestPositionsStored("000012_"));
        EXPECT_FALSE(store.GetSinglePlaneRecord("000012_"));
    }
}

TEST(WeightPositionStore, RoundTripKeepsRecordsSettingsAndKeyOrder)
{
    pbtest::RunInstallation install;
    CWeightPositionStore store;
    store.m_RPM = 1800;
    store.m_Increment = 10;
    store.m_IncrementBelow = 45;
    store.Set("000003_b", MakeRecord(3000, 10));
    store.Set("000003_a", MakeRecord(2000, 20));
    store.Set("000002_z", MakeRecord(1000, 30));
    ASSERT_TRUE(store.Save());
    const Bytes written = FileBytes();

    CWeightPositionStore back;
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.GetKeys(), (std::vector<std::string>{"000002_z", "000003_a", "000003_b"}));
    EXPECT_EQ(back.m_RPM, 1800);
    EXPECT_EQ(back.m_Increment, 10);
    EXPECT_EQ(back.m_IncrementBelow, 45);
    for (const std::string& key : back.GetKeys()) {
        EXPECT_EQ(back.Get(key).m_RPM, store.Get(key).m_RPM) << key;
        EXPECT_EQ(back.Get(key).m_Plane1Positions, store.Get(key).m_Plane1Positions) << key;
        EXPECT_EQ(back.Get(key).m_SinglePlaneRecord, store.Get(key).m_SinglePlaneRecord) << key;
    }
    ASSERT_TRUE(back.Save());
    EXPECT_EQ(FileBytes(), written);
    EXPECT_THROW(back.Get("000009_"), std::out_of_range);
    EXPECT_FALSE(back.GetTestPositionsStored("000009_"));
    EXPECT_TRUE(back.GetSinglePlaneRecord("000009_"));
}

// Every cut of a good file, and a count that promises more records than there are, reads as a
// missing file: the store keeps what it held, and a record stored on top starts from a new store.
TEST(WeightPositionStore, ShortOrDamagedFileReadsAsMissing)
{
    pbtest::RunInstallation install;
    CWeightPositionStore good;
    good.m_RPM = 900;
    good.Set("000001_x", MakeRecord(3000, 10));
    ASSERT_TRUE(good.Save());
    const Bytes whole = FileBytes();

    std::vector<Bytes> damaged;
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    Bytes overCounted = whole;
    overCounted[16] = 2;  // the record count of "3.1" (uint64 at offset 16)
    damaged.push_back(overCounted);
    Bytes hugeText = whole;
    hugeText[0] = 0xFF;  // a text length prefix that runs past the end
    damaged.push_back(hugeText);

    for (const Bytes& bytes : damaged) {
        WriteFileBytes(bytes);
        CWeightPositionStore store;
        store.m_RPM = 42;
        store.Set("kept", MakeRecord(1, 1));
        EXPECT_FALSE(store.Load()) << bytes.size() << " bytes";
        EXPECT_EQ(store.m_RPM, 42);
        EXPECT_EQ(store.GetKeys(), std::vector<std::string>{"kept"});
    }
    ASSERT_TRUE(StoreWeightPositions("000005_y", MakeRecord(2000, 5)));
    CWeightPositionStore after;
    ASSERT_TRUE(after.Load());
    EXPECT_EQ(after.GetKeys(), std::vector<std::string>{"000005_y"});
    EXPECT_EQ(after.m_RPM, -1);
}

TEST(WeightPositionStore, StoringOneRecordKeepsTheOthersAndLeavesTheCallersStore)
{
    pbtest::RunInstallation install;
    CWeightPositionStore page;
    page.m_RPM = 700;
    page.Set("000001_a", MakeRecord(1000, 1));
    ASSERT_TRUE(page.Save());
    ASSERT_TRUE(StoreWeightPositions("000001_b", MakeRecord(2000, 2)));
    ASSERT_TRUE(StoreWeightPositions("000001_a", MakeRecord(3000, 3)));
    EXPECT_EQ(page.Get("000001_a").m_RPM, 1000);
    EXPECT_EQ(page.GetCount(), 1u);
    ASSERT_TRUE(page.Load());
    EXPECT_EQ(page.GetKeys(), (std::vector<std::string>{"000001_a", "000001_b"}));
    EXPECT_EQ(page.Get("000001_a").m_RPM, 3000);
    EXPECT_EQ(page.m_RPM, 700);
}

// Two pages that store records at the same time both find their records in the file.
TEST(WeightPositionStore, TwoWritersAtOnceKeepBothRecords)
{
    pbtest::RunInstallation install;
    constexpr int kRecordsEach = 25;
    const auto writer = [](const char* name, bool* ok) {
        for (int i = 0; i < kRecordsEach; ++i)
            *ok = StoreWeightPositions(MakeWeightPositionKey(i, name), MakeRecord(i, i)) && *ok;
    };
    bool firstOk = true;
    bool secondOk = true;
    std::thread first(writer, "first", &firstOk);
    std::thread second(writer, "second", &secondOk);
    first.join();
    second.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    CWeightPositionStore store;
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetCount(), 2u * kRecordsEach);
}

// A disk without room (a file-size limit stops the file growing as a full disk does): the record
// is not stored, the file stays as it was, and the log says why in the system's words.
TEST(WeightPositionStore, AFileWithoutRoomIsLoggedWithTheSystemsReason)
{
    pbtest::RunInstallation install;
    ASSERT_TRUE(StoreWeightPositions("000001_a", MakeRecord(1000, 1)));
    const Bytes before = FileBytes();
    platform::DebugOutputCapture log;
    bool stored = true;
    {
        kvtest::ScopedFileSizeLimit full(16);
        ASSERT_TRUE(full.Active());
        stored = StoreWeightPositions("000001_b", MakeRecord(2000, 2));
    }
    EXPECT_FALSE(stored);
    EXPECT_TRUE(log.WaitFor("weight position file " + pbtest::RunInstallation::StoreFile() +
                                " could not be written: There is not enough space on the disk.",
                            kvtest::kBoundMs));
    EXPECT_EQ(FileBytes(), before);
}

}  // namespace

}  // namespace WeightPositionStoreTests
