// Measurement blocks of an acoustic-emission module over the simulated bus: a command-28 block
// becomes the control's measurement block and one NewMeasurementData event while the module's
// channel mask (set through IDispatch) has bit 0 set; the container reads the block one sample
// at a time or into an array of VARIANTs of its own. The library's largest received frame holds
// 1024 data bytes, so a block brings at most 1022 samples (the handler cuts anything beyond 1024
// all the same).
#include "BusTestSupport.h"

#include "ControlTestAccess.h"
#include "platform/com/SafeArray.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using kvtest::BusTest;
using kvtest::InvokeMember;
using kvtest::kBusPc;
using kvtest::LongArgument;
using kvtest::PumpUntil;
using kvtest::ShortArgument;
using simmodule::Bytes;

constexpr BYTE kMeasuringAe = 5;
constexpr BYTE kBalancer = 6;

// A block of `dataBytes` data bytes: the position (little-endian), then samples 0, 1, 2, ...
Bytes Block(int position, size_t dataBytes)
{
    Bytes telegram{28, kMeasuringAe, kBusPc, static_cast<BYTE>(position & 0xFF), static_cast<BYTE>(position >> 8)};
    for (size_t i = 2; i < dataBytes; ++i)
        telegram.push_back(static_cast<BYTE>((i - 2) % 251));
    return telegram;
}

struct SampleArrayDeleter {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using UniqueSampleArray = std::unique_ptr<SAFEARRAY, SampleArrayDeleter>;

class MeasurementDataTest : public BusTest {
protected:
    // The acoustic-emission module on the bus, a balancer beside it.
    void StartWithModules()
    {
        StartBus({{kMeasuringAe, 8}});
        Connect();
        ASSERT_TRUE(PumpUntil([&] { return ModuleAt(kMeasuringAe) != nullptr; }));
        ASSERT_EQ(ModuleAt(kMeasuringAe)->m_nModuleType, 3);
        ASSERT_EQ(ModuleAt(kMeasuringAe)->m_strLabel, "  AE:05");
        m_control->GetModuleList()->AddModule(new CModuleZUV(&*m_control, kBalancer, "   M:06"));
    }
    LONG SetChannelMask(SHORT address, LONG mask)
    {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 48, {ShortArgument(address), LongArgument(mask)}, &result), S_OK);
        return result.lVal;
    }
    // Sends a block and waits until a marker behind it (an identification answer of a new
    // address) has been handled, so that the block has been too.
    void SendBlock(int position, size_t dataBytes)
    {
        ASSERT_TRUE(m_sim->SendTelegram(Block(position, dataBytes)));
        const BYTE marker = static_cast<BYTE>(m_nextMarker++);
        ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(marker, 200)));
        ASSERT_TRUE(PumpUntil([&] { return ModuleAt(marker) != nullptr; }));
    }
    // GetMeasurementDataSamples with the container's variant passed by reference.
    HRESULT Samples(SHORT module, SHORT channel, VARIANT& holder, LONG& result, EXCEPINFO* exception = nullptr)
    {
        VARIANT args[3];
        args[2] = ShortArgument(module);  // last first
        args[1] = ShortArgument(channel);
        VariantInit(&args[0]);
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &holder;
        DISPPARAMS params{args, nullptr, 3, 0};
        VARIANT answer;
        VariantInit(&answer);
        const HRESULT hr =
            m_control.Dispatch()->Invoke(47, IID_NULL, 0, DISPATCH_METHOD, &params, &answer, exception, nullptr);
        result = answer.lVal;
        return hr;
    }

    int m_nextMarker = 20;
};

struct BlockRow {
    const char* what;
    size_t dataBytes;  // the message is 6 bytes longer
    int mask;
    long samples;  // -1: no event
};

TEST_F(MeasurementDataTest, BlocksBecomeEventsWhileTheChannelIsAskedFor)
{
    StartWithModules();
    const BlockRow rows[] = {
        {"300-byte message", 294, 1, 292},
        {"the largest block the library takes", 1024, 1, 1022},
        {"one byte more: the library drops the frame", 1025, 1, -1},
        {"only the position", 2, 1, 0},
        {"bit 0 clear: the telegrams still come, no event", 294, 2, -1},
        {"mask 0", 294, 0, -1},
    };
    int position = 100;
    for (const BlockRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SetChannelMask(kMeasuringAe, row.mask), 0);
        EXPECT_TRUE(Logged("update Devlink notify mask for module 5 to: " + std::to_string(row.mask)));
        const size_t before = m_sink->Count(eventNewMeasurementData);
        SendBlock(++position, row.dataBytes);
        if (row.samples < 0) {
            EXPECT_EQ(m_sink->Count(eventNewMeasurementData), before);
            continue;
        }
        ASSERT_EQ(m_sink->Count(eventNewMeasurementData), before + 1);
        EXPECT_EQ(m_sink->Of(eventNewMeasurementData).back().numbers,
                  (std::vector<long>{kMeasuringAe, 0, position, row.samples}));
        const CMeasurementBlock& block = CTarvosCtrlTestAccess::Measurement(*m_control);
        EXPECT_EQ(block.sampleCount, row.samples);
        EXPECT_EQ(block.position, position);
        if (row.samples > 0) {
            EXPECT_EQ(block.samples[row.samples - 1], (row.samples - 1) % 251);
        }
        EXPECT_EQ(block.samples[row.samples], 0) << "zero behind the samples";
    }
}

TEST_F(MeasurementDataTest, ChannelMasksAreKeptForBusAddressesOfModulesOnly)
{
    StartWithModules();
    struct Case {
        SHORT address;
        LONG expected;
        bool stored;
    };
    const Case kCases[] = {
        {kMeasuringAe, 0, true}, {kBalancer, -2, true},  // stored for any module
        {42, -1, true},                                  // and for an address without one
        {-1, -1, false},         {100, -1, false},      {32767, -1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.address);
        std::vector<int> before(kMeasurementModules);
        for (int a = 0; a < kMeasurementModules; ++a)
            before[static_cast<size_t>(a)] = CTarvosCtrlTestAccess::ChannelMask(*m_control, a);
        EXPECT_EQ(SetChannelMask(c.address, 0x30 + c.address % 7), c.expected);
        for (int a = 0; a < kMeasurementModules; ++a) {
            const int expected = c.stored && a == c.address ? 0x30 + c.address % 7 : before[static_cast<size_t>(a)];
            EXPECT_EQ(CTarvosCtrlTestAccess::ChannelMask(*m_control, a), expected) << a;
        }
    }
    // Only the acoustic-emission module is registered for its data telegrams.
    EXPECT_TRUE(Logged("update Devlink notify mask for module 5 to: 53"));
    EXPECT_EQ(CountLogged("update Devlink notify mask for module 6 "), 0u);
    EXPECT_EQ(CountLogged("update Devlink notify mask for module 42 "), 0u);
    EXPECT_TRUE(Logged("SetChannelMaskForNewMeasurementDataEvent(moduleID=100, channelMask=50) called"));
}

TEST_F(MeasurementDataTest, SamplesOneByOne)
{
    StartWithModules();
    ASSERT_EQ(SetChannelMask(kMeasuringAe, 1), 0);
    SendBlock(7, 12);  // samples 0..9
    struct Case {
        const char* what;
        SHORT module;
        SHORT channel;
        LONG index;
        LONG expected;
        LONG value;  // -1: left as it was
    };
    const Case kCases[] = {
        {"no module", 42, 0, 0, 255, -1},
        {"no acoustic-emission module", kBalancer, 0, 0, 254, -1},
        {"channel 1", kMeasuringAe, 1, 0, 253, -1},
        {"below the block", kMeasuringAe, 0, -1, 252, -1},
        {"past the block", kMeasuringAe, 0, 10, 252, -1},
        {"the first", kMeasuringAe, 0, 0, 0, 0},
        {"the last", kMeasuringAe, 0, 9, 0, 9},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        LONG value = -1;
        VARIANT out;
        VariantInit(&out);
        out.vt = VT_I4 | VT_BYREF;
        out.plVal = &value;
        VARIANT result{};
        ASSERT_EQ(InvokeMember(m_control.Dispatch(), 46,
                               {ShortArgument(c.module), ShortArgument(c.channel), LongArgument(c.index), out},
                               &result),
                  S_OK);
        EXPECT_EQ(result.lVal, c.expected);
        EXPECT_EQ(value, c.value);
    }
    // Without a place for the value: the container's null reference is refused before the call,
    // a caller of the object itself gets 251.
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_I4 | VT_BYREF;
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 46,
                           {ShortArgument(kMeasuringAe), ShortArgument(0), LongArgument(0), null}, &result),
              E_POINTER);
    EXPECT_EQ(m_control->GetMeasurementData(kMeasuringAe, 0, 0, nullptr), 251);
    EXPECT_TRUE(Logged("GetMeasurementData() returns: 252 ["));
}

TEST_F(MeasurementDataTest, SamplesIntoTheContainersArray)
{
    StartWithModules();
    ASSERT_EQ(SetChannelMask(kMeasuringAe, 1), 0);
    SendBlock(8, 12);  // samples 0..9

    // The container's variant holding an array, in the forms a container passes it.
    struct Holder {
        VARIANT outer;      // what the method gets
        VARIANT inner;      // what the outer one refers to, when it does
        VARIANT innermost;  // one more step
        SAFEARRAY* array = nullptr;
    };
    auto vector = [](LONG lower, ULONG count) { return SafeArrayCreateVector(VT_VARIANT, lower, count); };
    auto twoDimensions = [] {
        SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
        return SafeArrayCreate(VT_VARIANT, 2, bounds);
    };
    struct Case {
        const char* what;
        std::function<SAFEARRAY*()> make;  // null: no array
        VARTYPE vt;                        // of the holder
        int depth;                         // VT_BYREF | VT_VARIANT steps before the holder
        SHORT module;
        SHORT channel;
        LONG expected;
        int filled;  // elements that are VT_I4 samples afterwards
    };
    const Case kCases[] = {
        {"no module", [&] { return vector(0, 3); }, VT_ARRAY | VT_VARIANT, 0, 42, 0, -1, 0},
        {"no acoustic-emission module", [&] { return vector(0, 3); }, VT_ARRAY | VT_VARIANT, 0, kBalancer, 0, -2, 0},
        {"channel 1", [&] { return vector(0, 3); }, VT_ARRAY | VT_VARIANT, 0, kMeasuringAe, 1, -3, 0},
        {"an empty array", [&] { return vector(0, 0); }, VT_ARRAY | VT_VARIANT, 0, kMeasuringAe, 0, 0, 0},
        {"part of the block", [&] { return vector(0, 3); }, VT_ARRAY | VT_VARIANT, 0, kMeasuringAe, 0, 0, 3},
        {"the whole block, from index 5", [&] { return vector(5, 10); }, VT_ARRAY | VT_VARIANT, 0, kMeasuringAe, 0, 0,
         10},
        {"one more than the block", [&] { return vector(0, 11); }, VT_ARRAY | VT_VARIANT, 0, kMeasuringAe, 0, -7, 0},
        {"the array by reference", [&] { return vector(0, 4); }, VT_BYREF | VT_ARRAY | VT_VARIANT, 0, kMeasuringAe, 0,
         0, 4},
        {"a variant referring to it", [&] { return vector(0, 4); }, VT_ARRAY | VT_VARIANT, 1, kMeasuringAe, 0, 0, 4},
        {"followed once only", [&] { return vector(0, 4); }, VT_ARRAY | VT_VARIANT, 2, kMeasuringAe, 0, -5, 0},
        {"no array", nullptr, VT_I4, 0, kMeasuringAe, 0, -5, 0},
        {"an array of longs", [] { return SafeArrayCreateVector(VT_I4, 0, 3); }, VT_ARRAY | VT_I4, 0, kMeasuringAe, 0,
         -5, 0},
        {"longs said to be variants", [] { return SafeArrayCreateVector(VT_I4, 0, 3); }, VT_ARRAY | VT_VARIANT, 0,
         kMeasuringAe, 0, -6, 0},
        {"two dimensions", twoDimensions, VT_ARRAY | VT_VARIANT, 0, kMeasuringAe, 0, -6, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Holder h;
        VariantInit(&h.outer);
        VariantInit(&h.inner);
        VariantInit(&h.innermost);
        UniqueSampleArray array(c.make ? c.make() : nullptr);
        // The holder, referred to by `depth` variants.
        VARIANT* chain[] = {&h.outer, &h.inner, &h.innermost};
        VARIANT& holder = *chain[c.depth];
        holder.vt = c.vt;
        SAFEARRAY* held = array.get();
        if (c.vt == VT_I4)
            holder.lVal = 5;
        else if ((c.vt & VT_BYREF) != 0)
            holder.pparray = &held;
        else
            holder.parray = held;
        for (int d = 0; d < c.depth; ++d) {
            chain[d]->vt = VT_BYREF | VT_VARIANT;
            chain[d]->pvarVal = chain[d + 1];
        }
        // Elements that held strings before are freed when they are filled.
        if (array != nullptr && array->cbElements == sizeof(VARIANT) && SafeArrayGetDim(array.get()) == 1 &&
            array->rgsabound[0].cElements > 0) {
            LONG first = array->rgsabound[0].lLbound;
            VARIANT text;
            VariantInit(&text);
            text.vt = VT_BSTR;
            text.bstrVal = platform::BstrFromUtf8("before");
            ASSERT_EQ(SafeArrayPutElement(array.get(), &first, &text), S_OK);
            VariantClear(&text);
        }
        LONG result = 99;
        EXPECT_EQ(Samples(c.module, c.channel, h.outer, result), S_OK);
        EXPECT_EQ(result, c.expected);
        if (array == nullptr || array->cbElements != sizeof(VARIANT))
            continue;
        EXPECT_EQ(array->cLocks, 0u);
        const auto* elements = static_cast<const VARIANT*>(array->pvData);
        for (int i = 0; i < c.filled; ++i) {
            EXPECT_EQ(elements[i].vt, VT_I4) << i;
            EXPECT_EQ(elements[i].lVal, i) << i;
        }
        if (c.filled == 0 && SafeArrayGetDim(array.get()) == 1 && array->rgsabound[0].cElements > 0) {
            EXPECT_EQ(elements[0].vt, VT_BSTR) << "left as it was";
        }
    }
    EXPECT_TRUE(Logged("GetMeasurementDataSamples() returns: -7 ["));
}

TEST_F(MeasurementDataTest, AnArrayThatCannotBeLockedIsAnsweredWithTheLocksCode)
{
    StartWithModules();
    ASSERT_EQ(SetChannelMask(kMeasuringAe, 1), 0);
    SendBlock(9, 12);
    UniqueSampleArray array(SafeArrayCreateVector(VT_VARIANT, 0, 3));
    // A lock count at its limit makes the next lock fail.
    while (SUCCEEDED(SafeArrayLock(array.get()))) {
    }
    const ULONG locks = array->cLocks;
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = array.get();
    LONG result = 99;
    EXCEPINFO exception{};
    EXPECT_EQ(Samples(kMeasuringAe, 0, holder, result, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_UNEXPECTED);
    SysFreeString(exception.bstrDescription);
    EXPECT_EQ(array->cLocks, locks);
    EXPECT_EQ(static_cast<const VARIANT*>(array->pvData)[0].vt, VT_EMPTY) << "nothing filled";
    while (SUCCEEDED(SafeArrayUnlock(array.get()))) {
    }
}

}  // namespace
