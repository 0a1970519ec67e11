// libFuzzer target of the acoustic-emission record decoders of both families: every record a
// module sends (Harrier sets, configurations, module records, envelope blocks; Osprey set records
// and envelope blocks) is taken from bytes of an exact-size buffer, so a read past the data given
// is caught by AddressSanitizer. A record that decodes must also encode again without overrunning
// the room it is given.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/vqprt_fuzz_ae_records-corpus
//   build-asan/fuzz/vqprt_fuzz_ae_records -max_total_time=300 /tmp/vqprt_fuzz_ae_records-corpus
//
// Input: the first byte chooses the record kind, the rest is the record. The envelope transfers
// of both families split the rest into blocks, each opened by one length byte.
#include "vqlib/vqprt/harrier/AEConfiguration.h"
#include "vqlib/vqprt/harrier/DataBlock.h"
#include "vqlib/vqprt/harrier/EnvelopeData.h"
#include "vqlib/vqprt/harrier/ModuleConfiguration.h"
#include "vqlib/vqprt/harrier/ModuleDiagnosisData.h"
#include "vqlib/vqprt/harrier/ModuleIdentification.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"
#include "vqlib/vqprt/harrier/Set.h"
#include "vqlib/vqprt/harrier/SetRange.h"
#include "vqlib/vqprt/harrier/TrendData.h"
#include "vqlib/vqprt/osprey/EnvelopeContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The record in a buffer of exactly its size.
std::vector<BYTE> Exact(const uint8_t* data, size_t size)
{
    return std::vector<BYTE>(data, data + size);
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "AE record fuzzer: %s\n", what);
    std::abort();
}

// Decodes one record of a kind with the common (data, size, consumed) shape; the consumed count
// never exceeds the data given.
template <typename Record, typename Consumed>
void DecodeRecord(Record& record, const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes = Exact(data, size);
    Consumed consumed = 0;
    if (record.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed) && consumed > bytes.size())
        Fail("a decoder consumed more than it was given");
}

// Calls `take` with each block of the rest: a length byte, then up to that many bytes.
template <typename Take>
void ForEachBlock(const uint8_t* data, size_t size, Take take)
{
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        if (!take(data + at, length))
            return;
        at += length;
    }
}

void HarrierSet(const uint8_t* data, size_t size)
{
    Harrier::CSet set;
    std::vector<BYTE> bytes = Exact(data, size);
    UINT consumed = 0;
    if (!set.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed))
        return;
    if (consumed != bytes.size())
        Fail("a set that decodes did not consume the whole record");
    std::vector<BYTE> room(bytes.size() + 64);
    UINT written = 0;
    if (set.Encode(room.data(), static_cast<UINT>(room.size()), &written) && written > room.size())
        Fail("a set encoded past its room");
}

void HarrierEnvelope(const uint8_t* data, size_t size)
{
    Harrier::CEnvelopeData envelope;
    ForEachBlock(data, size, [&](const uint8_t* block, size_t length) {
        std::vector<BYTE> bytes = Exact(block, length);
        UINT consumed = 0;
        int last = 0;
        UINT number = 0;
        const int ok = envelope.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed, &last, &number);
        if (ok && consumed > bytes.size())
            Fail("an envelope block consumed more than it was given");
        return ok && !last;
    });
    // Whatever was taken encodes block by block without overrunning a block's room.
    std::vector<BYTE> room(Harrier::CEnvelopeData::kMaxBlockSize);
    for (UINT block = 0; block < 32; ++block) {
        UINT written = 0;
        int last = 0;
        if (!envelope.Encode(block, room.data(), static_cast<UINT>(room.size()), &written, &last))
            break;
        if (written > room.size())
            Fail("an envelope block encoded past its room");
        if (last)
            break;
    }
}

void OspreyEnvelope(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    Osprey::CEnvelopeContainer container;
    const int index = data[0] % Osprey::CEnvelopeContainer::eIndexCount;
    ForEachBlock(data + 1, size - 1, [&](const uint8_t* block, size_t length) {
        std::vector<BYTE> bytes = Exact(block, length);
        const BYTE next = container.Decode(1, index, bytes.data(), static_cast<UINT>(bytes.size()));
        return next != 0 && next != Osprey::CEnvelopeContainer::kDecodeFailed;
    });
    std::vector<BYTE> room(Osprey::CEnvelopeContainer::kHeaderSize + 256);
    int first = 1;
    for (int block = 0; block < 32; ++block, first = 0) {
        int last = 0;
        const UINT written = container.Encode(&last, room.data(), static_cast<UINT>(room.size()), first);
        if (written > room.size())
            Fail("an Osprey block encoded past its room");
        if (written == 0 || last)
            break;
    }
}

void OspreyFile(const uint8_t* data, size_t size)
{
    Osprey::CEnvelopeContainer container;
    std::vector<BYTE> bytes = Exact(data, size);
    container.DecodeXML(2, bytes.data(), static_cast<UINT>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* record = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 12) {
    case 0:
        HarrierSet(record, length);
        break;
    case 1: {
        Harrier::CAEConfiguration configuration;
        DecodeRecord<Harrier::CAEConfiguration, UINT>(configuration, record, length);
        break;
    }
    case 2: {
        Harrier::CModuleConfiguration configuration;
        DecodeRecord<Harrier::CModuleConfiguration, BYTE>(configuration, record, length);
        break;
    }
    case 3: {
        Harrier::CModuleDiagnosisData diagnosis;
        DecodeRecord<Harrier::CModuleDiagnosisData, UINT>(diagnosis, record, length);
        break;
    }
    case 4: {
        Harrier::CModuleIdentification identification;
        DecodeRecord<Harrier::CModuleIdentification, UINT>(identification, record, length);
        break;
    }
    case 5: {
        Harrier::CSetRange range;
        DecodeRecord<Harrier::CSetRange, UINT>(range, record, length);
        break;
    }
    case 6: {
        if (length < 1)
            break;
        Harrier::CDataBlock block(static_cast<Harrier::DataBlockType>(record[0] % 9), record[0] >> 4);
        DecodeRecord<Harrier::CDataBlock, UINT>(block, record + 1, length - 1);
        break;
    }
    case 7: {
        Harrier::CTrendData trend;
        DecodeRecord<Harrier::CTrendData, UINT>(trend, record, length);
        break;
    }
    case 8: {
        Harrier::CModuleStateResponse state;
        DecodeRecord<Harrier::CModuleStateResponse, UINT>(state, record, length);
        break;
    }
    case 9:
        HarrierEnvelope(record, length);
        break;
    case 10:
        OspreyEnvelope(record, length);
        break;
    default:
        OspreyFile(record, length);
        break;
    }
    return 0;
}
