// Dispatch tables: each dispatch interface is described once, as a table of members (dispatch
// id, name, parameter types, result type and, for an interface an object implements, the
// member function that handles it). The same table answers IDispatch::Invoke and
// GetIDsOfNames and is the interface's type description (ITypeInfo), so nothing is said twice.
//
//   const platform::com::DispatchTable<CMyCtrl> kDispatch(IID_DMyCtrl, "_DMyCtrl", {
//       platform::com::Method<&CMyCtrl::Add>(1, "Add"),                        // short (short, long)
//       platform::com::Method<&CMyCtrl::IsValid, VT_I4, VT_BOOL | VT_BYREF>(2, "IsValid"),
//   });
//   const platform::com::DispInterface kEvents(IID_DMyCtrlEvents, "_DMyCtrlEvents", {
//       platform::com::Event(1, "Changed", {VT_I2, VT_BSTR}),
//   });
//
// Parameter types follow from the handler's C++ parameters: short VT_I2, LONG VT_I4, double
// VT_R8, BYTE VT_UI1, BSTR and LPCSTR (UTF-8 text, valid during the call) VT_BSTR, and the
// pointers short*, LONG*, double*, BYTE*, BSTR*, VARIANT* as the same types | VT_BYREF. An
// explicit list says VT_BOOL (| VT_BYREF) for a VARIANT_BOOL, which C++ cannot tell from a short.
// Results: void (VT_EMPTY), short, LONG, double, BYTE and BSTR (the handler allocates it, the
// caller of Invoke frees it).
//
// Invoke takes the arguments last first (rgvarg[0] is the last), converts a by-value argument
// of another type with VariantChangeType, and takes a by-reference argument only of exactly its
// type. Tables are immutable after construction and may be read from any thread; they must
// outlive every object bound to them (tables are static data of the library that defines them).
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::com {

// Calls the member's handler on `object` with arguments that have been counted already.
using MemberThunk = HRESULT (*)(void* object, DISPPARAMS* params, VARIANT* result, UINT* argumentError);

// One member of a dispatch interface.
struct MemberEntry {
    DISPID id = DISPID_UNKNOWN;
    std::string name;
    std::vector<VARTYPE> parameters;  // first parameter first
    VARTYPE result = VT_EMPTY;        // VT_EMPTY: no result
    std::string helpString;
    MemberThunk thunk = nullptr;  // none in event interfaces
};

// A member of an interface that its objects do not implement themselves (an event).
PLATFORM_API MemberEntry Event(DISPID id, std::string name, std::initializer_list<VARTYPE> parameters = {},
                               std::string helpString = {});

// The description of one dispatch interface.
class PLATFORM_API DispInterface {
public:
    // Members keep their order; a member whose id or name (without regard to case) repeats an
    // earlier one is left out with a debug-output line.
    DispInterface(const IID& iid, std::string name, std::vector<MemberEntry> members, std::string helpString = {});
    virtual ~DispInterface();
    DispInterface(const DispInterface&) = delete;
    DispInterface& operator=(const DispInterface&) = delete;

    const IID& Iid() const { return m_iid; }
    const std::string& Name() const { return m_name; }
    const std::string& HelpString() const { return m_helpString; }
    size_t Count() const { return m_members.size(); }
    const MemberEntry& At(size_t index) const { return m_members[index].entry; }
    // The member with this id or name (without regard to case), or nullptr.
    const MemberEntry* Find(DISPID id) const;
    const MemberEntry* FindByName(std::u16string_view name) const;

    // IDispatch::Invoke on `object` (of the class the table was made for). DISP_E_MEMBERNOTFOUND
    // for an unknown id, a member without handler or flags without DISPATCH_METHOD;
    // DISP_E_NONAMEDARGS for named arguments; DISP_E_BADPARAMCOUNT for another number of
    // arguments; DISP_E_TYPEMISMATCH for an argument that cannot be converted or a reference of
    // another type; E_POINTER for a null reference. *argumentError gets the failing argument's
    // index in rgvarg.
    HRESULT Invoke(void* object, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argumentError) const;
    // names[0] to its id; DISP_E_UNKNOWNNAME (ids[0] = DISPID_UNKNOWN) for an unknown name.
    // Parameter names (names[1..]) are not described: DISP_E_UNKNOWNNAME for them.
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
    // The description as type information (TKIND_DISPATCH), a new reference.
    ITypeInfo* TypeInfo() const;

private:
    struct Member {
        MemberEntry entry;
        std::vector<ELEMDESC> parameterDescs;
        FUNCDESC funcDesc{};
    };
    class Info;

    const IID m_iid;
    const std::string m_name;
    const std::string m_helpString;
    std::vector<Member> m_members;
    std::vector<std::pair<DISPID, size_t>> m_byId;  // sorted by id
    std::unique_ptr<Info> m_info;
};

// An object bound to the table of its class.
struct DispatchTarget {
    const DispInterface* table = nullptr;
    void* object = nullptr;

    explicit operator bool() const { return table != nullptr && object != nullptr; }
    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argumentError) const
    {
        if (!*this)
            return DISP_E_MEMBERNOTFOUND;
        return table->Invoke(object, id, flags, params, result, argumentError);
    }
};

// --- Typed entries -----------------------------------------------------------------------------

namespace detail {

template <typename F>
struct MemberFunction;
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Arguments = std::tuple<A...>;
    static constexpr size_t kCount = sizeof...(A);
};
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...) noexcept> : MemberFunction<R (C::*)(A...)> {
};
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...) const> : MemberFunction<R (C::*)(A...)> {
};
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...) const noexcept> : MemberFunction<R (C::*)(A...)> {
};

template <typename A>
constexpr VARTYPE DefaultType()
{
    using T = std::remove_cv_t<A>;
    if constexpr (std::is_same_v<T, SHORT>)
        return VT_I2;
    else if constexpr (std::is_same_v<T, LONG>)
        return VT_I4;
    else if constexpr (std::is_same_v<T, DOUBLE>)
        return VT_R8;
    else if constexpr (std::is_same_v<T, BYTE>)
        return VT_UI1;
    else if constexpr (std::is_same_v<T, BSTR> || std::is_same_v<T, LPCSTR> || std::is_same_v<T, LPCOLESTR>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<T, SHORT*>)
        return VT_I2 | VT_BYREF;
    else if constexpr (std::is_same_v<T, LONG*>)
        return VT_I4 | VT_BYREF;
    else if constexpr (std::is_same_v<T, DOUBLE*>)
        return VT_R8 | VT_BYREF;
    else if constexpr (std::is_same_v<T, BYTE*>)
        return VT_UI1 | VT_BYREF;
    else if constexpr (std::is_same_v<T, BSTR*>)
        return VT_BSTR | VT_BYREF;
    else if constexpr (std::is_same_v<T, VARIANT*>)
        return VT_VARIANT | VT_BYREF;
    else
        return 0xFFFF;  // not an automation type
}

// Whether a parameter of C++ type A may be described as `vt`.
template <typename A>
constexpr bool Fits(VARTYPE vt)
{
    using T = std::remove_cv_t<A>;
    if (vt == DefaultType<T>())
        return true;
    if constexpr (std::is_same_v<T, VARIANT_BOOL>)
        return vt == VT_BOOL;
    else if constexpr (std::is_same_v<T, VARIANT_BOOL*>)
        return vt == (VT_BOOL | VT_BYREF);
    else
        return false;
}

template <typename R>
constexpr VARTYPE ResultType()
{
    if constexpr (std::is_void_v<R>)
        return VT_EMPTY;
    else {
        static_assert(!std::is_pointer_v<R> || std::is_same_v<R, BSTR>, "a result is a value or a BSTR");
        static_assert(DefaultType<R>() != 0xFFFF, "the result is no automation type");
        return DefaultType<R>();
    }
}

// Reads a plain value of type `vt` out of a variant of that type.
template <VARTYPE vt, typename T>
T Read(const VARIANT& v)
{
    if constexpr (vt == VT_I2)
        return v.iVal;
    else if constexpr (vt == VT_I4)
        return v.lVal;
    else if constexpr (vt == VT_R8)
        return v.dblVal;
    else if constexpr (vt == VT_UI1)
        return v.bVal;
    else if constexpr (vt == VT_BOOL)
        return v.boolVal;
    else if constexpr (vt == VT_BSTR)
        return v.bstrVal;
}

// One argument converted for the call; owns what the conversion made.
template <typename A, VARTYPE vt>
class Argument {
public:
    Argument() { m_converted.vt = VT_EMPTY; }
    ~Argument()
    {
        if (m_converted.vt != VT_EMPTY)  // only a conversion leaves something to free
            VariantClear(&m_converted);
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    HRESULT Load(VARIANTARG& v)
    {
        if constexpr ((vt & VT_BYREF) != 0) {
            if (v.vt != vt)
                return DISP_E_TYPEMISMATCH;
            if (v.byref == nullptr)
                return E_POINTER;
            m_value = static_cast<A>(v.byref);
            return S_OK;
        } else {
            constexpr VARTYPE base = vt;
            const VARIANT* source = &v;
            if (v.vt != base) {
                if (FAILED(VariantChangeType(&m_converted, &v, 0, base)))
                    return DISP_E_TYPEMISMATCH;
                source = &m_converted;
            }
            if constexpr (std::is_same_v<std::remove_cv_t<A>, LPCSTR>) {
                m_text = BstrToUtf8(source->bstrVal);
                m_value = m_text.c_str();
            } else if constexpr (std::is_same_v<std::remove_cv_t<A>, LPCOLESTR>) {
                m_value = source->bstrVal != nullptr ? source->bstrVal : u"";
            } else {
                m_value = Read<base, A>(*source);
            }
            return S_OK;
        }
    }
    A Get() const { return m_value; }

private:
    A m_value{};
    VARIANT m_converted;
    std::string m_text;
};

// The parameter types of handler Fn: the explicit list when there is one, else deduced.
template <auto Fn, VARTYPE... Explicit>
struct ParameterTypes {
    using F = MemberFunction<decltype(Fn)>;
    static_assert(sizeof...(Explicit) == 0 || sizeof...(Explicit) == F::kCount,
                  "an explicit type list names every parameter");

    template <size_t... I>
    static constexpr std::array<VARTYPE, F::kCount> Make(std::index_sequence<I...>)
    {
        if constexpr (sizeof...(Explicit) == 0) {
            return {DefaultType<std::tuple_element_t<I, typename F::Arguments>>()...};
        } else {
            return {Explicit...};
        }
    }
    static constexpr std::array<VARTYPE, F::kCount> kTypes = Make(std::make_index_sequence<F::kCount>{});

    template <size_t... I>
    static constexpr bool AllFit(std::index_sequence<I...>)
    {
        return (true && ... && Fits<std::tuple_element_t<I, typename F::Arguments>>(kTypes[I]));
    }
    static_assert(AllFit(std::make_index_sequence<F::kCount>{}),
                  "a parameter is no automation type, or does not fit its explicit type");
};

template <typename R>
void StoreResult(R value, VARIANT* result)
{
    constexpr VARTYPE vt = ResultType<R>();
    if (result == nullptr) {
        if constexpr (vt == VT_BSTR)
            SysFreeString(value);
        return;
    }
    VariantInit(result);
    result->vt = vt;
    if constexpr (vt == VT_I2)
        result->iVal = value;
    else if constexpr (vt == VT_I4)
        result->lVal = value;
    else if constexpr (vt == VT_R8)
        result->dblVal = value;
    else if constexpr (vt == VT_UI1)
        result->bVal = value;
    else if constexpr (vt == VT_BSTR)
        result->bstrVal = value;
}

template <typename T, auto Fn, typename Types, size_t... I>
HRESULT Call(T* self, DISPPARAMS* params, VARIANT* result, UINT* argumentError, std::index_sequence<I...>)
{
    using F = MemberFunction<decltype(Fn)>;
    std::tuple<Argument<std::tuple_element_t<I, typename F::Arguments>, Types::kTypes[I]>...> arguments;
    HRESULT hr = S_OK;
    constexpr UINT count = static_cast<UINT>(F::kCount);
    auto load = [&](auto& argument, UINT position) {
        const UINT index = count - 1 - position;  // arguments come last first
        hr = argument.Load(params->rgvarg[index]);
        if (FAILED(hr) && argumentError != nullptr)
            *argumentError = index;
        return SUCCEEDED(hr);
    };
    (void)load;  // unused by members without parameters
    if (!(true && ... && load(std::get<I>(arguments), static_cast<UINT>(I))))
        return hr;
    if constexpr (std::is_void_v<typename F::Result>) {
        (self->*Fn)(std::get<I>(arguments).Get()...);
        if (result != nullptr)
            VariantInit(result);
    } else {
        StoreResult<typename F::Result>((self->*Fn)(std::get<I>(arguments).Get()...), result);
    }
    return S_OK;
}

template <typename T, auto Fn, typename Types>
HRESULT Thunk(void* object, DISPPARAMS* params, VARIANT* result, UINT* argumentError)
{
    using F = MemberFunction<decltype(Fn)>;
    return Call<T, Fn, Types>(static_cast<T*>(object), params, result, argumentError,
                              std::make_index_sequence<F::kCount>{});
}

}  // namespace detail

// A member handled by member function Fn of the table's class (or of a base of it); see the
// top of this file for the types.
template <auto Fn, VARTYPE... Types>
struct Method {
    constexpr Method(DISPID memberId, const char* memberName, const char* help = "")
        : id(memberId), name(memberName), helpString(help)
    {
    }
    DISPID id;
    const char* name;
    const char* helpString;
};

// The table of an interface that objects of class T implement.
template <typename T>
class DispatchTable : public DispInterface {
public:
    // Converts a Method of a handler of T (or of a base of T) into its entry.
    struct Entry {
        template <auto Fn, VARTYPE... Types>
        Entry(Method<Fn, Types...> method)  // NOLINT: entries are written as Method{...}
        {
            using F = detail::MemberFunction<decltype(Fn)>;
            static_assert(std::is_base_of_v<typename F::Class, T>, "the handler is no member of the table's class");
            using P = detail::ParameterTypes<Fn, Types...>;
            entry.id = method.id;
            entry.name = method.name;
            entry.helpString = method.helpString != nullptr ? method.helpString : "";
            entry.parameters.assign(P::kTypes.begin(), P::kTypes.end());
            entry.result = detail::ResultType<typename F::Result>();
            entry.thunk = &detail::Thunk<T, Fn, P>;
        }
        MemberEntry entry;
    };

    DispatchTable(const IID& iid, std::string name, std::initializer_list<Entry> entries, std::string helpString = {})
        : DispInterface(iid, std::move(name), Entries(entries), std::move(helpString))
    {
    }

    DispatchTarget Bind(T* object) const { return DispatchTarget{this, static_cast<void*>(object)}; }

private:
    static std::vector<MemberEntry> Entries(std::initializer_list<Entry> entries)
    {
        std::vector<MemberEntry> members;
        members.reserve(entries.size());
        for (const Entry& one : entries)
            members.push_back(one.entry);
        return members;
    }
};

}  // namespace platform::com
