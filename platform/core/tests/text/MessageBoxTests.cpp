// Message boxes: scripted answers and records, default buttons without any hook, the order
// hook > presenter > default, and boxes shown from several threads at once.
#include "platform/core/MessageBox.h"

#include "platform/core/CString.h"
#include "platform/core/DebugOutput.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MessageBoxTest, DefaultButtonOfEveryType)
{
    struct Case {
        UINT type;
        int expected;
    };
    // Without MB_DEFBUTTON bits the first button is the default, and icon bits do not change the
    // choice. MB_YESNOCANCEL with MB_DEFBUTTON3 picks the third button of Yes, No, Cancel, which
    // gives IDCANCEL.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // the box has no second button
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DefaultMessageBoxAnswer(c.type), c.expected) << std::hex << c.type;
}

TEST(MessageBoxTest, WithoutHookOrPresenterTheBoxIsLoggedAndAnsweredByDefault)
{
    // With no hook and no presenter the log line is the only trace of a box, so the capture must
    // exist before the first call.
    platform::DebugOutputCapture debug;
    EXPECT_EQ(MessageBox(nullptr, "Delete the record?", "Database", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("Stop the spindle?", MB_ABORTRETRYIGNORE), IDABORT);
    // A null caption is logged as "Error", and the UTF-16 text appears in the log as UTF-8.
    EXPECT_EQ(MessageBoxW(nullptr, u"Grenzwert überschritten", nullptr, MB_OK), IDOK);
    ASSERT_EQ(debug.Count(), 3u);
    EXPECT_TRUE(debug.Contains("\"Database\": Delete the record? -> IDNO"));
    EXPECT_TRUE(debug.Contains("Stop the spindle? -> IDABORT"));
    // The literal is split because a hex escape takes as many hex digits as follow: the "be" of
    // the next word would otherwise become part of \xBC.
    EXPECT_TRUE(debug.Contains("\"Error\": Grenzwert \xC3\xBC"
                               "berschritten -> IDOK"));
}

TEST(MessageBoxTest, ScriptedAnswersAreGivenInTurnAndRecorded)
{
    // AfxMessageBox takes no caption, so the title set here is what the second box records.
    platform::SetMessageBoxAppTitle("Cockpit");
    platform::ScopedMessageBoxAnswer answers(std::vector<int>{IDNO, IDRETRY});
    EXPECT_EQ(MessageBox(nullptr, "first", "One", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("second", MB_RETRYCANCEL | MB_ICONERROR), IDRETRY);
    // The script is used up: the default button answers.
    EXPECT_EQ(AfxMessageBox("third", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);

    const std::vector<platform::MessageBoxRequest> boxes = answers.Boxes();
    // The third box is recorded although the script had no answer left for it.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].caption, "One");
    EXPECT_EQ(boxes[1].caption, "Cockpit");
    // The recorded type keeps the button bits as well, so the icon has to be masked out before
    // comparing.
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(boxes[2].text, "third");
    // The title outlives this test, so it is emptied again for the tests that follow.
    platform::SetMessageBoxAppTitle("");
}

TEST(MessageBoxTest, HookWinsOverPresenterAndBothComeBack)
{
    int presented = 0;
    // IDIGNORE is not the default of MB_ABORTRETRYIGNORE, which is IDABORT, so getting it back
    // proves that the presenter answered.
    const auto previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest&) {
        ++presented;
        return IDIGNORE;
    });
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_ABORTRETRYIGNORE), IDIGNORE);
    {
        platform::ScopedMessageBoxAnswer outer(IDYES);
        {
            // A hook that returns 0 gives no answer of its own, and the default button decides.
            platform::ScopedMessageBoxAnswer inner(
                [](const platform::MessageBoxRequest& box) { return box.text == "ask" ? IDNO : 0; });
            EXPECT_EQ(MessageBox(nullptr, "ask", nullptr, MB_YESNO), IDNO);
            // The result tells the three sources apart: the outer hook would say IDYES, the
            // presenter IDIGNORE, and only the default button gives IDNO.
            EXPECT_EQ(MessageBox(nullptr, "other", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
            // The box that the hook left to the default is counted too.
            EXPECT_EQ(inner.Count(), 2u);
        }
        EXPECT_EQ(MessageBox(nullptr, "ask", nullptr, MB_YESNO), IDYES);
        // The outer hook saw only the box shown after the inner one ended; boxes are not passed on
        // through nested hooks.
        EXPECT_EQ(outer.Count(), 1u);
    }
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_ABORTRETRYIGNORE), IDIGNORE);
    // Only the calls before and after the hooks reached the presenter, even though the inner hook
    // declined one box.
    EXPECT_EQ(presented, 2);
    platform::SetMessageBoxPresenter(previous);
}

TEST(MessageBoxTest, StringTableBoxesAndBoxesFromManyThreads)
{
    // The provider fills in the text and returns true for any id, so the number can be traced into
    // the recorded box.
    const auto provider = platform::SetStringResourceProvider([](UINT id, std::string& text) {
        text = "Prompt " + std::to_string(id);
        return true;
    });
    platform::ScopedMessageBoxAnswer answers(IDOK);
    // The unsigned literal selects the overload that takes a string id instead of a text.
    EXPECT_EQ(AfxMessageBox(4711u, MB_OK), IDOK);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < 50; ++i)
                    MessageBox(nullptr, "worker", "Thread", MB_OK);
            });
    }
    const auto boxes = answers.Boxes();
    // One string table box plus 8 * 50 worker boxes; a smaller number would mean that concurrent
    // records were lost.
    ASSERT_EQ(boxes.size(), 401u);
    // This box was answered before any thread started, so its place at the front is certain.
    EXPECT_EQ(boxes[0].text, "Prompt 4711");
    platform::SetStringResourceProvider(provider);
}

}  // namespace
