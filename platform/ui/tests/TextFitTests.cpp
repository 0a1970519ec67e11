// Controls fitted to their texts in a dialog made from a template: a text that fits keeps its
// place and size, a check box too narrow for its text grows and the field beside it moves just
// clear of it, the next one along keeps its place when it is clear, a drop-down list too narrow for its widest item
// grows with its group box, and nothing grows past the dialog's client area.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TextFit.h"

#include <gtest/gtest.h>

#include <string>

namespace TextFitTests {

using platform::DialogItem;
using platform::DialogTemplate;

namespace {

enum : int { kLabel = 201, kCheck = 202, kField = 203, kFar = 204, kGroup = 205, kList = 206, kEdgeCheck = 207 };

DialogTemplate FitTemplate()
{
    DialogTemplate t;
    t.caption = "Fit";
    t.cx = 200;
    t.cy = 80;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.items = {
        DialogItem::LText("Name", kLabel, 5, 5, 60, 8),
        DialogItem::AutoCheckBox("Continuous sending", kCheck, 5, 20, 30, 10),
        DialogItem::EditText(kField, 38, 19, 20, 12),
        DialogItem::EditText(kFar, 150, 19, 20, 12),
        DialogItem::GroupBox("Serial", kGroup, 60, 35, 70, 30),
        DialogItem::ComboBox(kList, 65, 45, 30, 60),
        DialogItem::AutoCheckBox("A check box whose text is far too long for the dialog", kEdgeCheck, 150, 68, 30, 10),
    };
    return t;
}

CRect Place(CDialog& dialog, int id)
{
    CRect place;
    dialog.GetDlgItem(id)->GetWindowRect(&place);
    dialog.ScreenToClient(&place);
    return place;
}

std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST(TextFit, NarrowControlsGrowToTheirTextsAndTheirNeighboursMoveJustClear)
{
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(FitTemplate()));
    CWnd* list = dialog.GetDlgItem(kList);
    for (const char* item : {"57600 8N1 (default)", "38400 8N1"})
        dialog.SendDlgItemMessage(kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    uitest::Pump();
    CRect before[kEdgeCheck + 1];
    for (int id = kLabel; id <= kEdgeCheck; ++id)
        before[id] = Place(dialog, id);
    const int checkNeeds = platform::TextFitWidth(dialog.GetDlgItem(kCheck)->GetSafeHwnd());
    const int listNeeds = platform::TextFitWidth(list->GetSafeHwnd());
    ASSERT_GT(checkNeeds, before[kCheck].Width());
    ASSERT_GT(listNeeds, before[kList].Width());
    EXPECT_EQ(platform::TextFitWidth(dialog.GetDlgItem(kField)->GetSafeHwnd()), 0) << "an edit has no text to fit";

    platform::FitControlsToTexts(dialog.GetSafeHwnd());
    CRect client;
    dialog.GetClientRect(&client);
    struct Case {
        const char* what;
        int id;
        CRect expected;
    } const cases[] = {
        {"the label fits: unchanged", kLabel, before[kLabel]},
        {"the check box grows", kCheck,
         CRect(before[kCheck].left, before[kCheck].top, before[kCheck].left + checkNeeds, before[kCheck].bottom)},
        {"the far field is clear: unchanged", kFar, before[kFar]},
        {"the list grows", kList,
         CRect(before[kList].left, before[kList].top, before[kList].left + listNeeds, before[kList].bottom)},
        {"its group grows with it", kGroup,
         CRect(before[kGroup].left, before[kGroup].top, before[kGroup].right + listNeeds - before[kList].Width(),
               before[kGroup].bottom)},
        {"the last check box is held at the edge", kEdgeCheck,
         CRect(before[kEdgeCheck].left, before[kEdgeCheck].top, client.right, before[kEdgeCheck].bottom)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Place(dialog, c.id)), Text(c.expected)) << c.what;
    // The field beside the check box moves just clear of it, by at most its gap, keeping its size.
    const CRect field = Place(dialog, kField);
    const int gap = before[kField].left - before[kCheck].right;
    EXPECT_GT(field.left, before[kCheck].left + checkNeeds);
    EXPECT_LE(field.left, before[kCheck].left + checkNeeds + gap);
    EXPECT_EQ(field.Width(), before[kField].Width());
    EXPECT_EQ(field.top, before[kField].top);

    // A second fit changes nothing.
    platform::FitControlsToTexts(dialog.GetSafeHwnd());
    for (const Case& c : cases)
        EXPECT_EQ(Text(Place(dialog, c.id)), Text(c.expected)) << c.what << " (again)";
    dialog.DestroyWindow();
}

}  // namespace TextFitTests
