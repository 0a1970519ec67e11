// The page frame in real page libraries (the bar graph page emitbasic2 and the frame's test page
// with the values of a time-graph page): the five exports as the host binds them, the window
// list behind GetWindow and DeleteDllWindow, the library's end deleting what is still listed,
// the view the control's page host makes at the preferred rectangle, and the selection frame's
// colours at full and at 8-bit colour depth.
#include "platform/core/Library.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/DeviceContext.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/PagePlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Initialised before main runs the tests, so the application is there when the first window is
// made. The value itself is not read.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("pageframe_tests");

// What a library is expected to answer. The width and height also place the pixels the selection
// frame test samples.
struct PageLibraryRow {
    const char* dllName;
    int width;
    int height;
    short scalingAllowed;
};

const PageLibraryRow kLibraries[] = {
    {"emitbasic2.dll", 75, 150, 0},  {"aeframepage.dll", 290, 210, 1}, {"hydroview1.dll", 290, 290, 0},
    {"mechview1.dll", 290, 290, 0},  {"mechview2.dll", 185, 75, 0},    {"mechview3.dll", 290, 25, 1},
    {"vectortrim.dll", 290, 290, 1},
};

// A page library loaded with its five exports bound, freed at the end of the scope unless the
// test frees it itself.
class BoundLibrary {
public:
    // The loader takes the count 5 and then pairs of slot and export name, so the index of each
    // slot must match the cast that reads it below. A failed load does not stop the constructor:
    // check Bound() before calling through the pointers.
    explicit BoundLibrary(const char* dllName)
    {
        FARPROC procs[5] = {};
        m_bound =
            LoadLibraryWithProcs(&m_module, dllName, 5, &procs[0], PagePlugin::kGetWindow, &procs[1],
                                 PagePlugin::kDeleteDllWindow, &procs[2], PagePlugin::kGetPreferredSize, &procs[3],
                                 PagePlugin::kScalingAllowed, &procs[4], PagePlugin::kGetPreviewBitmap) != FALSE;
        getWindow = PagePlugin::As<PagePlugin::GetWindowProc>(procs[0]);
        deleteWindow = PagePlugin::As<PagePlugin::DeleteDllWindowProc>(procs[1]);
        preferredSize = PagePlugin::As<PagePlugin::GetPreferredSizeProc>(procs[2]);
        scalingAllowed = PagePlugin::As<PagePlugin::ScalingAllowedProc>(procs[3]);
        previewBitmap = PagePlugin::As<PagePlugin::GetPreviewBitmapProc>(procs[4]);
    }
    ~BoundLibrary() { Free(); }
    // A copy would free the same module a second time.
    BoundLibrary(const BoundLibrary&) = delete;
    BoundLibrary& operator=(const BoundLibrary&) = delete;

    bool Bound() const { return m_bound; }
    HMODULE Module() const { return m_module; }
    void Free()
    {
        // Clearing m_module lets the destructor follow an explicit Free without a second
        // FreeLibrary. The five procedure pointers keep their old values and must not be called
        // after this.
        if (m_module != nullptr)
            ::FreeLibrary(m_module);
        m_module = nullptr;
    }
    // A page window of the library with its system window, as a child of `parent`.
    CWnd* NewWindow(CWnd* parent)
    {
        // The library keeps the window in its list, so tests do not delete it themselves: it goes
        // through deleteWindow or with the library. The result of Create is not returned; a caller
        // that cares checks the handle.
        CWnd* window = getWindow();
        if (window != nullptr)
            window->Create(nullptr, "", WS_CHILD | WS_VISIBLE, *preferredSize(), parent, 1, nullptr);
        return window;
    }

    PagePlugin::GetWindowProc getWindow = nullptr;
    PagePlugin::DeleteDllWindowProc deleteWindow = nullptr;
    PagePlugin::GetPreferredSizeProc preferredSize = nullptr;
    PagePlugin::ScalingAllowedProc scalingAllowed = nullptr;
    PagePlugin::GetPreviewBitmapProc previewBitmap = nullptr;

private:
    HMODULE m_module = nullptr;
    bool m_bound = false;
};

// Runs `check(row, library)` for every listed library, bound afresh each time.
template <class Check>
void ForEachBoundLibrary(const Check& check)
{
    // A failed ASSERT in this loop leaves the function and skips the remaining libraries, while
    // one inside `check` leaves just that call and the loop goes on. The trace adds the library's
    // name to a failure message.
    for (const PageLibraryRow& row : kLibraries) {
        SCOPED_TRACE(row.dllName);
        BoundLibrary library(row.dllName);
        ASSERT_TRUE(library.Bound());
        check(row, library);
    }
}

TEST(PageFrame, TheExportsAnswerEachLibrarysSizeScalingAndPreview)
{
    ForEachBoundLibrary([&](const PageLibraryRow& row, BoundLibrary& library) {
        // Compares the rectangle by value here and by address on the next line, where two calls
        // must give the same pointer.
        EXPECT_EQ(*library.preferredSize(), CRect(0, 0, row.width, row.height));
        EXPECT_EQ(library.preferredSize(), library.preferredSize()) << "one rectangle held by the library";
        EXPECT_EQ(library.scalingAllowed(), row.scalingAllowed);
        CBitmap* const preview = library.previewBitmap();
        ASSERT_NE(preview, nullptr);
        BITMAP size{};
        ASSERT_NE(preview->GetSafeHandle(), nullptr);
        ASSERT_NE(::GetObject(preview->GetSafeHandle(), sizeof size, &size), 0);
        // The preview has one size for every library, unlike the page rectangle, so it is not part
        // of the row.
        EXPECT_EQ(size.bmWidth, 188);
        EXPECT_EQ(size.bmHeight, 189);
    });
}

// Makes two windows per library, so that deleting the first can show that the second stays listed
// and still answers.
TEST(PageFrame, DeleteDllWindowDeletesAListedWindowOnceAndLeavesTheOtherWorking)
{
    pagetest::CViewWindow parent;
    ForEachBoundLibrary([&](const PageLibraryRow& /*row*/, BoundLibrary& library) {
        CWnd* const first = library.NewWindow(&parent);
        CWnd* const second = library.NewWindow(&parent);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first, second);
        // The handles are read now because the window objects must not be touched once deleted;
        // IsWindow then tells from the handle alone whether the system window is gone.
        const HWND firstHandle = first->GetSafeHwnd();
        const HWND secondHandle = second->GetSafeHwnd();
        ASSERT_TRUE(::IsWindow(firstHandle));

        library.deleteWindow(first);
        EXPECT_FALSE(::IsWindow(firstHandle)) << "deleted with its system window";
        // The pointer no longer leads to an object, so the library must look the address up in its
        // list before using it.
        library.deleteWindow(first);  // no longer listed: ignored
        // A local object: deleting it would be an error, so the library has to leave unlisted
        // windows alone.
        CWnd stranger;
        library.deleteWindow(&stranger);  // never listed: ignored
        library.deleteWindow(nullptr);
        EXPECT_TRUE(::IsWindow(secondHandle));
        EXPECT_EQ(::SendMessage(secondHandle, WM_SELECTVIEW, 1, 0), 1) << "the other window still works";

        library.deleteWindow(second);
        EXPECT_FALSE(::IsWindow(secondHandle));
    });
}

// Leaves both windows listed, frees the library and checks that their system windows went with it,
// in the order of their making where that can be seen.
TEST(PageFrame, UnloadingDeletesTheWindowsStillListedHeadFirst)
{
    pagetest::CViewWindow parent;
    ForEachBoundLibrary([&](const PageLibraryRow& /*row*/, BoundLibrary& library) {
        std::vector<const void*> deleted;
        using AttachSink = void (*)(std::vector<const void*>*);
        // Looked up while the module is still loaded. A library without this export gives null,
        // and then the handles alone are checked.
        const auto attach = reinterpret_cast<AttachSink>(::GetProcAddress(library.Module(), "FramePageAttachSink"));
        if (attach != nullptr)
            attach(&deleted);
        CWnd* const first = library.NewWindow(&parent);
        CWnd* const second = library.NewWindow(&parent);
        const HWND handles[] = {first->GetSafeHwnd(), second->GetSafeHwnd()};
        // Freed here and not by the destructor: `library` outlives this lambda, but `deleted`,
        // which the library writes to while unloading, does not.
        library.Free();
        for (HWND handle : handles)
            EXPECT_FALSE(::IsWindow(handle));
        if (attach != nullptr) {
            // Compares addresses only; both objects are gone by now.
            EXPECT_EQ(deleted, (std::vector<const void*>{first, second}));
        }
    });
}

// Goes through the page host instead of the bare exports: the client area and the scaling answer
// must match the row, and Created() must turn false after DeleteView.
TEST(PageFrame, ThePageHostPlacesTheViewAtThePreferredRectangle)
{
    for (const PageLibraryRow& row : kLibraries) {
        SCOPED_TRACE(row.dllName);
        pagetest::CPageTestHost host(row.dllName, 7);
        ASSERT_TRUE(host.Created());
        CRect client;
        host.Page()->GetClientRect(&client);
        EXPECT_EQ(client, CRect(0, 0, row.width, row.height));
        EXPECT_EQ(host.View()->IsScalingAllowed(), row.scalingAllowed);
        host.DeleteView();
        EXPECT_FALSE(host.Created());
    }
}

// Runs four cases of colour depth and selection on each library and samples the three outer pixel
// rings of the painted page.
TEST(PageFrame, TheSelectionFrameRingsFollowTheSelectionAndTheColourDepth)
{
    struct Row {
        int bitsPerPixel;
        WPARAM selected;
        COLORREF expected;
    };
    // The last colour is read from the system at run time and so follows the button face of the
    // machine; the other three are fixed.
    const Row rows[] = {
        {32, 1, RGB(255, 128, 0)},
        {32, 0, RGB(236, 233, 216)},
        {8, 1, RGB(255, 0, 0)},
        {8, 0, ::GetSysColor(COLOR_BTNFACE)},
    };
    for (const PageLibraryRow& library : kLibraries) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << library.dllName << " " << row.bitsPerPixel << " bpp, selected " << row.selected);
            // The depth is overridden just while the host is made, so the page must settle its
            // colours then, although it is painted later. Going back to 0 before the first ASSERT
            // keeps a failure from leaving this depth to later tests.
            platform::SetScreenBitsPerPixel(row.bitsPerPixel);
            pagetest::CPageTestHost host(library.dllName, 7);
            platform::SetScreenBitsPerPixel(0);
            ASSERT_TRUE(host.Created());
            EXPECT_EQ(host.Send(WM_SELECTVIEW, row.selected), 1);
            const platform::ImageData picture = host.Picture();
            ASSERT_EQ(picture.width, library.width);
            // The lowest page, 25 high, gives row 5, still between the top rings 0 to 2 and the
            // bottom rings 22 to 24.
            const int side = library.height - 20;  // a row no text of the pages reaches
            for (int ring = 0; ring < 3; ++ring) {
                SCOPED_TRACE(ring);
                // Left, right, top and bottom of one ring. On a page of 290 by 210, ring 2 is
                // sampled at x 2 and 287 in row 190 and at y 2 and 207 in column 145.
                EXPECT_EQ(picture.Pixel(ring, side), row.expected);
                EXPECT_EQ(picture.Pixel(library.width - 1 - ring, side), row.expected);
                EXPECT_EQ(picture.Pixel(library.width / 2, ring), row.expected);
                EXPECT_EQ(picture.Pixel(library.width / 2, library.height - 1 - ring), row.expected);
            }
        }
    }
}

}  // namespace
