// The parts of the component interface that need no log file: level helpers, the owner slot and
// the per-thread error texts.
#include "platform/core/LastError.h"
#include "vqdll/journal/LogMacros.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Bits are numbered from 1 and lower ones don't matter: 0x8000 and 0x8001 both give 16. An empty
// mask gives 0, which is no bit's number.
TEST(LogComponentLevels, HighestBitNumber)
{
    const std::pair<DWORD, DWORD> cases[] = {
        {0, 0}, {1, 1}, {0x8000, 16}, {0x1000, 13}, {0x8001, 16}, {0x80000000u, 32}, {0xFFFFFFFFu, 32}};
    for (const auto& [mask, number] : cases)
        EXPECT_EQ(CLogComponent::ld(mask), number) << mask;
}

TEST(LogComponentLevels, LevelMacrosTakeApart)
{
    EXPECT_EQ(CLogComponent::GetLevelNumberFromMacro(LOGLEVEL_DEBUG), 0x8000u);
    EXPECT_STREQ(CLogComponent::GetLevelStringFromMacro(LOGLEVEL_WARNING), "Warning");
    // Checked by the compiler: the level bit of a macro argument list must remain a constant
    // expression.
    static_assert(JournalLevelBit(LOG_LEVEL_ARGS(0x4000u, "Interface")) == 0x4000u);
    CLogComponent* none = nullptr;
    EXPECT_FALSE(LOG_IS_ON(none, LOGLEVEL_ERROR));
}

TEST(LogComponentLevels, OwnerSlotFollowsTheComponent)
{
    CLogComponent* slot = nullptr;
    {
        CLogComponent component("Slot", &slot);
        EXPECT_EQ(slot, &component);
        // No settings pushed yet: every bit is on, stopping is off.
        EXPECT_EQ(component.GetLevel(), 0xFFFFFFFFu);
        // The result is the masked bit itself, not 1, so callers may only test it against zero.
        EXPECT_EQ(component.LogCheckLevel(LOGLEVEL_DEBUG), 0x8000);
        EXPECT_EQ(component.LogStopOnAssert(), 0);
        // 0x5 leaves the bits 0x1 and 0x4 on: Information passes, Warning and Debug don't.
        component.hlpSetLevel(0x5);
        EXPECT_EQ(component.LogCheckLevel(LOGLEVEL_WARNING), 0);
        EXPECT_TRUE(LOG_IS_ON(slot, LOGLEVEL_INFO));
        EXPECT_FALSE(LOG_IS_ON(slot, LOGLEVEL_DEBUG));
    }
    // The component's destructor has cleared the slot, so the log macros see a null pointer
    // instead of a dead object.
    EXPECT_EQ(slot, nullptr);
}

TEST(LogComponentErrors, TextWithCodeAndNoLineBreaks)
{
    // Copied into a string because a later call on this thread may replace the text behind the
    // returned pointer.
    const std::string text = CLogComponent::LogGetLastErrorString(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(text, platform::ErrorText(ERROR_FILE_NOT_FOUND) + " (2)");
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    // A code without text keeps the thread's previous text.
    EXPECT_EQ(std::string(CLogComponent::LogGetLastErrorString(0x7FFFFF01u)), text);
}

// Each thread keeps asking for its own code and compares every answer. With one shared buffer, a
// thread would sooner or later read the other's text, which ends in a different number.
TEST(LogComponentErrors, ThreadsDoNotShareTheText)
{
    std::atomic<int> mismatches{0};
    auto ask = [&](DWORD code) {
        const std::string expected = platform::ErrorText(code) + " (" + std::to_string(code) + ")";
        for (int i = 0; i < 2000; ++i)
            if (expected != CLogComponent::LogGetLastErrorString(code))
                ++mismatches;
    };
    std::thread first(ask, ERROR_FILE_NOT_FOUND);
    std::thread second(ask, ERROR_ACCESS_DENIED);
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
