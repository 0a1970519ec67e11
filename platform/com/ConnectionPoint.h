// Events: the connection point through which an object fires the events of one dispatch
// interface to the sinks connected to it, and EventSink, the container-side IDispatch that
// routes the events it receives to member functions through a dispatch table (the event-sink
// map: handlers with the events' parameters, see DispatchTable.h).
// Threads: a connection point and its sinks are used on the thread of the object that owns them
// (the UI thread for controls); events are fired synchronously on it.
#pragma once

#include "platform/com/DispatchTable.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::com {

// One argument of an event being fired, before it is converted to the event's parameter type.
struct EventArgument {
    VARIANT value;
    bool owned;  // the firing frees what the value holds
};

namespace detail {

template <typename A>
EventArgument ToEventArgument(A&& argument)
{
    using T = std::remove_cv_t<std::remove_reference_t<A>>;
    EventArgument out{};
    VariantInit(&out.value);
    out.owned = false;
    VARIANT& v = out.value;
    if constexpr (std::is_same_v<T, bool>) {
        v.vt = VT_BOOL;
        v.boolVal = argument ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_same_v<T, BYTE>) {
        v.vt = VT_UI1;
        v.bVal = argument;
    } else if constexpr (std::is_same_v<T, SHORT>) {
        v.vt = VT_I2;
        v.iVal = argument;
    } else if constexpr (std::is_integral_v<T>) {
        v.vt = VT_I4;
        v.lVal = static_cast<LONG>(argument);
    } else if constexpr (std::is_floating_point_v<T>) {
        v.vt = VT_R8;
        v.dblVal = static_cast<double>(argument);
    } else if constexpr (std::is_same_v<T, BSTR> || std::is_same_v<T, LPCOLESTR>) {
        v.vt = VT_BSTR;
        v.bstrVal = const_cast<BSTR>(argument);  // borrowed for the firing
    } else if constexpr (std::is_same_v<T, SHORT*>) {
        v.vt = VT_I2 | VT_BYREF;
        v.piVal = argument;
    } else if constexpr (std::is_same_v<T, LONG*>) {
        v.vt = VT_I4 | VT_BYREF;
        v.plVal = argument;
    } else if constexpr (std::is_same_v<T, DOUBLE*>) {
        v.vt = VT_R8 | VT_BYREF;
        v.pdblVal = argument;
    } else if constexpr (std::is_same_v<T, BSTR*>) {
        v.vt = VT_BSTR | VT_BYREF;
        v.pbstrVal = argument;
    } else if constexpr (std::is_same_v<T, VARIANT*>) {
        v.vt = VT_VARIANT | VT_BYREF;
        v.pvarVal = argument;
    } else {
        static_assert(std::is_convertible_v<A, std::string_view>, "an event argument of no automation type");
        v.vt = VT_BSTR;
        v.bstrVal = BstrFromUtf8(std::string_view(argument));
        out.owned = true;
    }
    return out;
}

}  // namespace detail

// The outgoing interface `events` of an object. Its references are the owner's: AddRef and
// Release go to the owner, so the point lives as long as the object that holds it.
class PLATFORM_API ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer* owner, const DispInterface& events);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    const DispInterface& Events() const { return m_events; }
    size_t SinkCount() const { return m_sinks.size(); }
    // Drops every connection (the owner is going).
    void UnadviseAll();

    // Fires event `id` with C++ arguments (first first), converted to the event's parameter
    // types: integers, floating point, bool, texts (UTF-8), BSTR (borrowed) and the pointer
    // types of DispatchTable.h. Every sink connected when the firing starts gets it, in the order
    // of connection; a sink's failure does not stop the others. DISP_E_MEMBERNOTFOUND for an id
    // the interface does not have, DISP_E_BADPARAMCOUNT and DISP_E_TYPEMISMATCH when the
    // arguments do not fit it (no sink is called then).
    template <typename... A>
    HRESULT FireEvent(DISPID id, A&&... arguments)
    {
        EventArgument converted[sizeof...(A) + 1] = {detail::ToEventArgument(std::forward<A>(arguments))...};
        return FireArguments(id, converted, sizeof...(A));
    }
    // The same with arguments as variants (first first). Arguments marked owned are cleared.
    HRESULT FireArguments(DISPID id, EventArgument* arguments, size_t count);
    // Passes ready parameters (last first, of the event's types) to every sink.
    HRESULT Fire(DISPID id, DISPPARAMS* params);

private:
    struct Sink {
        DWORD cookie;
        IDispatch* dispatch;  // one reference held
    };
    IConnectionPointContainer* m_owner;
    const DispInterface& m_events;
    std::vector<Sink> m_sinks;
    DWORD m_nextCookie = 1;
};

// A container's sink of one control's events: an IDispatch that calls the handler of each event
// id through the bound table (handler methods of the container's class). Events the table does
// not name are accepted and ignored, as events nobody listens to. A new sink has one reference.
class PLATFORM_API EventSink final : public UnknownObject<IDispatch> {
public:
    // `events`: the interface the sink stands for (answered by QueryInterface beside IDispatch).
    EventSink(const IID& events, DispatchTarget handlers);

    // Forgets the handlers' object (it is going); later events are ignored.
    void Disconnect() { m_handlers = DispatchTarget{}; }

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

private:
    void* FindInterface(REFIID iid) override;
    const IID m_events;
    DispatchTarget m_handlers;
};

}  // namespace platform::com
