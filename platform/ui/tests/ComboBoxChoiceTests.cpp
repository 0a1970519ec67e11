// A drop-down list's choice by the mouse and by the keys, on a real combo box: the parent gets the
// notifications in the order Windows sends them, and in each of them CB_GETCURSEL already answers
// the line chosen.
#include "UiTestSupport.h"

#include "platform/ui/ComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ComboBoxChoiceTests {

using namespace uitest;

namespace {

constexpr UINT kComboId = 61;

// A notification of the combo box and the selection it answered while the parent handled it.
struct Heard {
    UINT code;
    int selection;
    bool operator==(const Heard&) const = default;
};

std::string Describe(const std::vector<Heard>& heard)
{
    std::string text;
    for (const Heard& h : heard)
        text += std::to_string(h.code) + "@" + std::to_string(h.selection) + " ";
    return text;
}

class ComboBoxChoice : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("Combo choice", CRect(0, 0, 400, 300)));
        parent.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
            // Focus notifications are left out: the list takes the focus while it is open.
            const UINT code = HIWORD(wParam);
            if (message == WM_COMMAND && LOWORD(wParam) == kComboId && code != CBN_SETFOCUS && code != CBN_KILLFOCUS) {
                const int selection =
                    static_cast<int>(::SendMessage(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0));
                heard.push_back({code, selection});
            }
            return false;
        };
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 10, 200, 200),
                                 &parent, kComboId));
        for (const char* text : {"nothing", "acoustic emission", "voltage", "bus 1"})
            combo.AddString(text);
        combo.SetCurSel(0);
        parent.ShowWindow(SW_SHOW);
        Pump();
        combo.SetFocus();
        Pump();
        heard.clear();
    }
    void TearDown() override
    {
        combo.DestroyWindow();
        parent.DestroyWindow();
        Pump();
    }

    void ClickField()
    {
        CRect field;
        combo.GetClientRect(&field);
        Click(combo.m_hWnd, POINT{field.Width() / 2, field.Height() / 2});
        ASSERT_TRUE(PumpUntil([&] { return kvtest::ui::DroppedList(combo.m_hWnd) != nullptr; }));
    }
    void Key(Qt::Key key) { KeyClick(combo.m_hWnd, key); }
    void ListKey(Qt::Key key) { kvtest::ui::KeyToDroppedList(combo.m_hWnd, key); }

    RecordingWnd parent;
    CComboBox combo;
    std::vector<Heard> heard;
};

TEST_F(ComboBoxChoice, NotificationsComeInWindowsOrderWithTheChoiceStored)
{
    struct Case {
        const char* what;
        std::function<void(ComboBoxChoice&)> input;
        std::vector<Heard> expected;
        int chosen;
    };
    const Case cases[] = {
        {"a line clicked in the list opened by a click",
         [](ComboBoxChoice& t) {
             t.ClickField();
             kvtest::ui::ClickDroppedLine(t.combo.m_hWnd, 2);
         },
         {{CBN_DROPDOWN, 0}, {CBN_SELENDOK, 2}, {CBN_CLOSEUP, 2}, {CBN_SELCHANGE, 2}},
         2},
        {"the line already chosen clicked",
         [](ComboBoxChoice& t) {
             t.ClickField();
             kvtest::ui::ClickDroppedLine(t.combo.m_hWnd, 0);
         },
         {{CBN_DROPDOWN, 0}, {CBN_SELENDOK, 0}, {CBN_CLOSEUP, 0}, {CBN_SELCHANGE, 0}},
         0},
        {"arrow keys on the closed field",
         [](ComboBoxChoice& t) {
             t.Key(Qt::Key_Down);
             t.Key(Qt::Key_Down);
         },
         {{CBN_SELENDOK, 1}, {CBN_SELCHANGE, 1}, {CBN_SELENDOK, 2}, {CBN_SELCHANGE, 2}},
         2},
        {"arrow keys in the list opened by F4, then Return",
         [](ComboBoxChoice& t) {
             t.Key(Qt::Key_F4);
             ASSERT_TRUE(PumpUntil([&] { return kvtest::ui::DroppedList(t.combo.m_hWnd) != nullptr; }));
             t.ListKey(Qt::Key_Down);
             t.ListKey(Qt::Key_Down);
             t.ListKey(Qt::Key_Up);
             t.ListKey(Qt::Key_Return);
         },
         {{CBN_DROPDOWN, 0},
          {CBN_SELCHANGE, 1},
          {CBN_SELCHANGE, 2},
          {CBN_SELCHANGE, 1},
          {CBN_SELENDOK, 1},
          {CBN_CLOSEUP, 1}},
         1},
        {"an arrow key in the list opened by a click, then Return",
         [](ComboBoxChoice& t) {
             t.ClickField();
             t.ListKey(Qt::Key_End);
             t.ListKey(Qt::Key_Enter);
         },
         {{CBN_DROPDOWN, 0}, {CBN_SELCHANGE, 3}, {CBN_SELENDOK, 3}, {CBN_CLOSEUP, 3}},
         3},
        {"the list closed with Escape",
         [](ComboBoxChoice& t) {
             t.ClickField();
             t.ListKey(Qt::Key_Escape);
         },
         {{CBN_DROPDOWN, 0}, {CBN_CLOSEUP, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        combo.SetCurSel(0);
        heard.clear();
        c.input(*this);
        ASSERT_TRUE(PumpUntil(
            [&] { return heard.size() >= c.expected.size() && kvtest::ui::DroppedList(combo.m_hWnd) == nullptr; }));
        kvtest::ui::PumpFor(50ms);  // nothing more comes
        EXPECT_EQ(heard, c.expected) << Describe(heard);
        EXPECT_EQ(combo.GetCurSel(), c.chosen);
        EXPECT_FALSE(combo.GetDroppedState());
    }
}

}  // namespace

}  // namespace ComboBoxChoiceTests
