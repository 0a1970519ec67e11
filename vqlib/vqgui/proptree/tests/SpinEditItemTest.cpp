// The spin-edit items in a real tree window: texts and ranges of each member as built, typing
// into the edit field (only canonical values are taken), spin steps through the up-down button
// with wrap-around and their notifications, and commits that bring the value into range.
#include "ProptreeTestSupport.h"

#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace SpinEditItemTest {

namespace {

using namespace proptreetest;
using PropTree::CPropTreeItemSpinEdit;
using Byte = CPropTreeItemSpinEdit<unsigned char>;
using Word = CPropTreeItemSpinEdit<unsigned short>;
using Real = CPropTreeItemSpinEdit<double>;

// One item to build: bounds, start, step, unit, hex, special text.
struct Shape {
    char kind;  // 'b' 8-bit, 'w' 16-bit, 'd' double
    // Doubles serve all three kinds, but Make narrows them, so the numbers of a 'b' shape must lie
    // in 0..255 and those of a 'w' shape in 0..65535.
    double min, max, value, step;
    const char* unit;
    BOOL hex;
    const char* special;
};

// Builds the item of a shape (the tree takes it at insertion).
PropTree::CPropTreeItem* Make(const Shape& s)
{
    // The fixed TRUE after the unit makes the item editable; the read-only test needs FALSE there
    // and therefore builds its item itself.
    switch (s.kind) {
    case 'b':
        return new Byte(static_cast<unsigned char>(s.min), static_cast<unsigned char>(s.max),
                        static_cast<unsigned char>(s.value), static_cast<unsigned char>(s.step), s.unit, TRUE, s.hex,
                        s.special);
    case 'w':
        return new Word(static_cast<unsigned short>(s.min), static_cast<unsigned short>(s.max),
                        static_cast<unsigned short>(s.value), static_cast<unsigned short>(s.step), s.unit, TRUE, s.hex,
                        s.special);
    default:
        return new Real(s.min, s.max, s.value, s.step, s.unit, TRUE, s.hex, s.special);
    }
}

// Uniform access to the three members.
struct View {
    PropTree::CPropTreeItem* item;
    // Has to be the kind the item was made with, because With casts on it without a check.
    char kind;
    template <class F>
    auto With(F f)
    {
        // The return type is deduced, so a callback must give the same type for all three item
        // classes; that is why Value converts to double and the text getters to std::string.
        switch (kind) {
        case 'b':
            return f(*static_cast<Byte*>(item));
        case 'w':
            return f(*static_cast<Word*>(item));
        default:
            return f(*static_cast<Real*>(item));
        }
    }
    double Value()
    {
        return With([](auto& i) { return static_cast<double>(i.m_Value); });
    }
    std::string Drawn()
    {
        // The drawn form carries the unit and, for hex, the 0x prefix and padding; the edit form
        // leaves them out, so 255 is "0x00FF ms" here and "FF" in ForEdit.
        return With([](auto& i) { return std::string(i.FormatValue(true).GetString()); });
    }
    std::string ForEdit()
    {
        return With([](auto& i) { return std::string(i.FormatValue(false).GetString()); });
    }
    std::string EditText()
    {
        return With([](auto& i) {
            CString text;
            i.GetEditField().GetWindowText(text);
            return std::string(text.GetString());
        });
    }
    void Type(const char* text)
    {
        With([text](auto& i) {
            // The whole text is set at once rather than key by key, so the item judges only the
            // final text and no half-typed one.
            i.GetEditField().SetWindowText(text);
            return 0;
        });
    }
    HWND Spin()
    {
        return With([](auto& i) { return i.GetSpinButton().m_hWnd; });
    }
};

class SpinEditItem : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.Open(300, 200)); }
    View Insert(const Shape& s)
    {
        // The view holds a plain pointer to an item the tree owns; it must not be used after
        // DeleteAllItems.
        View view{Make(s), s.kind};
        InsertAndActivate(page.tree, view.item, "value");
        return view;
    }
    TreePage page;
};

// Checks what the constructor derives from its arguments, before the item has a tree or a window.
TEST_F(SpinEditItem, BuildsItsRangeTextAndFormatsFromBoundsStepAndHexFlag)
{
    struct Case {
        Shape shape;
        double value;         // after construction (clamped)
        const char* info;     // range text
        const char* drawn;    // value as drawn
        const char* forEdit;  // value as written into the edit field
        BOOL fraction;
    };
    // Reversed bounds are swapped before the value is clamped: 10, 5 with 20 gives [5..10] and 10.
    // Hex padding follows the upper bound, not the type: 300 needs four digits, while 200 in a
    // 16-bit item needs two. Decimals follow the step: 0.5 and 1.5 give one, 0.01 gives two, 1
    // gives none, so 42.7 is drawn as 42 though the value keeps its fraction. The hex flag has no
    // effect on a double item.
    const Case cases[] = {
        {{'b', 10, 5, 20, 1, "", FALSE, ""}, 10, "[5..10]", "10 ", "10", FALSE},
        {{'w', 0, 300, 255, 1, "ms", TRUE, ""}, 255, "[0x0000..0x012C]", "0x00FF ms", "FF", FALSE},
        {{'b', 0, 255, 7, 1, "ms", TRUE, ""}, 7, "[0x00..0xFF]", "0x07 ms", "7", FALSE},
        {{'w', 0, 200, 7, 1, "", TRUE, ""}, 7, "[0x00..0xC8]", "0x07 ", "7", FALSE},
        {{'d', 0, 100, 0, 0.5, "%", FALSE, "OFF"}, 0, "[0.0..100.0]", "OFF", "OFF", TRUE},
        {{'d', 0, 100, 12.5, 0.5, "%", FALSE, "OFF"}, 12.5, "[0.0..100.0]", "12.5 %", "12.5", TRUE},
        {{'d', 0, 10, 1.25, 0.01, "V", FALSE, ""}, 1.25, "[0.00..10.00]", "1.25 V", "1.25", TRUE},
        {{'d', 0, 100, 42.7, 1, "ms", FALSE, ""}, 42.7, "[0..100]", "42 ms", "42", FALSE},
        {{'d', -5, 5, 9, 1, "", TRUE, ""}, 5, "[-5..5]", "5 ", "5", FALSE},
        {{'d', 0, 100, 3, 1.5, "", FALSE, ""}, 3, "[0.0..100.0]", "3.0 ", "3.0", TRUE},
    };
    for (const Case& c : cases) {
        // These items never enter a tree, so the test has to delete them itself.
        std::unique_ptr<PropTree::CPropTreeItem> owner(Make(c.shape));
        View view{owner.get(), c.shape.kind};
        SCOPED_TRACE(c.info);
        EXPECT_DOUBLE_EQ(view.Value(), c.value);
        EXPECT_STREQ(owner->GetInfoText().GetString(), c.info);
        EXPECT_EQ(view.Drawn(), c.drawn);
        EXPECT_EQ(view.ForEdit(), c.forEdit);
        EXPECT_EQ(view.With([](auto& i) { return i.IsFractionMode(); }), c.fraction);
    }
    Real cents(0, 1, 0, 0.01, "", TRUE, FALSE, "");
    // The step 0.01 sets the two decimals; the unit follows after a blank, as in "1.25 V".
    EXPECT_STREQ(cents.GetDisplayFormat().GetString(), "%0.2lf %s");
}

// A text is taken only if it is how the item itself would write the number, apart from letter case
// in hex and a decimal comma. "07" means 7 but would be written "7", so the value stays 5 and the
// field goes back to "5".
TEST_F(SpinEditItem, TypingTakesOnlyCanonicalValuesAndRestoresTheFieldOtherwise)
{
    struct Case {
        Shape shape;
        const char* typed;
        double value;       // m_Value afterwards
        const char* field;  // edit field afterwards
    };
    const Shape byte{'b', 0, 255, 5, 1, "", FALSE, ""};
    const Shape hexWord{'w', 0, 300, 5, 1, "ms", TRUE, ""};
    const Shape percent{'d', 0, 100, 2.5, 0.5, "%", FALSE, "OFF"};
    const Shape signedReal{'d', -10, 10, 3, 1, "", FALSE, ""};
    // "300" is refused because it does not fit in 8 bits; the item's own range is not checked
    // while typing. "12,3" ends as 12.5 with the step 0.5, yet the field keeps what was typed. A
    // lone "-" is kept as 0 where the range goes below zero, so that "-7" can be begun, and is
    // refused by the byte item.
    const Case cases[] = {
        {byte, "7", 7, "7"},
        {byte, "07", 5, "5"},
        {byte, "300", 5, "5"},
        {byte, "-", 5, "5"},
        {byte, "", 5, "5"},
        {hexWord, "1f", 0x1F, "1f"},
        {hexWord, "01F", 5, "5"},
        {percent, "12,3", 12.5, "12,3"},
        {percent, "1x", 2.5, "2.5"},
        {percent, "OFF", 2.5, "2.5"},  // letters never pass the fraction check
        {{'b', 0, 9, 4, 1, "", FALSE, "OFF"}, "OFF", 0, "OFF"},
        {{'b', 0, 9, 4, 1, "", FALSE, "OFF"}, "0", 0, "0"},
        {percent, "", 2.5, "2.5"},
        {{'d', 0, 100, 0, 1.5, "", FALSE, ""}, "3", 4.5, "3"},
        {signedReal, "-", 0, "-"},
        {signedReal, "-7", -7, "-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        // Each case needs a fresh item, since a refused text falls back to the value held before.
        page.tree.DeleteAllItems();
        View view = Insert(c.shape);
        view.Type(c.typed);
        Pump();
        EXPECT_DOUBLE_EQ(view.Value(), c.value);
        EXPECT_EQ(view.EditText(), c.field);
    }
}

// In the range 1..8 a step up from 8 lands on 1, and a step down from 1 lands on 8.
TEST_F(SpinEditItem, SpinStepsWrapAroundTheRangeAndNotifyEachTime)
{
    View view = Insert({'b', 1, 8, 8, 1, "", FALSE, ""});
    auto* item = static_cast<Byte*>(view.item);
    // Notices add up over the whole test, so the checks compare with the count taken after the
    // activation.
    const size_t before = page.Count(PTN_ITEMCHANGED, item);

    item->OnIncrement();  // the up arrow, posted to the up-down button
    // The step is handled when the posted click is pumped. Waiting for exactly one more notice
    // also fails if a step notifies twice.
    ASSERT_TRUE(PumpUntil([&] { return page.Count(PTN_ITEMCHANGED, item) == before + 1; }));
    EXPECT_EQ(item->m_Value, 1);
    EXPECT_EQ(view.EditText(), "1");

    item->OnDecrement();
    ASSERT_TRUE(PumpUntil([&] { return page.Count(PTN_ITEMCHANGED, item) == before + 2; }));
    EXPECT_EQ(item->m_Value, 8);
    item->OnDecrement();
    ASSERT_TRUE(PumpUntil([&] { return page.Count(PTN_ITEMCHANGED, item) == before + 3; }));
    EXPECT_EQ(item->m_Value, 7);
    EXPECT_EQ(view.EditText(), "7");
}

TEST_F(SpinEditItem, FractionStepsMoveTheValueByTheStep)
{
    View view = Insert({'d', 0, 2, 1.5, 0.5, "", FALSE, ""});
    auto* item = static_cast<Real*>(view.item);
    item->OnIncrement();
    // Multiples of 0.5 are exact in binary, so comparing doubles with == is reliable here. The
    // steps go from 1.5 to the upper bound 2.0 and then wrap to 0.0.
    ASSERT_TRUE(PumpUntil([&] { return item->m_Value == 2.0; }));
    item->OnIncrement();
    ASSERT_TRUE(PumpUntil([&] { return item->m_Value == 0.0; }));
    EXPECT_EQ(view.EditText(), "0.0");
}

TEST_F(SpinEditItem, ACommitBringsATypedValueIntoRangeAndNotifiesTwiceThroughTheTree)
{
    View view = Insert({'b', 0, 100, 5, 1, "", FALSE, ""});
    auto* item = static_cast<Byte*>(view.item);
    // 200 lies above the maximum of 100 but fits in 8 bits, so typing accepts it and only the
    // commit clamps it.
    view.Type("200");
    Pump();
    EXPECT_EQ(item->m_Value, 200);  // taken as typed until the commit
    const size_t before = page.Count(PTN_ITEMCHANGED, item);
    item->Commit();
    EXPECT_EQ(item->m_Value, 100);
    // Commit is called directly and has sent both notices by the time it returns, so no pumping is
    // needed.
    EXPECT_EQ(page.Count(PTN_ITEMCHANGED, item), before + 2);
    EXPECT_FALSE(item->IsWindowVisible());
    EXPECT_FALSE(item->IsActivated());
}

TEST_F(SpinEditItem, ReturnInTheFieldCommitsAndUpMovesTheFocusToTheRowAbove)
{
    // Inserted first, so that the item under test becomes the row below it and Up has a row to
    // reach.
    auto* above = new Byte(0, 9, 1, 1, "", TRUE, FALSE, "");
    above->SetLabelText("above");
    page.tree.InsertItem(above);
    View view = Insert({'b', 0, 9, 2, 1, "", FALSE, ""});
    auto* item = static_cast<Byte*>(view.item);
    const size_t before = page.Count(PTN_ITEMCHANGED, item);

    KeyClick(item->GetEditField().m_hWnd, VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return page.Count(PTN_ITEMCHANGED, item) >= before + 2; }));
    EXPECT_FALSE(item->IsActivated());

    // Return ended the edit, so the field has to be opened again before it can receive Up.
    item->Activate();
    Pump();
    KeyClick(item->GetEditField().m_hWnd, VK_UP);
    ASSERT_TRUE(PumpUntil([&] { return page.tree.GetFocusedItem() == above; }));
}

TEST_F(SpinEditItem, ReversedOrOutOfRangeBoundsAreSwappedAndTheValueFollows)
{
    View view = Insert({'w', 0, 1000, 900, 1, "", FALSE, ""});
    auto* item = static_cast<Word*>(view.item);
    // The bounds are swapped to 10..500, and the value 900 is pulled down to 500 in both the item
    // and the open field.
    item->ChangeMinMax(500, 10);
    EXPECT_EQ(item->GetMin(), 10);
    EXPECT_EQ(item->GetMax(), 500);
    EXPECT_EQ(item->m_Value, 500);
    EXPECT_EQ(view.EditText(), "500");
    int low = 0;
    int high = 0;
    // The up-down button keeps a range of its own, which has to follow the item's new bounds.
    item->GetSpinButton().GetRange32(low, high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 500);
    // Values set from code are clamped at once, unlike typed ones: 3 becomes the minimum 10.
    item->SetItemValue(static_cast<unsigned short>(3));
    EXPECT_EQ(item->m_Value, 10);
}

TEST_F(SpinEditItem, AReadOnlyItemIgnoresSpinSteps)
{
    // The first FALSE makes the item read-only; the second is the hex flag.
    auto* item = new Byte(0, 9, 4, 1, "", FALSE, FALSE, "");
    InsertAndActivate(page.tree, item, "fixed");
    const size_t before = page.Count(PTN_ITEMCHANGED, item);
    ::PostMessage(item->GetSpinButton().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    ::PostMessage(item->GetSpinButton().m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    // Nothing is expected to happen, so there is no condition to wait for; one pump lets the
    // posted press and release be handled before the value and the count are checked.
    Pump();
    EXPECT_EQ(item->m_Value, 4);
    EXPECT_EQ(page.Count(PTN_ITEMCHANGED, item), before);
}

}  // namespace

}  // namespace SpinEditItemTest
