// Connection points: sinks connected and disconnected, events fired by id with typed arguments
// converted to the event's parameter types, and the container's event sink routing them to its
// handler methods.
#include "platform/com/ConnectionPoint.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::com::ConnectionPoint;
using platform::com::DispatchTable;
using platform::com::DispInterface;
using platform::com::Event;
using platform::com::EventSink;
using platform::com::Method;

const IID kIidEvents = {0x5D0E61A1, 0x2C4B, 0x4E8D, {0x91, 0x3A, 0x0B, 0x66, 0x12, 0x7F, 0x40, 0x02}};

// The declared types decide what FireEvent accepts and what a sink receives: event 2 fired with an
// int arrives as VT_I2. Event 4 is declared here but left out of the sink map below, to cover an
// event nobody handles.
const DispInterface kEvents(kIidEvents, "_DTestEvents",
                            {
                                Event(1, "Updated"),
                                Event(2, "State", {VT_I2}),
                                Event(3, "Key", {VT_BSTR, VT_I4, VT_I2}),
                                Event(4, "Level", {VT_I4}),
                            });

// The object that owns the connection point.
class Source final : public platform::com::UnknownObject<IConnectionPointContainer> {
public:
    // The point is a member, not an object of its own, and gets its owner so that references to it
    // count on the Source.
    Source() : point(this, kEvents) {}
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** found) override
    {
        if (!IsEqualIID(iid, kIidEvents))
            return CONNECT_E_NOCONNECTION;
        *found = &point;
        // The caller receives a reference it must release. It is counted on the Source, which
        // therefore outlives a caller that holds just the point.
        point.AddRef();
        return S_OK;
    }
    ConnectionPoint point;

private:
    void* FindInterface(REFIID iid) override
    {
        // The cast picks the base whose layout the caller expects, since void* carries no type.
        // IDispatch is not offered, which makes a Source usable as the unsuitable sink in the test
        // of Advise.
        return IsEqualIID(iid, IID_IConnectionPointContainer) ? static_cast<IConnectionPointContainer*>(this) : nullptr;
    }
};

// A container whose handlers record what they got.
class Listener {
public:
    explicit Listener(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    void OnUpdated() { m_log->push_back(m_name + " Updated"); }
    void OnState(SHORT state) { m_log->push_back(m_name + " State " + std::to_string(state)); }
    void OnKey(LPCSTR id, LONG position, SHORT enabled)
    {
        m_log->push_back(m_name + " Key " + id + " " + std::to_string(position) + " " + std::to_string(enabled));
        // The hook runs after the line is logged, so the record is complete even when the hook
        // disconnects this listener's sink.
        if (onKey)
            onKey();
    }
    std::function<void()> onKey;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// The sink map: event 4 has no handler.
const DispatchTable<Listener> kListenerSinkMap(kIidEvents, "sink",
                                               {
                                                   Method<&Listener::OnUpdated>(1, "Updated"),
                                                   Method<&Listener::OnState>(2, "State"),
                                                   Method<&Listener::OnKey>(3, "Key"),
                                               });

// One listener joined to a source. Going out of scope releases this holder's reference to the sink
// but does not call Unadvise; a test that wants the connection gone must do that with the cookie.
struct Connected {
    Connected(Source& source, Listener& listener)
    {
        // Attach takes over the reference the new object starts with; plain assignment would add a
        // second one and leak the sink.
        sink.Attach(new EventSink(kIidEvents, kListenerSinkMap.Bind(&listener)));
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(source.point.Advise(sink, &cookie), S_OK);
    }
    CComPtr<EventSink> sink;
    DWORD cookie = 0;
};

TEST(ConnectionPoint, FiresTypedArgumentsToEverySinkInOrder)
{
    std::vector<std::string> log;
    CComPtr<Source> source;
    source.Attach(new Source);
    Listener a("a", &log);
    Listener b("b", &log);
    Connected first(*source, a);
    Connected second(*source, b);
    EXPECT_NE(first.cookie, second.cookie);
    EXPECT_EQ(source->point.SinkCount(), 2u);

    EXPECT_EQ(source->point.FireEvent(1), S_OK);
    EXPECT_EQ(source->point.FireEvent(2, 1), S_OK);                 // an int fired as the short it is declared
    EXPECT_EQ(source->point.FireEvent(3, "7", 8, SHORT{1}), S_OK);  // UTF-8 text becomes a BSTR
    EXPECT_EQ(source->point.FireEvent(4, 5), S_OK);                 // no handler: ignored
    // The log interleaves a and b: an event reaches both sinks, in the order they were connected,
    // before the next is fired. The fourth event leaves no line.
    const std::vector<std::string> expected = {"a Updated", "b Updated",   "a State 1",
                                               "b State 1", "a Key 7 8 1", "b Key 7 8 1"};
    EXPECT_EQ(log, expected);

    EXPECT_EQ(source->point.Unadvise(first.cookie), S_OK);
    // A cookie is good for one disconnection; the second attempt must fail without touching the
    // other sink, which still gets the event below.
    EXPECT_EQ(source->point.Unadvise(first.cookie), CONNECT_E_NOCONNECTION);
    log.clear();
    EXPECT_EQ(source->point.FireEvent(2, 0), S_OK);
    EXPECT_EQ(log, std::vector<std::string>{"b State 0"});
}

TEST(ConnectionPoint, RefusesArgumentsThatDoNotFitTheEvent)
{
    std::vector<std::string> log;
    CComPtr<Source> source;
    source.Attach(new Source);
    Listener a("a", &log);
    Connected connected(*source, a);
    struct Case {
        const char* what;
        std::function<HRESULT()> fire;
        HRESULT hr;
    };
    // The calls are stored as functions so that each runs inside the loop, under its own trace.
    // 100000 fails because the event declares a SHORT, whose largest value is 32767.
    const Case kCases[] = {
        {"unknown id", [&] { return source->point.FireEvent(9); }, DISP_E_MEMBERNOTFOUND},
        {"too few", [&] { return source->point.FireEvent(2); }, DISP_E_BADPARAMCOUNT},
        {"too many", [&] { return source->point.FireEvent(1, 1); }, DISP_E_BADPARAMCOUNT},
        {"text for a number", [&] { return source->point.FireEvent(2, "x"); }, DISP_E_TYPEMISMATCH},
        {"out of range", [&] { return source->point.FireEvent(2, 100000); }, DISP_E_TYPEMISMATCH},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.fire(), c.hr);
    }
    // A refused event must not have reached the sink, not even with part of its arguments.
    EXPECT_TRUE(log.empty());
}

TEST(ConnectionPoint, ASinkMayDisconnectWhileItHandlesAnEvent)
{
    std::vector<std::string> log;
    CComPtr<Source> source;
    source.Attach(new Source);
    Listener a("a", &log);
    Listener b("b", &log);
    // Held by pointer so that the handler can destroy it before the test ends.
    auto first = std::make_unique<Connected>(*source, a);
    Connected second(*source, b);
    // Unadvise comes first because it needs the cookie stored in the object that reset destroys.
    // After both steps neither the point's list nor the test holds the sink, yet its Invoke is
    // still running, so FireEvent has to keep it alive until the call returns.
    a.onKey = [&] {
        source->point.Unadvise(first->cookie);
        first.reset();  // the container lets go of its sink inside the handler
    };
    EXPECT_EQ(source->point.FireEvent(3, "k", 1, 1), S_OK);
    // Removing a during the event must not make the point skip b, which comes after it in the
    // list.
    EXPECT_EQ(log, (std::vector<std::string>{"a Key k 1 1", "b Key k 1 1"}));
    EXPECT_EQ(source->point.SinkCount(), 1u);
}

TEST(ConnectionPoint, AcceptsOnlyDispatchSinksAndSharesItsOwnersReferences)
{
    CComPtr<Source> source;
    source.Attach(new Source);
    // Starts at a value other than zero, so the check below shows that a refused Advise resets the
    // cookie.
    DWORD cookie = 5;
    EXPECT_EQ(source->point.Advise(source.p, &cookie), CONNECT_E_CANNOTCONNECT);  // no IDispatch
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(source->point.Advise(nullptr, &cookie), E_POINTER);

    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(source->FindConnectionPoint(kIidEvents, &point), S_OK);
    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, kIidEvents));
    // AddRef returns the new count: one for source, one for point, one for this call, so 3. Once
    // point is released the same probe gives 2.
    EXPECT_EQ(source->AddRef(), 3u);  // the test's two references and this one
    source->Release();
    point.Release();
    EXPECT_EQ(source->AddRef(), 2u);
    source->Release();
}

TEST(EventSink, AnsweringNothingItDoesNotHandle)
{
    std::vector<std::string> log;
    Listener a("a", &log);
    CComPtr<EventSink> sink;
    sink.Attach(new EventSink(kIidEvents, kListenerSinkMap.Bind(&a)));
    void* found = nullptr;
    // The sink must answer to the event interface's own id as well as to IDispatch, since a source
    // may ask for either.
    ASSERT_EQ(sink->QueryInterface(kIidEvents, &found), S_OK);
    static_cast<IUnknown*>(found)->Release();

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // An id without a handler still succeeds, so a source sees no error for an event its container
    // ignores.
    EXPECT_EQ(sink->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sink->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    // Cuts the sink off from the listener while the object lives on. The next Invoke succeeds but
    // adds nothing, which is why the log ends with a single line.
    sink->Disconnect();
    EXPECT_EQ(sink->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(log, std::vector<std::string>{"a Updated"});
}

}  // namespace
