// Dispatch tables: the description a table gives as type information, and Invoke by dispatch id
// with arguments last first (conversions, counts, references, results).
#include "platform/com/DispatchTable.h"

#include "platform/com/SafeArray.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using comtest::Describe;
using platform::com::DispatchTable;
using platform::com::Method;

const IID kIidCalc = {0x5D0E61A0, 0x2C4B, 0x4E8D, {0x91, 0x3A, 0x0B, 0x66, 0x12, 0x7F, 0x40, 0x01}};

// The target object of the table. Its methods cover numbers, strings, references and variants as
// parameters and results, and show who owns what passes through.
class Calculator {
public:
    SHORT Combine(SHORT exec, LONG event, SHORT state) { return static_cast<SHORT>(exec * 100 + event * 10 + state); }
    LONG IsValid(LONG page, VARIANT_BOOL* valid)
    {
        *valid = page > 0 ? VARIANT_TRUE : VARIANT_FALSE;
        // The method's own result, separate from the answer written through the reference; a
        // caller gets both.
        return 0;
    }
    // The new string belongs to whoever called. Invoke either hands it on in the result variant or
    // frees it.
    BSTR Version() { return platform::BstrFromUtf8("3.1"); }
    void Remember(LPCSTR text) { remembered = text; }
    LONG Fill(BSTR* text, DOUBLE* number)
    {
        // A string passed by reference goes in as well as out: the old one must be freed before it
        // is replaced, or it leaks. The caller must therefore pass null or a valid BSTR.
        SysFreeString(*text);
        *text = platform::BstrFromUtf8("filled");
        *number = 2.5;
        return 7;
    }
    BYTE Flag() { return 1; }
    LONG Samples(SHORT count, VARIANT* samples)
    {
        // Frees what the caller's variant held before; it must have been initialised.
        VariantClear(samples);
        SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(count));
        for (LONG i = 0; i < count; ++i) {
            // Element i holds i * i, so a count of 4 gives 0, 1, 4, 9. SafeArrayPutElement copies
            // the value, so a local variable will do.
            LONG value = i * i;
            SafeArrayPutElement(array, &i, &value);
        }
        // From here the variant owns the array, and clearing the variant destroys it.
        samples->vt = VT_ARRAY | VT_I4;
        samples->parray = array;
        return count;
    }
    DOUBLE Scale(DOUBLE value, BYTE factor) { return value * factor; }
    LONG Length(BSTR text) { return static_cast<LONG>(SysStringLen(text)); }

    std::string remembered;
};

// Types are taken from the method signatures except for IsValid: VARIANT_BOOL is the same C++ type
// as SHORT, so VT_BOOL has to be named. Id 8 is left free, which gives the tests an unknown id and
// makes ids differ from positions: Scale has id 9 at index 7.
const DispatchTable<Calculator> kCalc(kIidCalc, "_DCalc",
                                      {
                                          Method<&Calculator::Combine>(1, "Combine"),
                                          Method<&Calculator::IsValid, VT_I4, VT_BOOL | VT_BYREF>(2, "IsValid"),
                                          Method<&Calculator::Version>(3, "Version", "method Version"),
                                          Method<&Calculator::Remember>(4, "Remember"),
                                          Method<&Calculator::Fill>(5, "Fill"),
                                          Method<&Calculator::Flag>(6, "Flag"),
                                          Method<&Calculator::Samples>(7, "Samples"),
                                          Method<&Calculator::Scale>(9, "Scale"),
                                          Method<&Calculator::Length>(10, "Length"),
                                      },
                                      "calculator help");

// Arguments given first first, passed last first as a container does.
class Call {
public:
    Call& Arg(VARIANT v)
    {
        // Inserting at the front reverses the order: I2(1).I4(2).I2(3) stores 3, 2, 1. The variant
        // is copied bit by bit, so its string now belongs to this object and is freed in the
        // destructor.
        m_args.insert(m_args.begin(), v);
        return *this;
    }
    Call& I2(SHORT v)
    {
        return Arg(Make(VT_I2, [v](VARIANT& x) { x.iVal = v; }));
    }
    Call& I4(LONG v)
    {
        return Arg(Make(VT_I4, [v](VARIANT& x) { x.lVal = v; }));
    }
    Call& R8(double v)
    {
        return Arg(Make(VT_R8, [v](VARIANT& x) { x.dblVal = v; }));
    }
    Call& Text(const char* v)
    {
        return Arg(Make(VT_BSTR, [v](VARIANT& x) { x.bstrVal = platform::BstrFromUtf8(v); }));
    }
    // The variant just points at the caller's variable. Clearing a VT_BYREF variant frees nothing
    // behind the pointer, so the variable stays the caller's to clean up.
    Call& Ref(VARTYPE vt, void* p)
    {
        return Arg(Make(vt | VT_BYREF, [p](VARIANT& x) { x.byref = p; }));
    }

    HRESULT Invoke(Calculator& calc, DISPID id, WORD flags = DISPATCH_METHOD)
    {
        DISPPARAMS params{m_args.data(), nullptr, static_cast<UINT>(m_args.size()), 0};
        return kCalc.Invoke(&calc, id, flags, &params, &result.value, &argumentError);
    }
    ~Call()
    {
        for (VARIANT& v : m_args)
            VariantClear(&v);
    }

    comtest::ScopedVariant result;
    // No argument has index 99, so the value shows whether Invoke wrote here.
    UINT argumentError = 99;

private:
    template <typename F>
    static VARIANT Make(VARTYPE vt, F fill)
    {
        // Returned without being cleared, because a string allocated by fill moves out with the
        // copy.
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        fill(v);
        return v;
    }
    std::vector<VARIANT> m_args;
};

TEST(DispatchTable, DescribesEachMemberAsTypeInformation)
{
    CComPtr<ITypeInfo> info;
    // TypeInfo returns a reference that Attach takes over without adding another.
    info.Attach(kCalc.TypeInfo());
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    EXPECT_TRUE(IsEqualIID(attributes->guid, kIidCalc));
    ASSERT_EQ(attributes->cFuncs, 9);
    info->ReleaseTypeAttr(attributes);

    struct Expected {
        DISPID id;
        const char* name;
        std::vector<VARTYPE> parameters;
        VARTYPE result;
    };
    const Expected kExpected[] = {
        {1, "Combine", {VT_I2, VT_I4, VT_I2}, VT_I2},
        {2, "IsValid", {VT_I4, VT_BOOL | VT_BYREF}, VT_I4},
        {3, "Version", {}, VT_BSTR},
        {4, "Remember", {VT_BSTR}, VT_EMPTY},
        {5, "Fill", {VT_BSTR | VT_BYREF, VT_R8 | VT_BYREF}, VT_I4},
        {6, "Flag", {}, VT_UI1},
        {7, "Samples", {VT_I2, VT_VARIANT | VT_BYREF}, VT_I4},
        {9, "Scale", {VT_R8, VT_UI1}, VT_R8},
        {10, "Length", {VT_BSTR}, VT_I4},
    };
    for (UINT i = 0; i < 9; ++i) {
        const Expected& e = kExpected[i];
        SCOPED_TRACE(e.name);
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
        // Descriptions are fetched by position but members are named by id: index 7 gives id 9.
        // The calls below therefore use memid and not i.
        EXPECT_EQ(desc->memid, e.id);
        EXPECT_EQ(desc->invkind, INVOKE_FUNC);
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, e.result);
        ASSERT_EQ(static_cast<size_t>(desc->cParams), e.parameters.size());
        for (size_t p = 0; p < e.parameters.size(); ++p)
            EXPECT_EQ(desc->lprgelemdescParam[p].tdesc.vt, e.parameters[p]) << p;
        BSTR name = nullptr;
        UINT count = 0;
        ASSERT_EQ(info->GetNames(desc->memid, &name, 1, &count), S_OK);
        EXPECT_EQ(platform::BstrToUtf8(name), e.name);
        SysFreeString(name);
        // Each description goes back to the type information it came from, while that object still
        // exists.
        info->ReleaseFuncDesc(desc);
    }
    FUNCDESC* past = nullptr;
    // Nine members have the indexes 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(info->GetFuncDesc(9, &past), TYPE_E_ELEMENTNOTFOUND);

    BSTR name = nullptr;
    BSTR help = nullptr;
    // MEMBERID_NIL asks about the interface itself instead of one of its members.
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(platform::BstrToUtf8(name), "_DCalc");
    EXPECT_EQ(platform::BstrToUtf8(help), "calculator help");
    SysFreeString(name);
    SysFreeString(help);
    ASSERT_EQ(info->GetDocumentation(3, nullptr, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(platform::BstrToUtf8(help), "method Version");
    SysFreeString(help);
}

TEST(DispatchTable, FindsIdsByNameWithoutRegardToCase)
{
    struct Case {
        const char16_t* name;
        HRESULT hr;
        DISPID id;
    };
    const Case kCases[] = {
        {u"Combine", S_OK, 1}, {u"sCALE", S_OK, 9}, {u"Nothing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}};
    for (const Case& c : kCases) {
        // Copied because LPOLESTR points to writable text and the table holds literals.
        std::u16string text(c.name);
        LPOLESTR names[] = {text.data()};
        // A value that is no valid answer here, so a failed lookup is seen to write
        // DISPID_UNKNOWN.
        DISPID id = 12345;
        EXPECT_EQ(kCalc.GetIDsOfNames(names, 1, &id), c.hr);
        EXPECT_EQ(id, c.id);
    }
}

TEST(DispatchTable, InvokesWithArgumentsLastFirst)
{
    Calculator calc;
    struct Case {
        const char* what;
        std::function<void(Call&)> arguments;
        DISPID id;
        WORD flags;
        HRESULT hr;
        std::string result;
        UINT argumentError;  // 99: untouched
    };
    // The error index counts in the passed order, last argument first. In (1, "x", 3) the text has
    // index 1; in (70000, 2, 3) the first argument has index 2; the bad references come last and
    // have index 0. A wrong count or id concerns no single argument and leaves 99. The number -12
    // becomes the text "-12", of length 3.
    const Case kCases[] = {
        {"exact types", [](Call& c) { c.I2(1).I4(2).I2(3); }, 1, DISPATCH_METHOD, S_OK, "I2:123", 99},
        {"converted", [](Call& c) { c.I4(1).Text("2").R8(3.0); }, 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, S_OK,
         "I2:123", 99},
        {"a text that is no number", [](Call& c) { c.I2(1).Text("x").I2(3); }, 1, DISPATCH_METHOD, DISP_E_TYPEMISMATCH,
         "EMPTY", 1},
        {"too big for a short", [](Call& c) { c.I4(70000).I4(2).I2(3); }, 1, DISPATCH_METHOD, DISP_E_TYPEMISMATCH,
         "EMPTY", 2},
        {"too few", [](Call& c) { c.I2(1).I4(2); }, 1, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT, "EMPTY", 99},
        {"too many", [](Call& c) { c.I2(1).I4(2).I2(3).I2(4); }, 1, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT, "EMPTY", 99},
        {"unknown id", [](Call&) {}, 8, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND, "EMPTY", 99},
        {"no method flag", [](Call&) {}, 3, DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND, "EMPTY", 99},
        {"string result", [](Call&) {}, 3, DISPATCH_METHOD, S_OK, "BSTR:3.1", 99},
        {"byte result", [](Call&) {}, 6, DISPATCH_METHOD, S_OK, "UI1:1", 99},
        {"no result", [](Call& c) { c.Text("hello"); }, 4, DISPATCH_METHOD, S_OK, "EMPTY", 99},
        {"double and byte", [](Call& c) { c.R8(1.5).I2(4); }, 9, DISPATCH_METHOD, S_OK, "R8:6", 99},
        {"a string", [](Call& c) { c.Text("abcd"); }, 10, DISPATCH_METHOD, S_OK, "I4:4", 99},
        {"a number as a string", [](Call& c) { c.I4(-12); }, 10, DISPATCH_METHOD, S_OK, "I4:3", 99},
        {"a reference of another type",
         [](Call& c) {
             // Static because the pointer is used by Invoke, after this function has returned.
             static LONG wrong;
             c.I4(1).Ref(VT_I4, &wrong);
         },
         2, DISPATCH_METHOD, DISP_E_TYPEMISMATCH, "EMPTY", 0},
        {"a value for a reference", [](Call& c) { c.I4(1).I2(0); }, 2, DISPATCH_METHOD, DISP_E_TYPEMISMATCH, "EMPTY",
         0},
        {"a null reference", [](Call& c) { c.I4(1).Ref(VT_BOOL, nullptr); }, 2, DISPATCH_METHOD, E_POINTER, "EMPTY", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new Call for each row, so arguments, result and error index start fresh. The
        // Calculator is shared, which is why the text stored by one row can be checked after the
        // loop.
        Call call;
        c.arguments(call);
        EXPECT_EQ(call.Invoke(calc, c.id, c.flags), c.hr);
        EXPECT_EQ(Describe(call.result.value), c.result);
        EXPECT_EQ(call.argumentError, c.argumentError);
    }
    EXPECT_EQ(calc.remembered, "hello");
}

TEST(DispatchTable, FillsReferencesAndFreesWhatNobodyTakes)
{
    Calculator calc;
    VARIANT_BOOL valid = VARIANT_FALSE;
    Call isValid;
    isValid.I4(5).Ref(VT_BOOL, &valid);
    EXPECT_EQ(isValid.Invoke(calc, 2), S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);

    // Fill frees this string through the reference and puts its own in its place, so one
    // SysFreeString at the end is enough.
    BSTR text = platform::BstrFromUtf8("old");
    double number = 0;
    Call fill;
    fill.Ref(VT_BSTR, &text).Ref(VT_R8, &number);
    EXPECT_EQ(fill.Invoke(calc, 5), S_OK);
    EXPECT_EQ(Describe(fill.result.value), "I4:7");
    EXPECT_EQ(platform::BstrToUtf8(text), "filled");
    EXPECT_EQ(number, 2.5);
    SysFreeString(text);

    comtest::ScopedVariant samples;
    Call sample;
    // The reference is to the whole variant, so the method may change its type as well as its
    // value. The holder frees the array it gets back.
    sample.I2(4).Ref(VT_VARIANT, &samples.value);
    EXPECT_EQ(sample.Invoke(calc, 7), S_OK);
    ASSERT_EQ(samples.value.vt, VT_ARRAY | VT_I4);
    // The array starts at index 0; element 3 holds 3 * 3.
    LONG index = 3;
    LONG value = 0;
    ASSERT_EQ(SafeArrayGetElement(samples.value.parray, &index, &value), S_OK);
    EXPECT_EQ(value, 9);

    // A string result without a place for it is freed (the sanitizer build checks).
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(kCalc.Invoke(&calc, 3, DISPATCH_METHOD, &none, nullptr, nullptr), S_OK);
}

TEST(DispatchTable, RefusesNamedArguments)
{
    Calculator calc;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    // A null BSTR counts as an empty string, so there is nothing to clear afterwards.
    arg.bstrVal = nullptr;
    DISPID named = 0;
    // The count and type suit Remember, so the one named argument is the sole reason for the
    // refusal.
    DISPPARAMS params{&arg, &named, 1, 1};
    EXPECT_EQ(kCalc.Invoke(&calc, 4, DISPATCH_METHOD, &params, nullptr, nullptr), DISP_E_NONAMEDARGS);
}

}  // namespace
