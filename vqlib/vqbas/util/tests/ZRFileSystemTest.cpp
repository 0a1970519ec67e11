// File, folder and process helpers on real files in a private folder, and the window
// callbacks on real (headless) windows of the message core.
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "platform/core/Window.h"
#include "platform/testing/TempDir.h"
#include "ZRUtilTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Returns the permission bits with the set-id and sticky bits, or 0 when the path cannot be
// queried. A missing folder therefore fails a comparison with 0700 and needs no check of its own.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}

using zrtest::ToVector;

// Waits until the file exists, at most timeoutMs.
bool WaitForFile(const std::string& path, DWORD timeoutMs)
{
    // The deadline is tested only after the file was looked for, so the file is checked at least
    // once even with a timeout of 0, and once more after each sleep.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!IsFile(path.c_str())) {
        if (GetTickCount64() > end)
            return false;
        Sleep(10);
    }
    return true;
}

}  // namespace

TEST(ZRFileSystemTest, CreateDirectoryPathMakesEveryLevelWithPrivateRights)
{
    kvtest::TempDir dir;
    // None of the three levels exists yet, so one call has to make them all.
    const std::string deep = dir / "a/b/c";
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
    for (const char* level : {"a", "a/b", "a/b/c"}) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(IsDirectory((dir / level).c_str()));
        // The mask leaves out the group digit: 0750 passes as 0700, while 0755 gives 0705 and
        // fails.
        EXPECT_EQ(ModeOf(dir / level) & 0707, 0700u);  // the owner may all, other users nothing
    }
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));  // exists already
    EXPECT_TRUE(EnsureDirectory(deep.c_str()));

    // A file in the way: the folder cannot be made, after its parent was checked.
    ASSERT_TRUE(kvtest::WriteFile(dir / "a/file", "x"));
    // An existing last level counts as success only if it is a folder. Here the name is taken by a
    // file, and in the next line a file stands where a parent folder is needed.
    EXPECT_FALSE(CreateDirectoryPath((dir / "a/file").c_str()));
    EXPECT_FALSE(CreateDirectoryPath((dir / "a/file/below").c_str()));
    EXPECT_FALSE(CreateDirectoryPath(""));
}

TEST(ZRFileSystemTest, FileTestsCreateCopyAndDelete)
{
    kvtest::TempDir dir;
    const std::string file = dir / "f.txt";
    EXPECT_FALSE(IsFile(file.c_str()));
    // The flag true means that an existing file must not be touched. The same call succeeds here
    // and fails further down, once the file exists.
    EXPECT_TRUE(CreateEmptyFile(file.c_str(), true));
    EXPECT_TRUE(IsFile(file.c_str()));
    EXPECT_FALSE(IsDirectory(file.c_str()));
    EXPECT_FALSE(IsFile(dir.Path().c_str()));
    EXPECT_FALSE(CreateEmptyFile(file.c_str(), true));  // kept
    ASSERT_TRUE(kvtest::WriteFile(file, "content"));
    EXPECT_TRUE(CreateEmptyFile(file.c_str(), false));  // cut to zero bytes
    EXPECT_EQ(kvtest::ReadFile(file), "");

    ASSERT_TRUE(kvtest::WriteFile(dir / "src", "new"));
    ASSERT_TRUE(kvtest::WriteFile(dir / "dst", "old"));
    // With true as the last argument an existing target refuses the copy and keeps its content;
    // with false it is replaced.
    EXPECT_FALSE(CopyFileChecked((dir / "src").c_str(), (dir / "dst").c_str(), true));
    EXPECT_EQ(kvtest::ReadFile(dir / "dst"), "old");
    EXPECT_TRUE(CopyFileChecked((dir / "src").c_str(), (dir / "dst").c_str(), false));
    EXPECT_EQ(kvtest::ReadFile(dir / "dst"), "new");

    // The result says that no file of that name is left, not that one was removed. So a missing
    // name and the name of a folder both give true.
    EXPECT_TRUE(DeleteFileEx((dir / "missing").c_str(), false));
    ASSERT_TRUE(CreateDirectoryPath((dir / "folder").c_str()));
    EXPECT_TRUE(DeleteFileEx((dir / "folder").c_str(), false));  // no file of that name
    EXPECT_TRUE(IsDirectory((dir / "folder").c_str()));          // and left alone
    EXPECT_TRUE(DeleteFileEx((dir / "dst").c_str(), false));
    EXPECT_FALSE(IsFile((dir / "dst").c_str()));
}

TEST(ZRFileSystemTest, DeleteToRecycleBinKeepsTheFileRestorable)
{
    kvtest::TempDir dir;
    // The trash is looked up below XDG_DATA_HOME. Pointing it into the private folder keeps the
    // test out of the user's own trash and gives the checks below a known place.
    kvtest::ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    const std::string file = dir / "report name.txt";
    // Two files of the same name go to the trash one after the other. The second must get the
    // suffix .2 and must not replace the first.
    for (const char* content : {"first", "second"}) {
        ASSERT_TRUE(kvtest::WriteFile(file, content));
        EXPECT_TRUE(DeleteFileEx(file.c_str(), true));
        EXPECT_FALSE(IsFile(file.c_str()));
    }
    EXPECT_EQ(kvtest::ReadFile(dir / "data/Trash/files/report name.txt"), "first");
    EXPECT_EQ(kvtest::ReadFile(dir / "data/Trash/files/report name.txt.2"), "second");
    const std::string info = kvtest::ReadFile(dir / "data/Trash/info/report name.txt.trashinfo");
    // The path is stored percent-encoded, with the blank as %20 and the slashes kept. The folder
    // part is compared as it is, so this relies on a temporary path that needs no encoding.
    EXPECT_NE(info.find("[Trash Info]\nPath=" + dir.Path() + "/report%20name.txt\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);
}

TEST(ZRFileSystemTest, ListSubdirectoriesSkipsHiddenAndSortsNaturally)
{
    kvtest::TempDir dir;
    for (const char* folder : {"build10", "build9", ".hidden", "Alpha"})
        ASSERT_TRUE(CreateDirectoryPath((dir / folder).c_str()));
    ASSERT_TRUE(kvtest::WriteFile(dir / "file.txt", "x"));
    CStringList list;
    // This entry shows whether the list is cleared: it has to vanish when the third argument is
    // false.
    list.AddTail("stale");
    EXPECT_TRUE(ListSubdirectories((dir / "*").c_str(), list, false, true));
    // Digits compare as numbers, so build9 comes before build10, where a plain comparison would
    // turn them round. The hidden folder and the file are left out.
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{"Alpha", "build9", "build10"}));
    EXPECT_TRUE(ListSubdirectories((dir / "b*").c_str(), list, true, false));
    // The third argument is now true, so the two matches of b* are added to the three names
    // already there, although both are in the list twice then.
    EXPECT_EQ(list.GetCount(), 5);
    // A listing that fails still clears the list, so no names of an earlier call are left in it.
    EXPECT_FALSE(ListSubdirectories((dir / "none/*").c_str(), list, false, true));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ZRFileSystemTest, StartProcessRunsTheCommandLine)
{
    kvtest::TempDir dir;
    const std::string marker = dir / "started";
    // The double quotes make the script one argument of -c, and the single quotes keep the marker
    // path one word inside the shell.
    const std::string arguments = "-c \"echo ran > '" + marker + "'\"";
    EXPECT_TRUE(StartProcess("/bin/sh", arguments.c_str(), 1000));
    // The return value only tells that the process was started. The marker proves that the shell
    // got the whole command line, and the redirection creates it at some later moment, hence the
    // wait.
    EXPECT_TRUE(WaitForFile(marker, 10000));
    EXPECT_TRUE(StartProcessAsUser("/bin/true", "", 0));
    EXPECT_FALSE(StartProcess((dir / "no-such-program").c_str(), "", 0));
    EXPECT_FALSE(StartProcess("", "x", 0));
}

TEST(ZRFileSystemTest, SecurityAttributesGrantNoInheritance)
{
    CZRSecurityAttributes withGuests(true);
    EXPECT_EQ(withGuests.Get()->nLength, sizeof(SECURITY_ATTRIBUTES));
    EXPECT_FALSE(withGuests.Get()->bInheritHandle);
    SECURITY_ATTRIBUTES plain{};
    MakeSecurityAttributes(plain, false);
    EXPECT_FALSE(plain.bInheritHandle);
}

namespace {

LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Gives each test real windows of one shared class. Make records the top-level windows, and
// TearDown destroys them in reverse order of creation; child windows are not recorded because they
// go with their parent.
class ZRWindowCallbackTest : public ::testing::Test {
protected:
    static constexpr char kClass[] = "ZRCallbackTestWindow";

    void SetUp() override
    {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.lpszClassName = kClass;
        RegisterClass(&windowClass);  // a second test finds it registered already
    }
    void TearDown() override
    {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            DestroyWindow(*it);
    }
    // For a child window the menu parameter carries the control id. The cast through INT_PTR
    // widens the int with its sign, so an id of -1 stays -1.
    HWND Make(const char* title, DWORD style = 0, HWND parent = nullptr, int id = 0)
    {
        HWND hwnd = CreateWindowEx(0, kClass, title, style, 0, 0, 10, 10, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        if (hwnd != nullptr && parent == nullptr)
            m_windows.push_back(hwnd);
        return hwnd;
    }
    // Reads the window's own style bit, so the state of the parent plays no part.
    static bool Disabled(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_DISABLED) != 0; }

    std::vector<HWND> m_windows;
};

TEST_F(ZRWindowCallbackTest, FindWindowByClassAndTitleMatchesTheWholeTitleExactly)
{
    // The near misses, one longer and one shorter than the wanted title, stand on both sides of it
    // in creation order. A prefix match would thus be caught whichever way the windows are
    // enumerated.
    HWND near1 = Make("Settings 2");
    HWND exact = Make("Settings");
    HWND near2 = Make("Setting");
    ASSERT_TRUE(near1 && exact && near2);
    ZRFindWindowParam param{nullptr, kClass, "Settings"};
    // The address of the parameter block travels as the LPARAM and the callback stores its result
    // there. EnumWindows returns only after the last callback, so a local variable is enough.
    EnumWindows(FindWindowByClassAndTitle, reinterpret_cast<LPARAM>(&param));
    EXPECT_EQ(param.found, exact);

    ZRFindWindowParam wrongClass{nullptr, "OtherClass", "Settings"};
    EnumWindows(FindWindowByClassAndTitle, reinterpret_cast<LPARAM>(&wrongClass));
    EXPECT_EQ(wrongClass.found, nullptr);

    ZRFindWindowParam lowerCase{nullptr, "", "settings"};
    EnumWindows(FindWindowByClassAndTitle, reinterpret_cast<LPARAM>(&lowerCase));
    EXPECT_EQ(lowerCase.found, nullptr);
}

TEST_F(ZRWindowCallbackTest, EnableCallbacksChangeOnlyWhatTheyMay)
{
    HWND dialog = Make("Dialog");
    HWND label = Make("label", WS_CHILD, dialog, -1);
    HWND kept = Make("kept", WS_CHILD, dialog, 101);
    HWND changed = Make("changed", WS_CHILD, dialog, 102);
    ASSERT_TRUE(dialog && label && kept && changed);

    // The LPARAM itself is the wanted state here, not a pointer. All three children are disabled
    // first, so that the second pass shows exactly which of them it enables.
    EnumChildWindows(dialog, EnableWindowIfChanged, FALSE);
    EXPECT_TRUE(Disabled(label) && Disabled(kept) && Disabled(changed));

    // The parameter block holds a pointer to this array and the count 1, so the array has to
    // outlive the enumeration.
    const int except[] = {101};
    ZREnableExceptParam param{TRUE, except, 1};
    EnumChildWindows(dialog, EnableChildWindowsExcept, reinterpret_cast<LPARAM>(&param));
    EXPECT_TRUE(Disabled(label));  // static texts are left alone
    EXPECT_TRUE(Disabled(kept));
    EXPECT_FALSE(Disabled(changed));
}

TEST(ZRFileSystemTest, OpenUrlAddressesKeepTheirSchemeAndCase)
{
    struct Case {
        const char* url;
        const char* address;
    } cases[] = {
        {"www.example.com/Docs", "http://www.example.com/Docs"},
        {"HTTP://Example.com/A", "HTTP://Example.com/A"},
        {"https://example.com/Path", "https://example.com/Path"},
        {"file:///opt/korvel/ctrl/help/index.htm", "file:///opt/korvel/ctrl/help/index.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(MakeOpenURLAddress(c.url), c.address);
    }
    EXPECT_FALSE(OpenURL(""));
    EXPECT_FALSE(OpenURL(nullptr));
}
