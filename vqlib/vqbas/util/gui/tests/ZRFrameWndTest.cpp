// The tool programs' frame: its window class is the application's instance class and its
// caption the application's title alone; one task at a time runs on a worker while the menu is
// greyed and the client shows the wait cursor, until the worker's end message; the progress bar
// sits in the status bar's first pane beside its text, and the text stays while it is shown; a
// frame destroyed during a task cancels it and waits for the worker; the end of the session
// saves the application's settings.
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRApp.h"
#include "vqlib/vqbas/util/gui/ZRFrameWnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr UINT kTaskFrameResource = 39401;
constexpr UINT kTaskCommand = 39402;
constexpr UINT kProgressSearching = 39403;  // "Title\nSearching adapters"
constexpr UINT kProgressSentence = 39404;   // "Title\nDone."
constexpr UINT kProgressWhole = 39405;      // "Whole"

// What a task saw; outlives the frame.
struct TaskRecord {
    std::atomic<bool> release{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> ended{false};
    void* function = nullptr;
    void* data = nullptr;
};

class TaskDoc : public CDocument {};

class TaskView : public CView {
public:
    void OnDraw(CDC* /*dc*/) override {}
};

class TaskFrame : public CZRFrameWnd {
public:
    CStatusBar bar;
    std::shared_ptr<TaskRecord> record = std::make_shared<TaskRecord>();

    int64_t RunTask(TaskContext& context) override
    {
        const std::shared_ptr<TaskRecord> mine = record;
        mine->function = context.function;
        mine->data = context.data;
        // A task looks at its cancel flag between steps of its work.
        while (!mine->release.load() && context.cancel.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mine->sawCancel = context.cancel.load() != 0;
        mine->ended = true;
        return 7;
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        if (CZRFrameWnd::OnCreate(create) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, 1, 2};
        if (!bar.Create(this) || !bar.SetIndicators(indicators, 3))
            return -1;
        bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NORMAL, 200);
        return 0;
    }
    afx_msg void OnTaskCommand() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TaskFrame, CZRFrameWnd)
ON_WM_CREATE()
ON_COMMAND(kTaskCommand, OnTaskCommand)
END_MESSAGE_MAP()

class TaskApp : public CZRApp {
public:
    TaskApp() : CZRApp("tasktest") {}
    bool CreateDocTemplates() override
    {
        AddDocTemplate(new CSingleDocTemplate(kTaskFrameResource, &AfxNew<TaskDoc, CDocument>,
                                              &AfxNew<TaskFrame, CFrameWnd>, &AfxNew<TaskView, CView>));
        return true;
    }
    CString GetAppTitle() override { return "Task Tool"; }
    CString GetInstanceClassName() override { return "class_TASKTOOL"; }
    CString GetLocaleName() override { return ""; }
    bool IsSingleInstance() override { return false; }
    void SaveSettings() override { ++saves; }
    int saves = 0;
};

class ZRFrameWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(temp / "registry.txt");
        platform::RegisterStringResources({{kTaskFrameResource, "Resource title"},
                                           {AFX_IDS_IDLEMESSAGE, "Ready"},
                                           {kProgressSearching, "Title\nSearching adapters"},
                                           {kProgressSentence, "Title\nDone."},
                                           {kProgressWhole, "Whole"}});
        using Item = platform::MenuTemplateItem;
        platform::RegisterMenuResource(kTaskFrameResource,
                                       {Item{MF_POPUP, 0, "&Tools", {Item{MF_STRING, kTaskCommand, "Run", {}}}}});
        ASSERT_TRUE(app.InitInstance());
        frame = dynamic_cast<TaskFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        frame->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        kvtest::ui::Pump();
        app.ExitInstance();
        platform::ClearStringResources();
    }
    bool MenuGreyed()
    {
        HMENU popup = ::GetSubMenu(frame->GetDefaultMenu(), 0);
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
        return (::GetMenuState(popup, kTaskCommand, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    LRESULT SetCursorOverClient()
    {
        return frame->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(frame->m_hWnd),
                                  MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }

    kvtest::TempDir temp;
    TaskApp app;
    TaskFrame* frame = nullptr;
};

TEST_F(ZRFrameWndTest, ClassAndCaptionAreTheApplications)
{
    char className[64] = {};
    ::GetClassName(frame->m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, "class_TASKTOOL");
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_STREQ(caption, "Task Tool");  // no document name: ShowDocumentTitle is false
    EXPECT_EQ(frame->GetStyle() & FWS_ADDTOTITLE, 0u);
}

TEST_F(ZRFrameWndTest, TaskGreysMenuAndShowsWaitCursorUntilItsEnd)
{
    int data = 0;
    void* const function = &data;
    EXPECT_FALSE(MenuGreyed());
    ASSERT_TRUE(frame->StartTask(function, &data, "Working", false));
    EXPECT_TRUE(frame->IsTaskRunning());
    EXPECT_TRUE(frame->IsBusy());
    int other = 0;
    EXPECT_FALSE(frame->StartTask(&other, &other, "Other", false));  // one task at a time
    EXPECT_EQ(frame->GetTaskContext().data, &data);
    EXPECT_EQ(frame->GetTaskContext().view, frame->GetActiveView());
    EXPECT_STREQ(frame->bar.GetPaneText(0), "Working");

    EXPECT_TRUE(MenuGreyed());
    EXPECT_EQ(SetCursorOverClient(), TRUE);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_WAIT));
    EXPECT_TRUE(frame->IsProgressVisible());

    frame->record->release = true;
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !frame->IsTaskRunning(); }));
    EXPECT_EQ(frame->record->data, &data);
    EXPECT_EQ(frame->record->function, function);
    EXPECT_FALSE(frame->record->sawCancel);
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_FALSE(MenuGreyed());
    SetCursorOverClient();
    EXPECT_NE(::GetCursor(), ::LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(frame->GetProgressCtrl().m_hWnd, nullptr);
    EXPECT_STREQ(frame->bar.GetPaneText(0), "Ready");
}

TEST_F(ZRFrameWndTest, ProgressTextsAndPlace)
{
    EXPECT_FALSE(frame->SetProgressPos(10));  // nothing shown yet
    struct Row {
        UINT id;
        const char* shown;
    };
    for (const Row& row : {Row{kProgressSearching, "Searching adapters... "}, Row{kProgressSentence, "Done. "},
                           Row{kProgressWhole, "Whole... "}}) {
        ASSERT_TRUE(frame->ShowProgress(row.id, false));
        EXPECT_STREQ(frame->bar.GetPaneText(0), row.shown);
        // Beside the text, ending where the first pane's 200 pixels end.
        CRect place;
        frame->GetProgressCtrl().GetWindowRect(&place);
        frame->bar.ScreenToClient(&place);
        CRect client;
        frame->bar.GetClientRect(&client);
        EXPECT_EQ(place.right, 200) << row.id;
        EXPECT_EQ(place.top, 2);
        EXPECT_EQ(place.Height(), client.Height() - 3);
    }
    EXPECT_TRUE(frame->SetProgressPos(40));
    EXPECT_EQ(frame->GetProgressCtrl().GetPos(), 40);
    // The progress text stays; the request is only remembered.
    frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    EXPECT_STREQ(frame->bar.GetPaneText(0), "Whole... ");
    EXPECT_EQ(frame->m_nIDLastMessage, AFX_IDS_IDLEMESSAGE);
    frame->HideProgress();
    EXPECT_FALSE(frame->IsProgressVisible());
    EXPECT_FALSE(frame->SetProgressPos(50));
    EXPECT_STREQ(frame->bar.GetPaneText(0), "Ready");
    frame->SetMessageText("free again");
    EXPECT_STREQ(frame->bar.GetPaneText(0), "free again");
}

TEST_F(ZRFrameWndTest, DestroyingTheFrameCancelsAndWaitsForTheTask)
{
    const std::shared_ptr<TaskRecord> record = frame->record;
    ASSERT_TRUE(frame->StartTask(nullptr, nullptr, "Long", true));
    app.m_pMainWnd->DestroyWindow();  // the frame is gone (deleted) when this returns
    EXPECT_TRUE(record->ended);
    EXPECT_TRUE(record->sawCancel);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    kvtest::ui::Pump();  // the worker's end message finds no window
}

TEST_F(ZRFrameWndTest, EndOfSessionSavesSettings)
{
    EXPECT_EQ(frame->SendMessage(WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(app.saves, 1);
}

}  // namespace
