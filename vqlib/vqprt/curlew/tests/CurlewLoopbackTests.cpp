// The data storage unit's block protocol over the whole road: libdevlink's TCP channel on
// loopback to the simulated unit (PC 100, unit 5). Block telegrams, transfers of any range with
// reads before writes, retries of failed blocks, time-outs, refused transfers, and a request
// that cannot be timed. The protocol lives on a loop thread with the window that carries its
// timers and gets its telegrams.
#include "SimCurlew.h"
#include "SimModule.h"

#include "DeviceLoopback.h"
#include "ProtocolFamilyTesting.h"

#include "vqlib/vqprt/curlew/DAProtocolEx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CurlewLoopbackTests {

using namespace Curlew;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
using kvtest::kBoundMs;

constexpr BYTE kPc = 100;
constexpr BYTE kUnit = 5;

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One callback as the test sees it. Fields that a callback does not supply keep their defaults, so
// hasData stays false for writes and progress.
struct Outcome {
    std::string callback{};  // "OnReadData", "OnWriteData", "OnProgress"
    int reason = -1;         // the progress percentage for "OnProgress"
    UINT start = 0;
    bool hasData = false;
    Bytes data{};
    Clock::time_point at{};
};

// The transfer layer under test: it sends through the real link and records each outcome, so that
// the test thread can wait for callbacks that run on the loop thread.
class CTestDA : public CDAProtocolEx {
public:
    // Runs on the loop thread after each progress report, before the next block is asked for.
    std::function<void()> onProgress;

    void SetTimeout(int ms) { m_nTimeout = ms; }
    std::vector<Outcome> Named(const std::string& name) const { return m_outcomes.EventsOf(name); }
    bool WaitFor(const std::string& name, size_t count, std::chrono::milliseconds bound = kBoundMs) const
    {
        return m_outcomes.WaitForEvents(name, count, bound);
    }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnReadData(int reason, UINT start, const CByteArray* pData) override
    {
        Outcome o{"OnReadData", reason, start, pData != nullptr};
        // The bytes are copied because the test thread looks at the record after the callback has
        // returned.
        if (pData != nullptr)
            o.data.assign(pData->GetData(), pData->GetData() + pData->GetSize());
        Record(o);
    }
    void OnWriteData(int reason) override { Record({"OnWriteData", reason}); }
    void OnProgress(BYTE percent) override
    {
        // Recorded before the hook runs, so whatever the hook sets off comes later in the record
        // than the report itself.
        Record({"OnProgress", percent});
        if (onProgress)
            onProgress();
    }

private:
    void Record(Outcome o)
    {
        // The time is taken inside the callback, not when the waiting test wakes up, so the
        // time-out test measures the transfer alone.
        o.at = Clock::now();
        m_outcomes.Record(o, nullptr);
    }

    prototest::CCallbackEvents<Outcome> m_outcomes;
};

// The owner window gets the unit's block telegrams only and carries the request timers.
class CurlewLoopback : public prototest::DeviceLoopback<CTestDA, simmodule::CSimCurlew> {
protected:
    void SetUp() override
    {
        Link link{kPc, kUnit, simmodule::kCurlewTypeCode};
        link.notifyKinds = Devlink::kNotifyModuleSet;
        link.registration = kUnit;
        Start(link, [](CTestDA& da, HWND window) { da.AttachToDAModule(window, kUnit); });
    }
    // The protocol takes its telegrams under its lock.
    int Deliver(CTestDA& da, const BYTE* data, UINT length) override
    {
        CSingleLock lock(&da.GetLock(), TRUE);
        return da.PutReceivedModuleData(data, length);
    }

    // Starts the read on the loop thread, where the protocol lives, and returns only whether it
    // was started. The outcome comes later and must be awaited with WaitFor.
    bool Read(UINT start, UINT length)
    {
        bool sent = false;
        loop.Run([&] { sent = protocol->ReadData(start, length); });
        return sent;
    }
    bool Write(UINT start, const Bytes& bytes)
    {
        CByteArray data;
        for (const BYTE b : bytes)
            data.Add(b);
        bool sent = false;
        loop.Run([&] { sent = protocol->WriteData(start, data); });
        return sent;
    }
    // Block telegrams the unit got, in order.
    std::vector<Bytes> Requests() const
    {
        // 0x1A is the first byte of read and write requests alike, so both kinds are counted,
        // repeats included.
        return ReceivedWhere([](const Bytes& t) { return !t.empty() && t[0] == 0x1A; });
    }
    // The number goes low byte first, so block 479 ends in DF 01. A write request is these same
    // five bytes followed by the block's 8 data bytes, which is why the tests build expected
    // writes from this one.
    static Bytes ReadRequest(WORD block) { return {0x1A, kPc, kUnit, BYTE(block & 0xFF), BYTE(block >> 8)}; }
    static bool IsRead(const Bytes& t) { return t.size() == 5; }
    // Five bytes of request head and number plus 8 data bytes.
    static bool IsWrite(const Bytes& t) { return t.size() == 13; }
    // The expected content of addresses `from` to `from + count - 1` as long as no test has
    // written there.
    static Bytes Initial(size_t from, size_t count)
    {
        Bytes bytes;
        for (size_t i = from; i < from + count; ++i)
            bytes.push_back(simmodule::CSimCurlew::InitialByte(i));
        return bytes;
    }

    // A reference to the pointer, not a copy: it is bound when the fixture is constructed and so
    // follows whatever is assigned to `module` later.
    simmodule::CSimCurlew*& unit = module;  // owned by sim
};

}  // namespace

// Addresses 5 to 14 take the last 3 bytes of block 0 and the first 7 of block 1.
TEST_F(CurlewLoopback, AReadAcrossTwoBlocksSendsTwoRequestsAndDeliversTheRange)
{
    ASSERT_TRUE(Read(5, 10));
    ASSERT_TRUE(protocol->WaitFor("OnReadData", 1));
    EXPECT_EQ(Requests(), (std::vector<Bytes>{ReadRequest(0), ReadRequest(1)}));
    const std::vector<Outcome> progress = protocol->Named("OnProgress");
    ASSERT_EQ(progress.size(), 1u);
    // 3 of 10 bytes are done after block 0. The last block of a read sends no report, hence the
    // single entry.
    EXPECT_EQ(progress[0].reason, 30);
    const Outcome read = protocol->Named("OnReadData")[0];
    EXPECT_EQ(read.reason, eSuccess);
    EXPECT_EQ(read.start, 5u);
    EXPECT_EQ(read.data, Initial(5, 10));
}

TEST_F(CurlewLoopback, TheLastBlockIsReadAloneAndRangesBeyondTheMemoryAreRefused)
{
    // 3832 / 8 is block 479, or 0x01DF, and 3832 + 8 ends exactly at the memory's 3840 bytes.
    ASSERT_TRUE(Read(3832, 8));
    ASSERT_TRUE(protocol->WaitFor("OnReadData", 1));
    EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x1A, kPc, kUnit, 0xDF, 0x01}}));
    EXPECT_EQ(protocol->Named("OnReadData")[0].data, Initial(3832, 8));
    // 3833 + 8 is 3841, one byte too far, and so is the two-byte write at 3839 below.
    EXPECT_FALSE(Read(3833, 8));
    EXPECT_FALSE(Read(0, 0));
    EXPECT_FALSE(Write(3839, {1, 2}));
    EXPECT_FALSE(Write(0, {}));
    // Still the one request of the first read: the refused transfers sent nothing.
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(CurlewLoopback, WritesInsideBlocksReadThoseBlocksFirst)
{
    // Addresses 6 to 10: two bytes at the end of block 0 and three at the start of block 1.
    // Neither block is covered whole, so the order must be read 0, write 0, read 1, write 1.
    ASSERT_TRUE(Write(6, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    ASSERT_TRUE(protocol->WaitFor("OnWriteData", 1));
    EXPECT_EQ(protocol->Named("OnWriteData")[0].reason, eSuccess);
    const std::vector<Bytes> requests = Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], ReadRequest(0));
    Bytes block0 = Initial(0, 8);
    block0[6] = 0xA1;
    block0[7] = 0xA2;
    Bytes write0 = ReadRequest(0);
    write0.insert(write0.end(), block0.begin(), block0.end());
    EXPECT_EQ(requests[1], write0);
    EXPECT_EQ(requests[2], ReadRequest(1));
    Bytes block1 = Initial(8, 8);
    block1[0] = 0xA3;
    block1[1] = 0xA4;
    block1[2] = 0xA5;
    Bytes write1 = ReadRequest(1);
    write1.insert(write1.end(), block1.begin(), block1.end());
    EXPECT_EQ(requests[3], write1);
    const Bytes memory = unit->Memory();
    EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 16), Concat(block0, block1));
    const std::vector<Outcome> progress = protocol->Named("OnProgress");
    ASSERT_EQ(progress.size(), 2u);
    // Block 0 brings 2 of the 5 bytes, which is 40 percent. Block 1 then counts with all its 8
    // bytes although only 3 were asked for, so 10 of 5 gives 200.
    EXPECT_EQ(progress[0].reason, 40);
    EXPECT_EQ(progress[1].reason, 200) << "whole blocks counted";
}

TEST_F(CurlewLoopback, AlignedWholeBlocksAreWrittenWithoutReading)
{
    Bytes data(16);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(0xC0 + i);
    // Addresses 16 to 31 are exactly blocks 2 and 3, so nothing has to be preserved and two writes
    // are enough.
    ASSERT_TRUE(Write(16, data));
    ASSERT_TRUE(protocol->WaitFor("OnWriteData", 1));
    EXPECT_EQ(protocol->Named("OnWriteData")[0].reason, eSuccess);
    const std::vector<Bytes> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(IsWrite(requests[0]) && IsWrite(requests[1]));
    // Byte 3 of a request is the low byte of the block number.
    EXPECT_EQ(requests[1][3], 3);
    const Bytes memory = unit->Memory();
    EXPECT_EQ(Bytes(memory.begin() + 16, memory.begin() + 32), data);

    // Only the unit's list of telegrams is cleared. The recorded outcomes stay, so the next wait
    // is for the second OnWriteData.
    sim->ClearReceived();
    ASSERT_TRUE(Write(16, {1, 2, 3}));
    ASSERT_TRUE(protocol->WaitFor("OnWriteData", 2));
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[0], ReadRequest(2)) << "three bytes: the block is read first";
    // Address 19 is the first byte behind the three new ones and keeps 0xC0 + 3 from the write
    // before.
    EXPECT_EQ(unit->Memory()[19], 0xC3) << "the rest of the block kept";
}

TEST_F(CurlewLoopback, FailedBlocksAreRetriedThenTheTransferEndsWithError)
{
    // Each case covers one whole aligned block (16 / 8 = 2, 24 / 8 = 3, 32 / 8 = 4), so no read
    // precedes a write and the number of requests equals the number of attempts: 4 for writes, 3
    // for reads. An answer whose reason cannot be decoded uses up attempts just as a plain refusal
    // does.
    struct Case {
        const char* what;
        std::function<void()> script;
        std::function<bool()> start;
        const char* outcome;
        size_t requests;
    } cases[] = {
        {"write reason busy for ever", [this] { unit->ScriptWriteReasons(2, {3}, true); },
         [this] { return Write(16, Bytes(8, 0x55)); }, "OnWriteData", 4},
        {"write reason 6 is no reason", [this] { unit->ScriptWriteReasons(3, {6}, true); },
         [this] { return Write(24, Bytes(8, 0x55)); }, "OnWriteData", 4},
        {"read reason CRC failure three times",
         [this] {
             unit->ScriptReadReasons(4, {6, 6, 6});
         },
         [this] { return Read(32, 8); }, "OnReadData", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->ClearReceived();
        c.script();
        // Two cases end in OnWriteData, so each waits for one outcome more than there were before
        // it started.
        const size_t before = protocol->Named(c.outcome).size();
        ASSERT_TRUE(c.start());
        ASSERT_TRUE(protocol->WaitFor(c.outcome, before + 1));
        EXPECT_EQ(protocol->Named(c.outcome).back().reason, eError);
        EXPECT_FALSE(protocol->Named(c.outcome).back().hasData);
        EXPECT_EQ(Requests().size(), c.requests);
    }
    EXPECT_EQ(unit->Memory()[16], simmodule::CSimCurlew::InitialByte(16)) << "nothing stored";
}

TEST_F(CurlewLoopback, ASilentUnitEndsAReadWithTimeoutAfterThreeAttemptsOfFourTransmissions)
{
    unit->SilenceBlock(-1);
    loop.Run([this] { protocol->SetTimeout(100); });  // 1500 ms shortened
    const auto start = Clock::now();
    ASSERT_TRUE(Read(0, 8));
    ASSERT_TRUE(protocol->WaitFor("OnReadData", 1));
    const Outcome read = protocol->Named("OnReadData")[0];
    EXPECT_EQ(read.reason, eTimeout);
    EXPECT_FALSE(read.hasData);
    // 3 attempts of 4 transmissions, each waiting 100 ms, take 1200 ms; 20 ms are allowed for
    // timer inaccuracy. There is no upper bound, since a busy machine may only make it longer.
    EXPECT_GE(read.at - start, 12 * 100ms - 20ms);
    const std::vector<Bytes> requests = Requests();
    EXPECT_EQ(requests.size(), 12u);
    for (const Bytes& r : requests)
        EXPECT_EQ(r, ReadRequest(0));
}

TEST_F(CurlewLoopback, ASecondTransferWhileOneRunsIsRefusedAndTheFirstGoesOn)
{
    // The second transfer is tried at the first progress report, while the first one is
    // certainly running (its next block not yet asked for).
    int tries = 0;
    // Starts as true, so the test also fails if the hook never ran.
    bool second = true;
    CDAProtocolEx::EState stateThen = CDAProtocolEx::eIdle;
    CByteArray block;
    block.SetSize(8);
    loop.Run([&] {
        protocol->onProgress = [&] {
            // A read of 100 blocks reports 99 times, and only the first report tries the second
            // transfer.
            if (tries++ > 0)
                return;
            // WriteData is reached only when ReadData was refused, so `second` becomes false only
            // if both were.
            second = protocol->ReadData(0, 8) || protocol->WriteData(0, block);
            stateThen = protocol->GetState();
        };
    });
    ASSERT_TRUE(Read(0, 800));
    ASSERT_TRUE(protocol->WaitFor("OnReadData", 1));
    // The hook refers to locals of this test and is removed on the loop thread, where it is also
    // called.
    loop.Run([&] { protocol->onProgress = nullptr; });
    EXPECT_FALSE(second);
    EXPECT_EQ(stateThen, CDAProtocolEx::eRead);
    EXPECT_EQ(protocol->Named("OnReadData").size(), 1u);
    EXPECT_EQ(protocol->Named("OnReadData")[0].data, Initial(0, 800));
    // 800 bytes are 100 blocks, so the refused transfers added no request and no block was asked
    // for twice.
    EXPECT_EQ(Requests().size(), 100u);
}

TEST_F(CurlewLoopback, ARequestThatCannotBeTimedIsNotSentAndLeavesEverythingIdle)
{
    // A handle whose window is already destroyed, so that no request timer can be set on it.
    const HWND gone = kvtest::CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; });
    ::DestroyWindow(gone);
    loop.Run([&] { protocol->AttachToDAModule(gone, kUnit); });
    EXPECT_FALSE(Read(0, 8));
    EXPECT_FALSE(Write(0, Bytes(8, 1)));
    loop.Run([&] {
        EXPECT_EQ(protocol->GetState(), CDAProtocolEx::eIdle);
        // Both layers must be back in idle, as a state left over in either would block the next
        // transfer.
        EXPECT_EQ(protocol->GetDataBlockState(), CDAProtocol::eBlockIdle);
        protocol->AttachToDAModule(window->Handle(), kUnit);
    });
    ASSERT_TRUE(Read(0, 8)) << "the next transfer runs";
    ASSERT_TRUE(protocol->WaitFor("OnReadData", 1));
    // Nothing was cleared since the start, so this one request also proves that the two refused
    // transfers sent none.
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(CurlewLoopback, ALaterBlockThatCannotBeTimedEndsTheTransferWithError)
{
    // The request timers run on a window of their own, which goes away after the first block.
    HWND timers = nullptr;
    loop.Run([&] {
        timers = kvtest::CreateTestWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_TIMER)
                return std::nullopt;
            Base::CTimer::NotifyWndTimer(wParam);
            return 0;
        });
        // Only the timers move to this window. The unit's telegrams still arrive at the fixture's
        // window, so the first block completes normally.
        protocol->AttachToDAModule(timers, kUnit);
        // The hook holds `timers` by reference and so destroys the window of the current round. It
        // runs on the loop thread, which also created the window, as DestroyWindow requires.
        protocol->onProgress = [&] { ::DestroyWindow(timers); };
    });
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        // The read round destroyed its window, so the write round needs a new one.
        if (write) {
            loop.Run([&] {
                timers = kvtest::CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; });
                protocol->AttachToDAModule(timers, kUnit);
            });
        }
        const char* outcome = write ? "OnWriteData" : "OnReadData";
        const size_t before = Requests().size();
        // Two whole blocks: the report after the first one removes the window before the second is
        // asked for. The write is aligned, so its first request is already a write.
        ASSERT_TRUE(write ? Write(0, Bytes(16, 0x42)) : Read(0, 16));
        ASSERT_TRUE(protocol->WaitFor(outcome, 1));
        // The failure shows as eError, not eTimeout, because the second request never went out.
        EXPECT_EQ(protocol->Named(outcome).back().reason, eError);
        EXPECT_EQ(Requests().size(), before + 1) << "the second block was not sent";
        loop.Run([&] {
            EXPECT_EQ(protocol->GetState(), CDAProtocolEx::eIdle);
            EXPECT_EQ(protocol->GetDataBlockState(), CDAProtocol::eBlockIdle);
        });
    }
    loop.Run([&] {
        // The hook must go before the last read, which would otherwise destroy a window that no
        // longer exists.
        protocol->onProgress = nullptr;
        protocol->AttachToDAModule(window->Handle(), kUnit);
    });
    ASSERT_TRUE(Read(0, 16)) << "the next transfer runs";
    // The second OnReadData, as the failed read of the first round is already recorded.
    ASSERT_TRUE(protocol->WaitFor("OnReadData", 2));
    EXPECT_EQ(protocol->Named("OnReadData").back().reason, eSuccess);
}

}  // namespace CurlewLoopbackTests
