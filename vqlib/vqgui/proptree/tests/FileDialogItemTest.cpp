// The file item in a real tree window: the in-place edit field with the path selected at the
// activation, the "..." button's file dialog (answered by the file-dialog hook) replacing the
// path or, cancelled, keeping it, editing reopened by the next drawing either way, typing into
// the field, and the commit when the field loses the focus.
#include "ProptreeTestSupport.h"

#include "platform/ui/FileDialog.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqlib/vqgui/proptree/PropTreeItemFileDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace FileDialogItemTest {

namespace {

using namespace proptreetest;
using platform::FileDialogAnswer;
using platform::ScopedFileDialogAnswer;
using PropTree::CPropTreeItemFileDialog;

constexpr UINT kItemChanged = static_cast<UINT>(-1105);

std::string FieldText(CPropTreeItemFileDialog& item)
{
    CString text;
    item.GetEditField().GetWindowText(text);
    return std::string(text);
}

bool AllSelected(CPropTreeItemFileDialog& item)
{
    int start = -1;
    int end = -1;
    item.GetEditField().GetSel(start, end);
    return start == 0 && end == item.GetEditField().GetWindowTextLength();
}

// A press on the "..." button, through its widget.
void PressButton(CPropTreeItemFileDialog& item)
{
    CRect button;
    item.GetButton().GetClientRect(&button);
    Click(item.GetButton().GetSafeHwnd(), button.CenterPoint());
}

class FileItem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.Open(300, 200));
        item = new CPropTreeItemFileDialog;
        item->m_sPath = "/geometry/old.geo";
        InsertAndActivate(page.tree, item, "GEOMETRY");
        ASSERT_TRUE(PumpUntil([&] { return item->IsEditing() && ::IsWindow(item->GetEditField().GetSafeHwnd()); }));
    }
    TreePage page;
    CPropTreeItemFileDialog* item = nullptr;  // owned by the tree
};

TEST_F(FileItem, ActivationShowsThePathSelectedBesideTheButton)
{
    EXPECT_TRUE(item->IsWindowVisible());
    EXPECT_EQ(::GetParent(item->GetSafeHwnd()), page.List());
    EXPECT_EQ(FieldText(*item), "/geometry/old.geo");
    EXPECT_TRUE(AllSelected(*item));
    CRect window;
    CRect button;
    CRect field;
    item->GetClientRect(&window);
    item->GetButton().GetWindowRect(&button);
    item->GetEditField().GetWindowRect(&field);
    item->ScreenToClient(&button);
    item->ScreenToClient(&field);
    EXPECT_EQ(button, CRect(window.Width() - 15, 0, window.Width(), window.Height()));
    EXPECT_EQ(field, CRect(0, 0, window.Width() - 20, window.Height()));
}

TEST_F(FileItem, TheDialogsChoiceReplacesThePathAndCancellingKeepsIt)
{
    struct Case {
        FileDialogAnswer answer;
        std::string path;
    } const cases[] = {
        {FileDialogAnswer::Choose("/geometry/new.geo"), "/geometry/new.geo"},
        {FileDialogAnswer::Cancel(), "/geometry/new.geo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.path);
        ScopedFileDialogAnswer answer(c.answer);
        PressButton(*item);
        ASSERT_EQ(answer.Count(), 1u);
        EXPECT_TRUE(answer.Requests()[0].open);
        EXPECT_EQ(std::string(item->m_sPath), c.path);
        // The next drawing reopens the field with the path, selected.
        ASSERT_TRUE(
            PumpUntil([&] { return item->IsEditing() && item->IsWindowVisible() && FieldText(*item) == c.path; }));
        EXPECT_TRUE(AllSelected(*item));
    }
}

TEST_F(FileItem, TypingChangesThePathAndLosingTheFocusCommits)
{
    item->GetEditField().SetWindowText("/typed/path.geo");
    EXPECT_EQ(std::string(item->m_sPath), "/typed/path.geo");
    const size_t before = page.Count(kItemChanged, item);
    ::SetFocus(page.List());
    ASSERT_TRUE(PumpUntil([&] { return !item->IsEditing(); }));
    EXPECT_FALSE(item->IsWindowVisible());
    EXPECT_EQ(page.Count(kItemChanged, item), before + 1);
}

}  // namespace

}  // namespace FileDialogItemTest
