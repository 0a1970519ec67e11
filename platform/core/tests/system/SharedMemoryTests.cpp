/*
 * Checks file mappings that have no file behind them: shared by name between processes, opened
 * twice in one process, or unnamed. A typical test creates a mapping, maps one or more views and
 * passes a number through the first LONG of the bytes. Both handles and views keep a mapping
 * alive, so the order in which they are closed matters in many tests. Creating succeeds whether or
 * not the name exists, so the last error has to be read straight after it to tell the two apart. A
 * helper program plays the second process, including one that is killed.
 */
#include "platform/core/SharedMemory.h"

#include "platform/core/Process.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"
#include "SystemTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using systemtest::kBoundMs;
using systemtest::Own;

namespace {

constexpr DWORD kSize = 4096;

// A view that is unmapped when the test ends.
struct ViewDeleter {
    // unique_ptr does not call this for null, so a failed MapViewOfFile needs no special handling.
    void operator()(void* view) const { UnmapViewOfFile(view); }
};
using ScopedView = std::unique_ptr<void, ViewDeleter>;

// The result is null when the mapping failed, so check the view before using the counter.
LONG* Counter(const ScopedView& view)
{
    return static_cast<LONG*>(view.get());
}

// A mapping name of this test run only (ctest runs test cases in parallel processes).
std::string UniqueName(const char* stem)
{
    // The process id keeps test processes that run at the same time away from each other's
    // mappings.
    return std::string("Local\\kv-test-") + stem + "-" + std::to_string(getpid());
}

// ---- The helper process ----------------------------------------------------------------
// A second process that uses the layer: shared_memory_helper (tests/helpers).
std::string Helper()
{
    return kvtest::BuildPath(KV_SHARED_MEMORY_HELPER);
}

bool WaitForFile(const std::string& path)
{
    // Looks every 5 ms and gives up after kBoundMs, returning false.
    return kvtest::WaitUntil([&] { return std::filesystem::exists(path); }, std::chrono::milliseconds(kBoundMs),
                             std::chrono::milliseconds(5));
}

// ---- Tests -------------------------------------------------------------------------------

TEST(SharedMemory, TwoProcessesSeeTheSameBytes)
{
    const std::string name = UniqueName("two");
    const auto mapping = Own(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str()));
    ASSERT_NE(mapping.get(), nullptr) << platform::ErrorText(GetLastError());
    // Zero bytes to map means everything from the offset to the end of the mapping.
    const ScopedView view(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view.get(), nullptr);
    *Counter(view) = 41;

    platform::Process helper;
    // The mapping stays open here while the helper runs, so the helper finds it by name, turns 41
    // into 42 and the parent sees the result in its own view.
    ASSERT_EQ(helper.Start({Helper(), "increment", name}), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(helper.WaitForExit(kBoundMs));
    EXPECT_EQ(helper.ExitCode(), 0u);
    EXPECT_EQ(*Counter(view), 42);
}

// A holder that crashes leaves nothing behind that would count as "already exists".
TEST(SharedMemory, MappingOfAKilledHolderCountsAsGone)
{
    kvtest::TempDir folder;
    const std::string name = UniqueName("stale");
    platform::Process holder;
    ASSERT_EQ(holder.Start({Helper(), "create-and-hold", name, folder / "ready"}), static_cast<DWORD>(ERROR_SUCCESS));
    // Waits until the helper reports that its mapping is in place; opening the name sooner could
    // fail just because of timing.
    ASSERT_TRUE(WaitForFile(folder / "ready")) << "helper exit code " << holder.ExitCode();

    {
        // While the holder lives: the mapping exists, with its content.
        const auto opened = Own(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()));
        // The handles and the view in these braces must be gone before the holder is killed. If
        // one remained, this process would itself keep the mapping alive.
        ASSERT_NE(opened.get(), nullptr);
        const ScopedView view(MapViewOfFile(opened.get(), FILE_MAP_READ, 0, 0, 0));
        ASSERT_NE(view.get(), nullptr);
        EXPECT_EQ(*Counter(view), 42);
        const auto created =
            Own(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str()));
        // The call returns a valid handle as well; the last error is the sign that the mapping was
        // there before.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    }

    ASSERT_TRUE(holder.Terminate(1, 0));  // SIGKILL: no chance to clean up
    ASSERT_TRUE(holder.WaitForExit(kBoundMs));

    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const auto fresh = Own(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str()));
    ASSERT_NE(fresh.get(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    const ScopedView view(MapViewOfFile(fresh.get(), FILE_MAP_READ, 0, 0, 0));
    // The helper had left 42, so 0 shows that the new mapping did not take over the old bytes.
    EXPECT_EQ(*Counter(view), 0);
}

TEST(SharedMemory, SecondCreateInTheProcessReportsAlreadyExistsAndSharesTheBytes)
{
    const std::string name = UniqueName("twice");
    const auto first = Own(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str()));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // Asks for twice the size on purpose; the check at the end shows that the existing size wins.
    const auto second =
        Own(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2 * kSize, name.c_str()));
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    const ScopedView a(MapViewOfFile(first.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    const ScopedView b(MapViewOfFile(second.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(a.get(), nullptr);
    ASSERT_NE(b.get(), nullptr);
    // Two views at different addresses, so the 1234 written through one and read through the other
    // must come from shared memory.
    EXPECT_NE(a.get(), b.get());
    *Counter(a) = 1234;
    EXPECT_EQ(*Counter(b), 1234);
    // The existing mapping keeps its size: a view past it is refused.
    EXPECT_EQ(MapViewOfFile(second.get(), FILE_MAP_READ, 0, kSize, kSize), nullptr);
}

TEST(SharedMemory, LastCloseRemovesTheMappingButAViewKeepsItAlive)
{
    const std::string name = UniqueName("last");
    // A plain handle, because the test closes it while the view is still in use.
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
    ASSERT_NE(mapping, nullptr);
    const ScopedView view(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    *Counter(view) = 7;
    ASSERT_TRUE(CloseHandle(mapping));

    // The view still holds the mapping: it can be opened by name and shows the bytes.
    HANDLE reopened = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(reopened, nullptr);
    {
        // This second view ends with the braces and the handle is closed after it, which leaves
        // the first view as the last holder.
        const ScopedView again(MapViewOfFile(reopened, FILE_MAP_READ, 0, 0, 0));
        EXPECT_EQ(*Counter(again), 7);
    }
    ASSERT_TRUE(CloseHandle(reopened));

    // Looks at the object directly under /dev/shm, to check its access mode and later its removal.
    const std::string object = "/dev/shm" + platform::SharedMemoryObjectName(name);
    struct stat status {};
    ASSERT_EQ(stat(object.c_str(), &status), 0) << object;
    EXPECT_EQ(status.st_mode & 0777, 0600u);  // the user's own

    ASSERT_TRUE(UnmapViewOfFile(ScopedView(view.get(), ViewDeleter{}).release()));
    EXPECT_FALSE(std::filesystem::exists(object));
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SharedMemory, AccessRightsAndArgumentsAreChecked)
{
    const std::string name = UniqueName("rights");
    const auto mapping = Own(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str()));
    const auto readOnly = Own(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()));
    ASSERT_NE(readOnly.get(), nullptr);

    // The rights of the handle limit its views: opened for reading, it cannot give a writable one.
    EXPECT_EQ(MapViewOfFile(readOnly.get(), FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // A private copy may be written without touching the shared bytes.
    const ScopedView copy(MapViewOfFile(readOnly.get(), FILE_MAP_COPY, 0, 0, 0));
    ASSERT_NE(copy.get(), nullptr);
    *Counter(copy) = 99;
    // Reads through a separate view: the 99 above must have stayed in the private copy.
    const ScopedView shared(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    EXPECT_EQ(*Counter(shared), 0);

    // One refused creation: a label for the trace, the arguments that vary, and the expected
    // error.
    struct Case {
        const char* what;
        HANDLE file;
        DWORD protect;
        DWORD size;
        DWORD error;
    };
    // With no file to take a length from, size 0 has no meaning. The name used already exists, so
    // bad arguments must be refused even when a mapping could be found.
    const Case cases[] = {
        {"a file handle", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x40)), PAGE_READWRITE, kSize,
         ERROR_INVALID_HANDLE},
        {"size 0", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, ERROR_INVALID_PARAMETER},
        {"no access", INVALID_HANDLE_VALUE, PAGE_NOACCESS, kSize, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CreateFileMapping(c.file, nullptr, c.protect, 0, c.size, name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 100, 0), nullptr);  // offset not page-aligned
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The address of a local variable is valid memory but was not mapped by this layer, so it must
    // be refused.
    int notAView = 0;
    EXPECT_FALSE(UnmapViewOfFile(&notAView));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
    EXPECT_EQ(WaitForSingleObject(mapping.get(), 0), WAIT_FAILED);  // not waitable
}

TEST(SharedMemory, UnnamedMappingWorksWithinTheProcess)
{
    const auto mapping = Own(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3 * kSize, nullptr));
    ASSERT_NE(mapping.get(), nullptr);
    const ScopedView whole(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    // A view's offset must be a multiple of the page size, so the size is asked from the system.
    // The second view starts one page in and runs to the end.
    const long page = sysconf(_SC_PAGESIZE);
    const ScopedView tail(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, static_cast<DWORD>(page), 0));
    ASSERT_NE(whole.get(), nullptr);
    ASSERT_NE(tail.get(), nullptr);
    // Copies 3 bytes, the terminator included, so the other view can read them as a string at its
    // own start.
    std::memcpy(static_cast<char*>(whole.get()) + page, "kv", 3);
    EXPECT_STREQ(static_cast<const char*>(tail.get()), "kv");
    EXPECT_TRUE(FlushViewOfFile(whole.get(), 0));
}

TEST(SharedMemory, ObjectNamesArePerUserAndSafe)
{
    // Removes any scope set in the surroundings, which would otherwise add a part to the expected
    // names.
    const kvtest::ScopedEnv noScope("KV_SHARED_MEMORY_SCOPE", nullptr);
    const std::string prefix = "/kv-" + std::to_string(geteuid()) + "-";
    EXPECT_EQ(platform::SharedMemoryObjectName("KvCockpit.Single_Instance"), prefix + "KvCockpit.Single_Instance");
    EXPECT_EQ(platform::SharedMemoryObjectName("Global\\KvCockpit"), prefix + "KvCockpit");
    // Here the characters are escaped by their hex codes, so different names stay different; a
    // scope has them replaced by underscores.
    EXPECT_EQ(platform::SharedMemoryObjectName("a/b c"), prefix + "a%2Fb%20c");
    EXPECT_NE(platform::SharedMemoryObjectName("Name"), platform::SharedMemoryObjectName("name"));
    const std::string longName = platform::SharedMemoryObjectName(std::string(500, 'x'));
    EXPECT_LT(longName.size(), 255u);
    // Both names are too long and share their first 499 characters. Simply cutting them off would
    // make them equal, so the shortened form must still depend on the whole name.
    EXPECT_NE(longName, platform::SharedMemoryObjectName(std::string(499, 'x')));
}

TEST(SharedMemory, AScopeGivesItsProcessesNamesOfTheirOwn)
{
    const kvtest::ScopedEnv scope("KV_SHARED_MEMORY_SCOPE", "run 7/b");
    // The scope goes between the user id and the name: for user 1000 the result is
    // "/kv-1000-run_7_b-KvCockpit".
    EXPECT_EQ(platform::SharedMemoryObjectName("Global\\KvCockpit"),
              "/kv-" + std::to_string(geteuid()) + "-run_7_b-KvCockpit");
}

}  // namespace
