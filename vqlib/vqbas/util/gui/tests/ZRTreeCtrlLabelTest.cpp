// Renaming a tree item: the parent allows the edit (code 7) and takes the new text (code 8);
// Return ends the edit with the typed text, Escape without asking, a refusal keeps the old text;
// with notification off no edit starts.
#include "CtrlAnswerHost.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Edit.h"
#include "vqlib/vqbas/util/gui/ZRTreeCtrl.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using guitest::CAnswerHost;
using kvtest::ui::Pump;

namespace {

constexpr UINT kTreeLabelId = 807;

class TreeLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<CZRTreeCtrl>();
        // TVS_EDITLABELS is the tree style that permits editing labels at all; without it the
        // parent's answers would not matter.
        ASSERT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 300, 200), &host, kTreeLabelId));
        item = tree->InsertItem("Adapter 1");
        Pump();
    }
    void TearDown() override
    {
        tree->DestroyWindow();
        Pump();
    }
    std::vector<int> LabelCodes() const
    {
        std::vector<int> codes;
        for (int code : host.Codes()) {
            // Just the two label codes are kept, so reports about selection or other events do not
            // disturb the comparison.
            if (code == kZRTreeNotifyBeginLabelEdit || code == kZRTreeNotifyEndLabelEdit)
                codes.push_back(code);
        }
        return codes;
    }
    // Types the text into the open field and ends with the key, as the user does.
    void TypeAndEnd(const char* text, Qt::Key key)
    {
        CEdit* field = tree->GetEditControl();
        // A failed ASSERT leaves this helper but not the calling test, whose own checks still run.
        ASSERT_NE(field, nullptr);
        field->SetWindowText(text);
        kvtest::ui::KeyClick(field->GetSafeHwnd(), key);
        Pump();
    }

    CAnswerHost host{400, 300};
    std::unique_ptr<CZRTreeCtrl> tree;
    HTREEITEM item = nullptr;
};

TEST_F(TreeLabel, TheParentAllowsTheEditAndTakesTheText)
{
    struct Case {
        const char* name;
        // Maps a notification code to the answer the host gives for it.
        std::map<int, LRESULT> answers;
        int notify;
        Qt::Key key;
        bool opened;
        std::vector<int> codes;
        const char* label;
    };
    // The edit opens when 7 is answered with exactly 1; a 2 counts as a refusal. Escape closes the
    // field without asking 8, even though a yes is prepared. With 8 answered by 0 the question is
    // asked but the old text stays.
    const Case cases[] = {
        {"allowed and taken", {{7, 1}, {8, 1}}, 1, Qt::Key_Return, true, {7, 8}, "Gateway"},
        {"text refused", {{7, 1}, {8, 0}}, 1, Qt::Key_Return, true, {7, 8}, "Adapter 1"},
        {"escape", {{7, 1}, {8, 1}}, 1, Qt::Key_Escape, true, {7}, "Adapter 1"},
        {"edit refused", {{7, 0}}, 1, Qt::Key_Return, false, {7}, "Adapter 1"},
        {"answer 2 is no yes", {{7, 2}}, 1, Qt::Key_Return, false, {7}, "Adapter 1"},
        {"notify off", {{7, 1}, {8, 1}}, 0, Qt::Key_Return, false, {}, "Adapter 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case renames the item, so the text is set back before each one, and before the
        // record is cleared.
        tree->SetItemText(item, "Adapter 1");
        host.notified.clear();
        host.answers = c.answers;
        tree->m_bNotify = c.notify;
        CEdit* field = tree->EditLabel(item);
        EXPECT_EQ(field != nullptr, c.opened);
        if (c.opened) {
            EXPECT_TRUE(tree->IsEditingLabel());
        }
        // The check uses the field itself and not the expected value, so an edit that wrongly
        // stays closed is reported without using a null pointer.
        if (field != nullptr) {
            CString shown;
            field->GetWindowText(shown);
            EXPECT_STREQ(shown.GetString(), "Adapter 1");
            TypeAndEnd("Gateway", c.key);
            EXPECT_EQ(tree->GetEditControl(), nullptr);
        }
        EXPECT_EQ(LabelCodes(), c.codes);
        EXPECT_STREQ(tree->GetItemText(item).GetString(), c.label);
        for (const auto& copy : host.notified) {
            if (copy.code == kZRTreeNotifyEndLabelEdit) {
                // The typed text and the item must be in the question even when the host refuses
                // it.
                EXPECT_EQ(copy.text, "Gateway");
                EXPECT_EQ(copy.value, reinterpret_cast<LPARAM>(item));
            }
        }
        tree->m_bNotify = 1;
    }
}

TEST_F(TreeLabel, ReturnReachesTheFieldThroughPreTranslation)
{
    host.answers = {{7, 1}, {8, 1}};
    CEdit* field = tree->EditLabel(item);
    ASSERT_NE(field, nullptr);
    field->SetWindowText("Renamed");
    // A key message as a message loop would offer it before dispatching; the members not set here
    // stay zero.
    MSG msg{};
    msg.hwnd = field->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    // TRUE says the key was used up, so a message loop would not dispatch it again. The new label
    // below shows that the edit ended with it.
    EXPECT_TRUE(tree->PreTranslateMessage(&msg));
    Pump();
    EXPECT_STREQ(tree->GetItemText(item).GetString(), "Renamed");
    EXPECT_FALSE(tree->IsEditingLabel());
    // The same key, now aimed at the tree with no edit open, must be left to normal dispatching.
    msg.hwnd = tree->GetSafeHwnd();
    EXPECT_FALSE(tree->PreTranslateMessage(&msg));
}

}  // namespace
