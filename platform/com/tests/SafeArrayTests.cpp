/*
 * Exercises the SAFEARRAY functions: creation, element access, locking, copying and destruction.
 * Arrays are normally held by a UniqueArray, whose deleter also expects destruction to succeed, so
 * a lock left behind fails the test. Values go in through SafeArrayPutElement and come back
 * through SafeArrayGetElement, often after the source was freed, to prove that the array keeps its
 * own copy. Where the layout matters, the tests read pvData directly, which counts from zero
 * whatever the lower bounds are.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

using comtest::Describe;
using comtest::ScopedVariant;
using comtest::UniqueBstr;

struct ArrayDeleter {
    void operator()(SAFEARRAY* array) const { EXPECT_EQ(SafeArrayDestroy(array), S_OK); }
};
using UniqueArray = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

TEST(SafeArray, VectorDescriptorPerElementType)
{
    struct Case {
        VARTYPE vt;
        ULONG size;
        USHORT features;
    };
    // The flags are compared for equality, so an extra flag fails too. BSTR and VARIANT carry a
    // flag of their own, since their elements own memory that must be freed with the array. A
    // VARIANT of 24 bytes implies 8-byte pointers.
    const Case kCases[] = {
        {VT_I2, 2, FADF_HAVEVARTYPE},
        {VT_I4, 4, FADF_HAVEVARTYPE},
        {VT_R8, 8, FADF_HAVEVARTYPE},
        {VT_UI1, 1, FADF_HAVEVARTYPE},
        {VT_BOOL, 2, FADF_HAVEVARTYPE},
        {VT_BSTR, sizeof(BSTR), FADF_HAVEVARTYPE | FADF_BSTR},
        {VT_VARIANT, 24, FADF_HAVEVARTYPE | FADF_VARIANT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.vt);
        // Five elements from -2 end at -2 + 5 - 1 = 2.
        UniqueArray array(SafeArrayCreateVector(c.vt, -2, 5));
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(SafeArrayGetDim(array.get()), 1u);
        EXPECT_EQ(array->cbElements, c.size);
        EXPECT_EQ(SafeArrayGetElemsize(array.get()), c.size);
        EXPECT_EQ(array->fFeatures, c.features);
        EXPECT_EQ(array->cLocks, 0u);
        VARTYPE vt = 0;
        EXPECT_EQ(SafeArrayGetVartype(array.get(), &vt), S_OK);
        EXPECT_EQ(vt, c.vt);
        LONG lower = 0, upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(array.get(), 1, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(array.get(), 1, &upper), S_OK);
        EXPECT_EQ(lower, -2);
        EXPECT_EQ(upper, 2);
    }
}

TEST(SafeArray, RefusedVectors)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(0x0777, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_I4 | VT_BYREF, 0, 1), nullptr);
    // The upper bound would not fit a LONG.
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, std::numeric_limits<LONG>::max(), 2), nullptr);
    // 4294967295 elements of 24 bytes do not fit 32 bits, so a wrapped size must not pass as a
    // small allocation.
    EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, std::numeric_limits<ULONG>::max()), nullptr);
    // The last index, 2147483647, still fits a LONG, so here the byte size alone is the ground for
    // refusal.
    EXPECT_EQ(SafeArrayCreateVector(VT_UI1, 0, 0x80000000u), nullptr);  // more than 2 GiB
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, NewVariantElementsAreEmptyAndEmptyVectorsHaveUpperBoundBelowLower)
{
    UniqueArray array(SafeArrayCreateVector(VT_VARIANT, 0, 3));
    for (LONG i = 0; i < 3; ++i) {
        ScopedVariant element;
        // Starting from a type other than VT_EMPTY shows that the call really writes its result.
        element.value.vt = VT_I4;
        ASSERT_EQ(SafeArrayGetElement(array.get(), &i, &element), S_OK);
        EXPECT_EQ(Describe(element.value), "EMPTY");
    }
    // The upper bound is 5 + 0 - 1 = 4, so a loop from lower to upper runs zero times and even
    // index 5 is invalid.
    UniqueArray empty(SafeArrayCreateVector(VT_I4, 5, 0));
    ASSERT_NE(empty, nullptr);
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetUBound(empty.get(), 1, &upper), S_OK);
    EXPECT_EQ(upper, 4);
    LONG index = 5;
    LONG value = 1;
    EXPECT_EQ(SafeArrayPutElement(empty.get(), &index, &value), DISP_E_BADINDEX);
}

TEST(SafeArray, BoundsErrors)
{
    UniqueArray array(SafeArrayCreateVector(VT_I4, 1, 3));
    struct Case {
        LONG index;
        HRESULT expected;
    };
    // Valid indices are 1 to 3. The LONG extremes catch an offset computed in 32 bits, where the
    // smallest LONG minus the lower bound 1 would wrap to a large positive number.
    const Case kCases[] = {
        {std::numeric_limits<LONG>::min(), DISP_E_BADINDEX},
        {0, DISP_E_BADINDEX},
        {1, S_OK},
        {3, S_OK},
        {4, DISP_E_BADINDEX},
        {std::numeric_limits<LONG>::max(), DISP_E_BADINDEX},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        LONG index = c.index;
        LONG value = c.index;
        EXPECT_EQ(SafeArrayPutElement(array.get(), &index, &value), c.expected);
        // No index in the table is -99, so finding it afterwards proves that a failed read left
        // the output alone.
        LONG read = -99;
        EXPECT_EQ(SafeArrayGetElement(array.get(), &index, &read), c.expected);
        EXPECT_EQ(read, c.expected == S_OK ? c.index : -99);
    }
    EXPECT_EQ(array->cLocks, 0u);  // element access locks only while it works

    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(array.get(), 0, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(array.get(), 2, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &bound), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetUBound(array.get(), 1, nullptr), E_INVALIDARG);
    // Index 1 is valid, which leaves the null pointer as the only reason to refuse. For VT_BSTR a
    // null value would be accepted as a null string.
    LONG index = 1;
    EXPECT_EQ(SafeArrayPutElement(array.get(), &index, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayPutElement(nullptr, &index, &bound), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetElement(array.get(), nullptr, &bound), E_INVALIDARG);
}

TEST(SafeArray, LockingGuardsDestruction)
{
    // A raw pointer, because the test destroys the array itself and a UniqueArray would do so
    // again.
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
    EXPECT_EQ(SafeArrayUnlock(array), E_UNEXPECTED);
    ASSERT_EQ(SafeArrayLock(array), S_OK);
    void* data = nullptr;
    // SafeArrayAccessData takes a lock of its own on top of SafeArrayLock, giving 1 + 1 = 2. Both
    // must be undone before the array can be destroyed.
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(data, array->pvData);
    EXPECT_EQ(array->cLocks, 2u);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayUnlock(array), S_OK);
    EXPECT_EQ(SafeArrayLock(nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, StringElementsAreCopiedInAndOut)
{
    UniqueArray array(SafeArrayCreateVector(VT_BSTR, 0, 2));
    // The zero in the middle shows that copying goes by the stored length of 3 and does not stop
    // at a terminator.
    UniqueBstr text(SysAllocStringLen(u"x\0y", 3));
    LONG index = 0;
    // For VT_BSTR the put call takes the string pointer itself, whereas the get call below takes
    // the address of a BSTR.
    ASSERT_EQ(SafeArrayPutElement(array.get(), &index, text.get()), S_OK);
    ASSERT_EQ(SafeArrayPutElement(array.get(), &index, text.get()), S_OK);  // replaces, frees the old copy
    text.reset();
    BSTR read = nullptr;
    ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &read), S_OK);
    UniqueBstr owned(read);
    EXPECT_EQ(platform::BstrView(read), std::u16string_view(u"x\0y", 3));
    EXPECT_NE(read, static_cast<BSTR*>(array->pvData)[0]);

    index = 1;
    ASSERT_EQ(SafeArrayPutElement(array.get(), &index, nullptr), S_OK);  // a NULL string is a value
    // A non-null start value proves that NULL is written. The get call overwrites the pointer
    // without freeing it, so previous has to own the old string.
    read = platform::BstrFromUtf8("overwritten");
    UniqueBstr previous(read);
    ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &read), S_OK);
    EXPECT_EQ(read, nullptr);
}

TEST(SafeArray, VariantElementsAreDeepCopies)
{
    UniqueArray array(SafeArrayCreateVector(VT_VARIANT, 0, 1));
    LONG index = 0;
    {
        ScopedVariant element;
        element.value.vt = VT_BSTR;
        element.value.bstrVal = platform::BstrFromUtf8("\xE2\x82\xAC 5");
        ASSERT_EQ(SafeArrayPutElement(array.get(), &index, &element), S_OK);
    }
    ScopedVariant first, second;
    ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &first), S_OK);
    ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &second), S_OK);
    // Two reads of one element give two strings, so both results can be cleared independently.
    EXPECT_NE(first.value.bstrVal, second.value.bstrVal);
    EXPECT_EQ(Describe(first.value), "BSTR:\xE2\x82\xAC 5");

    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = 0x0055;
    EXPECT_EQ(SafeArrayPutElement(array.get(), &index, &unknown), DISP_E_BADVARTYPE);
}

TEST(SafeArray, TwoDimensionsKeepTheirBoundsAndTheFirstIndexRunsFastest)
{
    // The element count comes first and the lower bound second: {2, -1} ends at -1 + 2 - 1 = 0.
    SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, -1}};  // rows 1..3, columns -1..0
    UniqueArray array(SafeArrayCreate(VT_I4, 2, bounds));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array.get()), 2u);
    EXPECT_EQ(SafeArrayGetElemsize(array.get()), 4u);
    struct Bound {
        UINT dimension;
        LONG lower;
        LONG upper;
    };
    const Bound kBounds[] = {{1, 1, 3}, {2, -1, 0}};
    for (const Bound& b : kBounds) {
        LONG lower = 0, upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(array.get(), b.dimension, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(array.get(), b.dimension, &upper), S_OK);
        EXPECT_EQ(lower, b.lower) << b.dimension;
        EXPECT_EQ(upper, b.upper) << b.dimension;
    }
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(array.get(), 3, &bound), DISP_E_BADINDEX);
    // The descriptor holds the bounds last dimension first.
    EXPECT_EQ(array->rgsabound[0].lLbound, -1);
    EXPECT_EQ(array->rgsabound[1].lLbound, 1);

    for (LONG row = 1; row <= 3; ++row) {
        for (LONG column = -1; column <= 0; ++column) {
            LONG indices[2] = {row, column};
            LONG value = row * 10 + column;
            ASSERT_EQ(SafeArrayPutElement(array.get(), indices, &value), S_OK);
        }
    }
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array.get(), &data), S_OK);
    const LONG* cells = static_cast<const LONG*>(data);
    // A cell's offset is (row - 1) + 3 * (column + 1). Row 3, column -1 is at 2 and holds 29; row
    // 1, column 0 follows at 3 with 10.
    EXPECT_EQ((std::vector<LONG>(cells, cells + 6)), (std::vector<LONG>{9, 19, 29, 10, 20, 30}));
    EXPECT_EQ(SafeArrayUnaccessData(array.get()), S_OK);

    struct Index {
        LONG row;
        LONG column;
        HRESULT expected;
    };
    // An index must be checked against its own dimension: {0, 0} would give offset -1 + 3 = 2,
    // which lies inside the data although row 0 does not exist.
    const Index kIndices[] = {{0, 0, DISP_E_BADINDEX},
                              {4, 0, DISP_E_BADINDEX},
                              {1, -2, DISP_E_BADINDEX},
                              {1, 1, DISP_E_BADINDEX},
                              {3, 0, S_OK}};
    for (const Index& i : kIndices) {
        LONG indices[2] = {i.row, i.column};
        LONG read = -99;
        EXPECT_EQ(SafeArrayGetElement(array.get(), indices, &read), i.expected) << i.row << "," << i.column;
    }
}

TEST(SafeArray, TwoDimensionalVariantsAreCopiedDeeplyAndFreed)
{
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    UniqueArray array(SafeArrayCreate(VT_VARIANT, 2, bounds));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->cbElements, 24u);
    EXPECT_EQ(array->fFeatures, FADF_HAVEVARTYPE | FADF_VARIANT);
    LONG corner[2] = {1, 1};
    {
        ScopedVariant text;
        text.value.vt = VT_BSTR;
        text.value.bstrVal = platform::BstrFromUtf8("corner");
        ASSERT_EQ(SafeArrayPutElement(array.get(), corner, &text), S_OK);
    }
    SAFEARRAY* copied = nullptr;
    ASSERT_EQ(SafeArrayCopy(array.get(), &copied), S_OK);
    UniqueArray copy(copied);
    EXPECT_EQ(SafeArrayGetDim(copy.get()), 2u);
    ScopedVariant read;
    ASSERT_EQ(SafeArrayGetElement(copy.get(), corner, &read), S_OK);
    EXPECT_EQ(Describe(read.value), "BSTR:corner");
    // Corner {1, 1} is at offset 1 + 2 * 1 = 3 in both arrays.
    EXPECT_NE(static_cast<VARIANT*>(copy->pvData)[3].bstrVal, static_cast<VARIANT*>(array->pvData)[3].bstrVal);

    // A variant holding the array owns it: clearing frees every element.
    ScopedVariant holder;
    holder.value.vt = VT_ARRAY | VT_VARIANT;
    // release() gives up ownership, so the array is not destroyed by both copy and the variant.
    holder.value.parray = copy.release();
}

TEST(SafeArray, RefusedArrays)
{
    SAFEARRAYBOUND one{1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &one), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &one), nullptr);
    // 65536 x 65536 bytes are more than 2 GiB; an upper bound past the largest LONG.
    SAFEARRAYBOUND large[2] = {{65536, 0}, {65536, 0}};
    // The product 4294967296 wraps to 0 in 32 bits, so a size computed that narrowly would be
    // accepted.
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, large), nullptr);
    SAFEARRAYBOUND past[2] = {{1, 0}, {2, std::numeric_limits<LONG>::max()}};
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, past), nullptr);
    // An empty dimension makes an empty array.
    SAFEARRAYBOUND empty[2] = {{3, 0}, {0, 0}};
    UniqueArray none(SafeArrayCreate(VT_BSTR, 2, empty));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pvData, nullptr);
    LONG indices[2] = {0, 0};
    // Null is an acceptable string, so the refusal comes from the index: 0 is valid in the first
    // dimension, but the second has no elements.
    EXPECT_EQ(SafeArrayPutElement(none.get(), indices, nullptr), DISP_E_BADINDEX);
}

}  // namespace
