// COleVariant: a VARIANT that owns its value (cleared on destruction, copied deeply), the form in
// which values are handed to and kept by C++ code. Not synchronised: one thread at a time.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <string_view>
#include <utility>

class COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const VARIANT& source)
    {  // NOLINT: a deep copy, as assignment does
        VariantInit(this);
        VariantCopy(this, &source);
    }
    COleVariant(const COleVariant& source) : COleVariant(static_cast<const VARIANT&>(source)) {}
    COleVariant(COleVariant&& source) noexcept
    {
        *static_cast<VARIANT*>(this) = source;
        VariantInit(&source);
    }
    // An integer as VT_I4, or as VT_I2/VT_UI1/VT_I1/VT_UI2/VT_UI4/VT_INT/VT_UINT when asked.
    COleVariant(long value, VARTYPE vt = VT_I4) { SetInteger(static_cast<long long>(value), vt); }
    COleVariant(int value, VARTYPE vt = VT_I4) { SetInteger(value, vt); }
    COleVariant(short value, VARTYPE vt = VT_I2) { SetInteger(value, vt); }
    COleVariant(BYTE value) { SetInteger(value, VT_UI1); }
    COleVariant(double value)
    {
        VariantInit(this);
        vt = VT_R8;
        dblVal = value;
    }
    COleVariant(float value)
    {
        VariantInit(this);
        vt = VT_R4;
        fltVal = value;
    }
    // A UTF-8 text as VT_BSTR.
    COleVariant(std::string_view text)
    {  // NOLINT: texts become BSTRs
        VariantInit(this);
        vt = VT_BSTR;
        bstrVal = platform::BstrFromUtf8(text);
    }
    COleVariant(const char* text) : COleVariant(std::string_view(text == nullptr ? "" : text)) {}
    ~COleVariant() { VariantClear(this); }

    COleVariant& operator=(const VARIANT& source)
    {
        if (&source != this)
            VariantCopy(this, &source);
        return *this;
    }
    COleVariant& operator=(const COleVariant& source) { return *this = static_cast<const VARIANT&>(source); }
    COleVariant& operator=(COleVariant&& source) noexcept
    {
        if (&source != this) {
            VariantClear(this);
            *static_cast<VARIANT*>(this) = source;
            VariantInit(&source);
        }
        return *this;
    }

    void Clear() { VariantClear(this); }
    // Converts the value in place (see VariantChangeType); the value stays on failure.
    HRESULT ChangeType(VARTYPE type, const VARIANT* source = nullptr)
    {
        return VariantChangeType(this, source == nullptr ? this : source, 0, type);
    }
    // Takes over what `source` holds and leaves it VT_EMPTY.
    void Attach(VARIANT& source)
    {
        VariantClear(this);
        *static_cast<VARIANT*>(this) = source;
        VariantInit(&source);
    }
    // Hands the value over to the caller, who clears it.
    VARIANT Detach()
    {
        VARIANT out = *this;
        VariantInit(this);
        return out;
    }

    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }

private:
    void SetInteger(long long value, VARTYPE type)
    {
        VariantInit(this);
        switch (type) {
        case VT_I1:
            cVal = static_cast<CHAR>(value);
            break;
        case VT_UI1:
            bVal = static_cast<BYTE>(value);
            break;
        case VT_I2:
            iVal = static_cast<SHORT>(value);
            break;
        case VT_UI2:
            uiVal = static_cast<USHORT>(value);
            break;
        case VT_UI4:
            ulVal = static_cast<ULONG>(value);
            break;
        case VT_INT:
            intVal = static_cast<INT>(value);
            break;
        case VT_UINT:
            uintVal = static_cast<UINT>(value);
            break;
        case VT_BOOL:
            boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        default:
            type = VT_I4;
            lVal = static_cast<LONG>(value);
            break;
        }
        vt = type;
    }
};
