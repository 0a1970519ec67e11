/*
 * Delivers an object's events to a list of connected sinks and, on the receiving side, turns an
 * incoming Invoke into a handler call. FireArguments checks the arguments against the event's
 * table entry, reverses them into a parameter array and passes it to Fire, which calls a snapshot
 * of m_sinks. The list holds one reference per sink from Advise until Unadvise or UnadviseAll.
 * EventSink answers for the event interface id it was given, so Advise accepts it, and looks event
 * ids up in its bound table.
 */
#include "platform/com/ConnectionPoint.h"

namespace platform::com {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* owner, const DispInterface& events)
    : m_owner(owner), m_events(events)
{
}

ConnectionPoint::~ConnectionPoint()
{
    UnadviseAll();
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Answers for the point alone; the owner's other interfaces are reached through
    // GetConnectionPointContainer. The reference added here is counted by the owner.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef()
{
    return m_owner->AddRef();
}
ULONG ConnectionPoint::Release()
{
    return m_owner->Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr)
        return E_POINTER;
    *iid = m_events.Iid();
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr)
        return E_POINTER;
    *container = m_owner;
    m_owner->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (cookie != nullptr)
        *cookie = 0;
    if (sink == nullptr || cookie == nullptr)
        return E_POINTER;
    void* found = nullptr;
    // The event interface is tried first and plain IDispatch second, since firing needs nothing
    // beyond Invoke. The pointer is then cast to IDispatch, so a sink answering for the event
    // interface must return a pointer valid as IDispatch, as EventSink::FindInterface does. The
    // reference gained by the query is the one the list keeps.
    if (FAILED(sink->QueryInterface(m_events.Iid(), &found)) && FAILED(sink->QueryInterface(IID_IDispatch, &found)))
        return CONNECT_E_CANNOTCONNECT;
    // Cookies count up from 1 and a removal does not give its number back: after cookies 1 and 2,
    // Unadvise(1) is followed by cookie 3.
    m_sinks.push_back(Sink{m_nextCookie, static_cast<IDispatch*>(found)});
    *cookie = m_nextCookie++;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->cookie == cookie) {
            IDispatch* sink = it->dispatch;
            // The entry leaves the list before the release, because releasing may destroy the sink
            // and run code that calls back into this point. The iterator is not used after the
            // erase.
            m_sinks.erase(it);
            sink->Release();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void ConnectionPoint::UnadviseAll()
{
    // Emptying the member first means that a sink calling Unadvise during its release finds no
    // entry, so it is not released twice and the loop's vector does not change.
    std::vector<Sink> sinks;
    sinks.swap(m_sinks);
    for (const Sink& sink : sinks)
        sink.dispatch->Release();
}

HRESULT ConnectionPoint::FireArguments(DISPID id, EventArgument* arguments, size_t count)
{
    struct Cleanup {
        EventArgument* arguments;
        size_t count;
        std::vector<VARIANT>* converted;
        ~Cleanup()
        {
            for (size_t i = 0; i < count; ++i) {
                if (arguments[i].owned)
                    VariantClear(&arguments[i].value);
            }
            for (VARIANT& v : *converted)
                VariantClear(&v);
        }
    };
    // The entries are plain copies that own nothing: what they point to belongs to the arguments
    // or to the converted values, and is freed there once.
    std::vector<VARIANT> parameters(count);  // last first
    std::vector<VARIANT> converted;          // what the conversions made
    converted.reserve(count);
    // Declared after the vectors so that it is destroyed before them. It runs on every return
    // below, so owned arguments are freed even when the event is unknown or the count is wrong.
    Cleanup cleanup{arguments, count, &converted};

    const MemberEntry* event = m_events.Find(id);
    if (event == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    if (event->parameters.size() != count)
        return DISP_E_BADPARAMCOUNT;
    for (size_t i = 0; i < count; ++i) {
        const VARTYPE wanted = event->parameters[i];
        VARIANT& source = arguments[i].value;
        // Invoke expects the last parameter first: with count 3, argument 0 goes to slot 2 and
        // argument 2 to slot 0.
        VARIANT& target = parameters[count - 1 - i];
        if (source.vt == wanted) {
            target = source;
            continue;
        }
        // A reference must match exactly, because a converted temporary would receive the sink's
        // write instead of the caller's variable.
        if ((wanted & VT_BYREF) != 0)
            return DISP_E_TYPEMISMATCH;
        converted.emplace_back();
        VariantInit(&converted.back());
        if (FAILED(VariantChangeType(&converted.back(), &source, 0, wanted)))
            return DISP_E_TYPEMISMATCH;
        target = converted.back();
    }
    DISPPARAMS params{parameters.data(), nullptr, static_cast<UINT>(count), 0};
    return Fire(id, &params);
}

HRESULT ConnectionPoint::Fire(DISPID id, DISPPARAMS* params)
{
    if (m_sinks.empty())
        return S_OK;
    // A sink may connect or disconnect sinks while it handles the event: the firing goes to the
    // sinks connected when it started, each kept alive until it had its turn.
    std::vector<IDispatch*> sinks;
    sinks.reserve(m_sinks.size());
    for (const Sink& sink : m_sinks) {
        sink.dispatch->AddRef();
        sinks.push_back(sink.dispatch);
    }
    for (IDispatch* sink : sinks) {
        VARIANT result;
        VariantInit(&result);
        UINT argumentError = 0;
        // The sink's return value is dropped so that the remaining sinks still get the event. The
        // result is cleared because a handler may return something that holds memory.
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, &result, nullptr, &argumentError);
        VariantClear(&result);
        sink->Release();
    }
    return S_OK;
}

EventSink::EventSink(const IID& events, DispatchTarget handlers) : m_events(events), m_handlers(handlers) {}

void* EventSink::FindInterface(REFIID iid)
{
    if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, m_events))
        return static_cast<IDispatch*>(this);
    return nullptr;
}

HRESULT EventSink::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!m_handlers)
        return DISP_E_UNKNOWNNAME;
    return m_handlers.table->GetIDsOfNames(names, count, ids);
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                          UINT* argumentError)
{
    if (result != nullptr)
        VariantInit(result);
    // Success is reported here so that the firing side does not take an unhandled event for an
    // error; the same path serves a sink after Disconnect.
    if (!m_handlers || m_handlers.table->Find(id) == nullptr)
        return S_OK;  // nobody listens to this event
    // The handlers' object may disconnect (and go) while it handles the event.
    AddRef();
    const HRESULT hr = m_handlers.Invoke(id, flags, params, result, argumentError);
    Release();
    return hr;
}

}  // namespace platform::com
