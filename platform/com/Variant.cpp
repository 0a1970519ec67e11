/*
 * Copies, frees and converts VARIANT values without keeping state between calls. A conversion runs
 * in stages: Dereference turns the source into a borrowed view, Convert builds a separate result
 * from it, and VariantChangeType then clears the destination and moves the result in. Numeric
 * targets pass through a double, read by NumberOf and narrowed by ToInteger, while text and
 * booleans have their own helpers, TextOf and BoolOf. Both the copy and the conversion finish the
 * new value before they touch the destination, so the source may share storage with it.
 */
#include "platform/com/Variant.h"

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/internal/VarTypes.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

using platform::com::IsKnownVariantType;

// The value a VT_BYREF variant refers to, as a variant that owns nothing of its own.
// E_INVALIDARG for a null reference or a reference to another reference.
HRESULT Dereference(const VARIANT& source, VARIANT* value)
{
    std::memset(value, 0, sizeof(VARIANT));
    // This copy is shallow: a string or array in it still belongs to the source, so `value` must
    // never be passed to VariantClear.
    if ((source.vt & VT_BYREF) == 0) {
        *value = source;
        return S_OK;
    }
    if (source.byref == nullptr)
        return E_INVALIDARG;
    const VARTYPE base = source.vt & static_cast<VARTYPE>(~VT_BYREF);
    // Only a single referenced variant comes here. A referenced array of variants has the base
    // VT_ARRAY | VT_VARIANT and is handled as an array below.
    if (base == VT_VARIANT) {
        if ((source.pvarVal->vt & VT_BYREF) != 0)
            return E_INVALIDARG;
        *value = *source.pvarVal;
        return S_OK;
    }
    value->vt = base;
    if ((base & VT_ARRAY) != 0) {
        value->parray = *source.pparray;
        return S_OK;
    }
    switch (base) {
    case VT_I2:
        value->iVal = *source.piVal;
        break;
    case VT_I4:
        value->lVal = *source.plVal;
        break;
    case VT_R8:
        value->dblVal = *source.pdblVal;
        break;
    case VT_BSTR:
        value->bstrVal = *source.pbstrVal;
        break;
    case VT_BOOL:
        value->boolVal = *source.pboolVal;
        break;
    case VT_UI1:
        value->bVal = *source.pbVal;
        break;
    case VT_I1:
        value->cVal = *source.pcVal;
        break;
    case VT_UI2:
        value->uiVal = *source.puiVal;
        break;
    case VT_UI4:
        value->ulVal = *source.pulVal;
        break;
    case VT_INT:
        value->intVal = *source.pintVal;
        break;
    case VT_UINT:
        value->uintVal = *source.puintVal;
        break;
    case VT_R4:
        value->fltVal = *source.pfltVal;
        break;
    // VariantChangeType has already checked the type, so this answers only if ElementSize learns a
    // type that has no case here.
    default:
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// The result is a view into the caller's characters and must not outlive them. Only spaces and
// tabs are removed, not line ends.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

// Only `text` is folded, so `word` must be given in lower case ASCII.
bool EqualsIgnoringCase(std::u16string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(word[i]))
            return false;
    }
    return true;
}

// A decimal number ("12", "-3.5", "+1e3", surrounded by blanks); DISP_E_TYPEMISMATCH otherwise.
HRESULT ParseNumber(BSTR text, double* number)
{
    std::u16string_view view = Trim(platform::BstrView(text));
    std::string ascii;
    for (char16_t c : view) {
        // Checked before narrowing, because the cast would drop the high byte: U+0131 would become
        // 0x31, the digit '1'.
        if (c > 0x7F)
            return DISP_E_TYPEMISMATCH;
        ascii.push_back(static_cast<char>(c));
    }
    std::string_view digits = ascii;
    bool negative = false;
    // std::from_chars takes a leading minus but no plus, so the sign is removed here and applied
    // at the end: "-3.5" is parsed as 3.5 and then negated.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A second sign must be refused here, since from_chars would accept the rest of "--5" as -5.
    // Empty or blank text also ends here and does not count as 0.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return DISP_E_TYPEMISMATCH;
    double value = 0;
    auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // The parse must use up the whole text, so "12abc" fails although 12 was read. The finite
    // check turns away "inf" and "nan", which from_chars accepts.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return DISP_E_TYPEMISMATCH;
    }
    *number = negative ? -value : value;
    return S_OK;
}

// A real as text: up to `digits` significant digits, exponents in upper case ("1E+20").
HRESULT RealText(double value, int digits, std::string* utf8)
{
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal separator is always a point. The general
    // format drops trailing zeros: 0.5 gives "0.5".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    if (error != std::errc())
        return DISP_E_OVERFLOW;
    utf8->assign(buffer, end);
    for (char& c : *utf8) {
        if (c == 'e')
            c = 'E';
    }
    return S_OK;
}

// The value of a number, boolean, empty or text variant as a double.
HRESULT NumberOf(const VARIANT& value, double* number)
{
    switch (value.vt) {
    case VT_EMPTY:
        *number = 0;
        return S_OK;
    case VT_I2:
        *number = value.iVal;
        return S_OK;
    case VT_I4:
        *number = value.lVal;
        return S_OK;
    case VT_R8:
        *number = value.dblVal;
        return S_OK;
    // VARIANT_TRUE is stored as -1 and stays -1 as a number.
    case VT_BOOL:
        *number = value.boolVal;
        return S_OK;
    case VT_UI1:
        *number = value.bVal;
        return S_OK;
    // The signedness of plain char depends on the platform; the cast makes the byte 0xFF read as
    // -1 everywhere.
    case VT_I1:
        *number = static_cast<signed char>(value.cVal);
        return S_OK;
    case VT_UI2:
        *number = value.uiVal;
        return S_OK;
    case VT_UI4:
        *number = value.ulVal;
        return S_OK;
    case VT_INT:
        *number = value.intVal;
        return S_OK;
    case VT_UINT:
        *number = value.uintVal;
        return S_OK;
    case VT_R4:
        *number = value.fltVal;
        return S_OK;
    case VT_BSTR:
        return ParseNumber(value.bstrVal, number);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Rounds half to even and checks the range of the integer type.
template <typename Integer>
HRESULT ToInteger(double number, Integer* result)
{
    // NaN compares false with both bounds below and would reach the cast, where its conversion to
    // an integer is undefined.
    if (std::isnan(number))
        return DISP_E_OVERFLOW;
    // Rounding comes before the range check. For VT_I2, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows; for an unsigned type, -0.5 becomes 0 and fits.
    const double rounded = std::nearbyint(number);  // the default rounding mode is half to even
    if (rounded < static_cast<double>(std::numeric_limits<Integer>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Integer>::max())) {
        return DISP_E_OVERFLOW;
    }
    *result = static_cast<Integer>(rounded);
    return S_OK;
}

// Has no case for VT_BSTR, because Convert copies a value that already has the target type. `text`
// is written only once the digits or words are complete.
HRESULT TextOf(const VARIANT& value, USHORT flags, BSTR* text)
{
    std::string utf8;
    switch (value.vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        utf8 = std::to_string(value.iVal);
        break;
    case VT_I4:
        utf8 = std::to_string(value.lVal);
        break;
    case VT_UI1:
        utf8 = std::to_string(value.bVal);
        break;
    case VT_BOOL:
        if ((flags & VARIANT_ALPHABOOL) != 0) {
            utf8 = value.boolVal != VARIANT_FALSE ? "True" : "False";
        } else {
            utf8 = value.boolVal != VARIANT_FALSE ? "-1" : "0";
        }
        break;
    case VT_I1:
        utf8 = std::to_string(static_cast<signed char>(value.cVal));
        break;
    case VT_UI2:
        utf8 = std::to_string(value.uiVal);
        break;
    case VT_UI4:
        utf8 = std::to_string(value.ulVal);
        break;
    case VT_INT:
        utf8 = std::to_string(value.intVal);
        break;
    case VT_UINT:
        utf8 = std::to_string(value.uintVal);
        break;
    case VT_R4: {
        // Seven digits hide the noise of widening a float: 0.1f is about 0.100000001490116 as a
        // double but prints as "0.1".
        const HRESULT hr = RealText(value.fltVal, 7, &utf8);
        if (FAILED(hr))
            return hr;
        break;
    }
    case VT_R8: {
        const HRESULT hr = RealText(value.dblVal, 15, &utf8);
        if (FAILED(hr))
            return hr;
        break;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
    *text = platform::BstrFromUtf8(utf8);
    return *text == nullptr ? E_OUTOFMEMORY : S_OK;
}

// Text is first compared with the two words, and any other text must parse as a number: "0" is
// false, "2" is true and "yes" is a type mismatch.
HRESULT BoolOf(const VARIANT& value, VARIANT_BOOL* result)
{
    if (value.vt == VT_BSTR) {
        std::u16string_view text = Trim(platform::BstrView(value.bstrVal));
        if (EqualsIgnoringCase(text, "true")) {
            *result = VARIANT_TRUE;
            return S_OK;
        }
        if (EqualsIgnoringCase(text, "false")) {
            *result = VARIANT_FALSE;
            return S_OK;
        }
    }
    // The number is not rounded before the test, so 0.4 counts as true.
    double number = 0;
    HRESULT hr = NumberOf(value, &number);
    if (FAILED(hr))
        return hr;
    *result = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Converts a value that is not a reference into `result`, which holds nothing yet.
HRESULT Convert(const VARIANT& value, USHORT flags, VARTYPE vt, VARIANT* result)
{
    // This is the only way an array converts: to exactly its own type, as a deep copy. It also
    // covers VT_NULL to VT_NULL.
    if (value.vt == vt)
        return VariantCopy(result, &value);
    if ((vt & VT_ARRAY) != 0 || (value.vt & VT_ARRAY) != 0)
        return DISP_E_TYPEMISMATCH;
    // `result` is already VT_EMPTY, so every source but an array, VT_NULL included, converts by
    // leaving it alone.
    if (vt == VT_EMPTY)
        return S_OK;
    // Of the pairs still left that involve VT_NULL, only VT_EMPTY to VT_NULL is allowed.
    if (value.vt == VT_NULL || vt == VT_NULL) {
        if (vt == VT_NULL && value.vt == VT_EMPTY) {
            result->vt = VT_NULL;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    HRESULT hr = S_OK;
    double number = 0;
    switch (vt) {
    case VT_BSTR:
        hr = TextOf(value, flags, &result->bstrVal);
        break;
    case VT_BOOL:
        hr = BoolOf(value, &result->boolVal);
        break;
    case VT_R8:
        hr = NumberOf(value, &number);
        result->dblVal = number;
        break;
    case VT_I2:
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &result->iVal);
        break;
    case VT_I4:
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &result->lVal);
        break;
    case VT_UI1:
        // Going through NumberOf would give -1 for a true value, which ToInteger refuses for an
        // unsigned byte.
        if (value.vt == VT_BOOL) {
            // A true value keeps its bits: 0xFF.
            result->bVal = static_cast<BYTE>(value.boolVal);
            break;
        }
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &result->bVal);
        break;
    case VT_I1: {
        // ToInteger takes its range from the type it is given; signed char fixes that at -128 to
        // 127 even where CHAR is unsigned.
        signed char small = 0;
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &small);
        result->cVal = static_cast<CHAR>(small);
        break;
    }
    case VT_UI2:
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &result->uiVal);
        break;
    case VT_UI4:
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &result->ulVal);
        break;
    case VT_INT:
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &result->intVal);
        break;
    case VT_UINT:
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr))
            hr = ToInteger(number, &result->uintVal);
        break;
    case VT_R4:
        hr = NumberOf(value, &number);
        if (SUCCEEDED(hr)) {
            // Only finite values beyond the float range overflow. Infinities and NaN pass through,
            // and a value with too many digits loses precision without an error.
            if (std::isfinite(number) && std::fabs(number) > static_cast<double>(std::numeric_limits<FLOAT>::max())) {
                hr = DISP_E_OVERFLOW;
            } else {
                result->fltVal = static_cast<FLOAT>(number);
            }
        }
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    // The type is set last. After a failure `result` is still VT_EMPTY, so the caller's
    // VariantClear does not take a half-written union for a string or array.
    if (SUCCEEDED(hr))
        result->vt = vt;
    return hr;
}

}  // namespace

void VariantInit(VARIANTARG* variant)
{
    if (variant == nullptr)
        return;
    std::memset(variant, 0, sizeof(VARIANT));
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* variant)
{
    if (variant == nullptr)
        return E_INVALIDARG;
    // Nothing can be freed for an unknown type, as there is no telling what its union member owns.
    if (!IsKnownVariantType(variant->vt))
        return DISP_E_BADVARTYPE;
    if ((variant->vt & VT_BYREF) == 0) {
        if ((variant->vt & VT_ARRAY) != 0) {
            HRESULT hr = SafeArrayDestroy(variant->parray);
            // Returning before VariantInit keeps the array pointer in the variant, so a locked
            // array is not lost and can be cleared later.
            if (FAILED(hr))
                return hr;
        } else if (variant->vt == VT_BSTR) {
            SysFreeString(variant->bstrVal);
        }
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (destination == source)
        return S_OK;
    if (!IsKnownVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    VARIANT copy;
    VariantInit(&copy);
    // Starts as a bitwise copy that shares the source's pointers; the branches below replace an
    // owned string or array with a duplicate.
    copy = *source;
    if ((source->vt & VT_BYREF) == 0) {
        if ((source->vt & VT_ARRAY) != 0) {
            HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
            // `copy` is dropped without VariantClear, because it may still hold the source's array
            // pointer.
            if (FAILED(hr))
                return hr;
        } else if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
            // Passing the length keeps zero characters inside the string, where a search for the
            // terminator would cut it short.
            copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (copy.bstrVal == nullptr)
                return E_OUTOFMEMORY;
        }
    }
    // Cleared only after the duplicate exists, so a source stored inside the destination's own
    // array is read before that array goes away. If clearing fails, the duplicate has to be freed
    // here.
    HRESULT hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *destination = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT flags, VARTYPE vt)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (!IsKnownVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    // A converted value is a new one held in the result itself, so there would be nothing for a
    // reference to point to.
    if ((vt & VT_BYREF) != 0)
        return DISP_E_TYPEMISMATCH;
    if (!IsKnownVariantType(vt))
        return DISP_E_BADVARTYPE;
    // Borrowed from the source and so never cleared, on any path.
    VARIANT value;
    HRESULT hr = Dereference(*source, &value);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    VariantInit(&result);
    hr = Convert(value, flags, vt, &result);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    // When source and destination are the same, `value` still points at the old string until this
    // call. Turning the text "12" into VT_I4 in place parses the string, frees it here, and then
    // stores 12.
    hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *destination = result;
    return S_OK;
}
