// The typed parameter descriptors: display texts as tables of cases over the three widths,
// the edit cycle (limits, report, steps with wrap-around, undo, commit) and the unknown marker.
#include "vqlib/vqgui/gridctrl/Parameter.h"

#include "GridCtrlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using gridtest::S;

// One descriptor set up by `prepare`, then a text asked of it.
struct TextCase {
    const char* name;
    // Receives a new descriptor with value 5 and unknown limits, so a case that needs limits must
    // set them before calling SetValue.
    std::function<void(CByteParameter&)> prepare;
    std::function<CString(const CByteParameter&)> ask;
    const char* expected;
};

// Sets the limits without checking the current value, which may then lie outside them.
void Limits(CByteParameter& p, uint8_t lo, uint8_t hi)
{
    p.SetMin(lo);
    p.SetMax(hi);
}

// Gives the choices 0 to count - 1 a text. The count must not exceed 4, the size of the array.
void Choices(CByteParameter& p, int count)
{
    const char* texts[] = {"off", "low", "high", "max"};
    for (int i = 0; i < count; ++i)
        p.AddText(texts[i]);
}

TEST(ParameterTexts, ByteDescriptorTable)
{
    // Each helper returns a function with its argument bound, so a table row can state the numeric
    // flag or the digit count in place.
    auto value = [](bool numeric) { return [numeric](const CByteParameter& p) { return p.FormatValue(numeric); }; };
    auto range = [](bool numeric) { return [numeric](const CByteParameter& p) { return p.FormatRange(numeric); }; };
    auto maxText = [](const CByteParameter& p) { return p.FormatMax(); };
    auto minText = [](const CByteParameter& p) { return p.FormatMin(); };
    auto defText = [](bool numeric) { return [numeric](const CByteParameter& p) { return p.FormatDefault(numeric); }; };
    auto hex = [](int digits) { return [digits](const CByteParameter& p) { return p.FormatHex(digits); }; };
    // The first rows use an untouched descriptor: its limits are both 255, so the value 5 counts
    // as outside and prints "--".
    const TextCase cases[] = {
        {"new value", [](CByteParameter&) {}, value(false), "--"},
        {"new minimum", [](CByteParameter&) {}, minText, "--"},
        {"new range", [](CByteParameter&) {}, range(false), " (--)"},
        {"built-in 0..255: max is unknown",
         [](CByteParameter& p) {
             // The built-in maximum 255 is also the byte's unknown marker, so the limit cannot be
             // shown even though the value can.
             p.ResetLimits();
             p.SetValue(255);
         },
         maxText, "--"},
        {"built-in 0..255: range unknown", [](CByteParameter& p) { p.ResetLimits(); }, range(false), " (--)"},
        {"built-in 0..255: value shown",
         [](CByteParameter& p) {
             // FormatValue compares with the limits and not with the marker, so 255 is printed.
             p.ResetLimits();
             p.SetValue(255);
         },
         value(false), "255"},
        {"integer",
         [](CByteParameter& p) {
             Limits(p, 0, 100);
             p.SetValue(42);
         },
         value(false), "42"},
        {"scaled",
         [](CByteParameter& p) {
             // 7 x 0.5 is 3.5; a scale other than 1 switches to two decimals.
             Limits(p, 0, 100);
             p.SetScale(0.5f);
             p.SetValue(7);
         },
         value(false), "3.50"},
        {"below offset",
         [](CByteParameter& p) {
             // 3 - 5 must come out as -2 and not wrap to 254.
             Limits(p, 0, 100);
             p.SetOffset(5);
             p.SetValue(3);
         },
         value(false), "-2"},
        {"range with offset",
         [](CByteParameter& p) {
             // The offset is subtracted from both ends: 0 - 50 and 100 - 50.
             Limits(p, 0, 100);
             p.SetOffset(50);
         },
         range(false), " (-50 ... 50)"},
        {"max with offset",
         [](CByteParameter& p) {
             Limits(p, 0, 100);
             p.SetOffset(50);
         },
         maxText, "50"},
        {"scaled range",
         [](CByteParameter& p) {
             Limits(p, 2, 10);
             p.SetScale(0.25f);
         },
         range(false), " (0.50 ... 2.50)"},
        {"NaN scale is not 1",
         [](CByteParameter& p) {
             // NaN compares unequal to 1, so the value takes the scaled path.
             Limits(p, 0, 10);
             p.SetScale(std::nanf(""));
             p.SetValue(1);
         },
         value(false), "nan"},
        {"choice text",
         [](CByteParameter& p) {
             Limits(p, 0, 10);
             Choices(p, 3);
             p.SetValue(1);
         },
         value(false), "low"},
        {"past the list",
         [](CByteParameter& p) {
             // Three texts cover the choices 0 to 2, so 5 shows as a bracketed index.
             Limits(p, 0, 10);
             Choices(p, 3);
             p.SetValue(5);
         },
         value(false), "[5]"},
        {"past the list, numeric",
         [](CByteParameter& p) {
             // The numeric form of a value subtracts the offset even with a choice list: 5 - 1 is
             // 4.
             Limits(p, 0, 10);
             Choices(p, 3);
             p.SetOffset(1);
             p.SetValue(5);
         },
         value(true), "4"},
        {"range of texts",
         [](CByteParameter& p) {
             Limits(p, 0, 2);
             Choices(p, 3);
         },
         range(false), " (off ... high)"},
        {"range past texts",
         [](CByteParameter& p) {
             // One end without a text is enough to turn the whole range into indexes, here without
             // a leading space.
             Limits(p, 0, 4);
             Choices(p, 3);
         },
         range(false), "[0 ... 4]"},
        {"range past texts, numeric",
         [](CByteParameter& p) {
             Limits(p, 0, 4);
             Choices(p, 3);
         },
         range(true), " (0 ... 4)"},
        {"range min above max",
         [](CByteParameter& p) {
             // Limits in the wrong order are printed as they stand, neither swapped nor reported
             // as unknown.
             Limits(p, 9, 1);
             Choices(p, 3);
         },
         range(false), "[9 ... 1]"},
        {"default past texts",
         [](CByteParameter& p) {
             // No limits are set here: a default is tested against the unknown marker only.
             Choices(p, 3);
             p.SetDefault(7);
         },
         defText(false), "[7]"},
        {"default past texts, numeric",
         [](CByteParameter& p) {
             // The numeric form applies the scale to the default: 7 x 2 is 14.
             Choices(p, 3);
             p.SetScale(2.0f);
             p.SetDefault(7);
         },
         defText(true), "14.00"},
        {"default text",
         [](CByteParameter& p) {
             Choices(p, 3);
             p.SetDefault(2);
         },
         defText(false), "high"},
        {"default unknown", [](CByteParameter& p) { Choices(p, 3); }, defText(false), "--"},
        {"emptied list",
         [](CByteParameter& p) {
             // Clearing removes the entries but keeps the list, so the value stays in brackets
             // instead of becoming a plain number.
             Limits(p, 0, 10);
             Choices(p, 3);
             p.ClearTexts();
             p.SetValue(1);
         },
         value(false), "[1]"},
        {"emptied list, minimum",
         [](CByteParameter& p) {
             Limits(p, 0, 10);
             Choices(p, 3);
             p.ClearTexts();
         },
         minText, "[0]"},
        {"hex 2",
         [](CByteParameter& p) {
             // The digit count is a minimum width padded with zeros: 10 is "A", widened to "0A".
             p.ResetLimits();
             p.SetValue(10);
         },
         hex(2), "0x0A"},
        {"hex 4",
         [](CByteParameter& p) {
             p.ResetLimits();
             p.SetValue(255);
         },
         hex(4), "0x00FF"},
        {"hex outside", [](CByteParameter& p) { Limits(p, 20, 30); }, hex(2), "--"},
    };
    for (const TextCase& c : cases) {
        // A new descriptor for each case keeps limits and texts from leaking into the next. Its
        // default 5 is what the "hex outside" case finds below the minimum of 20.
        CByteParameter p(0, 255, 5);
        c.prepare(p);
        EXPECT_EQ(S(c.ask(p)), c.expected) << c.name;
    }
}

TEST(ParameterTexts, WiderDescriptorsUseTheirOwnUnknownMarker)
{
    CWordParameter word(0, 1000, 0);
    word.ResetLimits();
    word.SetValue(1000);
    EXPECT_EQ(S(word.FormatRange()), " (0 ... 1000)");
    // 0xFFFF is the marker for 16 bits, so the maximum becomes unknown while the value 1000 still
    // lies inside the limits.
    word.SetMax(0xFFFF);
    EXPECT_EQ(S(word.FormatMax()), "--");
    EXPECT_EQ(S(word.FormatValue()), "1000");

    CDWordParameter dword(0, 65535, 0);
    dword.SetMin(0);
    // One below the 32-bit marker, and so the largest maximum that can still be displayed.
    dword.SetMax(0xFFFFFFFEu);
    dword.SetOffset(10);
    dword.SetValue(4);
    EXPECT_EQ(S(dword.FormatValue()), "-6") << "the difference modulo 2^32, shown signed";
    // The same difference, 4 - 10, is now taken as 4294967290 and halved.
    dword.SetScale(0.5f);
    EXPECT_EQ(S(dword.FormatValue()), "2147483645.00") << "scaled as an unsigned number";
    // A first text turns the limits and the default into indexes, since neither 0x80000000 nor the
    // maximum has an entry. The default prints signed and the maximum unsigned.
    dword.AddText("x");
    dword.SetDefault(0x80000000u);
    EXPECT_EQ(S(dword.FormatDefault()), "[-2147483648]");
    EXPECT_EQ(S(dword.FormatMax()), "[4294967294]");
}

TEST(ParameterCycle, LimitsGateValuesAndReports)
{
    CByteParameter p(0, 19, 5);
    EXPECT_EQ(p.GetValue(), 5);
    EXPECT_EQ(p.SetValue(3), 5) << "limits unknown";
    // The report is refused, so the stored value is still the marker, yet m_received is set.
    EXPECT_EQ(p.SetReceived(3), 0xFF);
    EXPECT_EQ(p.m_received, 1);
    EXPECT_EQ(p.SetValue(255), 255) << "only the marker lies inside unknown limits";

    CByteParameter q(0, 19, 5);
    q.SetMin(0);
    q.SetMax(20);
    // Stores 12 and also makes it the undo value. After Revert the current value equals it, which
    // is why the descriptor then counts as unchanged.
    EXPECT_EQ(q.SetReceived(12), 12);
    EXPECT_EQ(q.GetValue(), 5) << "a report leaves the value until Revert";
    EXPECT_EQ(q.Revert(), 12);
    EXPECT_TRUE(q.IsUnchanged());
    EXPECT_EQ(q.SetReceived(30), 12) << "outside the limits";
    EXPECT_EQ(q.SetValue(21), 12);
    EXPECT_TRUE(q.HasValue(12));
}

TEST(ParameterCycle, StepsWrapAndUndoKeepsOneValue)
{
    struct Step {
        uint8_t lo, hi, start;
        bool up;
        uint8_t by, expected;
    };
    // The first row wraps from 250 to 4 and stays inside the limits. In the second, 4 is below the
    // minimum 10 and becomes 10. In the third, 4 - 10 wraps to 250 and becomes the maximum 200.
    // The next two step past one end and land on the other, and the last is an ordinary step.
    const Step steps[] = {
        {0, 255, 250, true, 10, 4}, {10, 255, 250, true, 10, 10}, {0, 200, 4, false, 10, 200},
        {0, 20, 20, true, 1, 0},    {0, 20, 0, false, 1, 20},     {3, 9, 5, true, 1, 6},
    };
    for (const Step& s : steps) {
        CByteParameter p(0, 255, s.start);
        p.SetMin(s.lo);
        p.SetMax(s.hi);
        EXPECT_EQ(s.up ? p.Increment(s.by) : p.Decrement(s.by), s.expected)
            << int(s.start) << (s.up ? "+" : "-") << int(s.by);
    }

    CByteParameter p(0, 19, 5);
    p.ResetLimits();
    // Three steps lead from 5 to 8, but only the 5 before the first is saved, so one Undo goes all
    // the way back.
    p.Increment(1);
    p.Increment(1);
    p.Increment(1);
    EXPECT_FALSE(p.IsUnchanged());
    EXPECT_EQ(p.Undo(), 5);
    EXPECT_EQ(p.Undo(), 5);
    // Up to 6 and back to 5: the value equals the saved one again, so it counts as unchanged
    // although steps were made.
    p.Increment(1);
    p.Decrement(1);
    EXPECT_TRUE(p.IsUnchanged());
    // Without this, the 5 saved above would survive the next step, because only an empty undo slot
    // is filled.
    p.Commit();
    p.Increment(1);
    p.Commit();
    EXPECT_EQ(p.Undo(), 6) << "Commit forgets the previous value";

    CByteParameter marker(0, 255, 255);
    marker.ResetLimits();
    // The step saves 255, which is indistinguishable from having nothing saved, and the value
    // wraps to 0. The next step saves that 0, and Undo can return to it.
    marker.Increment(1);
    EXPECT_TRUE(marker.IsUnchanged()) << "255 is never kept as the previous value";
    marker.Increment(1);
    EXPECT_EQ(marker.Undo(), 0);
}

TEST(ParameterCycle, UnitAndScaleAreKept)
{
    CWordParameter p(0, 10, 1);
    EXPECT_EQ(p.SetUnit("mm"), 1);
    p.SetScale(0.1f);
    p.SetOffset(2);
    EXPECT_EQ(S(p.GetUnit()), "mm");
    EXPECT_FLOAT_EQ(p.GetScale(), 0.1f);
    EXPECT_EQ(p.GetOffset(), 2);
    // The limits are still unknown, so this report is refused and the stored value is the marker
    // even before ClearStored.
    p.SetReceived(1);
    p.ClearStored();
    EXPECT_EQ(p.GetStored(), 0xFFFF);
    // Revert copies the stored value as it is, so the marker can become the current value.
    EXPECT_EQ(p.Revert(), 0xFFFF) << "no range check";
}

}  // namespace
