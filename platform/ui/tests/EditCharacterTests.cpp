// Typed characters of an edit field: they pass PreTranslateMessage (which may change or swallow
// them), the field inserts what WM_CHAR carries, and GetCaretPos reports the focused field's caret.
#include "UiTestSupport.h"

#include "platform/ui/Edit.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace EditCharacterTests {

namespace {

using namespace uitest;

// An edit field that types every 'x' as 'y' and swallows 'q' before dispatch.
class MappingEdit : public CEdit {
public:
    // Called for pumped messages before dispatch. The message is changed in place, so the field
    // later receives the altered character.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_CHAR && msg->wParam == 'x')
            msg->wParam = 'y';
        // TRUE marks the message as handled: it is not dispatched, and the field never sees the
        // character.
        if (msg->message == WM_CHAR && msg->wParam == 'q')
            return TRUE;
        return CEdit::PreTranslateMessage(msg);
    }
};

class EditCharacters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("edit characters", CRect(0, 0, 300, 100)));
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 32), &parent, 5));
        Pump();
    }

    CString Text() const
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }

    // The parent is declared first, so the edit object is destroyed before the parent object it
    // was created under.
    RecordingWnd parent;
    MappingEdit edit;
};

TEST_F(EditCharacters, PreTranslateMessageChangesOrSwallowsTypedCharacters)
{
    // 'a' and 'b' pass unchanged, 'x' becomes 'y' and 'q' is dropped, which leaves "ayb".
    TypeText(edit.m_hWnd, "axqb");
    EXPECT_EQ(Text(), "ayb");
}

TEST_F(EditCharacters, SentCharactersAreInsertedAtTheCaretAndControlKeysStayNative)
{
    edit.SetWindowText("13");
    // An empty selection at 1 puts the caret between '1' and '3'.
    edit.SetSel(1, 1);
    // SendMessage goes straight to the window and bypasses PreTranslateMessage, so this tests the
    // insertion alone. The caret ends up behind the '2', which is why Backspace then removes it.
    edit.SendMessage(WM_CHAR, '2', 0);
    EXPECT_EQ(Text(), "123");
    KeyClick(edit.m_hWnd, Qt::Key_Backspace);
    EXPECT_EQ(Text(), "13") << "Backspace removes the character before the caret";
    edit.SetReadOnly(TRUE);
    edit.SendMessage(WM_CHAR, '9', 0);
    EXPECT_EQ(Text(), "13");
}

TEST_F(EditCharacters, CaretPositionOfTheFocusedField)
{
    edit.SetWindowText("123456");
    edit.SetFocus();
    // Focus may only arrive while events are pumped, and the caret query depends on it.
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == edit.m_hWnd; }));
    edit.SetSel(0, 0);
    POINT start{-1, -1};
    ASSERT_TRUE(::GetCaretPos(&start));
    // With the caret before the first digit, only a small left margin is allowed for.
    EXPECT_LE(start.x, 6);
    EXPECT_GE(start.x, 0);
    edit.SetSel(6, 6);
    POINT end{-1, -1};
    ASSERT_TRUE(::GetCaretPos(&end));
    EXPECT_GT(end.x, start.x + 20) << "six digits further right";
    EXPECT_EQ(end.y, start.y);

    parent.SetFocus();
    POINT none{-1, -1};
    // With the focus on the parent no field has a caret: the call fails and still overwrites the
    // -1 with 0.
    EXPECT_FALSE(::GetCaretPos(&none));
    EXPECT_EQ(none.x, 0);
}

}  // namespace

namespace {

using namespace uitest;

QString Placeholder(HWND edit)
{
    // A widget of another kind yields a marker text, so a comparison fails readably instead of
    // following a null pointer.
    auto* line = dynamic_cast<QLineEdit*>(uitest::WidgetOf(edit));
    return line != nullptr ? line->placeholderText() : QString("<no line edit>");
}

TEST_F(EditCharacters, CueBannerShowsWhileEmptyAndUnfocused)
{
    EXPECT_TRUE(edit.SetCueBanner("Server Systems only"));
    EXPECT_EQ(edit.GetCueBanner(), "Server Systems only");
    char buffer[8] = {};
    // The buffer goes in wParam and its size in lParam. Eight bytes take the seven characters
    // "Server " and the terminator, and the shortened copy still counts as success.
    EXPECT_TRUE(edit.SendMessage(EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), sizeof buffer));
    EXPECT_STREQ(buffer, "Server ");
    EXPECT_EQ(Placeholder(edit.m_hWnd), "Server Systems only");

    // Focused: hidden unless asked for.
    edit.SetFocus();
    ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetFocus() == edit.m_hWnd; }));
    // The banner is shown through the line edit's placeholder, which is emptied while the field
    // has the focus.
    EXPECT_EQ(Placeholder(edit.m_hWnd), "");
    // TRUE keeps the banner visible in the focused field, so the placeholder is filled at once.
    EXPECT_TRUE(edit.SetCueBanner("typed hint", TRUE));
    EXPECT_EQ(Placeholder(edit.m_hWnd), "typed hint");
    EXPECT_TRUE(edit.SetCueBanner("", FALSE));
    EXPECT_EQ(Placeholder(edit.m_hWnd), "");

    CEdit multi;
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 40, 200, 80), &parent, 6));
    // A multi-line field refuses a cue banner.
    EXPECT_FALSE(multi.SetCueBanner("no"));
}

}  // namespace

}  // namespace EditCharacterTests
