// libFuzzer target of the record decoders of the Wren, Palomir and Merlin modules and of the data
// storage unit's (Curlew) blocks: every record a module sends is taken from bytes of an exact-size
// buffer, so a read past the data given is caught by AddressSanitizer. A record that decodes and
// encodes again must decode from what it wrote and write the very same bytes a second time (the
// encoders may normalise flags and padding, so the first encoding need not equal the input).
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/vqprt_fuzz_device_records-corpus
//   build-asan/fuzz/vqprt_fuzz_device_records -max_total_time=300 \
//     -dict=build-asan/fuzz/vqprt_fuzz_device_records.dict /tmp/vqprt_fuzz_device_records-corpus \
//     build-asan/fuzz/vqprt_fuzz_device_records.seeds
//
// Input: the low seven bits of the first byte choose the record kind (modulo the kind count), the
// high bit is the byte-order flag of the Wren records that have one; the rest is the record.
#include "vqlib/vqprt/curlew/DataBlock.h"
#include "vqlib/vqprt/merlin/BasicSettings.h"
#include "vqlib/vqprt/merlin/ConfigurationDigitalSensors.h"
#include "vqlib/vqprt/merlin/DigitalSensorProperies.h"
#include "vqlib/vqprt/merlin/MeasurementChannel.h"
#include "vqlib/vqprt/merlin/ModuleState.h"
#include "vqlib/vqprt/merlin/SequenceSettings.h"
#include "vqlib/vqprt/palomir/PalomirAEConfiguration.h"
#include "vqlib/vqprt/palomir/PalomirIdentification.h"
#include "vqlib/vqprt/palomir/PalomirModuleState.h"
#include "vqlib/vqprt/palomir/PalomirSet.h"
#include "vqlib/vqprt/wren/BalConfiguration.h"
#include "vqlib/vqprt/wren/ModuleConfiguration.h"
#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"
#include "vqlib/vqprt/wren/ModuleIdentification.h"
#include "vqlib/vqprt/wren/ModuleStateRequest.h"
#include "vqlib/vqprt/wren/ModuleStateResponse.h"
#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/Set.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Room an encoder gets beyond the record it decoded: a record never grows by more.
constexpr size_t kEncodeSlack = 64;

[[noreturn]] void Fail(const char* kind, const char* what)
{
    std::fprintf(stderr, "device record fuzzer (%s): %s\n", kind, what);
    std::abort();
}

// The shapes of the decoders and encoders, reduced to one: decode `bytes` (exact size) into
// `record`; encode `record` into `room`, giving the bytes written or -1 when it refuses.
template <typename Record>
struct ConsumedShape {
    static bool Decode(Record& record, const Bytes& bytes, const char* kind)
    {
        UINT consumed = 0;
        if (!record.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed))
            return false;
        if (consumed > bytes.size())
            Fail(kind, "a decoder consumed more than it was given");
        return true;
    }
    static long Encode(Record& record, Bytes& room)
    {
        UINT written = 0;
        if (!record.Encode(room.data(), static_cast<UINT>(room.size()), &written))
            return -1;
        return static_cast<long>(written);
    }
};

template <typename Record>
struct SwappedShape {
    static inline BOOL swap = FALSE;
    static bool Decode(Record& record, const Bytes& bytes, const char* kind)
    {
        UINT consumed = 0;
        if (!record.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed, swap))
            return false;
        if (consumed > bytes.size())
            Fail(kind, "a decoder consumed more than it was given");
        return true;
    }
    static long Encode(const Record& record, Bytes& room)
    {
        UINT written = 0;
        if (!record.Encode(room.data(), static_cast<UINT>(room.size()), &written, swap))
            return -1;
        return static_cast<long>(written);
    }
};

template <typename Record>
struct SizedShape {
    static bool Decode(Record& record, const Bytes& bytes, const char*)
    {
        return record.Decode(bytes.data(), static_cast<UINT>(bytes.size())) != FALSE;
    }
    static long Encode(const Record& record, Bytes& room)
    {
        const UINT written = record.Encode(room.data(), static_cast<UINT>(room.size()));
        return written == 0 ? -1 : static_cast<long>(written);
    }
};

// Decodes a record; when it decodes and encodes, the encoding must decode again and encode to the
// same bytes.
template <typename Record, typename Shape, typename... Args>
void RoundTrip(const char* kind, const Bytes& bytes, Args... args)
{
    Record first(args...);
    if (!Shape::Decode(first, bytes, kind))
        return;
    Bytes room(bytes.size() + kEncodeSlack);
    const long written = Shape::Encode(first, room);
    if (written < 0)
        return;
    if (static_cast<size_t>(written) > room.size())
        Fail(kind, "an encoder wrote past its room");
    const Bytes encoded(room.begin(), room.begin() + written);
    Record second(args...);
    if (!Shape::Decode(second, encoded, kind))
        Fail(kind, "what a record wrote does not decode");
    Bytes againRoom(encoded.size() + kEncodeSlack);
    const long again = Shape::Encode(second, againRoom);
    if (again < 0)
        Fail(kind, "a record read back from its own bytes does not encode");
    if (Bytes(againRoom.begin(), againRoom.begin() + again) != encoded)
        Fail(kind, "a record read back from its own bytes writes other bytes");
}

template <typename Record, typename Shape, typename... Args>
void DecodeOnly(const char* kind, const Bytes& bytes, Args... args)
{
    Record record(args...);
    Shape::Decode(record, bytes, kind);
}

// The block data of the storage unit: exactly eight bytes are taken, other sizes leave the block
// as it was.
void CurlewBlock(const Bytes& bytes)
{
    Curlew::CDataBlock block;
    CByteArray data;
    data.SetSize(static_cast<INT_PTR>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        data[static_cast<INT_PTR>(i)] = bytes[i];
    const BOOL taken = block.SetData(data);
    if ((taken != FALSE) != (bytes.size() == static_cast<size_t>(Curlew::CDataBlock::ms_BlockSize)))
        Fail("Curlew block", "block data of the wrong size was taken, or the right size refused");
    const Curlew::CDataBlock copy(block);
    if (copy.GetData().GetSize() != Curlew::CDataBlock::ms_BlockSize)
        Fail("Curlew block", "a copied block does not hold eight bytes");
    if (taken) {
        for (INT_PTR i = 0; i < Curlew::CDataBlock::ms_BlockSize; ++i)
            if (copy.GetData()[i] != bytes[static_cast<size_t>(i)])
                Fail("Curlew block", "a copied block holds other bytes");
    }
}

void Merlin8Sensors(const Bytes& bytes)
{
    Merlin::CConfigurationDigitalSensors sensors;
    if (!sensors.Decode(bytes.data(), static_cast<UINT>(bytes.size())))
        return;
    for (int channel = 0; channel < Merlin::CConfigurationDigitalSensors::NUMBER_CHANNELS; ++channel)
        (void)sensors.GetDigitalSensorConfiguration(channel).GetKurzbezeichnung().GetLength();
}

constexpr int kKinds = 23;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Bytes record(data + 1, data + size);
    SwappedShape<Wren::CBalConfiguration>::swap = (data[0] & 0x80) ? TRUE : FALSE;
    SwappedShape<Wren::CModuleStateResponse>::swap = (data[0] & 0x80) ? TRUE : FALSE;
    switch ((data[0] & 0x7F) % kKinds) {
    case 0:
        RoundTrip<Wren::CBalConfiguration, SwappedShape<Wren::CBalConfiguration>>("Wren configuration", record);
        break;
    case 1:
        RoundTrip<Wren::CModuleConfiguration, ConsumedShape<Wren::CModuleConfiguration>>("Wren module configuration",
                                                                                         record);
        break;
    case 2:
        DecodeOnly<Wren::CModuleDiagnosisData, ConsumedShape<Wren::CModuleDiagnosisData>>("Wren diagnosis", record);
        break;
    case 3:
        DecodeOnly<Wren::CModuleIdentification, ConsumedShape<Wren::CModuleIdentification>>("Wren identification",
                                                                                            record);
        break;
    case 4:
        RoundTrip<Wren::CModuleStateRequest, ConsumedShape<Wren::CModuleStateRequest>>("Wren state request", record);
        break;
    case 5:
        DecodeOnly<Wren::CModuleStateResponse, SwappedShape<Wren::CModuleStateResponse>>("Wren state", record);
        break;
    case 6:
        RoundTrip<Wren::CPlane, ConsumedShape<Wren::CPlane>>("Wren plane", record);
        break;
    case 7:
        RoundTrip<Wren::CSet, ConsumedShape<Wren::CSet>>("Wren set", record);
        break;
    case 8:
        RoundTrip<Wren::CSetParams, ConsumedShape<Wren::CSetParams>>("Wren set parameters", record);
        break;
    case 9:
        RoundTrip<Palomir::CAEConfiguration, ConsumedShape<Palomir::CAEConfiguration>>("Palomir configuration", record);
        break;
    case 10:
        DecodeOnly<Palomir::CPalomirIdentification, ConsumedShape<Palomir::CPalomirIdentification>>(
            "Palomir identification", record);
        break;
    case 11:
        DecodeOnly<Palomir::CModuleState, ConsumedShape<Palomir::CModuleState>>("Palomir state", record);
        break;
    case 12:
        RoundTrip<Palomir::CSet, ConsumedShape<Palomir::CSet>>("Palomir set", record);
        break;
    case 13: {
        Merlin::CBasicSettings settings;
        settings.Decode(record.data(), static_cast<UINT>(record.size()));
        break;
    }
    case 14:
        Merlin8Sensors(record);
        break;
    case 15:
        RoundTrip<Merlin::CDigitalSensorProperies, SizedShape<Merlin::CDigitalSensorProperies>>(
            "Merlin sensor properties", record);
        break;
    case 16:
        RoundTrip<Merlin::CMeasurementChannel, SizedShape<Merlin::CMeasurementChannel>>("Merlin channel", record);
        break;
    case 17: {
        Merlin::CModuleState state;
        state.Decode(record.data(), static_cast<UINT>(record.size()));
        break;
    }
    case 18:
        RoundTrip<Merlin::CSequenceSettings, SizedShape<Merlin::CSequenceSettings>>("Merlin sequence", record);
        break;
    case 19:
        RoundTrip<Curlew::CDataBlockNumber, SizedShape<Curlew::CDataBlockNumber>>("Curlew block number", record);
        break;
    case 20: {
        Curlew::CDataBlockReadResponse answer;
        if (answer.Decode(record.data(), static_cast<UINT>(record.size())))
            (void)Curlew::CDataBlockReadResponse::ReadReasonToString(answer.GetReadReason());
        break;
    }
    case 21: {
        Curlew::CDataBlockWriteResponse answer;
        if (answer.Decode(record.data(), static_cast<UINT>(record.size())))
            (void)Curlew::CDataBlockWriteResponse::WriteReasonToString(answer.GetWriteReason());
        break;
    }
    default:
        CurlewBlock(record);
        break;
    }
    return 0;
}
