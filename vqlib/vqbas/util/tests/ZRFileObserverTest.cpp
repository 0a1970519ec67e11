// The file change observer (ZRFileObserver.h) on a real file whose write time the test sets
// explicitly, so no test depends on the file system's clock granularity.
#include "vqlib/vqbas/util/ZRFileObserver.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Writes the file and gives it a write time of `minutes` after a fixed base.
void WriteAt(const std::string& path, const std::string& content, int minutes)
{
    ASSERT_TRUE(kvtest::WriteFile(path, content));
    static const fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path, base + std::chrono::minutes(minutes));
}

bool IsZero(const FILETIME& time)
{
    return time.dwLowDateTime == 0 && time.dwHighDateTime == 0;
}

}  // namespace

TEST(ZRFileObserver, SeesCreationWritesAndDeletion)
{
    kvtest::TempDir dir;
    const std::string file = dir / "xdb_app.xdb";
    CZRFileObserver observer;
    EXPECT_FALSE(observer.IsObserving());
    EXPECT_TRUE(observer.Start(file.c_str()));  // a missing file can be watched
    EXPECT_TRUE(IsZero(observer.GetTime()));
    EXPECT_FALSE(observer.HasChanged());

    WriteAt(file, "created", 1);
    EXPECT_TRUE(observer.HasChanged());
    EXPECT_TRUE(observer.HasChanged());  // asking does not take the change over
    EXPECT_TRUE(observer.Update());
    EXPECT_FALSE(observer.HasChanged());

    WriteAt(file, "modified", 2);
    EXPECT_TRUE(observer.HasChanged());
    EXPECT_TRUE(observer.Update());

    fs::remove(file);
    EXPECT_TRUE(observer.HasChanged());  // 0 against the last time
    EXPECT_TRUE(observer.Update());
    EXPECT_TRUE(IsZero(observer.GetTime()));
}

TEST(ZRFileObserver, OnlyTheWriteTimeCounts)
{
    kvtest::TempDir dir;
    const std::string file = dir / "settings.xdb";
    WriteAt(file, "one", 10);
    CZRFileObserver observer;
    ASSERT_TRUE(observer.Start(file.c_str()));

    WriteAt(file, "two", 10);  // new content, the old time restored
    EXPECT_FALSE(observer.HasChanged());
    WriteAt(file, "two", 5);  // an older time is a change too
    EXPECT_TRUE(observer.HasChanged());
}

TEST(ZRFileObserver, StartStopAndFolders)
{
    kvtest::TempDir dir;
    const std::string first = dir / "first";
    WriteAt(first, "x", 1);
    CZRFileObserver observer;
    ASSERT_TRUE(observer.Start(first.c_str()));
    const FILETIME reference = observer.GetTime();
    EXPECT_FALSE(observer.Start((dir / "second").c_str()));  // already watching
    EXPECT_EQ(observer.GetPath(), first);
    const FILETIME onDisk = GetFileWriteTime(first.c_str());
    EXPECT_EQ(CompareFileTime(&reference, &onDisk), 0);

    observer.Stop();
    EXPECT_FALSE(observer.IsObserving());
    WriteAt(first, "y", 2);
    EXPECT_FALSE(observer.HasChanged());
    EXPECT_FALSE(observer.Update());
    EXPECT_TRUE(observer.GetPath().IsEmpty());
    const FILETIME kept = observer.GetTime();
    EXPECT_EQ(CompareFileTime(&kept, &reference), 0);
    EXPECT_FALSE(observer.Start(""));

    // A folder is watched like a file: a new entry changes its write time.
    fs::create_directory(dir / "folder");
    fs::last_write_time(dir / "folder", fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(observer.Start((dir / "folder").c_str()));
    ASSERT_TRUE(kvtest::WriteFile(dir / "folder/new", "x"));
    EXPECT_TRUE(observer.HasChanged());
    EXPECT_TRUE(IsZero(GetFileWriteTime((dir / "none").c_str())));
    EXPECT_FALSE(IsZero(GetFileWriteTime((dir / "fir*").c_str())));  // the first match of a pattern
}
