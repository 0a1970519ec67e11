// Window records and classes: creation and destruction sequences, handles, longs, text,
// enumeration and the backend hooks.
#include "platform/testing/loop/TestWindow.h"

#include "platform/core/LastError.h"
#include "platform/core/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace WindowTests {

using namespace kvtest;

namespace {

// One message as one window received it. The equality operator lets the destruction test compare
// log entries directly and look one up with std::find.
struct Logged {
    HWND hwnd;
    UINT message;
    bool operator==(const Logged& other) const { return hwnd == other.hwnd && message == other.message; }
};

// Adds nothing to the default handling, so classes registered directly in these tests behave as
// DefWindowProc does. Its address also serves as a known value that GetClassInfo must return.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Collects the windows in the order EnumWindows reports them, and the enumeration test relies on
// that order. The callback has no captures, so the vector travels through the LPARAM, and it
// returns TRUE to keep the walk going to the end.
std::vector<HWND> EnumeratedTopLevel()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

bool Contains(const std::vector<HWND>& list, HWND hwnd)
{
    return std::find(list.begin(), list.end(), hwnd) != list.end();
}

}  // namespace

TEST(WindowClass, RegisterFindAndUnregister)
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PlainProc;
    wc.cbWndExtra = 24;
    wc.lpszClassName = "KvClassUnderTest";
    const ATOM atom = RegisterClass(&wc);
    ASSERT_NE(atom, 0);

    // Names are unique regardless of case.
    wc.lpszClassName = "KVCLASSUNDERTEST";
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    // The class must be found both by a differently cased name and by its atom, which MAKEINTATOM
    // carries in the pointer value itself. Both lookups also show that the refused second
    // registration left the first one intact.
    for (LPCSTR name : {static_cast<LPCSTR>("kvclassundertest"), MAKEINTATOM(atom)}) {
        WNDCLASS info{};
        ASSERT_TRUE(GetClassInfo(nullptr, name, &info));
        EXPECT_EQ(info.lpfnWndProc, &PlainProc);
        EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
        EXPECT_EQ(info.cbWndExtra, 24);
        // The name comes back as it was first registered, not in the spelling of the lookup or of
        // the refused attempt.
        EXPECT_STREQ(info.lpszClassName, "KvClassUnderTest");
    }

    const HWND hwnd = CreateWindowEx(0, MAKEINTATOM(atom), "x", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    char name[64];
    // The result counts characters without the terminator: "KvClassUnderTest" has 16.
    EXPECT_EQ(GetClassName(hwnd, name, sizeof name), 16);
    EXPECT_STREQ(name, "KvClassUnderTest");
    // A class cannot go while a window of it exists; the same call succeeds below once the window
    // is destroyed.
    EXPECT_FALSE(UnregisterClass("KvClassUnderTest", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));

    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_TRUE(UnregisterClass("KvClassUnderTest", nullptr));
    EXPECT_FALSE(UnregisterClass("KvClassUnderTest", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_FALSE(CreateWindowEx(0, "KvClassUnderTest", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(Window, CreationSendsNcCreateThenCreateWithTheArguments)
{
    std::vector<UINT> seen;
    std::vector<CREATESTRUCT> creates;
    const HWND owner = CreateTestWindow({}, nullptr, WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(owner);
    const HWND hwnd = CreateWindowEx(WS_EX_TOOLWINDOW, TestWindowClass(), "Title", WS_POPUP, 10, 20, 300, 200, owner,
                                     nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);  // a window without handler: DefWindowProc answers WM_NCCREATE with TRUE
    DestroyWindow(hwnd);

    const HWND child = CreateTestWindow(
        [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            seen.push_back(message);
            // The pointer in lParam is good only while the message is handled, so the structure is
            // copied for the checks after creation. The copy is shallow: lpszName still points at
            // the caller's text.
            if (message == WM_NCCREATE || message == WM_CREATE)
                creates.push_back(*reinterpret_cast<const CREATESTRUCT*>(lParam));
            return std::nullopt;
        },
        owner, WS_CHILD | WS_VISIBLE, 1234, "Child");
    ASSERT_TRUE(child);
    // Comparing the whole list also shows that creation sends nothing else to the handler, even
    // though the child has WS_VISIBLE.
    ASSERT_EQ(seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    for (const CREATESTRUCT& cs : creates) {
        EXPECT_EQ(cs.hwndParent, owner);
        // For a WS_CHILD window the menu argument carries the control id, which GetDlgCtrlID and
        // GetDlgItem use below.
        EXPECT_EQ(reinterpret_cast<intptr_t>(cs.hMenu), 1234);
        EXPECT_EQ(static_cast<DWORD>(cs.style), WS_CHILD | WS_VISIBLE);
        EXPECT_STREQ(cs.lpszName, "Child");
        // The call gives no size, so 100 is the width CreateTestWindow uses by default.
        EXPECT_EQ(cs.cx, 100);
    }
    EXPECT_TRUE(IsWindow(child));
    EXPECT_EQ(GetDlgCtrlID(child), 1234);
    EXPECT_EQ(GetDlgItem(owner, 1234), child);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_TRUE(IsChild(owner, child));
    DWORD pid = 0;
    // Window thread ids are the kernel's thread ids, so the creating thread can compare against
    // gettid().
    EXPECT_EQ(GetWindowThreadProcessId(child, &pid), static_cast<DWORD>(gettid()));
    EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
    // The child is not destroyed by itself: it has to go with its parent.
    ASSERT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(child));
}

TEST(Window, RefusedCreationDestroysTheRecord)
{
    // The handler answers the message `refusing` with `refusal` and leaves the others to the
    // default; `expected` is the full sequence it must then see. A refused WM_NCCREATE skips
    // WM_CREATE and WM_DESTROY, while a refused WM_CREATE gets both destruction messages.
    struct Case {
        const char* name;
        UINT refusing;
        LRESULT refusal;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {"WM_NCCREATE FALSE", WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {"WM_CREATE -1", WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UINT> seen;
        // Creation returns null when refused, so the handler saves the handle it was called with.
        // Without it there would be nothing to check for a leftover record.
        HWND created = nullptr;
        const HWND hwnd = CreateTestWindow(
            [&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                created = self;
                seen.push_back(message);
                if (message == c.refusing)
                    return c.refusal;
                return std::nullopt;
            },
            nullptr, WS_OVERLAPPED, 0, "refused");
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_EQ(seen, c.expected);
        EXPECT_FALSE(IsWindow(created));
        EXPECT_FALSE(Contains(EnumeratedTopLevel(), created));
    }
}

TEST(Window, DestroySendsDestroyWhileChildrenExistAndNcDestroyAfterThem)
{
    std::vector<Logged> log;
    // Gets one entry for each WM_DESTROY the parent receives, so the comparison with a single true
    // checks both that the child was alive and that the message came once.
    std::vector<bool> childAliveAtParentDestroy;
    // Declared ahead of the parent because the parent's handler reads it by reference; it is
    // filled in before anything is destroyed.
    HWND child1 = nullptr;
    // Shared by all five windows, with `self` telling them apart. It returns nullopt so that
    // logging does not change how a message is handled.
    auto logger = [&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY || message == WM_NCDESTROY)
            log.push_back({self, message});
        return std::nullopt;
    };
    const HWND parent = CreateTestWindow(
        [&](HWND self, UINT message, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            if (message == WM_DESTROY)
                childAliveAtParentDestroy.push_back(IsWindow(child1) != FALSE);
            return logger(self, message, w, l);
        },
        nullptr, WS_OVERLAPPED);
    child1 = CreateTestWindow(logger, parent, WS_CHILD, 1);
    const HWND child2 = CreateTestWindow(logger, parent, WS_CHILD, 2);
    const HWND grandchild = CreateTestWindow(logger, child1, WS_CHILD, 3);
    const HWND owned = CreateTestWindow(logger, parent, WS_POPUP);
    ASSERT_TRUE(parent && child1 && child2 && grandchild && owned);

    std::vector<HWND> descendants;
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&descendants));
    // The walk goes depth first: child1, then its own child, then child2. The popup is missing
    // because it is owned by the parent and is not a child of it.
    EXPECT_EQ(descendants, (std::vector<HWND>{child1, grandchild, child2}));
    EXPECT_EQ(GetParent(owned), parent);  // a popup's owner
    EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtr(owned, GWLP_HWNDPARENT)), parent);

    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(childAliveAtParentDestroy, std::vector<bool>{true});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (Logged{parent, WM_DESTROY}));
    EXPECT_EQ(log.back(), (Logged{parent, WM_NCDESTROY}));
    EXPECT_EQ(log.size(), 10u);  // two messages for each of the five windows
    for (HWND hwnd : {parent, child1, child2, grandchild, owned})
        EXPECT_FALSE(IsWindow(hwnd));
    // The grandchild goes before its parent's WM_NCDESTROY.
    const auto at = [&](Logged entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    // The helper gives an entry's position in the log, or log.size() if it is absent. A grandchild
    // entry that never came would yield 10 and fail the comparison, not pass unnoticed.
    EXPECT_LT(at({grandchild, WM_NCDESTROY}), at({child1, WM_NCDESTROY}));
}

TEST(Window, OnlyTheOwnerThreadMayDestroy)
{
    const HWND hwnd = CreateTestWindow({});
    ASSERT_TRUE(hwnd);
    // The last error belongs to the calling thread, so it is read inside the lambda, on the thread
    // whose DestroyWindow was refused.
    RunOnThread([&] {
        EXPECT_FALSE(DestroyWindow(hwnd));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    });
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Window, StaleHandlesNeverComeBack)
{
    // Far more windows than the registry keeps free before it reuses a slot.
    std::set<HWND> seen;
    for (int i = 0; i < 5000; ++i) {
        const HWND hwnd = CreateTestWindow({});
        ASSERT_TRUE(hwnd);
        // The set keeps every handle handed out, so a failed insert means that a value was
        // repeated, even if its window died long before.
        ASSERT_TRUE(seen.insert(hwnd).second) << "handle handed out twice at " << i;
        ASSERT_TRUE(DestroyWindow(hwnd));
    }
    for (HWND hwnd : seen)
        ASSERT_FALSE(IsWindow(hwnd));
    // Null, the HWND_MESSAGE marker and small numbers must not be taken for windows either.
    for (HWND special :
         {static_cast<HWND>(nullptr), HWND_MESSAGE, reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(0xFFFF)})
        EXPECT_FALSE(IsWindow(special));
}

TEST(Window, DefWindowProcKeepsTheTextAndCloses)
{
    const HWND hwnd = CreateTestWindow({}, HWND_MESSAGE, 0, 0, "Start");
    ASSERT_TRUE(hwnd);
    char text[64];
    EXPECT_EQ(GetWindowText(hwnd, text, sizeof text), 5);
    EXPECT_STREQ(text, "Start");

    ASSERT_TRUE(SetWindowText(hwnd, "Grüße"));  // 7 bytes of UTF-8
    // The length is in bytes, not characters: ü and ß take two each, so 1+1+2+2+1 makes 7.
    EXPECT_EQ(GetWindowTextLength(hwnd), 7);
    struct Case {
        int buffer;
        const char* expected;
    };
    // The buffer size includes the terminator. Size 5 leaves 4 bytes, which hold G, r and the two
    // of ü. Size 4 leaves 3, which would split ü, so the text ends at "Gr", just as with size 3.
    // Size 1 has room for the terminator alone.
    for (const Case& c : {Case{64, "Grüße"}, Case{5, "Grü"}, Case{4, "Gr"}, Case{3, "Gr"}, Case{1, ""}}) {
        char small[64];
        // Filled with a visible character so that the terminator can only come from GetWindowText.
        std::fill(std::begin(small), std::end(small), 'x');
        // The result is the number of bytes copied, not the length of the full text.
        EXPECT_EQ(GetWindowText(hwnd, small, c.buffer), static_cast<int>(std::strlen(c.expected))) << c.buffer;
        EXPECT_STREQ(small, c.expected) << c.buffer;  // never half a character
    }

    // The default answer to WM_CLOSE destroys the window before SendMessage returns, so the test
    // needs no DestroyWindow.
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    // The buffer still holds "Start" from the first read; a call on a dead handle must empty it as
    // well as return 0.
    EXPECT_EQ(GetWindowText(hwnd, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

namespace {

// The procedure that SubclassProc forwards to. It is a global because a window procedure gets no
// context pointer, and it must be set before any message reaches SubclassProc.
WNDPROC g_previousProc = nullptr;

// Answers WM_USER itself and passes the rest on through CallWindowProc. The added 1000 shows who
// answered: for wParam 7 the original gives 7 and this one 1007.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        return 1000 + static_cast<LRESULT>(wParam);
    return CallWindowProc(g_previousProc, hwnd, message, wParam, lParam);
}

}  // namespace

TEST(Window, SubclassingThroughTheWindowProcedure)
{
    const HWND hwnd = CreateTestWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER || message == WM_USER + 1)
            return static_cast<LRESULT>(wParam);
        return std::nullopt;
    });
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 7, 0), 7);
    g_previousProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    ASSERT_TRUE(g_previousProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC)), &SubclassProc);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 7, 0), 1007);   // the subclass answers
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 8, 0), 8);  // the original answers
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousProc));
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 7, 0), 7);
    DestroyWindow(hwnd);
}

TEST(Window, WindowLongs)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    // Room for two pointer-sized values, at offsets 0 and 8.
    wc.cbWndExtra = 16;
    wc.lpszClassName = "KvLongsTest";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND parent = CreateWindowEx(0, "KvLongsTest", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const HWND hwnd = CreateWindowEx(WS_EX_CLIENTEDGE, "KvLongsTest", "", WS_CHILD | WS_TABSTOP, 0, 0, 1, 1, parent,
                                     reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_TRUE(parent && hwnd);

    // For each index, `initial` is what creation must have left there and `next` is what the test
    // stores. The set call has to return the value it replaces.
    struct Case {
        int index;
        LONG_PTR initial;
        LONG_PTR next;
    };
    const Case cases[] = {
        {GWLP_USERDATA, 0, 0x1234'5678'9ABCll},
        {GWLP_ID, 5, 77},
        {GWL_STYLE, static_cast<LONG_PTR>(WS_CHILD | WS_TABSTOP), static_cast<LONG_PTR>(WS_CHILD | WS_DISABLED)},
        {GWL_EXSTYLE, static_cast<LONG_PTR>(WS_EX_CLIENTEDGE), 0},
        {0, 0, -2},  // extra bytes
        {8, 0, 0x7FFF'FFFF'FFFFll},
    };
    // The new values stay in place for the checks after the loop: the id is then 77, and the extra
    // bytes at 8 hold 0x00007FFF'FFFFFFFF, whose upper half is 0x7FFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetWindowLongPtr(hwnd, c.index), c.initial);
        EXPECT_EQ(SetWindowLongPtr(hwnd, c.index, c.next), c.initial);
        EXPECT_EQ(GetWindowLongPtr(hwnd, c.index), c.next);
    }
    EXPECT_EQ(GetDlgCtrlID(hwnd), 77);
    EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtr(hwnd, GWLP_HWNDPARENT)), parent);
    // LONG-sized access of the extra bytes: offset 12 is the upper half of the value at 8.
    EXPECT_EQ(SetWindowLong(hwnd, 12, 99), 0x7FFF);
    EXPECT_EQ(GetWindowLong(hwnd, 12), 99);

    // An 8-byte value at offset 9 would end at byte 17, beyond the 16 extra bytes; offset 16
    // starts beyond them; -100 is no known index.
    for (int bad : {9, 16, -100}) {
        // Zero is also a valid stored value, so only the last error tells a failure. Clearing it
        // keeps the previous round's error from satisfying the check.
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtr(hwnd, bad), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad;
    }
    // This takes the child with it, so the handle used next is stale.
    DestroyWindow(parent);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    UnregisterClass("KvLongsTest", nullptr);
}

TEST(Window, EnumerationAndFindSeeOnlyTopLevelNonMessageWindows)
{
    // Three windows share this title, but only this one is top-level and not message-only, so a
    // search by title has one right answer.
    const HWND main = CreateTestWindow({}, nullptr, WS_OVERLAPPEDWINDOW, 0, "Cockpit Main");
    const HWND other = CreateTestWindow({}, nullptr, WS_OVERLAPPEDWINDOW, 0, "Other");
    const HWND hidden = CreateTestWindow({}, HWND_MESSAGE, 0, 0, "Cockpit Main");
    const HWND child = CreateTestWindow({}, main, WS_CHILD, 1, "Cockpit Main");
    ASSERT_TRUE(main && other && hidden && child);

    const std::vector<HWND> all = EnumeratedTopLevel();
    EXPECT_TRUE(Contains(all, main));
    EXPECT_TRUE(Contains(all, other));
    EXPECT_FALSE(Contains(all, hidden));
    EXPECT_FALSE(Contains(all, child));
    // Newest first.
    EXPECT_LT(std::find(all.begin(), all.end(), other), std::find(all.begin(), all.end(), main));

    EXPECT_EQ(FindWindow(TestWindowClass(), "Cockpit Main"), main);
    // Both the class name and the title match regardless of case.
    EXPECT_EQ(FindWindow("kvmessagetestwindow", "COCKPIT MAIN"), main);
    EXPECT_EQ(FindWindow(nullptr, "Other"), other);
    EXPECT_EQ(FindWindow("NoSuchClass", nullptr), nullptr);
    EXPECT_EQ(FindWindow(nullptr, "Nobody"), nullptr);

    std::vector<HWND> mine;
    EnumThreadWindows(
        static_cast<DWORD>(gettid()),
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&mine));
    EXPECT_TRUE(Contains(mine, main) && Contains(mine, other));

    // The callback can stop the walk.
    int calls = 0;
    // A walk stopped by its callback returns FALSE. At least two windows are there to visit, so a
    // count of 1 shows that it really stopped.
    EXPECT_FALSE(EnumWindows(
        [](HWND, LPARAM count) {
            ++*reinterpret_cast<int*>(count);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 1);

    // The child is left out because it goes with `main`.
    for (HWND hwnd : {main, other, hidden})
        DestroyWindow(hwnd);
    EXPECT_EQ(FindWindow(nullptr, "Cockpit Main"), nullptr);
}

namespace {

// Writes each hook call down as a string, so that one comparison at the end covers which hooks
// ran, with what values and in what order.
class RecordingBackend : public platform::IWindowBackend {
public:
    // Returning false makes the whole creation fail. The title becomes a std::string, so windows
    // made under this backend need a non-null one.
    bool OnCreate(HWND hwnd, const CREATESTRUCT& create) override
    {
        events.push_back("create " + std::string(create.lpszName));
        // The record exists: its text and styles are readable already.
        EXPECT_TRUE(IsWindow(hwnd));
        // Attached here and checked in OnDestroy, which shows that the data lasts until the
        // backend has been told of the destruction.
        platform::SetWindowBackendData(hwnd, this);
        return refuse == nullptr || std::string(create.lpszName) != refuse;
    }
    void OnDestroy(HWND hwnd) override
    {
        events.push_back("destroy");
        EXPECT_EQ(platform::GetWindowBackendData(hwnd), this);
    }
    void OnTextChanged(HWND, const char* text) override { events.push_back(std::string("text ") + text); }
    void OnStyleChanged(HWND, int index, DWORD, DWORD newStyle) override
    {
        events.push_back("style " + std::to_string(index) + " " + std::to_string(newStyle));
    }

    std::vector<std::string> events;
    // Title of the window whose creation is to be refused; null accepts all. The string is not
    // owned.
    const char* refuse = nullptr;
};

}  // namespace

TEST(Window, BackendMakesWidgetsForNonMessageWindowsOnly)
{
    RecordingBackend backend;
    // The backend is a local object, so the previous one is kept and put back before the test
    // ends.
    platform::IWindowBackend* previous = platform::SetWindowBackend(&backend);

    const HWND messageOnly = CreateTestWindow({}, HWND_MESSAGE, 0, 0, "hidden");
    const HWND visible = CreateTestWindow({}, nullptr, WS_OVERLAPPED, 0, "shown");
    ASSERT_TRUE(messageOnly && visible);
    EXPECT_TRUE(platform::IsMessageOnlyWindow(messageOnly));
    EXPECT_FALSE(platform::IsMessageOnlyWindow(visible));
    EXPECT_EQ(platform::GetWindowBackendData(messageOnly), nullptr);
    SetWindowText(visible, "renamed");
    SetWindowLongPtr(visible, GWL_STYLE, WS_POPUP);
    DestroyWindow(visible);
    DestroyWindow(messageOnly);

    // Here the backend refuses, not the window's handler. A handler that refuses still gets
    // WM_NCDESTROY, whereas this one must hear nothing.
    backend.refuse = "refused";
    std::vector<UINT> seen;
    const HWND refused = CreateTestWindow(
        [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            seen.push_back(message);
            return std::nullopt;
        },
        nullptr, WS_OVERLAPPED, 0, "refused");
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(seen.empty());  // no message reaches a window whose widget could not be made

    platform::SetWindowBackend(previous);
    // The message-only window leaves no entry, neither for its creation nor for its destruction.
    // The refused window has a "create" but no "destroy", since OnDestroy is not called for a
    // widget that was never made. The -16 is GWL_STYLE in decimal.
    EXPECT_EQ(backend.events,
              (std::vector<std::string>{"create shown", "text renamed", "style -16 " + std::to_string(WS_POPUP),
                                        "destroy", "create refused"}));
}

}  // namespace WindowTests
