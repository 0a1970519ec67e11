// Test helpers for the automation types: owning holders and a one-line description of a
// variant's type and value. Test thread only.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <cstdio>
#include <memory>
#include <string>

namespace comtest {

struct BstrDeleter {
    void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrDeleter>;

// A variant cleared when it goes out of scope.
struct ScopedVariant {
    VARIANT value;
    // VariantClear decides by the type field what to free, so the value must be initialised before
    // the destructor can run on it.
    ScopedVariant() { VariantInit(&value); }
    ~ScopedVariant() { VariantClear(&value); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    // Lets a holder be passed where a VARIANT* is expected. The address of the holder itself is
    // then to be had through std::addressof.
    VARIANT* operator&() { return &value; }
};

// "I4:5", "BSTR:abc", "BOOL:-1", "EMPTY" ...
inline std::string Describe(const VARIANT& v)
{
    // The type is matched whole, so references and arrays reach the default: VT_ARRAY | VT_I4 is
    // 0x2003 and gives "VT:8195".
    switch (v.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_NULL:
        return "NULL";
    case VT_I2:
        return "I2:" + std::to_string(v.iVal);
    case VT_I4:
        return "I4:" + std::to_string(v.lVal);
    case VT_UI1:
        return "UI1:" + std::to_string(v.bVal);
    case VT_I1:
        // Plain char may be unsigned on some platforms; without the cast -1 would print as 255
        // there.
        return "I1:" + std::to_string(static_cast<signed char>(v.cVal));
    case VT_UI2:
        return "UI2:" + std::to_string(v.uiVal);
    case VT_UI4:
        return "UI4:" + std::to_string(v.ulVal);
    case VT_INT:
        return "INT:" + std::to_string(v.intVal);
    case VT_UINT:
        return "UINT:" + std::to_string(v.uintVal);
    case VT_R4: {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "R4:%g", static_cast<double>(v.fltVal));
        return buffer;
    }
    case VT_BOOL:
        return "BOOL:" + std::to_string(v.boolVal);
    case VT_R8: {
        char buffer[32];
        // %g drops trailing zeros, so 6.0 reads "R8:6", which is the form the expected texts use.
        std::snprintf(buffer, sizeof(buffer), "R8:%g", v.dblVal);
        return buffer;
    }
    case VT_BSTR:
        return "BSTR:" + platform::BstrToUtf8(v.bstrVal);
    default:
        return "VT:" + std::to_string(v.vt);
    }
}

}  // namespace comtest
