/*
 * Checks a simulated OPC server by starting it inside the test process, setting its values with
 * text commands and reading them back as an OPC client would. The fixture's helpers build on each
 * other: Start fills m_server, AddGroup needs m_server and fills m_group, and AddItem and ReadItem
 * need m_group. Values are compared as text that also carries the VARIANT type, so a right number
 * of the wrong type fails. Callbacks go to a sink that records them under a lock, because they
 * arrive on another thread than the one that checks them. The last test needs no server: it asks
 * for machine values at given seconds, so no time has to pass.
 */
#include "platform/opc/simnc/SimNc.h"

#include "platform/opc/OpcInterfaces.h"

#include "platform/com/Bstr.h"
#include "platform/com/Creation.h"
#include "platform/com/Variant.h"
#include "platform/core/Registry.h"
#include "platform/core/Unicode.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>

namespace {

using OPC_IF::OPCHANDLE;

// A value as "<type>:<text>" for comparing in tables.
std::string Shown(const VARIANT& v)
{
    // The type number comes from the original value and the text from a converted copy, so a VT_R8
    // of 2.6 gives "vt5:2.6" and a VT_I4 of 3 gives "vt3:3". If the conversion fails, the text
    // stays empty and only the type is shown.
    VARIANT text;
    VariantInit(&text);
    std::string shown = "vt" + std::to_string(v.vt) + ":";
    if (SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        shown += platform::BstrToUtf8(text.bstrVal);
    // Frees the BSTR that the conversion allocated; after a failed conversion there is nothing to
    // free.
    VariantClear(&text);
    return shown;
}

// Gives each test its own registry file and socket in a temporary directory, so that registrations
// do not leak from one test to the next.
class SimNcTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_dir / "registry.reg"); }
    void TearDown() override
    {
        // The client's pointers go first, while the server still runs, and the registry file is
        // switched back last. A test may have released the pointers already; releasing an empty
        // CComPtr does nothing.
        m_group.Release();
        m_server.Release();
        m_nc.reset();
        platform::SetRegistryFile("");
    }

    // Returns void because the ASSERT macros need it. The order matters: the ProgID can be looked
    // up only once Register has run, and the object is created only once the server listens on its
    // socket.
    void Start(simnc::SimOptions options)
    {
        options.machine = false;  // tests set the values
        m_nc = std::make_unique<simnc::SimNc>(options);
        ASSERT_TRUE(m_nc->Start(m_dir / "nc.sock"));
        ASSERT_TRUE(m_nc->Register());
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(platform::Utf8ToUtf16(options.progId).c_str(), &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer,
                                   reinterpret_cast<void**>(&m_server)),
                  S_OK);
    }
    // Replaces the fixture's current group. The HRESULT is passed on unchecked, because a revised
    // rate is reported with a success code other than S_OK and the tests compare that code.
    HRESULT AddGroup(DWORD rate, DWORD* revised)
    {
        OPCHANDLE handle = 0;
        CComPtr<IUnknown> unknown;
        const HRESULT hr = m_server->AddGroup(u"G", TRUE, rate, 1, nullptr, nullptr, 0x400, &handle, revised,
                                              OPC_IF::IID_IOPCItemMgt, &unknown);
        m_group.Release();
        // A failed call leaves no object here, and m_group then stays empty.
        if (unknown)
            unknown->QueryInterface(OPC_IF::IID_IOPCItemMgt, reinterpret_cast<void**>(&m_group));
        return hr;
    }
    // Adds one item; its server handle, or 0 with the per-item error in *error.
    OPCHANDLE AddItem(const char* path, VARTYPE requested, OPCHANDLE client, HRESULT* error)
    {
        // Must outlive the AddItems call, since the item definition points into this buffer
        // instead of holding a copy.
        std::u16string id = platform::Utf8ToUtf16(path);
        OPC_IF::OPCITEMDEF def{};
        def.szAccessPath = const_cast<LPWSTR>(u"");
        def.szItemID = id.data();
        def.bActive = TRUE;
        def.hClient = client;
        def.vtRequestedDataType = requested;
        OPC_IF::OPCITEMRESULT* results = nullptr;
        HRESULT* errors = nullptr;
        // EXPECT and not ASSERT, because an ASSERT cannot leave a function that returns a value. A
        // refused item still counts as success here: its error is in the errors array.
        EXPECT_TRUE(SUCCEEDED(m_group->AddItems(1, &def, &results, &errors)));
        const OPCHANDLE handle = results[0].hServer;
        *error = errors[0];
        // The server allocates both arrays and the caller has to free them, so the handle and the
        // error are copied out first.
        CoTaskMemFree(results);
        CoTaskMemFree(errors);
        return handle;
    }
    // Reads one item from the device: its per-item error and the value shown.
    HRESULT ReadItem(OPCHANDLE handle, std::string* shown)
    {
        CComPtr<OPC_IF::IOPCSyncIO> io;
        m_group->QueryInterface(OPC_IF::IID_IOPCSyncIO, reinterpret_cast<void**>(&io));
        OPC_IF::OPCITEMSTATE* states = nullptr;
        HRESULT* errors = nullptr;
        EXPECT_TRUE(SUCCEEDED(io->Read(OPC_IF::OPC_DS_DEVICE, 1, &handle, &states, &errors)));
        const HRESULT error = errors[0];
        *shown = Shown(states[0].vDataValue);
        // The value may own a BSTR that freeing the array would not release, so it is cleared
        // first, and only after its text was taken.
        VariantClear(&states[0].vDataValue);
        CoTaskMemFree(states);
        CoTaskMemFree(errors);
        return error;
    }

    // Members are destroyed in reverse order, so the directory goes last, after the server whose
    // socket lies in it.
    kvtest::TempDir m_dir;
    std::unique_ptr<simnc::SimNc> m_nc;
    CComPtr<OPC_IF::IOPCServer> m_server;
    CComPtr<OPC_IF::IOPCItemMgt> m_group;
};

TEST_F(SimNcTest, RatesBelowTheMinimumAreRevised)
{
    simnc::SimOptions options;
    options.minRate = 250;
    Start(options);
    // With a minimum of 250, a request for 100 is raised to 250 and answered with
    // OPC_S_UNSUPPORTEDRATE. A request for exactly 250 is not a revision and gets plain S_OK.
    const struct {
        DWORD requested;
        DWORD revised;
        HRESULT result;
    } kRates[] = {{100, 250, OPC_S_UNSUPPORTEDRATE}, {250, 250, S_OK}, {1000, 1000, S_OK}};
    for (const auto& rate : kRates) {
        DWORD revised = 0;
        EXPECT_EQ(AddGroup(rate.requested, &revised), rate.result) << rate.requested;
        EXPECT_EQ(revised, rate.revised) << rate.requested;
    }
}

TEST_F(SimNcTest, ItemsConvertToTheirRequestedTypes)
{
    Start({});
    DWORD revised = 0;
    ASSERT_EQ(AddGroup(1000, &revised), S_OK);
    ASSERT_EQ(m_nc->Command("set /t/speed R8 2.6"), "");
    ASSERT_EQ(m_nc->Command("set /t/big R8 3000"), "");
    ASSERT_EQ(m_nc->Command("set /t/text BSTR 12"), "");
    ASSERT_EQ(m_nc->Command("set /t/lang BSTR es"), "");
    // Conversion can fail at two moments. The text "es" can never become a VT_UI2, so adding the
    // item is refused; 3000 is a number but does not fit a VT_I1 (-128 to 127), so the item is
    // added and only its read fails, with an empty value. Rounding is to the nearest: 2.6 read as
    // VT_I4 is 3.
    const struct {
        const char* path;
        VARTYPE requested;
        HRESULT added;
        HRESULT read;
        const char* shown;
    } kCases[] = {
        {"/t/speed", VT_EMPTY, S_OK, S_OK, "vt5:2.6"},
        {"/t/speed", VT_I4, S_OK, S_OK, "vt3:3"},
        {"/t/speed", VT_BSTR, S_OK, S_OK, "vt8:2.6"},
        {"/t/big", VT_I1, S_OK, OPC_E_RANGE, "vt0:"},
        {"/t/text", VT_I4, S_OK, S_OK, "vt3:12"},
        {"/t/text", VT_R8, S_OK, S_OK, "vt5:12"},
        {"/t/lang", VT_UI2, OPC_E_BADTYPE, S_OK, nullptr},
        {simnc::kPathAccessLevel, VT_EMPTY, S_OK, S_OK, "vt18:7"},
        {simnc::kPathSpindleName, VT_BSTR, S_OK, S_OK, "vt8:S1"},
        {simnc::kPathPreBalToNC, VT_BSTR, S_OK, S_OK, "vt8:{0|0|0|0|0|0|0|0|0|0|0|0|0|0}"},
        {"/t/none", VT_EMPTY, OPC_E_UNKNOWNITEMID, S_OK, nullptr},
        {"", VT_EMPTY, OPC_E_INVALIDITEMID, S_OK, nullptr},
    };
    // Incremented before each use, so every row has its own client handle, starting at 101.
    OPCHANDLE client = 100;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.path) + " as " + std::to_string(c.requested));
        HRESULT error = S_OK;
        const OPCHANDLE handle = AddItem(c.path, c.requested, ++client, &error);
        EXPECT_EQ(error, c.added);
        // A null text marks a row whose item must be refused. There is no handle to read then, and
        // the row's read result is not used.
        if (c.shown == nullptr) {
            EXPECT_EQ(handle, 0u);
            continue;
        }
        std::string shown;
        EXPECT_EQ(ReadItem(handle, &shown), c.read);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(SimNcTest, CommandsAnswerWhatWasWrong)
{
    Start({});
    // An empty answer means the command was accepted, and an empty line counts as accepted too.
    // Type names may be in lower case, and a text value is the whole rest of the line, blanks
    // included. 40000 is refused as I2 because that type ends at 32767.
    const struct {
        const char* line;
        const char* answer;
        bool quits;
    } kLines[] = {
        {"set /x/a UI4 250", "", false},
        {"set /x/b bstr two words", "", false},
        {"set /x/c I2 40000", "not a I2 value: 40000", false},
        {"set /x/d R8 fast", "not a R8 value: fast", false},
        {"set /x/e DATE 1", "unknown type: DATE", false},
        {"set", "missing path", false},
        {"fail /x/a", "", false},
        {"jump /x/a", "unknown command: jump", false},
        {"", "", false},
        {"quit", "", true},
    };
    for (const auto& l : kLines) {
        // Reset for each row, so that a flag set by one command cannot pass for the next one's.
        bool quit = false;
        EXPECT_EQ(m_nc->Command(l.line, &quit), l.answer) << l.line;
        EXPECT_EQ(quit, l.quits) << l.line;
    }
    DWORD revised = 0;
    ASSERT_EQ(AddGroup(1000, &revised), S_OK);
    HRESULT error = S_OK;
    std::string shown;
    EXPECT_EQ(ReadItem(AddItem("/x/b", VT_EMPTY, 1, &error), &shown), S_OK);
    EXPECT_EQ(shown, "vt8:two words");
    EXPECT_EQ(AddItem("/x/a", VT_EMPTY, 2, &error), 0u);  // failed paths are refused
    EXPECT_EQ(error, OPC_E_UNKNOWNITEMID);
}

// Records the data callbacks as "<client>=<value>" lists, with the thread they ran on.
class ChangeSink final : public platform::com::UnknownObject<OPC_IF::IOPCDataCallback> {
public:
    HRESULT OnDataChange(DWORD, OPCHANDLE, HRESULT, HRESULT, DWORD count, OPCHANDLE* clients, VARIANT* values, WORD*,
                         FILETIME*, HRESULT* errors) override
    {
        Record("change", count, clients, values, errors);
        return S_OK;
    }
    HRESULT OnReadComplete(DWORD transaction, OPCHANDLE, HRESULT, HRESULT, DWORD count, OPCHANDLE* clients,
                           VARIANT* values, WORD*, FILETIME*, HRESULT* errors) override
    {
        Record("read" + std::to_string(transaction), count, clients, values, errors);
        return S_OK;
    }
    // Write and cancel completions are accepted but not recorded, so they would not show up in the
    // call counts.
    HRESULT OnWriteComplete(DWORD, OPCHANDLE, HRESULT, DWORD, OPCHANDLE*, HRESULT*) override { return S_OK; }
    HRESULT OnCancelComplete(DWORD, OPCHANDLE) override { return S_OK; }

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::vector<DWORD> Threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    void* FindInterface(REFIID iid) override
    {
        // The cast comes before the conversion to void*, because the pointer must be that of the
        // interface the caller asked for.
        return IsEqualIID(iid, OPC_IF::IID_IOPCDataCallback) ? static_cast<OPC_IF::IOPCDataCallback*>(this) : nullptr;
    }
    void Record(const std::string& kind, DWORD count, OPCHANDLE* clients, VARIANT* values, HRESULT* errors)
    {
        std::string call = kind;
        // A failed item is written as "error" and its value is left out. Two good items give, for
        // example, "change 1=vt3:1 2=vt8:x".
        for (DWORD i = 0; i < count; ++i)
            call += " " + std::to_string(clients[i]) + "=" + (FAILED(errors[i]) ? "error" : Shown(values[i]));
        // One lock covers both lists, so entry i of the threads belongs to entry i of the calls.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        m_threads.push_back(kvtest::ThisThread());
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<DWORD> m_threads;
};

TEST_F(SimNcTest, CallbacksCarryOnlyChangesAndAsyncReads)
{
    Start({});
    ASSERT_EQ(m_nc->Command("set /c/a I4 1"), "");
    ASSERT_EQ(m_nc->Command("set /c/b BSTR x"), "");
    kvtest::LoopThread advising;
    auto* sink = new ChangeSink;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    OPCHANDLE handleA = 0;
    // Everything up to Advise runs on the loop thread, because the test later expects the
    // callbacks on the thread that advised.
    advising.Run([&] {
        DWORD revised = 0;
        ASSERT_EQ(AddGroup(20, &revised), S_OK);
        HRESULT error = S_OK;
        handleA = AddItem("/c/a", VT_EMPTY, 1, &error);
        AddItem("/c/b", VT_EMPTY, 2, &error);
        CComPtr<IConnectionPointContainer> container;
        m_group->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
        ASSERT_EQ(container->FindConnectionPoint(OPC_IF::IID_IOPCDataCallback, &point), S_OK);
        ASSERT_EQ(point->Advise(static_cast<OPC_IF::IOPCDataCallback*>(sink), &cookie), S_OK);
    });
    // Each step waits for its callback before the next command. Without that, two changes could
    // fall into one update and the recorded list would differ.
    const auto waitFor = [&](size_t count) { return kvtest::WaitUntil([&] { return sink->Calls().size() >= count; }); };
    ASSERT_TRUE(waitFor(1));
    ASSERT_EQ(m_nc->Command("set /c/a I4 1"), "");  // the same value: no change
    ASSERT_EQ(m_nc->Command("set /c/a I4 2"), "");
    ASSERT_TRUE(waitFor(2));
    ASSERT_EQ(m_nc->Command("fail /c/b"), "");
    ASSERT_TRUE(waitFor(3));
    advising.Run([&] {
        CComPtr<OPC_IF::IOPCAsyncIO2> async;
        m_group->QueryInterface(OPC_IF::IID_IOPCAsyncIO2, reinterpret_cast<void**>(&async));
        DWORD cancel = 0;
        HRESULT* errors = nullptr;
        ASSERT_EQ(async->Read(1, &handleA, 9, &cancel, &errors), S_OK);
        CoTaskMemFree(errors);
    });
    // The async read reports under its transaction number, hence "read9", even though the value
    // has not changed since the last callback.
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(sink->Calls(), (std::vector<std::string>{"change 1=vt3:1 2=vt8:x", "change 1=vt3:2", "change 2=error",
                                                       "read9 1=vt3:2"}));
    for (DWORD thread : sink->Threads())
        EXPECT_EQ(thread, advising.ThreadId());
    // The pointers are given up on the thread that obtained them, and the sink is unadvised before
    // its connection point is released.
    advising.Run([&] {
        EXPECT_EQ(point->Unadvise(cookie), S_OK);
        point.Release();
        m_group.Release();
        m_server.Release();
    });
    // Drops the test's own reference, kept until now because the sink's records were read above.
    sink->Release();
}

TEST(SimMachine, DefaultRowsMoveOverTime)
{
    // The rows pin down repeating curves. The operating mode steps every 10 seconds through 0, 1,
    // 2 and is back at 0 after 30. The axis climbs 5 per second to 100 at 20 seconds and falls
    // back to 0 at 40, so 25 gives 75 and 45 gives 25 again. The drive load reaches 100 at 20
    // seconds and drops straight to 0 at 20.2.
    const struct {
        const char* path;
        double seconds;
        const char* shown;
    } kLaw[] = {
        {simnc::kPathOperatingMode, 0, "vt18:0"},
        {simnc::kPathOperatingMode, 10, "vt18:1"},
        {simnc::kPathOperatingMode, 25, "vt18:2"},
        {simnc::kPathOperatingMode, 30, "vt18:0"},
        {simnc::kPathActualSpeed, 15, "vt5:3000"},
        {simnc::kPathActualSpeed, 30, "vt5:0"},
        {simnc::kPathActualSpeed, 45, "vt5:-3000"},
        {simnc::kPathCommandSpeed, 5, "vt5:1500"},
        {simnc::kPathDriveLoad, 0, "vt5:0"},
        {simnc::kPathDriveLoad, 20, "vt5:100"},
        {simnc::kPathDriveLoad, 20.2, "vt5:0"},
        {simnc::kPathPreBalTargetUnbalance, 0, "vt19:100"},
        {simnc::kPathPreBalTargetUnbalance, 30, "vt19:150"},
        {simnc::kPathPreBalTestWeight, 61, "vt19:350"},
        {simnc::kPathAxisPosition, 0, "vt5:0"},
        {simnc::kPathAxisPosition, 10.1, "vt5:50.5"},
        {simnc::kPathAxisPosition, 20, "vt5:100"},
        {simnc::kPathAxisPosition, 25, "vt5:75"},
        {simnc::kPathAxisPosition, 40, "vt5:0"},
        {simnc::kPathAxisPosition, 45, "vt5:25"},
    };
    for (const auto& row : kLaw) {
        VARIANT v;
        VariantInit(&v);
        ASSERT_TRUE(simnc::SimMachineValue(row.path, row.seconds, &v)) << row.path;
        EXPECT_EQ(Shown(v), row.shown) << row.path << " at " << row.seconds;
        VariantClear(&v);
    }
    // The spindle name does not move with time, so the function reports false for it, although the
    // server does offer that item.
    VARIANT v;
    VariantInit(&v);
    EXPECT_FALSE(simnc::SimMachineValue(simnc::kPathSpindleName, 0, &v));
}

}  // namespace
