// The value cache of the older interface fed with telegrams as the receive pool hands them over:
// one table of telegrams with the values they leave (and those that must change nothing), the
// selection, the reset, records longer than the cache keeps, and the baud-rate texts of Connect.
#include "DevlinkTestSupport.h"

#include "vqdll/devlink/app/LegacyInterface.h"
#include "vqdll/devlink/core/ModuleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ModuleDataTests {

using namespace devlinktest;
using Devlink::CModuleData;

namespace {

// What the tap gets: slot index (2), freeze flag, command, source, destination, data.
void Feed(CModuleData& cache, BYTE command, BYTE source, const Bytes& data)
{
    // Data starts at offset 6, behind the fixed head, so the first balancer speed row arrives as
    // 12 00 00 1C 05, kPc, 10 27: eight bytes. The slot index and the freeze flag are the same for
    // every telegram, and no expectation depends on them.
    Bytes message{0x12, 0x00, 0, command, source, kPc};
    message.insert(message.end(), data.begin(), data.end());
    cache.Update(message.data(), static_cast<int>(message.size()));
}

// The defaults are what a cache with nothing taken must read: -1 for speed and balance, 0 for the
// rest. A plain Values{} therefore expects that a telegram changed nothing. The comparison covers
// every field, so a telegram that sets its own value but also disturbs another one fails.
struct Values {
    int speed = -1, balance = -1, x = 0, y = 0, hardwareId = 0, diagnosis = 0;
    int emission = 0, crash = 0, voltage = 0, status = 0, errorFlags = 0;
    int identification = 0, setInformation = 0, configuration = 0;
    bool operator==(const Values&) const = default;
};

// The three record getters are called with null and give the length alone; record contents are
// checked in RecordsAreCopiedAndCutToTheCache. A field added to Values must be read here too, or
// it stays at its default and hides changes.
Values Read(const CModuleData& cache)
{
    Values v;
    v.speed = cache.GetSpeed();
    v.balance = cache.GetBalanceValue();
    cache.GetXY(&v.x, &v.y);
    v.hardwareId = cache.GetHardwareID();
    v.diagnosis = cache.GetDiagnosisValue();
    v.emission = cache.GetEmissionValue();
    v.crash = cache.GetCrashValue();
    v.voltage = cache.GetVoltageValue();
    v.status = cache.GetStatus();
    v.errorFlags = cache.GetErrorFlags();
    v.identification = cache.GetIdentification(nullptr);
    v.setInformation = cache.GetSetInformation(nullptr);
    v.configuration = cache.GetConfiguration(nullptr);
    return v;
}

// Readable text for a failed comparison, since gtest would otherwise show a Values as raw bytes.
std::string Describe(const Values& v)
{
    return "speed " + std::to_string(v.speed) + " balance " + std::to_string(v.balance) + " x " + std::to_string(v.x) +
           " y " + std::to_string(v.y) + " hw " + std::to_string(v.hardwareId) + " diag " +
           std::to_string(v.diagnosis) + " ae " + std::to_string(v.emission) + " crash " + std::to_string(v.crash) +
           " volt " + std::to_string(v.voltage) + " status " + std::to_string(v.status) + " flags " +
           std::to_string(v.errorFlags) + " id " + std::to_string(v.identification) + " set " +
           std::to_string(v.setInformation) + " cfg " + std::to_string(v.configuration);
}

}  // namespace

TEST(ModuleData, TelegramsOfTheSelectedModuleFillTheCache)
{
    struct Row {
        const char* what;
        int kind;
        BYTE command;
        BYTE source;
        Bytes data;
        Values expected;
    };
    // Starts from the defaults and changes the named fields only, so each row also states that
    // everything else stays untouched.
    const auto with = [](auto change) {
        Values v;
        change(v);
        return v;
    };
    // The kind decides how the same command is read. For a balancer, 10 27 is low byte first:
    // 0x2710 = 10000. The balance value is 0xFEA5 cut to 10 bits, 0x2A5. Emission kinds skip two
    // bytes and take the rounded mean of the rest: (16 + 32 + 48) / 3 = 32, (1 + 2) / 2 = 1.5
    // gives 2, and (100 + 103) / 2 = 101.5 gives 102.
    const Row rows[] = {
        {"balancer speed", 1, 28, 5, {0x10, 0x27}, with([](Values& v) { v.speed = 10000; })},
        {"speed from another address", 1, 28, 6, {0x10, 0x27}, Values{}},
        {"speed with three bytes", 1, 28, 5, {0x10, 0x27, 0}, Values{}},
        {"balance value keeps 10 bits", 3, 29, 5, {0xA5, 0xFE}, with([](Values& v) { v.balance = 0x2A5; })},
        {"vector", 1, 30, 5, {0xFF, 0xFF, 0x00, 0x80}, with([](Values& v) {
             // Both halves are signed 16-bit values, low byte first: FF FF is -1 and 00 80 is
             // 0x8000, the lowest value.
             v.x = -1;
             v.y = -32768;
         })},
        {"vector positive", 1, 30, 5, {0x34, 0x12, 0xFF, 0x7F}, with([](Values& v) {
             v.x = 0x1234;
             v.y = 32767;
         })},
        {"emission value", 8, 28, 5, {0, 0, 0x10, 0x20, 0x30}, with([](Values& v) { v.emission = 32; })},
        {"emission half rounds up", 12, 28, 5, {0, 0, 1, 2}, with([](Values& v) { v.emission = 2; })},
        {"emission of two bytes", 8, 28, 5, {0, 0}, Values{}},
        {"crash value", 9, 29, 5, {0, 0, 255, 255, 254}, with([](Values& v) { v.crash = 255; })},
        {"voltage value", 10, 30, 5, {7, 7, 100, 103}, with([](Values& v) { v.voltage = 102; })},
        {"vector bytes of an emission kind", 8, 30, 5, {0xFF, 0xFF, 0x00, 0x80}, with([](Values& v) {
             // The bytes of the vector row above, now read as samples: FF FF is skipped and (0 +
             // 128) / 2 = 64, while x and y stay 0.
             v.voltage = 64;
         })},
        {"diagnosis", 200, 31, 5, {0, 0, 7}, with([](Values& v) { v.diagnosis = 7; })},
        {"hardware ID", 200, 24, 5, {0, 0, 0x41, 9}, with([](Values& v) { v.hardwareId = 0x41; })},
        {"hardware ID too short", 1, 24, 5, {0, 0}, Values{}},
        {"module state", 1, 8, 5, {0, 0, 0x11, 0x80, 0x01}, with([](Values& v) {
             // The flags come high byte first, 80 01 being 0x8001, the opposite of the speed and
             // vector values.
             v.status = 0x11;
             v.errorFlags = 0x8001;
         })},
        {"module state with four bytes", 8, 8, 5, {0, 0, 0x11, 0x80}, Values{}},
        {"set information", 1, 16, 5, {0, 1, 2, 3}, with([](Values& v) { v.setInformation = 3; })},
        {"another set", 1, 16, 5, {1, 1, 2, 3}, Values{}},
        {"identification", 8, 17, 5, {8, 1, 2}, with([](Values& v) { v.identification = 2; })},
        {"configuration", 8, 17, 5, {0, 1, 2, 3, 4}, with([](Values& v) { v.configuration = 4; })},
        {"sub-code alone", 8, 17, 5, {8}, Values{}},
        {"speed of the further kind", 200, 28, 5, {0x10, 0x27}, Values{}},
        {"emission value of the further kind", 200, 28, 5, {0, 0, 9, 9, 9}, Values{}},
        {"other command", 1, 27, 5, {1, 2, 3}, Values{}},
    };
    // Each row gets a fresh cache, so no value can carry over from the row before. Select must
    // come before Feed, because the kind and address 5 decide whether and how the telegram is
    // taken.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CModuleData cache;
        cache.Select(row.kind, 5);
        Feed(cache, row.command, row.source, row.data);
        const Values got = Read(cache);
        EXPECT_EQ(row.expected, got) << Describe(got);
    }
}

TEST(ModuleData, RecordsAreCopiedAndCutToTheCache)
{
    CModuleData cache;
    cache.Select(8, 5);
    // The leading 8 is the sub-code and is not stored: the record read back begins with 0, the
    // first byte of the loop.
    Bytes identification{8};
    for (int i = 0; i < 1020; ++i)
        identification.push_back(static_cast<BYTE>(i));
    Feed(cache, 17, 5, identification);
    // The getter is given no size, so the buffer has to hold the full 1000 bytes the cache keeps
    // of the 1020 sent. The last one kept is 999 cut to a byte, 231.
    std::vector<BYTE> buffer(1000, 0xEE);
    ASSERT_EQ(1000, cache.GetIdentification(buffer.data()));
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(static_cast<BYTE>(999), buffer[999]);

    Feed(cache, 16, 5, {0, 0xAB, 0xCD});
    EXPECT_EQ(2, cache.GetSetInformation(buffer.data()));
    EXPECT_EQ(0xAB, buffer[0]);
    EXPECT_EQ(0xCD, buffer[1]);
}

// One sample per telegram makes each mean equal to its byte. The hardware ID and the
// identification are filled only so that Reset has something to clear; the diagnosis value
// survives along with the three emission values.
TEST(ModuleData, ResetKeepsTheValuesOfTheEmissionKinds)
{
    CModuleData cache;
    cache.Select(8, 5);
    Feed(cache, 28, 5, {0, 0, 10});
    Feed(cache, 29, 5, {0, 0, 20});
    Feed(cache, 30, 5, {0, 0, 30});
    Feed(cache, 31, 5, {0, 0, 40});
    Feed(cache, 24, 5, {0, 0, 50});
    Feed(cache, 17, 5, {8, 1});
    cache.Reset();
    Values expected;
    expected.emission = 10;
    expected.crash = 20;
    expected.voltage = 30;
    expected.diagnosis = 40;
    EXPECT_EQ(expected, Read(cache)) << Describe(Read(cache));
    EXPECT_EQ(0, cache.GetKind());
    EXPECT_EQ(0, cache.GetAddress());
}

// The text must match exactly: a trailing space, a missing digit, an empty text and null all give
// 9, the same code as 57600.
TEST(ModuleData, BaudRateTextsOfConnect)
{
    struct Row {
        const char* text;
        int code;
    };
    const Row rows[] = {{"19200", 7}, {"38400", 8}, {"57600", 9}, {"38400 ", 9}, {"3840", 9}, {"", 9}, {nullptr, 9}};
    for (const Row& row : rows)
        EXPECT_EQ(row.code, Devlink::CLegacyInterface::BaudRateCode(row.text)) << (row.text ? row.text : "(null)");
}

}  // namespace ModuleDataTests
