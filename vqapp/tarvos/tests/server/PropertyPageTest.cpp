// The control's property page as a container that shows property pages meets it: the control,
// placed in a container window by class id, names one page; the page, made by its class id from
// the registered library, is "General", shows the control's file name inside the container
// (drawn offscreen; with KV_PICTURE_DIR set also written there as tarvos_proppage.png) and
// changes no property of the control.
#include "platform/com/ControlWnd.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/TaskMemory.h"
#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/core/Unicode.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqlib/vqbas/config/ControlClassId.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("tarvos_server_tests");

using PageRegisterFn = HRESULT (*)();

constexpr char kPageClassId[] = "{554B0135-9A47-4E60-8226-03CAAF6CA0B2}";

// Stands between the page and the control and counts every call the page makes of it.
class CountingDispatch : public platform::com::UnknownObject<IDispatch> {
public:
    explicit CountingDispatch(IDispatch* control) : m_control(control) {}
    HRESULT GetTypeInfoCount(UINT* count) override { return m_control->GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        return m_control->GetTypeInfo(index, lcid, info);
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        ++calls;
        return m_control->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override
    {
        ++calls;
        return m_control->Invoke(id, iid, lcid, flags, params, result, exception, argumentError);
    }
    int calls = 0;

private:
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IDispatch) ? static_cast<IDispatch*>(this) : nullptr;
    }
    CComPtr<IDispatch> m_control;
};

class PropertyPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
        ASSERT_NE(m_library, nullptr) << platform::LastLibraryErrorText();
        m_register = reinterpret_cast<PageRegisterFn>(GetProcAddress(m_library, "DllRegisterServer"));
        m_unregister = reinterpret_cast<PageRegisterFn>(GetProcAddress(m_library, "DllUnregisterServer"));
        ASSERT_NE(m_register, nullptr);
        ASSERT_NE(m_unregister, nullptr);
        ASSERT_EQ(m_register(), S_OK);
        ASSERT_TRUE(m_container.CreateEx(0, AfxRegisterWndClass(0), "container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                         640, 400, nullptr, nullptr));
        const CLSID control = platform::GuidFromString(kTarvosControlClassId).value_or(GUID_NULL);
        ASSERT_TRUE(m_site.CreateControl(control, "", WS_VISIBLE, CRect(0, 200, 640, 400), &m_container, 1));
    }
    void TearDown() override
    {
        m_site.DestroyWindow();
        m_container.DestroyWindow();
        platform::SetRegistryFile("");
    }

    kvtest::TempDir m_dir;
    HMODULE m_library = nullptr;
    PageRegisterFn m_register = nullptr;
    PageRegisterFn m_unregister = nullptr;
    CWnd m_container;
    CControlWnd m_site;
};

TEST_F(PropertyPageTest, TheControlsOnePageIsGeneralAndNamesTheControlFile)
{
    const CLSID pageId = platform::GuidFromString(kPageClassId).value_or(GUID_NULL);
    // Registered by its class id beside the control, with its name.
    EXPECT_EQ(platform::com::RegisteredServerPath(pageId), platform::ModuleFileName(m_library));

    CComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(m_site.GetControlUnknown()->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify)),
              S_OK);
    CAUUID pages{0, nullptr};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_EQ(platform::GuidToString(pages.pElems[0]), kPageClassId);
    CoTaskMemFree(pages.pElems);

    CComPtr<IPropertyPage> page;
    ASSERT_EQ(
        CoCreateInstance(pageId, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&page)),
        S_OK);
    auto* counting = new CountingDispatch(static_cast<IDispatch*>(m_site.GetControlUnknown()));
    IUnknown* objects[] = {counting};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(platform::Utf16ToUtf8(info.pszTitle), "General");
    CoTaskMemFree(info.pszTitle);

    const CRect place(0, 0, info.size.cx, info.size.cy);
    ASSERT_EQ(page->Activate(m_container.m_hWnd, &place, FALSE), S_OK);
    ASSERT_EQ(page->Show(SW_SHOW), S_OK);
    const HWND window = ::GetWindow(m_container.m_hWnd, GW_CHILD) == m_site.m_hWnd
                            ? ::GetWindow(m_site.m_hWnd, GW_HWNDNEXT)
                            : ::GetWindow(m_container.m_hWnd, GW_CHILD);
    ASSERT_NE(window, nullptr);
    HWND text = ::GetWindow(window, GW_CHILD);
    ASSERT_NE(text, nullptr);
    char caption[128] = {};
    ::GetWindowTextA(text, caption, sizeof(caption));
    EXPECT_EQ(std::string(caption).substr(0, std::string(caption).find('\n')), "Tarvos.ocx") << "the first line";

    // The text's first line is drawn at the top left of the page (10, 6 dialog units), dark on
    // the page's face; the page's right part stays empty.
    kvtest::ui::Pump();
    platform::ImageData picture;
    ASSERT_TRUE(platform::RenderWindowToImageData(m_container.m_hWnd, picture));
    if (const char* folder = std::getenv("KV_PICTURE_DIR"))
        platform::RenderWindowToPng(m_container.m_hWnd, std::string(folder) + "/tarvos_proppage.png");
    CRect textRect;
    ::GetWindowRect(text, &textRect);
    m_container.ScreenToClient(&textRect);
    const COLORREF face = picture.Pixel(place.right - 4, place.bottom - 4);
    int dark = 0;
    for (int y = textRect.top; y < textRect.top + 14; ++y) {
        for (int x = textRect.left; x < textRect.left + 70; ++x) {
            const COLORREF pixel = picture.Pixel(x, y);
            dark += GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 30) << "\"Tarvos.ocx\" at " << textRect.left << "," << textRect.top;
    EXPECT_EQ(picture.Pixel(place.right - 4, 4), face) << "right of the text";

    // Applying the page changes nothing: it asks the control for nothing.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(counting->calls, 0);
    counting->Release();
    page.Release();

    ASSERT_EQ(m_unregister(), S_OK);
    EXPECT_TRUE(platform::com::RegisteredServerPath(pageId).empty());
}

}  // namespace
