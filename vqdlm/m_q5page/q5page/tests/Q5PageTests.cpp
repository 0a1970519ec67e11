// The HMI host page with the stand-in HMI control registered under its class id: the soft keys
// of the control becoming the Q5 menu (positions, rotation, paging), the access level and the
// language handed on, the information lists, the page chooser's "Apply" and the stored page, and
// both states pictured offscreen.
#include "HmiStandInIds.h"
#include "platform/com/Bstr.h"
#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"
#include "vqdlm/m_q5page/q5page/Q5Window.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlIds.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the test kit's application setup during static initialization, ahead of the first test body
// that creates a window. The variable just carries the call and is not read, hence maybe_unused.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("q5page_tests");

using RegisterProc = HRESULT (*)();

// The page is a plain child window of this size, so the pictures taken of it have the same width
// and pixel positions can be derived from it: the middle is (195, 130).
constexpr int kWidth = 390;
constexpr int kHeight = 260;

// The colour of the icon file the tests write, and the marks of the chooser's mode icons.
constexpr COLORREF kFileIconColour = RGB(200, 40, 160);
// The chooser's icon test looks for these two by exact pixel equality, so they have to match the
// drawn icons to the last bit.
constexpr COLORREF kSelectModeColour = RGB(0, 128, 255);
constexpr COLORREF kAutomaticModeColour = RGB(0, 0, 192);

// Writes a 24 x 24 picture in kFileIconColour as a PNG icon file.
bool WriteIconFile(const std::string& path)
{
    QImage picture(24, 24, QImage::Format_ARGB32);
    // One flat, opaque colour lets the tests find the icon again by exact colour comparison, even
    // if it is drawn at another size.
    picture.fill(QColor(GetRValue(kFileIconColour), GetGValue(kFileIconColour), GetBValue(kFileIconColour)));
    return picture.save(QString::fromStdString(path), "PNG");
}

// The width and height of an icon's picture; 0 x 0 for no icon.
SIZE IconSize(HICON icon)
{
    BITMAP info{};
    const HBITMAP bitmap = platform::IconBitmap(icon);
    // A missing bitmap and a failed GetObject both end in 0 x 0, so a size check fails in the test
    // instead of working on a record that was not filled.
    if (bitmap == nullptr || GetObject(bitmap, sizeof(info), &info) == 0)
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// The page's parent, the Q5 module's view host: records what the page posts to it.
class CModuleHost : public CWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // The host has to be visible itself: IsWindowVisible is false for a child of a hidden parent,
    // and ChooserShown and ControlShown rely on it.
    BOOL Create()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "module", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                        nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Window traffic such as sizing and painting lies below WM_USER and stays out of the
        // record. What is recorded still goes on to CWnd, so the host behaves like a normal
        // window.
        if (message >= WM_USER)
            received.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Message numbers alone, in order of arrival, so a test can compare a whole sequence in one
    // expectation.
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const Message& m : received)
            ids.push_back(m.message);
        return ids;
    }
    // Keeps the order of arrival. Tests clear it just before the step they watch, so that messages
    // from the page's creation do not count.
    std::vector<Message> received;
};

class Q5Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_server = LoadLibraryA(kvtest::BuildPath(KV_HMI_STANDIN).c_str());
        ASSERT_NE(m_server, nullptr) << platform::LastLibraryErrorText();
        auto registerServer = reinterpret_cast<RegisterProc>(GetProcAddress(m_server, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        // Comes before the page is created, because the page brings up its chooser dialog as part
        // of its creation.
        CAxDialog::RegisterResources();
        ASSERT_TRUE(m_host.Create());
        m_page = std::make_unique<CQ5Window>();
        ASSERT_TRUE(
            m_page->Create(nullptr, "q5page", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_host, 100));
        ASSERT_TRUE(Container().IsCreated());
        // Lets messages left over from the creation be handled before the test body starts.
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        m_page.reset();
        m_host.DestroyWindow();
        FreeLibrary(m_server);
        platform::SetRegistryFile("");
    }

    CVXSCtrl& Container() { return m_page->Container(); }
    CVXSCtrlOcx& Ocx() { return Container().Ocx(); }

    // Every call the stand-in recorded since the last clearing.
    std::vector<std::string> Calls()
    {
        CString text;
        Ocx().InvokeHelper(hmistandin::kTestCalls, DISPATCH_METHOD, VT_BSTR, &text,
                           reinterpret_cast<const BYTE*>(VTS_NONE));
        std::vector<std::string> calls;
        std::istringstream lines(text.GetString());
        for (std::string line; std::getline(lines, line);)
            calls.push_back(line);
        return calls;
    }
    void ClearCalls()
    {
        Ocx().InvokeHelper(hmistandin::kTestClearCalls, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           reinterpret_cast<const BYTE*>(VTS_NONE));
    }
    // The position counts from 1. The fixed 1L behind the visible flag is the enabled flag.
    // InvokeHelper reads its arguments by the VTS list alone, so their number, order and type must
    // agree with it, which is why the literals are written as LONG.
    void FireAddSoftkey(const char* caption, LONG position, LONG eventId, LONG visible = 1)
    {
        Ocx().InvokeHelper(hmistandin::kTestAddSoftkey, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4), caption,
                           caption, position, visible, 1L, eventId);
    }
    void FireAddSoftkeyWithIcon(const char* key, LONG position, LONG eventId, const std::string& iconFile)
    {
        Ocx().InvokeHelper(hmistandin::kTestAddSoftkeyWithIcon, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4), key,
                           key, iconFile.c_str(), position, 1L, 1L, eventId);
    }
    void SetPageIconFile(LONG page, const std::string& iconFile)
    {
        Ocx().InvokeHelper(hmistandin::kTestSetPageIconFile, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           reinterpret_cast<const BYTE*>(VTS_I4 VTS_BSTR), page, iconFile.c_str());
    }
    // Fired after the keys have been added or changed. The tests pump messages after it before
    // they look at the menu.
    void FireUpdateSoftkeyList()
    {
        Ocx().InvokeHelper(hmistandin::kTestUpdateSoftkeyList, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           reinterpret_cast<const BYTE*>(VTS_NONE));
    }
    // Compares whole log lines, arguments included, and ignores the order. It suits steps where
    // other calls may surround the expected one.
    bool Contains(const std::string& call)
    {
        for (const std::string& c : Calls()) {
            if (c == call)
                return true;
        }
        return false;
    }
    // The page's handler has finished when this returns, but messages the page posts to the host
    // still need a pump.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return m_page->SendMessage(message, wParam, lParam);
    }
    // The page destroys its chooser once a page is shown, so a missing window counts as not shown
    // and is tested before the visibility.
    bool ChooserShown() const
    {
        return m_page->Chooser().GetSafeHwnd() != nullptr && ::IsWindowVisible(m_page->Chooser().GetSafeHwnd());
    }
    bool ControlShown() { return Container().GetSafeHwnd() != nullptr && ::IsWindowVisible(Container().GetSafeHwnd()); }

    // Declared first and so destroyed last: the directory with the registry and icon files
    // outlives the window objects.
    kvtest::TempDir m_dir;
    HMODULE m_server = nullptr;
    CModuleHost m_host;
    std::unique_ptr<CQ5Window> m_page;
};

TEST_F(Q5Page, TheControlIsSwitchedOnAsContainerWithoutBorder)
{
    // The log is not cleared beforehand, so it starts with the calls made while the page was
    // created. Their order is part of the check; further calls may follow.
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "EnableActiveX(1)");
    EXPECT_EQ(calls[1], "SetLongValue(1001, 1)");
    EXPECT_EQ(calls[2], "put AxBorderStyle 0");
    EXPECT_TRUE(ChooserShown());
    EXPECT_FALSE(ControlShown());
}

TEST_F(Q5Page, AddSoftkeyAtTenFillsButtonNineAndOutsideOneToTenIsIgnored)
{
    // Positions run from 1 to 10 and button indexes from 0 to 9, so position 10 lands in button 9.
    // Positions 0 and 11 would be indexes -1 and 10, for which CtrlBtnGet returns null.
    FireAddSoftkey("Ten", 10, 4710);
    FireAddSoftkey("Zero", 0, 4700);
    FireAddSoftkey("Eleven", 11, 4711);
    ASSERT_NE(Ocx().CtrlBtnGet(9), nullptr);
    EXPECT_TRUE(Ocx().CtrlBtnGet(9)->IsCreated());
    EXPECT_EQ(Ocx().CtrlBtnGet(9)->m_nEventId, 4710);
    EXPECT_STREQ(Ocx().CtrlBtnGet(9)->m_strCaption.GetString(), "Ten");
    // Shows that the two refused positions did not end up in some other button.
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(Ocx().CtrlBtnGet(i)->IsCreated()) << i;
    EXPECT_EQ(Ocx().CtrlBtnGet(10), nullptr);
    EXPECT_EQ(Ocx().CtrlBtnGet(-1), nullptr);

    // ChangeSoftkey changes existing buttons only.
    auto change = [&](const char* caption, LONG position) {
        // The 0L is the enabled flag and 4799 the new event id, so a successful change can be told
        // from the 4710 the key was added with.
        Ocx().InvokeHelper(hmistandin::kTestChangeSoftkey, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4), caption,
                           caption, position, 1L, 0L, 4799L);
    };
    // Position 3 was not added before, so the change has to leave button 2 uncreated instead of
    // making a new one.
    change("Three", 3);
    EXPECT_FALSE(Ocx().CtrlBtnGet(2)->IsCreated());
    change("Tenth", 10);
    EXPECT_STREQ(Ocx().CtrlBtnGet(9)->m_strCaption.GetString(), "Tenth");
    EXPECT_EQ(Ocx().CtrlBtnIsEnabled(9), 0);
    EXPECT_EQ(Ocx().CtrlBtnIsVisible(9), 1);

    // The menu never sees position 11.
    FireUpdateSoftkeyList();
    kvtest::ui::Pump();
    // Position counts from 1 like the control's own numbering. The menu carries 4799, the changed
    // event id, which shows that it was built from the buttons' present state.
    EXPECT_EQ(m_page->Position(10).eventId, 4799u);
    // A visible key beyond the six that fit turns paging on; with exactly six keys the mode is 0.
    EXPECT_EQ(m_page->GetRotationMode(), 1);
}

TEST_F(Q5Page, AButtonWithAnIconFileHoldsItsOwnLoadedIcon)
{
    const std::string file = m_dir / "key.png";
    ASSERT_TRUE(WriteIconFile(file));
    FireAddSoftkeyWithIcon("Pictured", 2, 4702, file);
    // The file does not exist. The key must still be created, with a null icon.
    FireAddSoftkeyWithIcon("Missing", 3, 4703, m_dir / "missing.png");
    CVXSCtrlBtnInfo* pictured = Ocx().CtrlBtnGet(1);
    ASSERT_NE(pictured, nullptr);
    EXPECT_STREQ(pictured->m_strIconFile.GetString(), file.c_str());
    ASSERT_NE(pictured->m_hIcon, nullptr);
    const SIZE size = IconSize(pictured->m_hIcon);
    // The expected side is the record's own constant, not the 24 pixels of the file that was
    // written.
    EXPECT_EQ(size.cx, CVXSCtrlBtnInfo::kIconSide);
    EXPECT_EQ(size.cy, CVXSCtrlBtnInfo::kIconSide);
    EXPECT_TRUE(Ocx().CtrlBtnGet(2)->IsCreated()) << "a key without a picture";
    EXPECT_EQ(Ocx().CtrlBtnGet(2)->m_hIcon, nullptr);

    // A copy loads an icon of its own; emptying it leaves the source's icon.
    CVXSCtrlBtnInfo copy(*pictured);
    ASSERT_NE(copy.m_hIcon, nullptr);
    EXPECT_NE(copy.m_hIcon, pictured->m_hIcon);
    copy.Destroy();
    EXPECT_EQ(copy.m_hIcon, nullptr);
    EXPECT_EQ(IconSize(pictured->m_hIcon).cx, CVXSCtrlBtnInfo::kIconSide);

    // A record with nothing but an icon exists.
    CVXSCtrlBtnInfo iconOnly;
    // An icon file is enough for a record to exist, even with no text and event id 0. A second
    // Create on an existing record returns 0, so new values have to go through Change.
    EXPECT_EQ(iconOnly.Create("", "", file.c_str(), 1, 1, 1, 0), 1);
    EXPECT_EQ(iconOnly.IsCreated(), 1);
    EXPECT_EQ(iconOnly.Create("", "", file.c_str(), 1, 1, 1, 0), 0);
    // Taking away the last thing the record held succeeds, and leaves it counting as not created.
    EXPECT_EQ(iconOnly.Change("", "", "", 1, 1, 1, 0), 1);
    EXPECT_EQ(iconOnly.IsCreated(), 0) << "changed to no icon, key or event";
}

TEST_F(Q5Page, WithEntrySevenVisibleKeyFiveReleasePagesTheMenu)
{
    // The page has to be selected first, since an unselected page ignores its keys, as the end of
    // this test shows.
    EXPECT_EQ(Send(WM_SELECTVIEW, 1), 1);
    for (LONG position = 1; position <= 7; ++position)
        FireAddSoftkey(("K" + std::to_string(position)).c_str(), position, 100 + position);
    // Drops earlier traffic so that front() below is the message caused by the update.
    m_host.received.clear();
    FireUpdateSoftkeyList();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !m_host.received.empty(); }));
    EXPECT_EQ(m_host.received.front().message, static_cast<UINT>(WM_SETQ5MENU));
    // The message carries the CQ5Menu part of the page. The static_cast matters because a base
    // class part can lie at another address than the whole object, and the receiver gets nothing
    // but the number.
    EXPECT_EQ(m_host.received.front().wParam, reinterpret_cast<WPARAM>(static_cast<CQ5Menu*>(m_page.get())));
    EXPECT_STREQ(m_page->getCaption(5).GetString(), ">>");
    EXPECT_STREQ(m_page->getCaption(0).GetString(), "K1");

    ClearCalls();
    m_host.received.clear();
    // Seven entries do not fit on six keys, so key 5 becomes the paging key and keys 0 to 4 show
    // K1 to K5. After down and up the second page shows K6 and K7 on keys 0 and 1, and key 5 leads
    // back.
    EXPECT_EQ(Send(WM_SOFTKEYDOWN, 5), 1);
    EXPECT_EQ(Send(WM_SOFTKEYUP, 5), 1);
    EXPECT_STREQ(m_page->getCaption(5).GetString(), "<<");
    EXPECT_STREQ(m_page->getCaption(0).GetString(), "K6");
    EXPECT_STREQ(m_page->getCaption(1).GetString(), "K7");
    EXPECT_TRUE(Calls().empty()) << "the paging key executes nothing";
    kvtest::ui::Pump();
    // Paging posts the menu to the host again, exactly once.
    ASSERT_EQ(m_host.Ids(), std::vector<UINT>{WM_SETQ5MENU});

    // Key 1 on the second page is entry 5 + 1 + 1 = 7, added with event id 107. Press and release
    // reach the control as separate calls.
    Send(WM_SOFTKEYDOWN, 1);
    Send(WM_SOFTKEYUP, 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SoftkeyExecutionDown(107)", "SoftkeyExecutionUp(107)"}));

    Send(WM_SOFTKEYDOWN, 5);
    Send(WM_SOFTKEYUP, 5);
    EXPECT_STREQ(m_page->getCaption(5).GetString(), ">>");

    // Not selected: keys are ignored.
    Send(WM_SELECTVIEW, 0);
    ClearCalls();
    Send(WM_SOFTKEYDOWN, 0);
    Send(WM_SOFTKEYUP, 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Q5Page, AccessLevelCodesMapToTheControlsThreeLevels)
{
    struct Case {
        uintptr_t code;
        int level;
    };
    // The level sits in the top byte: 0 and 1 give 0, 2 and 3 give 1, and from 4 upwards it is 2,
    // as 0x7F shows for the upper end.
    const Case kCases[] = {{0x00000000, 0}, {0x01000000, 0}, {0x02000000, 1}, {0x03000000, 1},
                           {0x04000000, 2}, {0x05000000, 2}, {0x7F000000, 2}};
    for (const Case& c : kCases)
        EXPECT_EQ(CQ5Window::HmiAccessLevel(c.code), c.level) << std::hex << c.code;

    ClearCalls();
    // Code 5 becomes level 2, which goes to the control twice: as a value of its own and as the
    // seventh argument of SelectPage.
    EXPECT_EQ(Send(WM_ACCESSLEVELCHANGED, 0x05000000), 0);
    // Before any page: the remembered page is selected again with the new level.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetLongValue(0, 2)", "SelectPage(0, 0, 0, -1, -1, 0, 2, 0)"}));
    EXPECT_EQ(Ocx().GetAccessLevel(), 2);
}

TEST_F(Q5Page, LanguageNamesMapToCodesByTheFirstMatchingPart)
{
    struct Case {
        const char* name;
        const char* code;
    };
    // Upper and lower case do not matter. "English Deutsch" gives "de", so the order in which the
    // names are tried decides, not their place in the text. An unknown or empty name gives "en".
    const Case kCases[] = {{"Deutsch", "de"},         {"ENGLISH", "en"}, {"Francais", "fr"},
                           {"Italiano", "it"},        {"Espanol", "sp"}, {"Svenska", "sv"},
                           {"English Deutsch", "de"}, {"Klingon", "en"}, {"", "en"}};
    for (const Case& c : kCases)
        EXPECT_STREQ(CQ5Window::LanguageCode(c.name).GetString(), c.code) << c.name;

    ClearCalls();
    EXPECT_EQ(Container().SetLanguage(CQ5Window::LanguageCode("Deutsch")), 1);
    // The code is read, written and read back; the second read tells whether the control took it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GetStringValue(0)", "SetStringValue(0, de)", "GetStringValue(0)"}));
    // A code the control rejects falls back to "en".
    ClearCalls();
    EXPECT_EQ(Container().SetLanguage("xx"), 0);
    // The control did not take "xx", so "en" is written after the second read, and the result 0
    // reports that the wanted language is not in force.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GetStringValue(0)", "SetStringValue(0, xx)", "GetStringValue(0)",
                                                 "SetStringValue(0, en)"}));
}

TEST_F(Q5Page, InformationListsOfAControlThatAcceptsEveryPage)
{
    CVXSCtrlInstInfoContainer instances;
    ASSERT_EQ(Container().QueryInstInfoContainer(instances), 1);
    // Nine instances, 0 to 8, times eleven functions, 0 to 10, make 99 records with the function
    // running fastest. Index 98 is therefore 8 * 11 + 10, instance 8 with function 10.
    ASSERT_EQ(instances.GetList().GetCount(), 99);
    EXPECT_EQ(instances.GetList().GetAt(0)->GetInstID(), 0);
    EXPECT_EQ(instances.GetList().GetAt(0)->GetFuncID(), 0);
    EXPECT_EQ(instances.GetList().GetAt(98)->GetInstID(), 8);
    EXPECT_EQ(instances.GetList().GetAt(98)->GetFuncID(), 10);

    CVXSCtrlTypeInfoContainer types;
    ASSERT_EQ(Container().QueryTypeInfoContainer(types), 1);
    EXPECT_EQ(types.GetList().GetCount(), 4);

    CVXSCtrlPageInfoContainer pages;
    CVXSCtrlInstInfo instance;
    instance.Create(2, 1);
    ASSERT_EQ(Container().QueryPageInfoContainer(pages, &instance, types.GetList().GetAt(3)), 1);
    ASSERT_EQ(pages.GetList().GetCount(), 5);
    // Index 2 holds page 3, since page numbers start at 1. The combo box text pads the number to
    // three digits.
    const CVXSCtrlPageInfo* third = pages.GetList().GetAt(2);
    EXPECT_EQ(third->m_nPageNr, 3);
    EXPECT_EQ(third->m_nAttribute1, 30);
    EXPECT_EQ(third->m_nAttribute2, 300);
    EXPECT_STREQ(third->GetCmbName().GetString(), "003 - Page 3");
    // Without an instance record there is nothing to ask the control for, and the query returns 0.
    EXPECT_EQ(Container().QueryPageInfoContainer(pages, nullptr, types.GetList().GetAt(0)), 0);

    // An unknown page number gives the plain record.
    const CVXSCtrlPageInfo unknown = Container().QueryPageInfo(2, 1, 77);
    EXPECT_EQ(unknown.m_nPageNr, 77);
    EXPECT_EQ(unknown.m_nPageType, 1);
    EXPECT_TRUE(unknown.GetName().IsEmpty());
}

TEST_F(Q5Page, ApplyShowsTheControlAndStoresThePage)
{
    ASSERT_TRUE(ChooserShown());
    const CVXSCtrlPageInfo expected = m_page->Chooser().GetChosenPage();
    // The chooser starts in automatic mode, so applying it untouched stores the automatic page,
    // which is number 1000 below.
    EXPECT_EQ(expected.m_nPageNr, CVXSCtrlPageInfo::kAutomaticPage);
    m_host.received.clear();
    // The same message a real click produces: id and BN_CLICKED packed in wParam, the button's
    // window in lParam.
    m_page->Chooser().SendMessage(
        WM_COMMAND, MAKEWPARAM(CAxDialog::IDC_BTN_APPLY, BN_CLICKED),
        reinterpret_cast<LPARAM>(m_page->Chooser().GetDlgItem(CAxDialog::IDC_BTN_APPLY)->GetSafeHwnd()));
    // WM_SAVEVIEWS is posted after the four parameters, so once it has arrived the others are in
    // the list as well.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        for (const CModuleHost::Message& m : m_host.received) {
            if (m.message == WM_SAVEVIEWS)
                return true;
        }
        return false;
    }));
    std::vector<CModuleHost::Message> stored;
    for (const CModuleHost::Message& m : m_host.received) {
        if (m.message >= WM_VIEWPARAM0 && m.message <= WM_SAVEVIEWS)
            stored.push_back(m);
    }
    ASSERT_EQ(stored.size(), 5u);
    const CVXSCtrlPageInfo& active = m_page->ActivePage();
    // Instance, function, page and type, in the same order in which WM_SETPAGEPARAM takes them
    // back by index 0 to 3.
    const LPARAM values[4] = {active.m_nInstID, active.m_nFuncID, active.m_nPageNr, active.m_nPageType};
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_EQ(stored[i].message, WM_VIEWPARAM0 + i);
        EXPECT_EQ(stored[i].wParam, reinterpret_cast<WPARAM>(m_page.get()));
        EXPECT_EQ(stored[i].lParam, values[i]);
    }
    EXPECT_EQ(stored[4].message, static_cast<UINT>(WM_SAVEVIEWS));
    EXPECT_EQ(active.m_nPageNr, 1000);
    // The chooser is destroyed, not merely hidden.
    EXPECT_EQ(m_page->Chooser().GetSafeHwnd(), nullptr);
    EXPECT_TRUE(ControlShown());
    // The seventh argument is -1 because no access level has been sent to the page in this test.
    EXPECT_TRUE(Contains("SelectPage(1000, 0, 0, -1, -1, 1, -1, -1)"));
}

TEST_F(Q5Page, OnAStoredPageTheControlsSoftKeysBecomeTheMenu)
{
    const LPARAM stored[4] = {2, 1, 3, 2};
    // Index 0 to 3 stand for instance 2, function 1, page 3 and type 2.
    for (WPARAM i = 0; i < 4; ++i)
        Send(WM_SETPAGEPARAM, i, stored[i]);
    Send(WM_SELECTVIEW, 1);
    for (LONG position = 1; position <= 6; ++position)
        FireAddSoftkey("K", position, 4700 + position);
    FireUpdateSoftkeyList();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_page->Position(1).eventId == 4701u; }));
    // Six keys fit without paging, so key 5 is an ordinary key here and executes its own event,
    // 4706.
    EXPECT_EQ(m_page->GetRotationMode(), 0);
    ClearCalls();
    Send(WM_SOFTKEYDOWN, 5);
    Send(WM_SOFTKEYUP, 5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SoftkeyExecutionDown(4706)", "SoftkeyExecutionUp(4706)"}));
}

// The page's picture, saved in the build's artifacts folder.
platform::ImageData PictureOf(HWND window, const char* name)
{
    const std::filesystem::path folder = kvtest::BuildPath(KV_ARTIFACTS_DIR);
    std::error_code error;
    // With the error_code this does not throw; a folder that could not be made shows up in the
    // file checks below.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path png = folder / name;
    // Lets pending painting finish, so the picture shows the present state.
    kvtest::ui::Pump();
    platform::ImageData picture;
    // Rendered once into memory for the pixel checks and once into a file to look at. These are
    // EXPECT checks because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(platform::RenderWindowToImageData(window, picture));
    EXPECT_TRUE(platform::RenderWindowToPng(window, png.string()));
    EXPECT_TRUE(std::filesystem::exists(png));
    return picture;
}

TEST_F(Q5Page, AStoredPageShowsTheControlAndInstanceSevenTheChooser)
{
    // Sent before the page is chosen, so that level 1 must turn up as the seventh argument of
    // SelectPage below.
    Send(WM_ACCESSLEVELCHANGED, 0x02000000);
    ClearCalls();
    const LPARAM stored[4] = {2, 1, 3, 2};
    for (WPARAM i = 0; i < 4; ++i)
        EXPECT_EQ(Send(WM_SETPAGEPARAM, i, stored[i]), 1);
    // SelectPage takes page, function and instance, the reverse of the stored order: 2, 1, 3
    // arrives as 3, 1, 2.
    EXPECT_TRUE(Contains("SelectPage(3, 1, 2, -1, -1, 0, 1, -1)"));
    // Type 2 was stored; the type the control reports for the page replaces it.
    EXPECT_EQ(m_page->ActivePage().m_nPageType, 3) << "completed from the control";
    EXPECT_EQ(m_page->Chooser().GetSafeHwnd(), nullptr);
    ASSERT_TRUE(ControlShown());
    Send(WM_SELECTVIEW, 1);

    const platform::ImageData shown = PictureOf(m_page->GetSafeHwnd(), "q5page-control.png");
    ASSERT_EQ(shown.width, kWidth);
    EXPECT_EQ(shown.Pixel(kWidth / 2, kHeight / 2), static_cast<COLORREF>(hmistandin::kBackground));
    // The control starts at (4, 4) inside the frame, so this is the point (10, 10) of the control
    // itself.
    EXPECT_EQ(shown.Pixel(4 + 10, 4 + 10), static_cast<COLORREF>(hmistandin::kMarker));
    EXPECT_EQ(shown.Pixel(0, 0), RGB(255, 128, 0)) << "the selection frame";
    EXPECT_EQ(shown.Pixel(4, 4), static_cast<COLORREF>(hmistandin::kBackground)) << "the control starts at (4, 4)";

    // A second page window with a stored instance 7 keeps the chooser.
    CQ5Window other;
    ASSERT_TRUE(other.Create(nullptr, "q5page", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_host, 101));
    const LPARAM seventh[4] = {7, 1, 3, 2};
    for (WPARAM i = 0; i < 4; ++i)
        other.SendMessage(WM_SETPAGEPARAM, i, seventh[i]);
    // Instance 7 is not taken over: the active page keeps instance -1 and the chooser stays.
    EXPECT_EQ(other.ActivePage().m_nInstID, -1);
    ASSERT_NE(other.Chooser().GetSafeHwnd(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(other.Chooser().GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(other.Container().GetSafeHwnd()));
    m_page->ShowWindow(SW_HIDE);
    const platform::ImageData chooser = PictureOf(other.GetSafeHwnd(), "q5page-chooser.png");
    ASSERT_EQ(chooser.width, kWidth);
    int standInPixels = 0;
    // Looks at every fourth pixel in both directions, enough to notice an area filled by the
    // control.
    for (int y = 0; y < chooser.height; y += 4) {
        for (int x = 0; x < chooser.width; x += 4)
            standInPixels += chooser.Pixel(x, y) == static_cast<COLORREF>(hmistandin::kBackground) ? 1 : 0;
    }
    EXPECT_EQ(standInPixels, 0) << "no HMI control on screen";
    const COLORREF face = chooser.Pixel(kWidth - 20, 20);
    EXPECT_NE(face, RGB(0, 0, 0));
    EXPECT_EQ(chooser.Pixel(1, 1), RGB(236, 233, 216)) << "not selected: background frame";
    other.DestroyWindow();
}

TEST_F(Q5Page, ThePlugInLoadedByThePageHostShowsAStoredPage)
{
    pagetest::CPageTestHost host("q5page.dll", 242);
    ASSERT_TRUE(host.Created());
    pagetest::Pump();
    const LPARAM stored[4] = {3, 2, 4, 1};
    for (WPARAM i = 0; i < 4; ++i)
        EXPECT_EQ(host.Send(WM_SETPAGEPARAM, i, stored[i]), 1);
    EXPECT_EQ(host.Send(WM_SELECTVIEW, 1), 1);
    // The menu message shows that the selected page has reported to its parent; the picture is
    // taken after that.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        for (const pagetest::ParentMessage& m : host.ParentMessages()) {
            if (m.message == WM_SETQ5MENU)
                return true;
        }
        return false;
    }));
    const platform::ImageData picture = PictureOf(host.PageHandle(), "q5page-plugin.png");
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    EXPECT_EQ(picture.Pixel(kWidth / 2, kHeight / 2), static_cast<COLORREF>(hmistandin::kBackground));
    EXPECT_EQ(picture.Pixel(1, 1), RGB(255, 128, 0));
    // The view must be gone before TearDown unloads the library that its control runs in.
    host.DeleteView();
}

TEST_F(Q5Page, ChooserModesEnableTheSelectorsAndNumberModeChoosesTypedPage)
{
    CAxDialog& chooser = m_page->Chooser();
    EXPECT_EQ(chooser.GetMode(), CAxDialog::kModeAutomatic);
    EXPECT_FALSE(::IsWindowVisible(chooser.GetDlgItem(CAxDialog::IDC_RADIO_ROOT)->GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowEnabled(chooser.GetDlgItem(CAxDialog::IDC_CMB_TYPE)->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowEnabled(chooser.GetDlgItem(CAxDialog::IDC_CMB_INST)->GetSafeHwnd()));

    auto click = [&](int id) {
        HWND control = chooser.GetDlgItem(id)->GetSafeHwnd();
        chooser.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    };
    // CheckDlgButton changes the mark without notifying the dialog, so each of these steps needs
    // the click message as well.
    chooser.CheckDlgButton(CAxDialog::IDC_RADIO_USER, BST_CHECKED);
    click(CAxDialog::IDC_RADIO_USER);
    EXPECT_TRUE(::IsWindowEnabled(chooser.GetDlgItem(CAxDialog::IDC_CMB_TYPE)->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(chooser.GetDlgItem(CAxDialog::IDC_CMB_PAGE)->GetSafeHwnd()));

    chooser.CheckDlgButton(CAxDialog::IDC_CHK_BYNR, BST_CHECKED);
    click(CAxDialog::IDC_CHK_BYNR);
    EXPECT_FALSE(::IsWindowVisible(chooser.GetDlgItem(CAxDialog::IDC_CMB_PAGE)->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(chooser.GetDlgItem(CAxDialog::IDC_EDT_PAGE)->GetSafeHwnd()));
    CString text;
    chooser.GetDlgItemText(CAxDialog::IDC_EDT_PAGE, text);
    EXPECT_STREQ(text.GetString(), "1") << "the number of the page selected in the list";

    chooser.SetDlgItemText(CAxDialog::IDC_EDT_PAGE, "");
    kvtest::ui::Pump();
    // With no number typed there is no page to apply, so the button is off until a number is
    // entered.
    EXPECT_FALSE(::IsWindowEnabled(chooser.GetDlgItem(CAxDialog::IDC_BTN_APPLY)->GetSafeHwnd()));
    chooser.SetDlgItemText(CAxDialog::IDC_EDT_PAGE, "5");
    kvtest::ui::Pump();
    EXPECT_TRUE(::IsWindowEnabled(chooser.GetDlgItem(CAxDialog::IDC_BTN_APPLY)->GetSafeHwnd()));
    EXPECT_EQ(chooser.GetChosenPage().m_nPageNr, 5);

    // A language change refills the upper lists and keeps their selected positions.
    const HWND instances = chooser.GetDlgItem(CAxDialog::IDC_CMB_INST)->GetSafeHwnd();
    const HWND types = chooser.GetDlgItem(CAxDialog::IDC_CMB_TYPE)->GetSafeHwnd();
    ::SendMessage(instances, CB_SETCURSEL, 13, 0);
    ::SendMessage(types, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL sends no selection notice, so the handler has to read the positions from the
    // lists themselves before it refills them.
    EXPECT_EQ(chooser.SendMessage(WM_CONFIGWINDOW, 0, 0), 0);
    EXPECT_EQ(::SendMessage(instances, CB_GETCOUNT, 0, 0), 99);
    EXPECT_EQ(::SendMessage(instances, CB_GETCURSEL, 0, 0), 13);
    EXPECT_EQ(::SendMessage(types, CB_GETCURSEL, 0, 0), 2);
    // Position 13 is 1 * 11 + 2, hence instance 1 with function 2. The chosen page follows the
    // restored position.
    EXPECT_EQ(chooser.GetChosenPage().m_nInstID, 1) << "the 14th record: instance 1, function 2";
    EXPECT_EQ(chooser.GetChosenPage().m_nFuncID, 2);
}

TEST_F(Q5Page, TheChooserShowsThePagesIconFileElseTheModeIcon)
{
    const std::string file = m_dir / "page3.png";
    ASSERT_TRUE(WriteIconFile(file));
    SetPageIconFile(3, file);
    CAxDialog& chooser = m_page->Chooser();
    // Pixels of a colour in control 1009's place on the page's picture.
    auto countInIcon = [&](const platform::ImageData& picture, COLORREF colour) {
        CRect place;
        // The picture starts at the page's upper left corner, so the icon's screen rectangle is
        // converted to page coordinates before its pixels are read.
        chooser.GetDlgItem(CAxDialog::IDC_ICON_PAGE)->GetWindowRect(&place);
        m_page->ScreenToClient(&place);
        int count = 0;
        for (int y = place.top; y < place.bottom; ++y) {
            for (int x = place.left; x < place.right; ++x)
                count += picture.Pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    };
    const platform::ImageData automatic = PictureOf(m_page->GetSafeHwnd(), "q5page-chooser-automatic.png");
    // The starting picture is the cross-check: the automatic mode's colour is there and the file's
    // colour is not, so a later hit must come from the chosen page.
    EXPECT_GT(countInIcon(automatic, kAutomaticModeColour), 0);
    EXPECT_EQ(countInIcon(automatic, kFileIconColour), 0);

    auto click = [&](int id) {
        HWND control = chooser.GetDlgItem(id)->GetSafeHwnd();
        chooser.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    };
    chooser.CheckDlgButton(CAxDialog::IDC_RADIO_USER, BST_CHECKED);
    click(CAxDialog::IDC_RADIO_USER);
    chooser.CheckDlgButton(CAxDialog::IDC_CHK_BYNR, BST_CHECKED);
    click(CAxDialog::IDC_CHK_BYNR);
    chooser.SetDlgItemText(CAxDialog::IDC_EDT_PAGE, "3");
    kvtest::ui::Pump();
    EXPECT_STREQ(chooser.GetChosenPage().m_strIconFile.GetString(), file.c_str());
    const platform::ImageData pageIcon = PictureOf(m_page->GetSafeHwnd(), "q5page-chooser-page-icon.png");
    // More than 256 matching pixels show that the icon fills its place at more than 16 x 16,
    // rather than a few stray points having the colour.
    EXPECT_GT(countInIcon(pageIcon, kFileIconColour), 16 * 16) << "the page's icon file";
    EXPECT_EQ(countInIcon(pageIcon, kSelectModeColour), 0);

    chooser.SetDlgItemText(CAxDialog::IDC_EDT_PAGE, "5");
    kvtest::ui::Pump();
    EXPECT_TRUE(chooser.GetChosenPage().m_strIconFile.IsEmpty());
    const platform::ImageData modeIcon = PictureOf(m_page->GetSafeHwnd(), "q5page-chooser-mode-icon.png");
    EXPECT_EQ(countInIcon(modeIcon, kFileIconColour), 0);
    EXPECT_GT(countInIcon(modeIcon, kSelectModeColour), 0) << "no icon file: the icon of the select mode";

    // A file that holds no picture gives the mode icon too.
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "page4.png", "no picture"));
    // Here the file exists but cannot be read as a picture. Falling back must therefore depend on
    // loading the icon, not on whether a file name is set.
    SetPageIconFile(4, m_dir / "page4.png");
    chooser.SetDlgItemText(CAxDialog::IDC_EDT_PAGE, "4");
    kvtest::ui::Pump();
    const platform::ImageData broken = PictureOf(m_page->GetSafeHwnd(), "q5page-chooser-broken-icon.png");
    EXPECT_GT(countInIcon(broken, kSelectModeColour), 0);
}

TEST_F(Q5Page, TheLibraryGivesAnotherProgramAHiddenControl)
{
    HMODULE library = LoadLibraryA(kvtest::BuildPath(KV_Q5PAGE_PLUGIN).c_str());
    ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
    using InitializeProc = void* (*)(HWND);
    using TerminateProc = void (*)(void*);
    // The entry points are looked up by name, as a program without the class headers would do it,
    // and the control is passed around as a plain pointer.
    auto initialize = reinterpret_cast<InitializeProc>(GetProcAddress(library, "voxaInitialize"));
    auto terminate = reinterpret_cast<TerminateProc>(GetProcAddress(library, "voxaTerminate"));
    ASSERT_NE(initialize, nullptr);
    ASSERT_NE(terminate, nullptr);

    void* control = initialize(m_host.GetSafeHwnd());
    ASSERT_NE(control, nullptr);
    // The control sits in a child window of the caller's window, found by its id 1024.
    const HWND sink = ::GetDlgItem(m_host.GetSafeHwnd(), 1024);
    ASSERT_NE(sink, nullptr);
    CString title;
    CWnd::FromHandle(sink)->GetWindowText(title);
    EXPECT_STREQ(title.GetString(), "voxaSink");
    EXPECT_FALSE(::IsWindowVisible(sink));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(sink, GWL_EXSTYLE));
    // The hidden window must neither take part in the parent's tab order nor become active, so it
    // cannot draw the focus away from the calling program.
    EXPECT_EQ(exStyle & WS_EX_CONTROLPARENT, 0u);
    EXPECT_NE(exStyle & WS_EX_NOACTIVATE, 0u);
    // Has to come before FreeLibrary, since the window's code lies in the library. It takes the
    // child window away but leaves the caller's own window.
    terminate(control);
    EXPECT_FALSE(::IsWindow(sink));
    // A null control is accepted and does nothing.
    terminate(nullptr);
    FreeLibrary(library);
}

}  // namespace
