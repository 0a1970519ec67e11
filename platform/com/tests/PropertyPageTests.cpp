// Property pages as a container shows them: the control placed in a container window names its
// page (ISpecifyPropertyPages), the page is registered by its own factory and made by class id,
// reports its title and size, makes its window inside the container (drawn offscreen), follows
// the user's typing with its changed state and applies it through its data exchange.
#include "platform/com/ControlWnd.h"
#include "platform/com/OleControl.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/TaskMemory.h"

#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/core/Unicode.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"

#include "server/TestServerIds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The initialiser runs before main and so before the first test. The call is what matters; the
// constant is not read.
[[maybe_unused]] const bool g_pageApplication = kvtest::ui::UseApplication("platform_com_tests");

using PageRegisterProc = HRESULT (*)();

// The page's frame: records the page's state reports.
class RecordingSite : public platform::com::UnknownObject<IPropertyPageSite> {
public:
    // Keeps the flags in the order of arrival, so a test can compare the whole sequence of
    // reports, including their number.
    HRESULT OnStatusChange(DWORD flags) override
    {
        changes.push_back(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* locale) override
    {
        *locale = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
    std::vector<DWORD> changes;

private:
    // Null means that the object does not offer the interface asked for.
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IPropertyPageSite) ? static_cast<IPropertyPageSite*>(this) : nullptr;
    }
};

// An object without IDispatch, which a page cannot edit.
class PlainObject : public platform::com::UnknownObject<IUnknown> {};

// Reads the default value of a key below HKEY_CLASSES_ROOT. Nothing comes back when the key is
// missing, but also when it has no default value or the value does not fit into 512 bytes, so a
// test for absence cannot tell these apart.
std::optional<std::string> ClassesText(const std::string& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    char buffer[512] = {};
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    const LONG result = RegQueryValueEx(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS ? std::optional<std::string>(buffer) : std::nullopt;
}

class PropertyPage : public ::testing::Test {
protected:
    // The steps build on each other: the registry file before the registration, the registration
    // before the control, which is created by class id, and the container window before the
    // control that becomes its child.
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_server = LoadLibraryA(kvtest::BuildPath(KV_COM_TEST_SERVER).c_str());
        ASSERT_NE(m_server, nullptr) << platform::LastLibraryErrorText();
        m_register = reinterpret_cast<PageRegisterProc>(GetProcAddress(m_server, "DllRegisterServer"));
        m_unregister = reinterpret_cast<PageRegisterProc>(GetProcAddress(m_server, "DllUnregisterServer"));
        m_livePages = reinterpret_cast<LivePagesProc>(GetProcAddress(m_server, "TestServerLivePages"));
        ASSERT_NE(m_register, nullptr);
        ASSERT_NE(m_unregister, nullptr);
        ASSERT_NE(m_livePages, nullptr);
        ASSERT_EQ(m_register(), S_OK);
        ASSERT_TRUE(m_container.CreateEx(0, AfxRegisterWndClass(0), "container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                         500, 300, nullptr, nullptr));
        ASSERT_TRUE(m_site.CreateControl(comtest::kControlClsid, "control", WS_VISIBLE, CRect(0, 0, 40, 40),
                                         &m_container, 1000));
    }
    // The windows go first, because the control's code lives in the library: unloading it earlier
    // would leave a window whose code is gone. The registry path is reset last, while the
    // temporary directory still exists.
    void TearDown() override
    {
        m_site.DestroyWindow();
        m_container.DestroyWindow();
        FreeLibrary(m_server);
        platform::SetRegistryFile("");
    }

    // The page ids the control names.
    std::vector<GUID> PageIds()
    {
        CComPtr<ISpecifyPropertyPages> pages;
        EXPECT_EQ(
            m_site.GetControlUnknown()->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)),
            S_OK);
        if (pages == nullptr)
            return {};
        // The count starts at 99 so that a GetPages which leaves it alone is noticed; the call
        // must set both the count and the pointer.
        CAUUID ids{99, nullptr};
        EXPECT_EQ(pages->GetPages(&ids), S_OK);
        std::vector<GUID> found(ids.pElems, ids.pElems + ids.cElems);
        // The array belongs to the caller and comes from the COM task allocator. It is freed only
        // after the ids have been copied into the vector.
        CoTaskMemFree(ids.pElems);
        return found;
    }
    // A new page by class id, editing the control.
    CComPtr<IPropertyPage> OpenPage(REFCLSID clsid)
    {
        // A failed creation is noted with EXPECT and returned as a null pointer, since the ASSERT
        // macros work only in functions returning void. Callers therefore check the page with
        // ASSERT_NE before using it.
        CComPtr<IPropertyPage> page;
        EXPECT_EQ(
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&page)),
            S_OK);
        if (page != nullptr) {
            IUnknown* control = m_site.GetControlUnknown();
            EXPECT_EQ(page->SetObjects(1, &control), S_OK);
        }
        return page;
    }
    // The page's window: the container's child that is not the control.
    HWND PageWindow() const
    {
        // Takes the first direct child that is not the control, so the answer is clear only while
        // a single page is open. Null means that no page has a window.
        for (HWND child = ::GetWindow(m_container.m_hWnd, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (child != m_site.m_hWnd)
                return child;
        }
        return nullptr;
    }

    kvtest::TempDir m_dir;
    HMODULE m_server = nullptr;
    PageRegisterProc m_register = nullptr;
    PageRegisterProc m_unregister = nullptr;
    LivePagesProc m_livePages = nullptr;
    CWnd m_container;
    CControlWnd m_site;
};

TEST_F(PropertyPage, IsRegisteredByItsClassIdOnlyUntilUnregistered)
{
    const std::string key = "CLSID\\" + platform::GuidToString(comtest::kPageClsid);
    EXPECT_EQ(ClassesText(key).value_or("<missing>"), comtest::kPageTypeName);
    // The path is stored by the server itself, so it must equal the file name of the module loaded
    // in SetUp.
    EXPECT_EQ(platform::com::RegisteredServerPath(comtest::kPageClsid), platform::ModuleFileName(m_server));
    // A page is found by class id alone: neither its own key nor the top level of the classes may
    // hold a ProgID.
    EXPECT_FALSE(ClassesText(key + "\\ProgID").has_value());
    EXPECT_FALSE(ClassesText(comtest::kPageProgId).has_value());

    ASSERT_EQ(m_unregister(), S_OK);
    EXPECT_FALSE(ClassesText(key).has_value());
    CComPtr<IPropertyPage> page;
    // The library is still loaded at this point, yet creation fails, because the class is looked
    // up in the registry.
    EXPECT_EQ(CoCreateInstance(comtest::kPageClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                               reinterpret_cast<void**>(&page)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(PropertyPage, TheControlNamesItsPageWhichShowsInsideTheContainer)
{
    const std::vector<GUID> ids = PageIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(IsEqualCLSID(ids[0], comtest::kPageClsid));

    // The count is compared with its value before the page was made, so the test does not depend
    // on starting from zero.
    const LONG pagesBefore = m_livePages();
    CComPtr<IPropertyPage> page = OpenPage(ids[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_livePages(), pagesBefore + 1);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(info.cb, sizeof(PROPPAGEINFO));
    EXPECT_EQ(platform::Utf16ToUtf8(info.pszTitle), comtest::kPageCaption);
    EXPECT_EQ(info.pszDocString, nullptr);
    EXPECT_EQ(info.pszHelpFile, nullptr);
    // The title is the caller's to free once it has been compared. The other two strings are null,
    // so there is nothing more to release.
    CoTaskMemFree(info.pszTitle);
    EXPECT_GT(info.size.cx, 200);  // 200 dialog units are wider than 200 pixels of any font

    // Starting at x = 60 keeps the page clear of the control, which covers 0 to 40. The width and
    // height are the page's own reported size, so the window should need no scaling.
    const CRect place(60, 20, 60 + info.size.cx, 20 + info.size.cy);
    EXPECT_EQ(page->Activate(m_container.m_hWnd, &place, FALSE), S_OK);
    // A page has at most one window at a time: a second Activate without a Deactivate in between
    // is refused.
    EXPECT_EQ(page->Activate(m_container.m_hWnd, &place, FALSE), E_UNEXPECTED);
    const HWND window = PageWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindowVisible(window)) << "hidden until shown";
    EXPECT_EQ(page->Show(SW_SHOW), S_OK);
    CRect client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.Size(), CSize(info.size.cx, info.size.cy)) << "the reported size is the window's";
    CRect placed;
    ::GetWindowRect(window, &placed);
    // GetWindowRect answers in screen coordinates, while place is relative to the container's
    // client area, so the rectangle is converted before the two are compared.
    m_container.ScreenToClient(&placed);
    EXPECT_EQ(placed, place);

    // The static text draws dark pixels in its row, the rest of the page stays its face colour.
    kvtest::ui::Pump();
    platform::ImageData picture;
    ASSERT_TRUE(platform::RenderWindowToImageData(window, picture));
    // The face colour is sampled near the lower right corner, away from the text, so the test does
    // not depend on a fixed colour.
    const COLORREF face = picture.Pixel(picture.width - 2, picture.height - 2);
    int dark = 0;
    for (int y = 8; y < 22; ++y) {
        for (int x = 14; x < 100; ++x) {
            const COLORREF pixel = picture.Pixel(x, y);
            // A pixel is dark when its three channels add up to less than 300: (90, 90, 90) gives
            // 270 and counts, (100, 100, 100) gives 300 and does not. The loops cover 86 by 14
            // pixels, 1204 in all, of which more than 20 must be dark.
            dark += GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "the text";
    EXPECT_EQ(picture.Pixel(picture.width - 10, 10), face) << "nothing right of the text";

    // S_FALSE means unchanged. Apply on an unchanged page still succeeds.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(page->Apply(), S_OK);
    // Deactivate destroys the window but not the page, so a second call finds nothing to take down
    // and is refused. The page itself goes with its last reference, which brings the live count
    // back.
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(page->Deactivate(), E_UNEXPECTED);
    page.Release();
    EXPECT_EQ(m_livePages(), pagesBefore);
}

TEST_F(PropertyPage, TypingMarksThePageChangedUntilItsDataExchangeAppliesIt)
{
    CComPtr<IPropertyPage> page = OpenPage(comtest::kPageClsid);
    ASSERT_NE(page, nullptr);
    auto* site = new RecordingSite;
    EXPECT_EQ(page->SetPageSite(site), S_OK);
    const CRect place(0, 50, 400, 150);
    ASSERT_EQ(page->Activate(m_container.m_hWnd, &place, FALSE), S_OK);
    ASSERT_EQ(page->Show(SW_SHOW), S_OK);
    const HWND edit = ::GetDlgItem(PageWindow(), comtest::kPageEdit);
    ASSERT_NE(edit, nullptr);

    struct Case {
        const char* what;
        const char* typed;
        size_t reports;   // PROPPAGESTATUS_DIRTY reports: only a clean page becomes changed
        HRESULT applied;  // Apply's answer
        HRESULT dirtyAfter;
        size_t boxes;  // the refusal of a value is told in a message box
    };
    // The field starts with the page's 0.
    const Case kCases[] = {
        {"a number in range", "7", 1, S_OK, S_FALSE, 0},
        {"out of range: the page stays changed", "00", 1, E_FAIL, S_OK, 1},  // 700
        {"no number", "x", 0, E_FAIL, S_OK, 1},
    };
    // The rows depend on their order, because each one types into what the last one left. After 7
    // the field is applied and clean; typing 00 makes it 700, which is refused, so the page stays
    // changed; typing x then brings no new report, since the page was already changed, and Apply
    // fails again.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so Count covers just the boxes of that row.
        platform::ScopedMessageBoxAnswer answer;
        site->changes.clear();
        kvtest::ui::TypeText(edit, c.typed);
        EXPECT_EQ(page->IsPageDirty(), S_OK);
        // The vector holds the flag repeated as often as the row expects; with 0 it is empty, so
        // an unexpected report fails the comparison too.
        EXPECT_EQ(site->changes, std::vector<DWORD>(c.reports, PROPPAGESTATUS_DIRTY));
        EXPECT_EQ(page->Apply(), c.applied);
        EXPECT_EQ(page->IsPageDirty(), c.dirtyAfter);
        EXPECT_EQ(answer.Count(), c.boxes);
    }

    // The page lets go of the site before the test gives up its own reference, so nothing is
    // reported to a destroyed object. Deactivate then has to work without a site.
    page->SetPageSite(nullptr);
    site->Release();
    EXPECT_EQ(page->Deactivate(), S_OK);
}

TEST_F(PropertyPage, RefusesWhatItCannotShow)
{
    CComPtr<IPropertyPage> page = OpenPage(comtest::kPageClsid);
    ASSERT_NE(page, nullptr);
    const CRect place(0, 0, 100, 100);
    // The refused Activate must leave no window behind, which the failing Show and Move confirm.
    EXPECT_EQ(page->Activate(nullptr, &place, FALSE), E_INVALIDARG);
    EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED) << "no window yet";
    EXPECT_EQ(page->Move(&place), E_UNEXPECTED);
    EXPECT_EQ(page->GetPageInfo(nullptr), E_POINTER);

    auto* plain = new PlainObject;
    // The usable object comes first, so the check has to go past it to find the one without
    // IDispatch; one unsuitable object refuses the whole set. A null array is accepted only with a
    // count of 0.
    IUnknown* objects[] = {m_site.GetControlUnknown(), plain};
    EXPECT_EQ(page->SetObjects(2, objects), E_NOINTERFACE);
    EXPECT_EQ(page->SetObjects(1, nullptr), E_POINTER);
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    plain->Release();

    // A page whose window went with its parent is made anew.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                                m_container.m_hWnd, nullptr));
    ASSERT_EQ(page->Activate(parent.m_hWnd, &place, FALSE), S_OK);
    // Destroying the parent takes the page's window with it, without a Deactivate. The page must
    // notice this, because with a living window the next Activate would be answered with
    // E_UNEXPECTED.
    parent.DestroyWindow();
    EXPECT_EQ(page->Activate(m_container.m_hWnd, &place, FALSE), S_OK);
    EXPECT_EQ(page->Deactivate(), S_OK);
}

}  // namespace
