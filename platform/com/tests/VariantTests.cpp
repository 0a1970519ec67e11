/*
 * Checks conversion, copying and clearing of VARIANT values, then the owning wrapper COleVariant.
 * Conversions are table driven: a Maker fills the source, VariantChangeType converts it into a
 * destination that already holds a string, and the Describe text is compared. The copy tests clear
 * the source before looking at the copy, so shared memory would be noticed. Clearing is tested for
 * its refusals too, where the variant has to keep its type and contents.
 */
#include "platform/com/Variant.h"
#include "platform/com/OleVariant.h"

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using comtest::Describe;
using comtest::ScopedVariant;

// Values a by-reference source points at; they outlive the conversion.
struct Referenced {
    // Target of RefI4; the expected text "77" in the table comes from here, as the expected 9
    // comes from inner.
    LONG i4 = 77;
    VARIANT inner;
    Referenced()
    {
        VariantInit(&inner);
        inner.vt = VT_BSTR;
        inner.bstrVal = platform::BstrFromUtf8("9");
    }
    ~Referenced() { VariantClear(&inner); }
};

using Maker = std::function<void(VARIANT*, Referenced*)>;

// Like the makers below, this returns a function that sets the type and the matching union member
// of an initialised variant. It does not clear the old content, so the target must own nothing
// yet.
Maker I2(SHORT v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_I2;
        x->iVal = v;
    };
}
Maker I4(LONG v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_I4;
        x->lVal = v;
    };
}
Maker R8(double v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_R8;
        x->dblVal = v;
    };
}
Maker UI1(BYTE v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_UI1;
        x->bVal = v;
    };
}
// Takes signed char because the signedness of plain char depends on the platform, and the table
// needs values such as -5 and -128.
Maker I1(signed char v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_I1;
        x->cVal = static_cast<CHAR>(v);
    };
}
Maker UI2(USHORT v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_UI2;
        x->uiVal = v;
    };
}
Maker UI4(ULONG v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_UI4;
        x->ulVal = v;
    };
}
Maker R4(float v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_R4;
        x->fltVal = v;
    };
}
// Takes the raw VARIANT_BOOL, in which true is -1 and not 1; the expected numbers in the table
// follow from that.
Maker Bool(VARIANT_BOOL v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_BOOL;
        x->boolVal = v;
    };
}
// Only the pointer is captured, so the text must outlive the maker, as string literals do. A new
// BSTR is allocated on every run and belongs to the variant.
Maker Text(const char* v)
{
    return [v](VARIANT* x, Referenced*) {
        x->vt = VT_BSTR;
        x->bstrVal = platform::BstrFromUtf8(v);
    };
}
// Sets the type and no value, which suits VT_EMPTY, VT_NULL and types that the conversion must
// reject without looking at the value.
Maker Type(VARTYPE vt)
{
    return [vt](VARIANT* x, Referenced*) { x->vt = vt; };
}
// The variant only borrows the address, so the Referenced object must live until the conversion is
// done.
Maker RefI4()
{
    return [](VARIANT* x, Referenced* r) {
        x->vt = VT_BYREF | VT_I4;
        x->plVal = &r->i4;
    };
}
// Refers to a variant that itself holds the string "9", so a conversion must follow the pointer
// and then parse the text.
Maker RefVariant()
{
    return [](VARIANT* x, Referenced* r) {
        x->vt = VT_BYREF | VT_VARIANT;
        x->pvarVal = &r->inner;
    };
}
// Makes an array of two empty variants, owned by the variant that receives it.
Maker VariantArray()
{
    return [](VARIANT* x, Referenced*) {
        x->vt = VT_ARRAY | VT_VARIANT;
        x->parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    };
}

struct ChangeCase {
    const char* name;
    // Run once for its case, so no source with allocated memory is kept in the static table.
    Maker source;
    USHORT flags;
    VARTYPE vt;
    HRESULT expected;
    // Null when the conversion must fail. The test chooses its check by this pointer, so it has to
    // agree with expected. "VT:8204" is VT_ARRAY | VT_VARIANT, 8192 + 12.
    const char* result;  // Describe() of the destination on success
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fractions round to the nearest integer and halves go to the even one: 2.5 gives 2 and 3.5 gives
// 4. The range is checked after rounding, so 32767.5 becomes 32768 and overflows I2, while
// 2147483647.4 becomes 2147483647 and still fits I4. NaN counts as overflow for an integer target.
// A true BOOL becomes 255 as UI1, although an I4 of -1 overflows there. Text may have blanks
// around it and one sign, but trailing letters or an empty string are a type mismatch, not zero.
const ChangeCase kChanges[] = {
    {"I4 to I2", I4(5), 0, VT_I2, S_OK, "I2:5"},
    {"I4 above I2", I4(40000), 0, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"I4 below I2", I4(-32769), 0, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"I2 lowest to I4", I2(-32768), 0, VT_I4, S_OK, "I4:-32768"},
    {"negative I4 to UI1", I4(-1), 0, VT_UI1, DISP_E_OVERFLOW, nullptr},
    {"I4 above UI1", I4(256), 0, VT_UI1, DISP_E_OVERFLOW, nullptr},
    {"UI1 to I2", UI1(200), 0, VT_I2, S_OK, "I2:200"},
    {"R8 half rounds to even (down)", R8(2.5), 0, VT_I4, S_OK, "I4:2"},
    {"R8 half rounds to even (up)", R8(3.5), 0, VT_I4, S_OK, "I4:4"},
    {"negative R8 half", R8(-2.5), 0, VT_I2, S_OK, "I2:-2"},
    {"R8 rounding past I2", R8(32767.5), 0, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"R8 at the I4 maximum", R8(2147483647.4), 0, VT_I4, S_OK, "I4:2147483647"},
    {"R8 above I4", R8(2147483648.0), 0, VT_I4, DISP_E_OVERFLOW, nullptr},
    {"NaN to I4", R8(kNaN), 0, VT_I4, DISP_E_OVERFLOW, nullptr},
    {"R8 to UI1", R8(254.6), 0, VT_UI1, S_OK, "UI1:255"},
    {"text to I4", Text("42"), 0, VT_I4, S_OK, "I4:42"},
    {"text with blanks and sign", Text(" -7 "), 0, VT_I2, S_OK, "I2:-7"},
    {"text with plus sign", Text("+8"), 0, VT_I2, S_OK, "I2:8"},
    {"decimal text to I4", Text("1.5"), 0, VT_I4, S_OK, "I4:2"},
    {"text to R8", Text("2.25"), 0, VT_R8, S_OK, "R8:2.25"},
    {"exponent text to R8", Text("1e3"), 0, VT_R8, S_OK, "R8:1000"},
    {"word to I4", Text("abc"), 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"empty text to I4", Text(""), 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"number with trailing text", Text("12abc"), 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"double sign", Text("--1"), 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"non-ASCII digits", Text("\xEF\xBC\x94"), 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"text above I2", Text("70000"), 0, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"text above R8", Text("1e400"), 0, VT_R8, DISP_E_OVERFLOW, nullptr},
    {"True text to BOOL", Text("True"), 0, VT_BOOL, S_OK, "BOOL:-1"},
    {"false text to BOOL", Text(" false"), 0, VT_BOOL, S_OK, "BOOL:0"},
    {"zero text to BOOL", Text("0"), 0, VT_BOOL, S_OK, "BOOL:0"},
    {"number text to BOOL", Text("3"), 0, VT_BOOL, S_OK, "BOOL:-1"},
    {"other word to BOOL", Text("yes"), 0, VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
    {"true BOOL to I2", Bool(VARIANT_TRUE), 0, VT_I2, S_OK, "I2:-1"},
    {"true BOOL to R8", Bool(VARIANT_TRUE), 0, VT_R8, S_OK, "R8:-1"},
    {"true BOOL to UI1", Bool(VARIANT_TRUE), 0, VT_UI1, S_OK, "UI1:255"},
    {"true BOOL to text", Bool(VARIANT_TRUE), 0, VT_BSTR, S_OK, "BSTR:-1"},
    {"false BOOL to text", Bool(VARIANT_FALSE), 0, VT_BSTR, S_OK, "BSTR:0"},
    {"true BOOL to word", Bool(VARIANT_TRUE), VARIANT_ALPHABOOL, VT_BSTR, S_OK, "BSTR:True"},
    {"false BOOL to word", Bool(VARIANT_FALSE), VARIANT_ALPHABOOL, VT_BSTR, S_OK, "BSTR:False"},
    {"zero I4 to BOOL", I4(0), 0, VT_BOOL, S_OK, "BOOL:0"},
    {"fraction to BOOL", R8(0.1), 0, VT_BOOL, S_OK, "BOOL:-1"},
    {"R8 to text", R8(0.1), 0, VT_BSTR, S_OK, "BSTR:0.1"},
    {"large R8 to text", R8(1e20), 0, VT_BSTR, S_OK, "BSTR:1E+20"},
    {"negative R8 to text", R8(-2.5), 0, VT_BSTR, S_OK, "BSTR:-2.5"},
    {"R8 to text with 15 digits", R8(1.0 / 3.0), 0, VT_BSTR, S_OK, "BSTR:0.333333333333333"},
    {"I2 to text", I2(-32768), 0, VT_BSTR, S_OK, "BSTR:-32768"},
    {"UI1 to text", UI1(255), 0, VT_BSTR, S_OK, "BSTR:255"},
    {"text to text", Text("x\xC3\xA9"), 0, VT_BSTR, S_OK, "BSTR:x\xC3\xA9"},
    {"empty to I4", Type(VT_EMPTY), 0, VT_I4, S_OK, "I4:0"},
    {"empty to text", Type(VT_EMPTY), 0, VT_BSTR, S_OK, "BSTR:"},
    {"anything to empty", I4(3), 0, VT_EMPTY, S_OK, "EMPTY"},
    {"null to I4", Type(VT_NULL), 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"null to text", Type(VT_NULL), 0, VT_BSTR, DISP_E_TYPEMISMATCH, nullptr},
    {"null to null", Type(VT_NULL), 0, VT_NULL, S_OK, "NULL"},
    {"I4 by reference to text", RefI4(), 0, VT_BSTR, S_OK, "BSTR:77"},
    {"variant by reference to I2", RefVariant(), 0, VT_I2, S_OK, "I2:9"},
    {"array to I4", VariantArray(), 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"I4 to array", I4(1), 0, VT_ARRAY | VT_VARIANT, DISP_E_TYPEMISMATCH, nullptr},
    {"array to array", VariantArray(), 0, VT_ARRAY | VT_VARIANT, S_OK, "VT:8204"},
    {"to a reference", I4(1), 0, VT_BYREF | VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    {"to an unknown type", I4(1), 0, 0x0777, DISP_E_BADVARTYPE, nullptr},
    {"from an unknown type", Type(0x0055), 0, VT_I4, DISP_E_BADVARTYPE, nullptr},
    {"negative I1 to I4", I1(-5), 0, VT_I4, S_OK, "I4:-5"},
    {"I4 below I1", I4(-129), 0, VT_I1, DISP_E_OVERFLOW, nullptr},
    {"I1 to text", I1(-128), 0, VT_BSTR, S_OK, "BSTR:-128"},
    {"UI2 to I2 above its range", UI2(40000), 0, VT_I2, DISP_E_OVERFLOW, nullptr},
    {"text to UI2", Text("65535"), 0, VT_UI2, S_OK, "UI2:65535"},
    {"negative I4 to UI4", I4(-1), 0, VT_UI4, DISP_E_OVERFLOW, nullptr},
    {"large UI4 to text", UI4(4000000000u), 0, VT_BSTR, S_OK, "BSTR:4000000000"},
    {"large UI4 to R8", UI4(4000000000u), 0, VT_R8, S_OK, "R8:4e+09"},
    {"R8 to INT", R8(2.5), 0, VT_INT, S_OK, "INT:2"},
    {"UI4 to UINT", UI4(7), 0, VT_UINT, S_OK, "UINT:7"},
    {"R4 to text with 7 digits", R4(1.0f / 3.0f), 0, VT_BSTR, S_OK, "BSTR:0.3333333"},
    {"R4 to I4 rounds half to even", R4(3.5f), 0, VT_I4, S_OK, "I4:4"},
    {"R8 beyond R4", R8(1e300), 0, VT_R4, DISP_E_OVERFLOW, nullptr},
    {"NaN R4 to I4", R4(std::numeric_limits<float>::quiet_NaN()), 0, VT_I4, DISP_E_OVERFLOW, nullptr},
    {"text to R4", Text("2.5"), 0, VT_R4, S_OK, "R4:2.5"},
    {"from a vector flag", Type(0x1000 | VT_I4), 0, VT_I4, DISP_E_BADVARTYPE, nullptr},
};

// Runs the whole table, with a fresh source and destination for every row so that no case affects
// the next. A refused conversion must leave the destination as it was, which a caller relies on
// when it converts in place.
TEST(Variant, ChangeTypeConvertsRoundsAndRefuses)
{
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        // Declared before the source, so it is destroyed after it and by-reference cases never
        // point at a dead object.
        Referenced referenced;
        VARIANT source;
        VariantInit(&source);
        c.source(&source, &referenced);
        ScopedVariant destination;
        // The destination starts with an owned string: success has to replace it, and failure has
        // to keep it readable.
        destination.value.vt = VT_BSTR;
        destination.value.bstrVal = platform::BstrFromUtf8("keep");

        EXPECT_EQ(VariantChangeType(&destination, &source, c.flags, c.vt), c.expected);
        if (c.result != nullptr) {
            EXPECT_EQ(Describe(destination.value), c.result);
        } else {
            EXPECT_EQ(Describe(destination.value), "BSTR:keep");  // untouched on failure
        }
        VariantClear(&source);  // refuses (and leaves) the unknown types, which own nothing
    }
}

TEST(Variant, ChangeTypeInPlaceFreesTheOldValue)
{
    ScopedVariant v;
    v.value.vt = VT_BSTR;
    v.value.bstrVal = platform::BstrFromUtf8("12");
    // Source and destination are the same variant, so the number must be read from "12" before
    // that string is freed.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(Describe(v.value), "I4:12");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Describe(v.value), "BSTR:12");
}

TEST(Variant, CopyDeepCopiesStrings)
{
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    // The embedded zero makes a copy that stops at a terminator come out as "a" with length 1.
    source.bstrVal = SysAllocStringLen(u"a\0\u00E9", 3);
    ScopedVariant copy;
    copy.value.vt = VT_BSTR;
    copy.value.bstrVal = platform::BstrFromUtf8("freed by the copy");
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_NE(copy.value.bstrVal, source.bstrVal);
    // Freeing the source first means that the comparison below can succeed only if the copy has
    // its own string.
    ASSERT_EQ(VariantClear(&source), S_OK);
    EXPECT_EQ(source.vt, VT_EMPTY);
    EXPECT_EQ(platform::BstrView(copy.value.bstrVal), std::u16string_view(u"a\0\u00E9", 3));
}

TEST(Variant, CopyDeepCopiesNestedArrays)
{
    // [ "text", [ 7 ] ]
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_ARRAY | VT_VARIANT;
    // The lower bound is 1, so the elements are addressed as 1 and 2, while the inner array below
    // starts at 0.
    source.parray = SafeArrayCreateVector(VT_VARIANT, 1, 2);
    ScopedVariant element;
    element.value.vt = VT_BSTR;
    element.value.bstrVal = platform::BstrFromUtf8("text");
    LONG index = 1;
    ASSERT_EQ(SafeArrayPutElement(source.parray, &index, &element), S_OK);
    // The array already holds its own copy of the string, so the element can be cleared and reused
    // for the nested array.
    VariantClear(&element);
    element.value.vt = VT_ARRAY | VT_VARIANT;
    element.value.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    ScopedVariant seven;
    seven.value.vt = VT_I4;
    seven.value.lVal = 7;
    LONG inner = 0;
    ASSERT_EQ(SafeArrayPutElement(element.value.parray, &inner, &seven), S_OK);
    index = 2;
    ASSERT_EQ(SafeArrayPutElement(source.parray, &index, &element), S_OK);

    ScopedVariant copy;
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    ASSERT_EQ(copy.value.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_NE(copy.value.parray, source.parray);
    // pvData counts from zero, so [0] is the element with index 1 and [1] is the nested array with
    // index 2.
    const VARIANT* original = static_cast<VARIANT*>(source.parray->pvData);
    const VARIANT* copied = static_cast<VARIANT*>(copy.value.parray->pvData);
    EXPECT_NE(copied[0].bstrVal, original[0].bstrVal);
    EXPECT_NE(copied[1].parray, original[1].parray);
    // Clearing the source frees the outer array, the string and the inner array. The reads below
    // then depend entirely on the copy.
    ASSERT_EQ(VariantClear(&source), S_OK);

    ScopedVariant read;
    index = 1;
    ASSERT_EQ(SafeArrayGetElement(copy.value.parray, &index, &read), S_OK);
    EXPECT_EQ(Describe(read.value), "BSTR:text");
    index = 2;
    ScopedVariant nested;
    ASSERT_EQ(SafeArrayGetElement(copy.value.parray, &index, &nested), S_OK);
    ScopedVariant value;
    // The nested array was read out as a copy, and inner is still 0, its lower bound.
    ASSERT_EQ(SafeArrayGetElement(nested.value.parray, &inner, &value), S_OK);
    EXPECT_EQ(Describe(value.value), "I4:7");
}

TEST(Variant, CopyOfAReferenceSharesTheReferencedValue)
{
    LONG target = 5;
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BYREF | VT_I4;
    source.plVal = &target;
    ScopedVariant copy;
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    // The copy holds the same address, so a by-reference copy is valid only as long as target
    // lives.
    EXPECT_EQ(copy.value.plVal, &target);
    ASSERT_EQ(VariantClear(&copy), S_OK);  // frees nothing it does not own
    EXPECT_EQ(target, 5);
}

TEST(Variant, ClearRefusesUnknownTypesAndLockedArrays)
{
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = 0x0055;
    EXPECT_EQ(VariantClear(&unknown), DISP_E_BADVARTYPE);
    // A refused clear keeps the type, so the caller can still see what was rejected.
    EXPECT_EQ(unknown.vt, 0x0055);
    ScopedVariant copy;
    EXPECT_EQ(VariantCopy(&copy, &unknown), DISP_E_BADVARTYPE);

    ScopedVariant array;
    array.value.vt = VT_ARRAY | VT_I4;
    array.value.parray = SafeArrayCreateVector(VT_I4, 0, 3);
    ASSERT_EQ(SafeArrayLock(array.value.parray), S_OK);
    // While the lock is held the array cannot be freed. The variant must go on owning it, or the
    // array would be lost before the unlock and the second clear below.
    EXPECT_EQ(VariantClear(&array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(array.value.vt, VT_ARRAY | VT_I4);
    ASSERT_EQ(SafeArrayUnlock(array.value.parray), S_OK);
    EXPECT_EQ(VariantClear(&array), S_OK);
}

}  // namespace

namespace {

TEST(OleVariant, OwnsCopiesAndMovesItsValue)
{
    COleVariant text("S1");
    COleVariant copy(text);
    COleVariant moved(std::move(text));
    EXPECT_EQ(comtest::Describe(copy), "BSTR:S1");
    EXPECT_EQ(comtest::Describe(moved), "BSTR:S1");
    // The move empties its source, so only one of the two variants frees the string. The copy has
    // a separate string, as the pointer comparison below shows.
    EXPECT_EQ(text.vt, VT_EMPTY);
    EXPECT_NE(copy.bstrVal, moved.bstrVal);

    // Without a type argument the C++ type decides: long gives I4, float R4 and double R8. The
    // second argument stores a long as another integer type, such as 65535 as UI2.
    const struct {
        COleVariant value;
        const char* described;
    } kMade[] = {
        {COleVariant(7L), "I4:7"},          {COleVariant(65535L, VT_UI2), "UI2:65535"},
        {COleVariant(-1L, VT_I1), "I1:-1"}, {COleVariant(2.5f), "R4:2.5"},
        {COleVariant(2.5), "R8:2.5"},
    };
    for (const auto& made : kMade)
        EXPECT_EQ(comtest::Describe(made.value), made.described);

    COleVariant number(250L, VT_UI4);
    EXPECT_EQ(number.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(comtest::Describe(number), "BSTR:250");
    // The value is now the text "250", which parses but exceeds the I1 maximum of 127. The failed
    // change must leave that text in place.
    EXPECT_EQ(number.ChangeType(VT_I1), DISP_E_OVERFLOW);
    EXPECT_EQ(comtest::Describe(number), "BSTR:250");
}

}  // namespace
