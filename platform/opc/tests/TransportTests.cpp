/*
 * Tests an OPC server that is reached over a Unix-domain socket. The fixture runs a FixtureServer
 * in this process behind a ServerHost and registers it under two names; the tests then create it
 * by name through COM calls or a moniker and use the interfaces they get. They hold both ends, the
 * client's pointers and m_server itself, so an effect can be checked on the object as well as in
 * the reply. Arrays and strings that a call returns are the caller's to free.
 */
#include "FixtureServer.h"

#include "platform/opc/Moniker.h"
#include "platform/opc/ServerHost.h"

#include "platform/com/Creation.h"
#include "platform/core/Registry.h"
#include "platform/core/Unicode.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using OPC_IF::OPCHANDLE;
using OPC_IF::OPCITEMDEF;
using OPC_IF::OPCITEMRESULT;
using OPC_IF::OPCITEMSTATE;

const CLSID kFixtureClass = {0x6b1e07a2, 0x3c55, 0x4f0e, {0x9a, 0x41, 0x27, 0x0c, 0x5d, 0x8e, 0x11, 0x01}};
const CLSID kDomainClass = {0x6b1e07a2, 0x3c55, 0x4f0e, {0x9a, 0x41, 0x27, 0x0c, 0x5d, 0x8e, 0x11, 0x02}};

// A fixture server hosted on a socket of a private folder, registered in a private registry.
class OpcTransport : public ::testing::Test {
protected:
    // Sets up in the order of need: the registry file before anything is registered, and the
    // listening socket before its path is written under both names. The two class ids share one
    // socket, so one object answers for both. The reference from new belongs to the fixture until
    // TearDown.
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_server = new opctest::FixtureServer;
        m_host = std::make_unique<platform::opc::ServerHost>(m_server);
        ASSERT_TRUE(m_host->Listen(m_dir / "nc.sock"));
        ASSERT_TRUE(platform::opc::RegisterLocalServer("Fixture.NC", kFixtureClass, m_host->SocketPath()));
        ASSERT_TRUE(platform::opc::RegisterLocalServer("Fixture.Domain", kDomainClass, m_host->SocketPath()));
    }
    void TearDown() override
    {
        // The host was given a bare pointer to the server, so it goes before the fixture's
        // reference does.
        m_host.reset();
        m_server->Release();
        platform::SetRegistryFile("");
    }

    // Takes the path a client takes, from name to class id to instance. It uses EXPECT because
    // ASSERT cannot leave a function that returns a value, so after a failure the caller gets a
    // null pointer and has to test it.
    CComPtr<OPC_IF::IOPCServer> Create()
    {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(platform::Utf8ToUtf16("Fixture.NC").c_str(), &clsid), S_OK);
        CComPtr<OPC_IF::IOPCServer> server;
        EXPECT_EQ(
            CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer, reinterpret_cast<void**>(&server)),
            S_OK);
        return server;
    }
    // Returns the new group's item interface, or null when no group came back. The expected code
    // is a parameter because a revised rate is reported by a success code other than S_OK.
    CComPtr<OPC_IF::IOPCItemMgt> AddGroup(OPC_IF::IOPCServer* server, DWORD rate, OPCHANDLE* handle, DWORD* revised,
                                          HRESULT expected = S_OK)
    {
        CComPtr<IUnknown> unknown;
        LONG bias = 1;
        FLOAT deadband = 0.0f;
        EXPECT_EQ(server->AddGroup(u"G", TRUE, rate, 3, &bias, &deadband, 0x400, handle, revised,
                                   OPC_IF::IID_IOPCItemMgt, &unknown),
                  expected);
        CComPtr<OPC_IF::IOPCItemMgt> group;
        if (unknown)
            unknown->QueryInterface(OPC_IF::IID_IOPCItemMgt, reinterpret_cast<void**>(&group));
        return group;
    }
    // Adds "/ok/i4" (client 11) and "/ok/text" (client 12).
    void AddBoth(OPC_IF::IOPCItemMgt* group)
    {
        std::u16string paths[2] = {u"/ok/i4", u"/ok/text"};
        OPCITEMDEF defs[2] = {};
        for (int i = 0; i < 2; ++i) {
            defs[i].szAccessPath = const_cast<LPWSTR>(u"");
            defs[i].szItemID = paths[i].data();
            defs[i].bActive = TRUE;
            defs[i].hClient = static_cast<OPCHANDLE>(11 + i);
            defs[i].vtRequestedDataType = VT_EMPTY;
        }
        OPCITEMRESULT* results = nullptr;
        HRESULT* errors = nullptr;
        ASSERT_EQ(group->AddItems(2, defs, &results, &errors), S_OK);
        CoTaskMemFree(results);
        CoTaskMemFree(errors);
    }

    kvtest::TempDir m_dir;
    opctest::FixtureServer* m_server = nullptr;
    std::unique_ptr<platform::opc::ServerHost> m_host;
};

TEST_F(OpcTransport, SocketIsPrivateToTheUser)
{
    struct stat info {};
    ASSERT_EQ(::stat(m_host->SocketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask removes the file-type bits: a mode of 0140600 gives 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OpcTransport, GroupRevisesItsRateAndRemoves)
{
    auto server = Create();
    ASSERT_TRUE(server);
    // The cases lie around the limit of 250: 100 is raised to it with a success code that says so,
    // while 250 and 1000 pass unchanged.
    const struct {
        DWORD requested;
        DWORD revised;
        HRESULT result;
    } kRates[] = {{100, 250, OPC_S_UNSUPPORTEDRATE}, {250, 250, S_OK}, {1000, 1000, S_OK}};
    for (const auto& rate : kRates) {
        SCOPED_TRACE(rate.requested);
        OPCHANDLE handle = 0;
        DWORD revised = 0;
        auto group = AddGroup(server, rate.requested, &handle, &revised, rate.result);
        EXPECT_TRUE(group);
        EXPECT_EQ(revised, rate.revised);
        EXPECT_NE(m_server->Group(handle), nullptr);
        EXPECT_EQ(server->RemoveGroup(handle, FALSE), S_OK);
        EXPECT_EQ(m_server->Group(handle), nullptr);
    }
    EXPECT_EQ(server->RemoveGroup(99, FALSE), E_INVALIDARG);
}

TEST_F(OpcTransport, ItemCallsCarryPerItemResults)
{
    auto server = Create();
    OPCHANDLE handle = 0;
    DWORD revised = 0;
    auto group = AddGroup(server, 1000, &handle, &revised);
    ASSERT_TRUE(group);

    // The unknown item sits in the middle so that a result that slipped to a neighbour's position
    // would be noticed.
    std::u16string paths[3] = {u"/ok/i4", u"/nope", u"/ok/text"};
    OPCITEMDEF defs[3] = {};
    for (int i = 0; i < 3; ++i) {
        defs[i].szAccessPath = const_cast<LPWSTR>(u"");
        defs[i].szItemID = paths[i].data();
        defs[i].hClient = static_cast<OPCHANDLE>(20 + i);
        defs[i].vtRequestedDataType = VT_BSTR;
    }
    OPCITEMRESULT* results = nullptr;
    HRESULT* errors = nullptr;
    ASSERT_EQ(group->ValidateItems(3, defs, FALSE, &results, &errors), S_FALSE);
    EXPECT_EQ(errors[1], OPC_E_UNKNOWNITEMID);
    // Validation adds nothing and gives no server handle; the first AddItems below therefore still
    // starts at 1.
    EXPECT_EQ(results[0].hServer, 0u);
    CoTaskMemFree(results);
    CoTaskMemFree(errors);

    ASSERT_EQ(group->AddItems(3, defs, &results, &errors), S_FALSE);
    const HRESULT kAddErrors[] = {S_OK, OPC_E_UNKNOWNITEMID, S_OK};
    // Handles count up from 1 over the accepted items only: the refused one gets 0 and leaves no
    // gap, so the third item is 2.
    const OPCHANDLE kServerHandles[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(errors[i], kAddErrors[i]) << i;
        EXPECT_EQ(results[i].hServer, kServerHandles[i]) << i;
    }
    EXPECT_EQ(results[0].vtCanonicalDataType, VT_I4);
    CoTaskMemFree(results);
    CoTaskMemFree(errors);

    CComPtr<OPC_IF::IOPCSyncIO> io;
    ASSERT_EQ(group->QueryInterface(OPC_IF::IID_IOPCSyncIO, reinterpret_cast<void**>(&io)), S_OK);
    OPCHANDLE reads[3] = {1, 2, 77};
    OPCITEMSTATE* states = nullptr;
    ASSERT_EQ(io->Read(OPC_IF::OPC_DS_DEVICE, 3, reads, &states, &errors), S_FALSE);
    EXPECT_EQ(states[0].hClient, 20u);
    EXPECT_EQ(states[0].vDataValue.vt, VT_I4);
    EXPECT_EQ(states[0].vDataValue.lVal, 42);
    EXPECT_EQ(states[0].wQuality, OPC_QUALITY_GOOD);
    EXPECT_EQ(states[0].ftTimeStamp.dwLowDateTime, 7u);
    EXPECT_EQ(states[0].ftTimeStamp.dwHighDateTime, 9u);
    EXPECT_EQ(states[1].hClient, 22u);
    EXPECT_EQ(platform::BstrToUtf8(states[1].vDataValue.bstrVal), "S1");
    EXPECT_EQ(errors[2], OPC_E_INVALIDHANDLE);
    // Each value has to be cleared before the array is freed, or its string would leak. The failed
    // third entry is cleared too, so it must hold a valid variant.
    for (int i = 0; i < 3; ++i)
        VariantClear(&states[i].vDataValue);
    CoTaskMemFree(states);
    CoTaskMemFree(errors);

    // Both writes go to the item with handle 1. The integer is accepted; the double is refused for
    // its type, not its size. The call itself still returns S_OK, and the verdict is in errors[0].
    const struct {
        OPCHANDLE handle;
        VARIANT value;
        HRESULT error;
    } kWrites[] = {{1,
                    [] {
                        VARIANT v;
                        VariantInit(&v);
                        v.vt = VT_I4;
                        v.lVal = 5;
                        return v;
                    }(),
                    S_OK},
                   {1,
                    [] {
                        VARIANT v;
                        VariantInit(&v);
                        v.vt = VT_R8;
                        v.dblVal = 5;
                        return v;
                    }(),
                    OPC_E_BADTYPE}};
    for (const auto& write : kWrites) {
        OPCHANDLE h = write.handle;
        VARIANT v = write.value;
        ASSERT_EQ(io->Write(1, &h, &v, &errors), S_OK);
        EXPECT_EQ(errors[0], write.error);
        CoTaskMemFree(errors);
    }
    EXPECT_EQ(m_server->Group(handle)->Written(), 5);

    // The same handle twice: the first removal takes effect at once, so the second finds nothing
    // and turns the result into S_FALSE.
    OPCHANDLE removes[2] = {1, 1};
    ASSERT_EQ(group->RemoveItems(2, removes, &errors), S_FALSE);
    EXPECT_EQ(errors[0], S_OK);
    EXPECT_EQ(errors[1], OPC_E_INVALIDHANDLE);
    CoTaskMemFree(errors);
}

// A sink recording each callback's thread, kind and values.
class RecordingSink final : public platform::com::UnknownObject<OPC_IF::IOPCDataCallback> {
public:
    // Holds copies, with each value as text, since the arrays passed to a callback are only valid
    // while it runs.
    struct Call {
        DWORD thread;
        bool readComplete;
        DWORD transaction;
        std::vector<OPCHANDLE> clients;
        std::vector<std::string> values;
    };
    HRESULT OnDataChange(DWORD transaction, OPCHANDLE, HRESULT, HRESULT, DWORD count, OPCHANDLE* clients,
                         VARIANT* values, WORD*, FILETIME*, HRESULT*) override
    {
        Record(false, transaction, count, clients, values);
        return S_OK;
    }
    HRESULT OnReadComplete(DWORD transaction, OPCHANDLE, HRESULT, HRESULT, DWORD count, OPCHANDLE* clients,
                           VARIANT* values, WORD*, FILETIME*, HRESULT*) override
    {
        Record(true, transaction, count, clients, values);
        return S_OK;
    }
    HRESULT OnWriteComplete(DWORD, OPCHANDLE, HRESULT, DWORD, OPCHANDLE*, HRESULT*) override { return S_OK; }
    HRESULT OnCancelComplete(DWORD, OPCHANDLE) override { return S_OK; }

    // Returns a copy made under the lock, because callbacks may add entries from another thread
    // while the test looks.
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, OPC_IF::IID_IOPCDataCallback) ? static_cast<OPC_IF::IOPCDataCallback*>(this) : nullptr;
    }
    // Runs on the thread that delivered the callback and notes that thread. The entry is built
    // before the lock is taken, so the mutex covers just the append.
    void Record(bool readComplete, DWORD transaction, DWORD count, OPCHANDLE* clients, VARIANT* values)
    {
        Call call{kvtest::ThisThread(), readComplete, transaction, {}, {}};
        for (DWORD i = 0; i < count; ++i) {
            call.clients.push_back(clients[i]);
            VARIANT text;
            VariantInit(&text);
            // A value that cannot be turned into text is kept as "?", so values and clients stay
            // the same length; the integer 42 becomes "42".
            call.values.push_back(
                SUCCEEDED(VariantChangeType(&text, &values[i], 0, VT_BSTR)) ? platform::BstrToUtf8(text.bstrVal) : "?");
            VariantClear(&text);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

TEST_F(OpcTransport, CallbacksRunOnTheAdvisingThread)
{
    kvtest::LoopThread advising;
    CComPtr<OPC_IF::IOPCServer> server;
    CComPtr<OPC_IF::IOPCItemMgt> group;
    CComPtr<IConnectionPoint> point;
    // The test keeps this first reference until the end, so the sink outlives the connection and
    // its calls can still be read.
    auto* sink = new RecordingSink;
    DWORD cookie = 0;
    OPCHANDLE handle = 0;
    // Everything up to Advise happens on the loop thread, which makes it the thread the callbacks
    // are expected on. An ASSERT in the lambda leaves only the lambda. The check after Run relies
    // on the work being done when it returns.
    advising.Run([&] {
        server = Create();
        DWORD revised = 0;
        group = AddGroup(server, 1000, &handle, &revised);
        AddBoth(group);
        CComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(group->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(OPC_IF::IID_IOPCDataCallback, &point), S_OK);
        ASSERT_EQ(point->Advise(static_cast<OPC_IF::IOPCDataCallback*>(sink), &cookie), S_OK);
    });
    ASSERT_TRUE(m_server->Group(handle)->Advised());

    const OPCHANDLE both[2] = {1, 2};
    // Fired from the test's thread, so a callback made directly would record the wrong thread id.
    // Server handles 1 and 2 are the items to which AddBoth gave the client handles 11 and 12.
    m_server->Group(handle)->Fire(0, 2, both, false);
    advising.Run([&] {
        CComPtr<OPC_IF::IOPCAsyncIO2> async;
        ASSERT_EQ(group->QueryInterface(OPC_IF::IID_IOPCAsyncIO2, reinterpret_cast<void**>(&async)), S_OK);
        OPCHANDLE one = 1;
        DWORD cancel = 0;
        HRESULT* errors = nullptr;
        ASSERT_EQ(async->Read(1, &one, 31, &cancel, &errors), S_OK);
        CoTaskMemFree(errors);
    });
    ASSERT_TRUE(kvtest::WaitUntil([&] { return sink->Calls().size() == 2; }));
    const auto calls = sink->Calls();
    EXPECT_EQ(calls[0].thread, advising.ThreadId());
    EXPECT_FALSE(calls[0].readComplete);
    EXPECT_EQ(calls[0].clients, (std::vector<OPCHANDLE>{11, 12}));
    EXPECT_EQ(calls[0].values, (std::vector<std::string>{"42", "S1"}));
    EXPECT_EQ(calls[1].thread, advising.ThreadId());
    EXPECT_TRUE(calls[1].readComplete);
    EXPECT_EQ(calls[1].transaction, 31u);

    // The cookie is used up by the first Unadvise, so the second must fail. The pointers are then
    // released on the thread that created them, while its loop still runs.
    advising.Run([&] {
        EXPECT_EQ(point->Unadvise(cookie), S_OK);
        EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
        point.Release();
        group.Release();
        server.Release();
    });
    sink->Release();
}

TEST_F(OpcTransport, CallTimesOutAndLaterCallsFailAtOnce)
{
    auto server = Create();
    OPCHANDLE handle = 0;
    DWORD revised = 0;
    auto group = AddGroup(server, 1000, &handle, &revised);
    ASSERT_TRUE(group);
    CComPtr<OPC_IF::IOPCSyncIO> io;
    ASSERT_EQ(group->QueryInterface(OPC_IF::IID_IOPCSyncIO, reinterpret_cast<void**>(&io)), S_OK);

    // With the gate closed, the server counts a call but holds it, which makes the client run into
    // its time-out. The count is taken here so that the calls of the set-up do not matter.
    m_server->gate.Close();
    const int before = m_server->calls.load();
    OPCHANDLE one = 1;
    OPCITEMSTATE* states = nullptr;
    HRESULT* errors = nullptr;
    EXPECT_EQ(io->Read(OPC_IF::OPC_DS_DEVICE, 1, &one, &states, &errors), RPC_E_TIMEOUT);
    EXPECT_EQ(states, nullptr);
    EXPECT_EQ(errors, nullptr);
    // The timed-out read itself reaches the host (on a busy machine possibly after its time-out).
    const int reached = before + 1;
    ASSERT_TRUE(kvtest::WaitUntil([&] { return m_server->calls.load() >= reached; }));
    m_server->gate.Open();

    // The connection is given up: nothing more reaches the server.
    EXPECT_EQ(io->Read(OPC_IF::OPC_DS_DEVICE, 1, &one, &states, &errors), RPC_E_DISCONNECTED);
    EXPECT_EQ(server->RemoveGroup(handle, FALSE), RPC_E_DISCONNECTED);
    // The host removes what the lost client left behind: its own RemoveGroup is the one call after
    // the loss.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return m_server->GroupCount() == 0; }));
    // The two refused calls add nothing. With before at 4, the held read makes 5 and the host's
    // clean-up 6, which is reached + 1; waiting for the groups to be gone first makes sure the
    // clean-up is counted.
    EXPECT_EQ(m_server->calls.load(), reached + 1);
}

TEST_F(OpcTransport, CreationNeedsARegisteredRunningServer)
{
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Unknown.NC", &clsid), CO_E_CLASSSTRING);

    const CLSID kStopped = {0x6b1e07a2, 0x3c55, 0x4f0e, {0x9a, 0x41, 0x27, 0x0c, 0x5d, 0x8e, 0x11, 0x03}};
    // Registered with a path that no server listens on: the name lookup needs just the registry
    // and succeeds, and only the creation fails.
    ASSERT_TRUE(platform::opc::RegisterLocalServer("Stopped.NC", kStopped, m_dir / "stopped.sock"));
    ASSERT_EQ(CLSIDFromProgID(u"Stopped.NC", &clsid), S_OK);
    CComPtr<OPC_IF::IOPCServer> server;
    EXPECT_TRUE(FAILED(
        CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer, reinterpret_cast<void**>(&server))));
    EXPECT_FALSE(server);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "stopped.sock"));

    // In-process creation alone does not reach a local server.
    ASSERT_EQ(CLSIDFromProgID(u"Fixture.NC", &clsid), S_OK);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, OPC_IF::IID_IOPCServer,
                               reinterpret_cast<void**>(&server)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(OpcTransport, MonikerResolvesTheDomainAndMapsAFile)
{
    // A name needs the leading @, a registered server name and a part after the colon. Each of the
    // other three entries lacks one of these and gets no moniker.
    const struct {
        const char16_t* name;
        HRESULT parsed;
    } kNames[] = {{u"@Fixture.Domain:Machineswitch", S_OK},
                  {u"Fixture.Domain:Machineswitch", MK_E_SYNTAX},
                  {u"@Unknown.Domain:Machineswitch", MK_E_SYNTAX},
                  {u"@Fixture.Domain", MK_E_SYNTAX}};
    CComPtr<IBindCtx> context;
    ASSERT_EQ(CreateBindCtx(0, &context), S_OK);
    for (const auto& name : kNames) {
        SCOPED_TRACE(platform::Utf16ToUtf8(name.name));
        CComPtr<IMoniker> moniker;
        ULONG eaten = 0;
        EXPECT_EQ(MkParseDisplayName(context, name.name, &eaten, &moniker), name.parsed);
        EXPECT_EQ(moniker.p != nullptr, name.parsed == S_OK);
    }

    CComPtr<IMoniker> moniker;
    ULONG eaten = 0;
    ASSERT_EQ(MkParseDisplayName(context, u"@Fixture.Domain:Machineswitch", &eaten, &moniker), S_OK);
    CComPtr<OPC_IF::IMCDomain> domain;
    // Binding is the step that reaches the server, as the failure after Stop at the end shows with
    // the same moniker.
    ASSERT_EQ(moniker->BindToObject(context, nullptr, OPC_IF::IID_IMCDomain, reinterpret_cast<void**>(&domain)), S_OK);
    BSTR nc = platform::BstrFromUtf8("/NC/NC_GD3.ACC");
    BSTR target = platform::BstrFromUtf8("c:\\tmp\\gd3.nsk");
    BSTR prefix = platform::BstrFromUtf8("/GUD3/");
    BSTR empty = platform::BstrFromUtf8("");
    // Callers reach the mapping as the method at position 9 of the table.
    using MapCall = HRESULT (*)(OPC_IF::IMCDomain*, BSTR, BSTR, BYTE, BYTE, LONG, BSTR);
    // The object starts with the address of its method table. Index 9 is the tenth entry, counted
    // from 0, of which 0 to 2 are the IUnknown methods; the object itself is passed as the first
    // argument.
    const auto slot9 = reinterpret_cast<MapCall>((*reinterpret_cast<void***>(domain.p))[9]);
    EXPECT_EQ(slot9(domain, nc, target, 0, 46, 10, prefix), S_OK);
    EXPECT_EQ(m_server->Mapped(), "/NC/NC_GD3.ACC|c:\\tmp\\gd3.nsk|0|46|10|/GUD3/");
    EXPECT_EQ(domain->MapFile(empty, target, 0, 46, 10, prefix), E_INVALIDARG);
    for (BSTR b : {nc, target, prefix, empty})
        SysFreeString(b);

    m_host->Stop();
    CComPtr<OPC_IF::IMCDomain> stopped;
    EXPECT_TRUE(
        FAILED(moniker->BindToObject(context, nullptr, OPC_IF::IID_IMCDomain, reinterpret_cast<void**>(&stopped))));
}

}  // namespace

namespace {

// A second server on the socket of a live one leaves it to that one; a socket nobody answers on
// any more is taken over; a host that stops removes the path only while it is still its socket.
TEST_F(OpcTransport, ALiveServersSocketIsLeftToIt)
{
    auto* other = new opctest::FixtureServer;
    {
        // The block ends the second host before the check that follows, so its destruction must
        // leave the path alone as well as its failed Listen.
        platform::opc::ServerHost second(other);
        EXPECT_FALSE(second.Listen(m_host->SocketPath()));
    }
    EXPECT_TRUE(Create()) << "the first server lost its socket";

    // A socket file whose server is gone (as a killed server leaves it) is stale.
    const std::string stale = m_dir / "stale.sock";
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy writes no terminating null; the zeroed address supplies it.
        stale.copy(address.sun_path, stale.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind creates the file, and closing the descriptor does not remove it. With no listen
        // call, nothing can connect to it.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    platform::opc::ServerHost third(other);
    ASSERT_TRUE(third.Listen(stale));

    // The first host's path taken over by another server after it was removed behind its back.
    ASSERT_EQ(::unlink(m_host->SocketPath().c_str()), 0);
    platform::opc::ServerHost fourth(other);
    ASSERT_TRUE(fourth.Listen(m_host->SocketPath()));
    // The first host still holds its old socket, but the path now leads to the fourth one's, so
    // Stop must leave the file in place.
    m_host->Stop();
    struct stat info {};
    EXPECT_EQ(::stat(fourth.SocketPath().c_str(), &info), 0) << "a stopping host removed another's socket";
    // Both hosts are destroyed only at the closing brace, after other is released, so they have to
    // be stopped first.
    third.Stop();
    fourth.Stop();
    other->Release();
}

}  // namespace
