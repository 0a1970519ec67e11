// Renaming a list row's label: the parent allows the edit (code 7, the first selected row) and
// takes the text (code 8); Escape ends without asking; without a selected row nothing is asked.
#include "CtrlAnswerHost.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Edit.h"
#include "vqlib/vqbas/util/gui/ZRListCtrl.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using guitest::CAnswerHost;
using kvtest::ui::Pump;

namespace {

constexpr UINT kListLabelId = 808;

class ListLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<CZRListCtrl>();
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, CRect(0, 0, 300, 200), &host,
                                 kListLabelId));
        ASSERT_TRUE(list->CreateColumns("-#Name@50\t-#Value@50", TRUE, TRUE));
        list->AppendItem(-1, "first\t1", 0);
        list->AppendItem(-1, "second\t2", 0);
        // Renaming goes by the first selected row, so row 1 has to be selected before a label can
        // be edited.
        list->SelectItem(1);
        Pump();
    }
    void TearDown() override
    {
        list->DestroyWindow();
        Pump();
    }
    // Returns the label codes in the order they arrived, leaving out other notifications such as
    // selections, and checks on the way that each one names row 1.
    std::vector<int> LabelCodes() const
    {
        std::vector<int> codes;
        for (const auto& copy : host.notified) {
            if (copy.code == kZRListNotifyBeginLabelEdit || copy.code == kZRListNotifyEndLabelEdit) {
                codes.push_back(copy.code);
                EXPECT_EQ(copy.value, 1);
            }
        }
        return codes;
    }

    // Declared before the list, so the parent is destroyed after it.
    CAnswerHost host{400, 300};
    std::unique_ptr<CZRListCtrl> list;
};

TEST_F(ListLabel, TheParentAllowsTheEditAndTakesTheText)
{
    struct Case {
        const char* name;
        // The parent's answer by notification code: 7 asks whether the edit may start, 8 offers
        // the new text, and 0 refuses.
        std::map<int, LRESULT> answers;
        Qt::Key key;
        bool opened;
        std::vector<int> codes;
        const char* label;
    };
    // Escape leaves out code 8 although the parent would have accepted. When the edit is refused
    // no field opens, so that row's key is not pressed.
    const Case cases[] = {
        {"taken", {{7, 1}, {8, 1}}, Qt::Key_Return, true, {7, 8}, "renamed"},
        {"text refused", {{7, 1}, {8, 0}}, Qt::Key_Return, true, {7, 8}, "second"},
        {"escape", {{7, 1}, {8, 1}}, Qt::Key_Escape, true, {7}, "second"},
        {"edit refused", {{7, 0}}, Qt::Key_Return, false, {7}, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves "renamed" behind; each case has to start from the same label.
        list->SetItemText(1, 0, "second");
        host.notified.clear();
        host.answers = c.answers;
        CEdit* field = list->EditLabel(1);
        ASSERT_EQ(field != nullptr, c.opened);
        if (field != nullptr) {
            EXPECT_TRUE(list->IsEditingLabel());
            field->SetWindowText("renamed");
            // Return or Escape ends the edit, after which the list has no edit control; field must
            // not be used from here on.
            kvtest::ui::KeyClick(field->GetSafeHwnd(), c.key);
            Pump();
            EXPECT_EQ(list->GetEditControl(), nullptr);
        }
        EXPECT_EQ(LabelCodes(), c.codes);
        EXPECT_STREQ(list->GetItemText(1, 0).GetString(), c.label);
        // The second column stays as it was, whatever became of the label.
        EXPECT_STREQ(list->GetItemText(1, 1).GetString(), "2");
    }
}

TEST_F(ListLabel, WithoutASelectedRowNothingIsAsked)
{
    host.answers = {{7, 1}, {8, 1}};
    list->SelectItem(-1);  // empty selections are allowed here
    host.notified.clear();
    // Row 0 exists, but with no row selected the call gives no field and the parent gets neither
    // code 7 nor code 8.
    EXPECT_EQ(list->EditLabel(0), nullptr);
    EXPECT_TRUE(LabelCodes().empty());
}

}  // namespace
