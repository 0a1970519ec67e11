/*
 * Checks reading, setting and expanding environment variables, both through the Windows-style
 * calls with caller buffers and through the string functions in platform. The environment is
 * shared by the whole process, so the tests work on their own KV_TEST_ names and put a ScopedEnv
 * around them. Buffer tests start from a "#" marker, which shows whether a call that reports an
 * error or a size left the buffer alone. The last test uses the same functions from several
 * threads at once.
 */
#include "platform/core/Environment.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GetEnvironmentVariable, SizesAndErrorsFollowWindows)
{
    kvtest::ScopedEnv value("KV_TEST_VALUE", "abcde");  // 5 chars
    kvtest::ScopedEnv empty("KV_TEST_EMPTY", "");
    kvtest::ScopedEnv missing("KV_TEST_MISSING", nullptr);
    struct Case {
        const char* name;
        DWORD size;
        DWORD returned;
        DWORD error;
        const char* buffer;  // content afterwards ("#" = untouched)
    };
    // The result has two meanings. With "abcde" and size 6 it is 5, the length without the NUL;
    // with size 5 it is 6, the room needed with the NUL. A result below the size therefore means
    // the value was copied, and one above it that the buffer was too small.
    const Case cases[] = {
        {"KV_TEST_VALUE", 64, 5, ERROR_SUCCESS, "abcde"},
        {"KV_TEST_VALUE", 6, 5, ERROR_SUCCESS, "abcde"},  // exactly room for the NUL
        {"KV_TEST_VALUE", 5, 6, ERROR_SUCCESS, "#"},      // too small: size needed with the NUL
        {"KV_TEST_VALUE", 0, 6, ERROR_SUCCESS, "#"},
        {"KV_TEST_EMPTY", 64, 0, ERROR_SUCCESS, ""},
        {"KV_TEST_MISSING", 64, 0, ERROR_ENVVAR_NOT_FOUND, "#"},
        {"", 64, 0, ERROR_ENVVAR_NOT_FOUND, "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " size " << c.size);
        char buffer[64] = "#";
        // An empty variable and a missing one both return 0, and only the last error tells them
        // apart. It is cleared first so that an old code cannot decide the case.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetEnvironmentVariable(c.name, buffer, c.size), c.returned);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_STREQ(buffer, c.buffer);
    }
    EXPECT_EQ(GetEnvironmentVariable("KV_TEST_VALUE", nullptr, 0), 6u);  // size probe
}

TEST(SetEnvironmentVariable, SetsReplacesAndDeletes)
{
    kvtest::ScopedEnv restore("KV_TEST_SET", nullptr);
    ASSERT_TRUE(SetEnvironmentVariable("KV_TEST_SET", "one"));
    EXPECT_EQ(platform::GetEnv("KV_TEST_SET"), "one");
    // An equals sign is allowed in a value though not in a name, as the refused "A=B" below shows.
    ASSERT_TRUE(SetEnvironmentVariable("KV_TEST_SET", "two=2"));
    EXPECT_EQ(platform::GetEnv("KV_TEST_SET"), "two=2");
    ASSERT_TRUE(SetEnvironmentVariable("KV_TEST_SET", nullptr));
    // A deleted variable reads as no value at all, which is different from an empty string.
    EXPECT_EQ(platform::GetEnv("KV_TEST_SET"), std::nullopt);
    EXPECT_TRUE(SetEnvironmentVariable("KV_TEST_SET", nullptr));  // deleting again is fine

    for (const char* bad : {"", "A=B"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SetEnvironmentVariable(bad, "x"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(SetEnvironmentVariable(nullptr, "x"));
}

TEST(ExpandEnvironmentStrings, ReplacesKnownNamesAndKeepsTheRest)
{
    kvtest::ScopedEnv root("KV_TEST_ROOT", "/opt/kv");
    kvtest::ScopedEnv empty("KV_TEST_EMPTY", "");
    kvtest::ScopedEnv missing("KV_TEST_MISSING", nullptr);
    struct Case {
        const char* source;
        const char* expanded;
    };
    // An unknown name stays with its percent signs, and the closing one does not open the next
    // name. In "%KV_TEST_MISSING%KV_TEST_ROOT%" the second sign ends the unknown name, so
    // KV_TEST_ROOT has no opening sign left and is not replaced.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"%KV_TEST_ROOT%/cnf", "/opt/kv/cnf"},
        {"%KV_TEST_ROOT%%KV_TEST_ROOT%", "/opt/kv/opt/kv"},
        {"[%KV_TEST_EMPTY%]", "[]"},
        {"%KV_TEST_MISSING%/x", "%KV_TEST_MISSING%/x"},
        {"%KV_TEST_MISSING%KV_TEST_ROOT%", "%KV_TEST_MISSING%KV_TEST_ROOT%"},
        {"50% off", "50% off"},
        {"100%% sure", "100%% sure"},
        {"trailing %KV_TEST_ROOT", "trailing %KV_TEST_ROOT"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The first call only asks for the size, which includes the NUL: "/opt/kv/cnf" has 11
        // characters and needs 12, and the empty text needs 1. The second call with exactly that
        // room must succeed and return the same number.
        const DWORD needed = ExpandEnvironmentStrings(c.source, nullptr, 0);
        EXPECT_EQ(needed, std::string(c.expanded).size() + 1);
        std::vector<char> buffer(needed);
        EXPECT_EQ(ExpandEnvironmentStrings(c.source, buffer.data(), needed), needed);
        EXPECT_STREQ(buffer.data(), c.expanded);
        EXPECT_EQ(platform::ExpandEnvironment(c.source), c.expanded);
    }
    char small[4] = "#";
    // "/opt/kv" needs 7 characters and the NUL, so 8 is returned for the 4-byte buffer, and
    // nothing is written, not even a cut-off beginning.
    EXPECT_EQ(ExpandEnvironmentStrings("%KV_TEST_ROOT%", small, sizeof small), 8u);
    EXPECT_STREQ(small, "#");
}

// Readers and writers of the layer on many threads at once never see a torn environment.
TEST(Environment, ConcurrentReadersAndWritersStayConsistent)
{
    constexpr int kWriters = 4;
    constexpr int kRounds = 2000;
    // Set up before the threads start and kept until after they are joined, so no guard touches a
    // variable while the threads are using it.
    std::vector<std::unique_ptr<kvtest::ScopedEnv>> restore;
    for (int w = 0; w < kWriters; ++w)
        restore.push_back(std::make_unique<kvtest::ScopedEnv>(("KV_TEST_CONC" + std::to_string(w)).c_str(), nullptr));

    // The threads only raise this flag, and the result is checked once after the joins.
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    // Each name gets one writer and one reader, which makes 8 threads for 4 names. The writer
    // switches between no value and "odd-value", so anything else the reader sees must be torn or
    // belong to another name.
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            const std::string name = "KV_TEST_CONC" + std::to_string(w);
            for (int i = 0; i < kRounds; ++i)
                platform::SetEnv(name, i % 2 ? std::optional<std::string>("odd-value") : std::nullopt);
        });
        threads.emplace_back([&, w] {
            const std::string name = "KV_TEST_CONC" + std::to_string(w);
            for (int i = 0; i < kRounds; ++i) {
                const auto value = platform::GetEnv(name);
                if (value && *value != "odd-value")
                    bad = true;
                // The snapshot covers the variables of all writers while they change. It relies on
                // the process having at least one other variable, so an empty result means the
                // list was caught half changed.
                if (platform::EnvironmentSnapshot().empty())
                    bad = true;
            }
        });
    }
    // The threads refer to locals of this test, so all of them must be joined before it reads the
    // flag and returns.
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(bad);
}

}  // namespace
