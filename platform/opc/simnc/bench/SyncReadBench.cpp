// The cost of one synchronous OPC read through the proxies and the server host against the
// bare transport it rides on.
// - BM_SocketPingPong: a request and an answer of the sizes of a one-item read (25 and 45
//   bytes, length-prefixed) between two threads over a Unix stream socket pair (the reference).
// - BM_SyncReadOneItem: IOPCSyncIO::Read of one R8 item from OPC_DS_DEVICE through the proxy,
//   the socket, the host's session thread and the simulated NC's table, with the result arrays
//   freed as a caller does.
#include "platform/opc/simnc/SimNc.h"

#include "platform/opc/OpcInterfaces.h"

#include "platform/com/Creation.h"
#include "platform/com/Variant.h"
#include "platform/core/Registry.h"
#include "platform/testing/ReceiveExactly.h"
#include "platform/testing/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kRequestBytes = 25;
constexpr size_t kAnswerBytes = 45;

// Length-prefixed frame: 4 bytes length, then the rest.
bool BenchReadFrame(int fd, char* buffer)
{
    uint32_t length = 0;
    if (!kvtest::ReceiveExactly(fd, reinterpret_cast<char*>(&length), sizeof(length)))
        return false;
    return kvtest::ReceiveExactly(fd, buffer, length);
}

void BenchSendFrame(int fd, size_t size)
{
    char frame[128] = {};
    const uint32_t length = static_cast<uint32_t>(size - 4);
    std::memcpy(frame, &length, sizeof(length));
    (void)!::send(fd, frame, size, MSG_NOSIGNAL);
}

void BM_SocketPingPong(benchmark::State& state)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    std::thread echo([fd = fds[1]] {
        char buffer[128];
        while (BenchReadFrame(fd, buffer))
            BenchSendFrame(fd, kAnswerBytes);
    });
    char buffer[128];
    for (auto _ : state) {
        BenchSendFrame(fds[0], kRequestBytes);
        BenchReadFrame(fds[0], buffer);
    }
    ::shutdown(fds[0], SHUT_RDWR);
    echo.join();
    ::close(fds[0]);
    ::close(fds[1]);
}
BENCHMARK(BM_SocketPingPong)->UseRealTime();

void BM_SyncReadOneItem(benchmark::State& state)
{
    kvtest::TempDir dir;
    platform::SetRegistryFile(dir / "registry.reg");
    {
        simnc::SimOptions options;
        options.machine = false;
        simnc::SimNc nc(options);
        CLSID clsid{};
        CComPtr<OPC_IF::IOPCServer> server;
        CComPtr<IUnknown> unknown;
        CComPtr<OPC_IF::IOPCItemMgt> group;
        CComPtr<OPC_IF::IOPCSyncIO> io;
        OPC_IF::OPCHANDLE groupHandle = 0;
        DWORD revised = 0;
        if (!nc.Start(dir / "nc.sock") || !nc.Register() ||
            FAILED(CLSIDFromProgID(u"OPC.SINUMERIK.Machineswitch", &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer,
                                    reinterpret_cast<void**>(&server))) ||
            FAILED(server->AddGroup(u"B", FALSE, 100, 1, nullptr, nullptr, 0x400, &groupHandle, &revised,
                                    OPC_IF::IID_IOPCItemMgt, &unknown)) ||
            FAILED(unknown->QueryInterface(OPC_IF::IID_IOPCItemMgt, reinterpret_cast<void**>(&group))) ||
            FAILED(group->QueryInterface(OPC_IF::IID_IOPCSyncIO, reinterpret_cast<void**>(&io)))) {
            state.SkipWithError("no simulated NC");
            platform::SetRegistryFile("");
            return;
        }
        std::u16string path = u"/Channel/Spindle/actSpeed";
        OPC_IF::OPCITEMDEF def{};
        def.szAccessPath = const_cast<LPWSTR>(u"");
        def.szItemID = path.data();
        def.hClient = 1;
        def.vtRequestedDataType = VT_R8;
        OPC_IF::OPCITEMRESULT* results = nullptr;
        HRESULT* errors = nullptr;
        group->AddItems(1, &def, &results, &errors);
        OPC_IF::OPCHANDLE handle = results[0].hServer;
        CoTaskMemFree(results);
        CoTaskMemFree(errors);
        for (auto _ : state) {
            OPC_IF::OPCITEMSTATE* states = nullptr;
            if (FAILED(io->Read(OPC_IF::OPC_DS_DEVICE, 1, &handle, &states, &errors))) {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(states[0].vDataValue.dblVal);
            VariantClear(&states[0].vDataValue);
            CoTaskMemFree(states);
            CoTaskMemFree(errors);
        }
    }
    platform::SetRegistryFile("");
}
BENCHMARK(BM_SyncReadOneItem)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
