// The scale field's character filter: a table of texts, carets or selections and characters
// typed on the keyboard against what the field holds afterwards.
#include "LayoutEditorFixture.h"

#include "platform/testing/ui/UiTestKit.h"

namespace layouteditor {
namespace {

struct TypedCase {
    const char* before;
    int selStart;  // the caret when selStart == selEnd
    int selEnd;
    char typed;
    const char* after;
};

constexpr TypedCase kCases[] = {
    {"", 0, 0, '-', "-"},         // a minus sign first into an empty field
    {"-", 1, 1, '1', "-1"},       // then digits
    {"-1", 2, 2, '.', "-1."},     // one point
    {"-1.", 3, 3, '5', "-1.5"},   // more digits
    {"-1.5", 4, 4, '.', "-1.5"},  // a second point is refused
    {"", 0, 0, '.', ""},          // a point into an empty field is refused
    {"12", 1, 1, '-', "12"},      // a minus sign in the middle is refused
    {"-12", 0, 0, '-', "-12"},    // a second minus sign at the start is refused
    {"12", 0, 2, '-', "-"},       // a minus sign replaces a selection
    {"12", 0, 0, '\b', "12"},     // backspace with nothing before the caret
    {"12", 2, 2, '\b', "1"},      // backspace after a digit
    {"12", 2, 2, 'a', "12"},      // letters are dropped
    {"12", 2, 2, ',', "12"},      // so is a comma
    {"12", 2, 2, '7', "127"},
};

TEST_F(LayoutEditorPage, TheScaleFieldTakesOnlyWhatMakesASignedDecimalNumber)
{
    Open();
    CFPEdit& field = page->Form().ScaleField(1);  // row 1 is a bar graph: its scale field is shown
    for (const TypedCase& c : kCases) {
        field.SetWindowText(c.before);
        field.SetSel(c.selStart, c.selEnd);
        if (c.typed == '\b')
            kvtest::ui::KeyClick(field.GetSafeHwnd(), Qt::Key_Backspace);
        else
            kvtest::ui::TypeText(field.GetSafeHwnd(), std::string(1, c.typed));
        CString text;
        field.GetWindowText(text);
        EXPECT_EQ(text, c.after) << "\"" << c.before << "\" + " << int(c.typed);
    }
}

}  // namespace
}  // namespace layouteditor
