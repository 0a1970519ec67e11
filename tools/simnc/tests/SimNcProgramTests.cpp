// The simnc program: READY with its socket, registered for creation by ProgID, the minimum rate,
// "quit"; with --link-database the installation's selected connection is linked before READY; the
// axis row moves until a test takes it over through standard input.
#include "SimNcProgram.h"
#include "SimNcToolTestSupport.h"

#include "platform/opc/OpcInterfaces.h"
#include "platform/opc/simnc/SimNc.h"

#include "platform/com/Creation.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using simnctest::CSimNcProgram;

// Runs the program with a registry file and a runtime folder of its own, then finds it through COM
// as a client would: ProgID to class, class to server object, server to group.
TEST(SimNcProgram, ServesRegisteredAndQuits)
{
    kvtest::TempDir dir;
    // The environment is set before the program starts, because the child process inherits it at
    // the fork.
    kvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    kvtest::ScopedEnv registry("KV_REGISTRY_FILE", (dir / "registry.reg").c_str());
    CSimNcProgram program({"--register", "--min-rate", "50"});
    // The division joins the folder and the file name before the addition puts READY in front. The
    // name is "simnc-", the default ProgID and ".sock".
    EXPECT_EQ(program.FirstLine(), "READY " + dir / "simnc-OPC.SINUMERIK.Machineswitch.sock");

    platform::SetRegistryFile(dir / "registry.reg");  // what the program wrote
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"OPC.SINUMERIK.Machineswitch", &clsid), S_OK);
    CComPtr<OPC_IF::IOPCServer> server;
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer, reinterpret_cast<void**>(&server)),
        S_OK);
    OPC_IF::OPCHANDLE handle = 0;
    DWORD revised = 0;
    CComPtr<IUnknown> group;
    // Asks for 10 ms from a server started with --min-rate 50. The answer is a success code that
    // says the rate was changed, and revised carries the 50 ms in force.
    EXPECT_EQ(server->AddGroup(u"G", TRUE, 10, 1, nullptr, nullptr, 0x400, &handle, &revised, IID_IUnknown, &group),
              OPC_S_UNSUPPORTEDRATE);
    EXPECT_EQ(revised, 50u);
    // The group and then the server are let go while the program still runs, as both belong to
    // objects it serves.
    group.Release();
    server.Release();
    EXPECT_EQ(program.Quit(), 0);
    // The registry file is a setting of the whole test process, so it is pointed back at the
    // installation's for the tests that follow.
    platform::SetRegistryFile(simnctest::Install().Dir() / "registry.reg");
}

TEST(SimNcProgram, LinkDatabaseFillsTheSelectedConnectionBeforeItServes)
{
    simnctest::Install();  // the program finds the installation and its ODBC set-up in the environment
    COpcDatabase::GetInstance().AddRef("test");
    // The test expects a selected "Default" to be there again when the program links. Without a
    // selection the program would end with exit code 1 and never print READY.
    COpcDatabase::GetInstance().DeleteAllOpcConnections();
    COpcDatabase::GetInstance().Release("test");  // closed while the program works on the file

    kvtest::TempDir dir;
    kvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    CSimNcProgram program({"--link-database"});
    // rfind from position 0 can match only at the start, so this is a prefix test. The summary of
    // filled cells goes to standard error and cannot become the first line read here.
    EXPECT_EQ(program.FirstLine().rfind("READY ", 0), 0u);

    // Opened again only after READY: the program links before it serves, so the cells are written
    // by then.
    COpcDatabase::GetInstance().AddRef("test");
    EXPECT_EQ(simnctest::Cell("Default", "Language"), "BSTR#/Sim/Language");
    EXPECT_EQ(simnctest::Cell("Default", "trimpageInterfaceFromNcTargetUnbalance"), "UI4#/Sim/PreBal/TargetUnbalance");
    EXPECT_EQ(simnctest::Cell("Default", "ActualSpindleSpeed"), "R8#/Channel/Spindle/actSpeed");
    COpcDatabase::GetInstance().Release("test");
    EXPECT_EQ(program.Quit(), 0);
}

// The axis row read from the device through a group of the registered server.
class CAxisReader {
public:
    // Call it once the program has printed READY, when the registry file is written and the socket
    // is served.
    explicit CAxisReader(const kvtest::TempDir& dir)
    {
        platform::SetRegistryFile(dir / "registry.reg");
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"OPC.SINUMERIK.Machineswitch", &clsid), S_OK);
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer,
                                   reinterpret_cast<void**>(&m_server)),
                  S_OK);
        // The expectations above record a failure but do not leave the constructor, so a missing
        // server has to be caught by hand.
        if (!m_server)
            return;
        OPC_IF::OPCHANDLE handle = 0;
        DWORD revised = 0;
        CComPtr<IUnknown> unknown;
        EXPECT_EQ(m_server->AddGroup(u"A", TRUE, 100, 1, nullptr, nullptr, 0x400, &handle, &revised,
                                     OPC_IF::IID_IOPCItemMgt, &unknown),
                  S_OK);
        // m_items and m_io are two interfaces of the same group object: one adds the items, the
        // other reads them.
        unknown->QueryInterface(OPC_IF::IID_IOPCItemMgt, reinterpret_cast<void**>(&m_items));
        m_items->QueryInterface(OPC_IF::IID_IOPCSyncIO, reinterpret_cast<void**>(&m_io));
        // 1 and 2 are the client's own handles. Reading needs the server's handles, which Add
        // returns.
        m_axis = Add(simnc::kPathAxisPosition, 1);
        m_load = Add(simnc::kPathDriveLoad, 2);
    }
    ~CAxisReader()
    {
        // Released from the group's interfaces up to the server. The test keeps the reader in an
        // inner block, so this happens before the program is told to quit.
        m_io.Release();
        m_items.Release();
        m_server.Release();
    }
    // The axis: its per-item error, value and time stamp (100-ns units).
    HRESULT Axis(double* value, ULONGLONG* stamp) { return Read(m_axis, value, stamp); }
    double Load()
    {
        // A failed read leaves -1 in place.
        double value = -1;
        ULONGLONG stamp = 0;
        Read(m_load, &value, &stamp);
        return value;
    }

private:
    OPC_IF::OPCHANDLE Add(const char* path, OPC_IF::OPCHANDLE client)
    {
        // Widens the path character by character, which is right for plain ASCII paths such as
        // these.
        std::u16string id(path, path + std::char_traits<char>::length(path));
        OPC_IF::OPCITEMDEF def{};
        def.szAccessPath = const_cast<LPWSTR>(u"");
        def.szItemID = id.data();
        def.bActive = TRUE;
        def.hClient = client;
        // Asks for R8 whatever the row's own type is; Read relies on this when it takes dblVal.
        def.vtRequestedDataType = VT_R8;
        OPC_IF::OPCITEMRESULT* results = nullptr;
        HRESULT* errors = nullptr;
        EXPECT_EQ(m_items->AddItems(1, &def, &results, &errors), S_OK);
        // Copied out before the arrays are freed. By COM's rules they were allocated by the callee
        // and belong to the caller.
        const OPC_IF::OPCHANDLE handle = results[0].hServer;
        EXPECT_EQ(errors[0], S_OK) << path;
        CoTaskMemFree(results);
        CoTaskMemFree(errors);
        return handle;
    }
    HRESULT Read(OPC_IF::OPCHANDLE handle, double* value, ULONGLONG* stamp)
    {
        OPC_IF::OPCITEMSTATE* states = nullptr;
        HRESULT* errors = nullptr;
        // Reads from the device, not from the group's cache, so a change in the NC shows without
        // waiting for an update. A call that fails as a whole gives E_UNEXPECTED, which keeps it
        // apart from the item's own E_FAIL.
        if (FAILED(m_io->Read(OPC_IF::OPC_DS_DEVICE, 1, &handle, &states, &errors)))
            return E_UNEXPECTED;
        const HRESULT error = errors[0];
        // On an item error, value and stamp keep what the caller had. The stamp joins two 32-bit
        // halves: high 1 and low 5 give 4294967301.
        if (SUCCEEDED(error)) {
            EXPECT_EQ(states[0].vDataValue.vt, VT_R8);
            *value = states[0].vDataValue.dblVal;
            *stamp = (static_cast<ULONGLONG>(states[0].ftTimeStamp.dwHighDateTime) << 32) |
                     states[0].ftTimeStamp.dwLowDateTime;
        }
        // Clears what the value may own before the array that holds it is freed.
        VariantClear(&states[0].vDataValue);
        CoTaskMemFree(states);
        CoTaskMemFree(errors);
        return error;
    }

    CComPtr<OPC_IF::IOPCServer> m_server;
    CComPtr<OPC_IF::IOPCItemMgt> m_items;
    CComPtr<OPC_IF::IOPCSyncIO> m_io;
    OPC_IF::OPCHANDLE m_axis = 0;
    OPC_IF::OPCHANDLE m_load = 0;
};

// Follows the axis through three states in order: moved by the program, held by "set", failed by
// "fail". Each is awaited by polling, as a command takes effect some time after it is sent.
TEST(SimNcProgram, AxisMovesUntilATestTakesItOver)
{
    kvtest::TempDir dir;
    kvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    kvtest::ScopedEnv registry("KV_REGISTRY_FILE", (dir / "registry.reg").c_str());
    CSimNcProgram program({"--register"});
    ASSERT_EQ(program.FirstLine().rfind("READY ", 0), 0u);
    {
        CAxisReader nc(dir);
        // Moving back and forth over 0..100, each value with its time stamp.
        double first = -1;
        ULONGLONG firstStamp = 0;
        ASSERT_EQ(nc.Axis(&first, &firstStamp), S_OK);
        double value = first;
        ULONGLONG stamp = firstStamp;
        // Any value other than the first proves movement; the direction is left open because the
        // axis turns round at its ends.
        EXPECT_TRUE(kvtest::WaitUntil([&] { return nc.Axis(&value, &stamp) == S_OK && value != first; }));
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 100.0);
        EXPECT_GT(firstStamp, 0u);
        EXPECT_GT(stamp, firstStamp);

        // Standing still: the machine goes on with the other rows, the axis keeps its value
        // and its time stamp.
        const std::string axis = simnc::kPathAxisPosition;
        // The line end is part of the command, since the program reads its input line by line.
        ASSERT_TRUE(program.Send("set " + axis + " R8 42.5\n"));
        EXPECT_TRUE(kvtest::WaitUntil([&] { return nc.Axis(&value, &stamp) == S_OK && value == 42.5; }));
        const ULONGLONG setStamp = stamp;
        // Two changes of the drive load show that the simulation went on running. Only then does
        // an unchanged axis mean that it was taken over and not that everything stood still.
        for (int change = 0; change < 2; ++change) {
            const double load = nc.Load();
            EXPECT_TRUE(kvtest::WaitUntil([&] { return nc.Load() != load; }));
        }
        ASSERT_EQ(nc.Axis(&value, &stamp), S_OK);
        EXPECT_EQ(value, 42.5);
        EXPECT_EQ(stamp, setStamp);

        // Reversing, then failing.
        ASSERT_TRUE(program.Send("set " + axis + " R8 41.5\n"));
        EXPECT_TRUE(kvtest::WaitUntil([&] { return nc.Axis(&value, &stamp) == S_OK && value == 41.5; }));
        // Equal stamps are allowed, as two commands may fall within the same step of the clock.
        EXPECT_GE(stamp, setStamp);
        ASSERT_TRUE(program.Send("fail " + axis + "\n"));
        // Only the item's own error can match; a read that failed as a whole would return
        // E_UNEXPECTED and let the wait run out.
        EXPECT_TRUE(kvtest::WaitUntil([&] { return nc.Axis(&value, &stamp) == E_FAIL; }));
    }
    EXPECT_EQ(program.Quit(), 0);
    platform::SetRegistryFile(simnctest::Install().Dir() / "registry.reg");
}

}  // namespace
