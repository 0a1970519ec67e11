// Pages inside a host window without a sheet: the index kept to the pages, the wizard and
// activation questions in the direction of travel, refusals that keep the page, the host
// redirecting by index or by template, the page put over a tab control's display area or in
// place of a group frame (which is hidden), and the single binding.
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRPropertyPageContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using kvtest::ui::Pump;
using platform::DialogItem;
using platform::DialogTemplate;

namespace {

// Drives a real container with three pages in a visible host window and checks what the pages, the
// host and the windows themselves report. The pages write the questions they are asked into one
// shared log, and the host stores the notifications it receives. Most tests start with Build,
// which makes the tab control or group frame, binds the container, makes the pages and then
// empties both records. A following SelectPage call so leaves just its own trace, and the order of
// the log entries is part of what is compared.
constexpr UINT kPpcFirstTemplate = 7301;  // pages 0, 1, 2 use 7301, 7302, 7303
constexpr int kPpcPlaceholder = 900;
constexpr int kPpcPageEdit = 100;
// In client coordinates of the host: 300 by 200 pixels, which fits inside the 400 by 300 host
// window.
const CRect kPpcPlaceRect(20, 30, 320, 230);

// A host that records each page change it is told about and may redirect it.
class CPpcHost : public CWnd {
public:
    CPpcHost()
    {
        // The host is made visible because IsWindowVisible answers FALSE for a child of a hidden
        // parent, and Shown() would then find no page.
        LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, windowClass, "page host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
    ~CPpcHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }

    struct Change {
        WPARAM sender;
        int code;
        LPARAM target;
        LPARAM from;
        LPARAM templateId;
        UINT ctrlId;
    };
    std::vector<Change> changes;
    std::function<void(CZRCtrlNotify&)> redirect;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER_CTRLNOTIFY) {
            auto* record = reinterpret_cast<CZRCtrlNotify*>(lParam);
            // The values are stored before redirect runs, so changes keeps what the container sent
            // even if the host then overwrites the record.
            changes.push_back(
                {wParam, record->m_nCode, record->m_lValue, record->m_lValue2, record->m_lReserved, record->m_nCtrlID});
            // A redirect travels back in the record, which is changed in place; the message result
            // stays 0 either way.
            if (redirect)
                redirect(*record);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A page that logs the questions with the container's wizard notification and answers as told.
class CPpcPage : public CPropertyPage {
public:
    // The page keeps references to the log and the container, so both must outlive it.
    CPpcPage(UINT id, std::string name, std::vector<std::string>& log, const CZRPropertyPageContainer& container)
        : CPropertyPage(id), m_name(std::move(name)), m_log(log), m_container(container)
    {
    }
    // As answers to the wizard questions, 0 lets the travel go on and -1 refuses it.
    LRESULT next = 0;
    LRESULT back = 0;
    BOOL kill = TRUE;
    BOOL setActive = TRUE;
    int loads = 0;  // UpdateData(FALSE) calls

    // The base class is not called, so a load counted in DoDataExchange does not come from this
    // override.
    BOOL OnSetActive() override
    {
        m_log.push_back(m_name + " set");
        return setActive;
    }
    BOOL OnKillActive() override
    {
        m_log.push_back(m_name + " kill");
        return kill;
    }
    LRESULT OnWizardNext() override
    {
        // The notification is read while the question is still running: the tests expect -207
        // here, -206 in OnWizardBack, and 0 once SelectPage has returned.
        m_log.push_back(m_name + " next " + std::to_string(m_container.GetLastPageNotify()));
        return next;
    }
    LRESULT OnWizardBack() override
    {
        m_log.push_back(m_name + " back " + std::to_string(m_container.GetLastPageNotify()));
        return back;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        if (!dx->m_bSaveAndValidate)
            ++loads;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    const CZRPropertyPageContainer& m_container;
};

DialogTemplate PpcTemplate(const char* caption)
{
    DialogTemplate t;
    t.caption = caption;
    t.cx = 120;
    t.cy = 60;
    t.style = WS_CHILD | DS_CONTROL;
    // The edit is a tab stop, so the page has a control that can hold the focus; the refusal test
    // puts the focus there.
    t.items = {DialogItem::EditText(kPpcPageEdit, 5, 5, 60, 14, WS_BORDER | WS_TABSTOP)};
    return t;
}

class PageContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* captions[] = {"General", "Network", "Service"};
        for (int i = 0; i < 3; ++i) {
            platform::RegisterDialogTemplate(kPpcFirstTemplate + i, PpcTemplate(captions[i]));
            pages.push_back(std::make_unique<CPpcPage>(kPpcFirstTemplate + i, "p" + std::to_string(i), log, container));
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            platform::UnregisterDialogTemplate(kPpcFirstTemplate + i);
    }

    // Binds the container to a tab control or a group frame and makes the pages.
    void Build(bool tab, int initial = 0)
    {
        // The placeholder must exist before Attach, which is given only its id and not the window.
        if (tab) {
            tabCtrl.Create(WS_CHILD | WS_VISIBLE, kPpcPlaceRect, &host, kPpcPlaceholder);
            tabCtrl.InsertItem(0, "one");
        } else {
            frame.Create("frame", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, kPpcPlaceRect, &host, kPpcPlaceholder);
        }
        ASSERT_TRUE(container.Attach(&host, kPpcPlaceholder));
        for (int i = 0; i < 3; ++i)
            container.AddPage(pages[i].get(), kPpcFirstTemplate + i);
        // A null page is offered in each build, so the tests that use Build also show that it
        // takes no index.
        container.AddPage(nullptr, 1);
        container.CreatePages(captions, initial);
        Pump();
        // Creating the pages and showing the initial one may already ask pages and tell the host;
        // that is dropped here so that a test sees its own calls alone.
        log.clear();
        host.changes.clear();
    }

    int Shown() const
    {
        // Stays -1 when no page is visible. With two visible pages the expectation fails and the
        // later index is returned.
        int shown = -1;
        for (int i = 0; i < 3; ++i) {
            if (pages[i]->IsWindowVisible()) {
                EXPECT_EQ(shown, -1) << "two pages shown";
                shown = i;
            }
        }
        return shown;
    }

    CRect PageRect(int index) const
    {
        // GetWindowRect gives screen coordinates; they are turned into the host's client
        // coordinates to be comparable with kPpcPlaceRect.
        CRect rect;
        pages[index]->GetWindowRect(rect);
        host.ScreenToClient(rect);
        return rect;
    }

    // Members are destroyed in reverse order: the pages go before the log and the container they
    // refer to, and the host window goes last.
    CPpcHost host;
    CTabCtrl tabCtrl;
    CButton frame;
    CZRPropertyPageContainer container;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<CPpcPage>> pages;
    CStringList captions;
};

TEST_F(PageContainer, CreatesEveryPageCollectsCaptionsAndShowsTheInitialOne)
{
    Build(false, 7);  // beyond the pages: the last one
    ASSERT_EQ(captions.GetCount(), 3);
    POSITION pos = captions.GetHeadPosition();
    for (const char* expected : {"General", "Network", "Service"})
        EXPECT_STREQ(captions.GetNext(pos).GetString(), expected);
    EXPECT_EQ(container.GetPageCount(), 3);  // the null page was left out
    EXPECT_EQ(container.GetCurrentIndex(), 2);
    EXPECT_EQ(Shown(), 2);
    // The pages are children of the host and not of the frame whose place they take.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages[i]->GetParent()->GetSafeHwnd(), host.GetSafeHwnd());
}

TEST_F(PageContainer, PageWindowsByIndexInsideTheCountOnly)
{
    Build(false, 0);
    // With three pages 2 is the last valid index and 3 the first one past the end; a negative
    // index must give null as well.
    const struct {
        int index;
        int page;  // -1: none
    } rows[] = {{-1, -1}, {0, 0}, {2, 2}, {3, -1}, {99, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        CWnd* window = container.GetPageWindow(row.index);
        if (row.page < 0)
            EXPECT_EQ(window, nullptr);
        else
            EXPECT_EQ(window, pages[static_cast<size_t>(row.page)].get());
    }
}

TEST_F(PageContainer, WithoutHostNothingIsMadeOrShown)
{
    // Attach is left out on purpose: a page can be added, but CreatePages then collects no caption
    // and makes no window.
    container.AddPage(pages[0].get(), kPpcFirstTemplate);
    container.CreatePages(captions, 0);
    EXPECT_TRUE(captions.IsEmpty());
    EXPECT_EQ(pages[0]->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(container.SelectPage(0, false));
    EXPECT_FALSE(container.IsAttached());
}

TEST_F(PageContainer, SecondAttachKeepsTheFirstBinding)
{
    Build(false);
    CPpcHost other;
    EXPECT_FALSE(container.Attach(&other, 1));
    // The refused second Attach must leave the first binding working: the change still reaches the
    // first host, and the other one hears nothing.
    EXPECT_TRUE(container.SelectPage(1, false));
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_TRUE(other.changes.empty());
}

TEST_F(PageContainer, TravelAsksTheLeftPageInItsDirection)
{
    struct Case {
        int from;
        int to;
        bool check;
        std::vector<std::string> questions;  // before the host is told
    };
    // Going up asks next, going down asks back. The kill question comes between the wizard
    // question and the activation, and only with check set. In the third row 9 is cut to 2, so the
    // page activated is p2.
    const Case cases[] = {
        {0, 2, false, {"p0 next -207", "p2 set"}},
        {2, 0, false, {"p2 back -206", "p0 set"}},
        {0, 9, true, {"p0 next -207", "p0 kill", "p2 set"}},  // index kept to the last page
        {1, 0, true, {"p1 back -206", "p1 kill", "p0 set"}},
    };
    Build(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        ASSERT_TRUE(container.SelectPage(c.from, false));
        // Going to the start page leaves entries of its own, even when it is already shown,
        // because a tab control runs a reselection again. They are cleared before the travel under
        // test.
        log.clear();
        host.changes.clear();
        // Making a dialog can load its data too, so the test compares with the count before the
        // travel and expects exactly one more load.
        const int loadsBefore = pages[std::min(c.to, 2)]->loads;
        EXPECT_TRUE(container.SelectPage(c.to, c.check));
        EXPECT_EQ(log, c.questions);
        EXPECT_EQ(container.GetLastPageNotify(), 0);
        EXPECT_EQ(Shown(), std::min(c.to, 2));
        EXPECT_EQ(pages[std::min(c.to, 2)]->loads, loadsBefore + 1);
        EXPECT_FALSE(pages[c.from]->IsWindowEnabled());
        ASSERT_EQ(host.changes.size(), 1u);
        const auto& change = host.changes[0];
        EXPECT_EQ(change.sender, reinterpret_cast<WPARAM>(&container));
        EXPECT_EQ(change.code, 1);
        // The host is told the index already kept to the pages: for a request of 9 it gets 2.
        EXPECT_EQ(change.target, std::min(c.to, 2));
        EXPECT_EQ(change.from, c.from);
        // The template id in the record is that of the page being left, for example 7301 when
        // going from page 0 to page 2.
        EXPECT_EQ(change.templateId, static_cast<LPARAM>(kPpcFirstTemplate + c.from));
        EXPECT_EQ(change.ctrlId, static_cast<UINT>(kPpcPlaceholder));
    }
}

TEST_F(PageContainer, RefusalsKeepThePageShown)
{
    enum Refusal { kNext, kBack, kKill, kSetActive };
    struct Case {
        Refusal refusal;
        int to;
        bool check;
        bool hostTold;
        bool focusKept;
    };
    // Refusals of next, back and kill come before the host hears of the change. A refused
    // activation still leaves one change recorded there, although page 1 stays current.
    const Case cases[] = {
        {kNext, 2, false, false, true},
        {kBack, 0, false, false, true},
        {kKill, 2, true, false, true},
        {kSetActive, 2, false, true, false},
    };
    Build(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.refusal));
        // Page 1 has a neighbour on both sides, so going to 2 asks next and going to 0 asks back.
        ASSERT_TRUE(container.SelectPage(1, false));
        CPpcPage& shown = *pages[1];
        CWnd* edit = shown.GetDlgItem(kPpcPageEdit);
        edit->SetFocus();
        host.changes.clear();
        // Exactly one answer refuses in each round. Activation is a question to the target page,
        // the other three go to the page shown.
        shown.next = c.refusal == kNext ? -1 : 0;
        shown.back = c.refusal == kBack ? -1 : 0;
        shown.kill = c.refusal != kKill;
        pages[c.to]->setActive = c.refusal != kSetActive;
        EXPECT_FALSE(container.SelectPage(c.to, c.check));
        EXPECT_EQ(container.GetCurrentIndex(), 1);
        EXPECT_EQ(Shown(), 1);
        EXPECT_EQ(host.changes.size(), c.hostTold ? 1u : 0u);
        if (c.focusKept) {
            // After a refusal the container still knows which control had the focus, here the edit
            // of the page that stays.
            EXPECT_EQ(container.GetRefusedFocus(), edit->GetSafeHwnd());
        }
        // The answers are set back so that the next round can return to page 1 and meets only its
        // own refusal.
        shown.next = shown.back = 0;
        shown.kill = TRUE;
        pages[c.to]->setActive = TRUE;
    }
}

TEST_F(PageContainer, HostRedirectsByIndexOrByTemplate)
{
    struct Case {
        const char* name;
        std::function<void(CZRCtrlNotify&)> redirect;
        int shown;
    };
    // The record arrives with target 2 and template 7302, that of page 1. Changing the index alone
    // is enough although the template stays as sent, and a template that belongs to no page leaves
    // the target at 2.
    const Case cases[] = {
        {"index 0", [](CZRCtrlNotify& r) { r.m_lValue = 0; }, 0},
        {"template of page 0", [](CZRCtrlNotify& r) { r.m_lReserved = kPpcFirstTemplate; }, 0},
        {"unknown template", [](CZRCtrlNotify& r) { r.m_lReserved = 4711; }, 2},
    };
    Build(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The redirect is taken off first, or the way back to page 1 would itself be redirected.
        host.redirect = nullptr;
        ASSERT_TRUE(container.SelectPage(1, false) || container.GetCurrentIndex() == 1);
        host.redirect = c.redirect;
        // A redirected change still counts as success; where it ended shows in GetCurrentIndex.
        EXPECT_TRUE(container.SelectPage(2, false));
        EXPECT_EQ(container.GetCurrentIndex(), c.shown);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// The parameter is true for a tab control as placeholder and false for a group frame.
class PageContainerPlace : public PageContainer, public ::testing::WithParamInterface<bool> {};

TEST_P(PageContainerPlace, ReselectOnAFrameIsAnsweredAtOnceOnATabRunsAgain)
{
    const bool tab = GetParam();
    Build(tab, 1);
    EXPECT_TRUE(container.SelectPage(1, true));
    if (tab) {
        // A reselection has no direction, so no wizard question is asked, but with check set the
        // page is still asked to be left and then activated again.
        EXPECT_EQ(log, (std::vector<std::string>{"p1 kill", "p1 set"}));
        EXPECT_EQ(host.changes.size(), 1u);
    } else {
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(host.changes.empty());
    }
    EXPECT_EQ(Shown(), 1);
}

TEST_P(PageContainerPlace, PageSitsOverTheTabDisplayAreaOrInPlaceOfTheFrame)
{
    const bool tab = GetParam();
    Build(tab, 0);
    ASSERT_TRUE(container.SelectPage(2, false));
    Pump();
    CRect expected = kPpcPlaceRect;
    // AdjustRect with FALSE turns the control's window rectangle into its display area, below the
    // tabs and inside the border.
    if (tab)
        tabCtrl.AdjustRect(FALSE, expected);
    EXPECT_EQ(PageRect(2).TopLeft(), expected.TopLeft());
    EXPECT_EQ(PageRect(2).Size(), PageRect(0).Size());  // moved, never sized
    EXPECT_EQ(host.GetDlgItem(kPpcPlaceholder)->IsWindowVisible() != FALSE, tab);
    const HWND focus = ::GetFocus();
    // The focus may lie on the page itself or on a control inside it.
    EXPECT_TRUE(focus == pages[2]->GetSafeHwnd() || ::IsChild(pages[2]->GetSafeHwnd(), focus));
    EXPECT_TRUE(pages[2]->IsWindowEnabled());
}

INSTANTIATE_TEST_SUITE_P(Placeholders, PageContainerPlace, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tab" : "Frame"; });

}  // namespace
