// libFuzzer target of the receive state machine of a channel, with delivery to real
// message-only windows and every way a receiver can give its slots back. After each input no
// slot may be held any more.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/devlink_fuzz_receiver-corpus
//   build-asan/fuzz/devlink_fuzz_receiver -max_total_time=300 /tmp/devlink_fuzz_receiver-corpus
//
// Input: the first byte steers the run (bit 0: the raw receiver keeps its slots; bit 1: the
// receiver for address 5 keeps its slots; bit 2: a raw receiver is registered; bits 3-4: how
// the keeping receivers end; bits 5-7: the seed of the chunk sizes); the rest is the byte
// stream of the channel.
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "vqdll/devlink/core/FrameReceiver.h"
#include "vqdll/devlink/core/ReceivePool.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr char kClassName[] = "KvDevlinkFuzzReceiver";
constexpr DWORD kTelegramMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther |
                                Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;

Devlink::CReceivePool& Pool()
{
    // Made once: 4096 slots of 1184 bytes are too many to make per input.
    static Devlink::CReceivePool* pool = new Devlink::CReceivePool();
    return *pool;
}

// A receiver window: reads every byte it is given, then frees the slot or keeps it.
struct Receiver {
    HWND hwnd = nullptr;
    bool keeps = false;
    std::vector<UINT> held;
    unsigned checksum = 0;
};

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtr(hwnd, 0,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
    auto* receiver = reinterpret_cast<Receiver*>(GetWindowLongPtr(hwnd, 0));
    if (!receiver || message < WM_MODULEDEBUGTEXT || message > WM_MODULERAWDATA)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Every byte the message names must lie inside the slot.
    const auto* bytes = reinterpret_cast<const BYTE*>(wParam);
    if (lParam < 6 || static_cast<size_t>(lParam) > Devlink::kSlotSize - Devlink::kSlotIndexOffset)
        __builtin_trap();
    for (LPARAM i = 0; i < lParam; ++i)
        receiver->checksum += bytes[i];
    const UINT index = Devlink::SlotIndexOf(wParam);
    if (receiver->keeps)
        receiver->held.push_back(index);
    else
        Pool().FreeBuffer(index);
    return 0;
}

void MakeWindow(Receiver& receiver)
{
    static const bool registered = [] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = ReceiverProc;
        windowClass.cbWndExtra = sizeof(void*);
        windowClass.lpszClassName = kClassName;
        return RegisterClass(&windowClass) != 0;
    }();
    (void)registered;
    receiver.hwnd = CreateWindowEx(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, &receiver);
}

void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

void FreeHeld(Receiver& receiver)
{
    for (UINT index : receiver.held)
        Pool().FreeBuffer(index);
    receiver.held.clear();
}

// The four ways a keeping receiver goes away.
void End(Receiver& receiver, int address, unsigned how)
{
    Devlink::CReceivePool& pool = Pool();
    switch (how) {
    case 0:  // frees what it holds, then unregisters
        FreeHeld(receiver);
        pool.Notify(receiver.hwnd, 0, address);
        DestroyWindow(receiver.hwnd);
        break;
    case 1:  // unregisters, then frees what it still holds
        pool.Notify(receiver.hwnd, 0, address);
        FreeHeld(receiver);
        DestroyWindow(receiver.hwnd);
        break;
    case 2:  // unregisters, then dies without freeing
        pool.Notify(receiver.hwnd, 0, address);
        DestroyWindow(receiver.hwnd);
        break;
    default:  // dies without freeing or unregistering; unregistered later
        DestroyWindow(receiver.hwnd);
        pool.UsedSlots();
        pool.Notify(receiver.hwnd, 0, address);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    ++data;
    --size;
    Devlink::CReceivePool& pool = Pool();

    Receiver all;
    Receiver raw;
    Receiver five;
    raw.keeps = control & 1;
    five.keeps = control & 2;
    MakeWindow(all);
    MakeWindow(raw);
    MakeWindow(five);
    pool.Notify(all.hwnd, kTelegramMask, Devlink::kAllAddresses);
    if (control & 4)
        pool.Notify(raw.hwnd, Devlink::kNotifyRawData | Devlink::kNotifyModuleState, Devlink::kAllAddresses);
    pool.Notify(five.hwnd, kTelegramMask, 5);

    {
        Devlink::CFrameReceiver receiver(0);
        receiver.SetPool(&pool);
        // Chunk sizes from a small generator seeded by the control byte: frames span chunks.
        unsigned seed = (control >> 5) + 1;
        size_t offset = 0;
        while (offset < size) {
            seed = seed * 1103515245u + 12345u;
            const size_t chunk = 1 + (seed >> 16) % 97;
            const size_t length = chunk < size - offset ? chunk : size - offset;
            receiver.ProcessData(std::span<const BYTE>(data + offset, length));
            offset += length;
            Pump();
        }
    }  // an unfinished frame gives its slot back here
    Pump();

    const unsigned ending = (control >> 3) & 3;
    End(raw, Devlink::kAllAddresses, ending);
    End(five, 5, ending);
    pool.Notify(all.hwnd, 0, Devlink::kAllAddresses);
    DestroyWindow(all.hwnd);
    Pump();

    const int used = pool.UsedSlots();
    if (used != 0) {
        std::fprintf(stderr, "slot leak: %d slots still held after the input\n", used);
        __builtin_trap();
    }
    return 0;
}
