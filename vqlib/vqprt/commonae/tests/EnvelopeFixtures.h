// Envelopes for the tests of the device-neutral layer: a Harrier envelope with its set, AE
// channel and envelope supervision, and an Osprey envelope made from a set record as an
// envelope file carries it.
#pragma once

#include "vqlib/vqprt/commonae/AEEnvelopeWrapper.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/HarrierEnvelopeWrapper.h"
#include "vqlib/vqprt/harrier/Limit.h"

#include <vector>

namespace aetest {

// The envelope's samples as lower, upper, lower, ... bytes.
inline std::vector<BYTE> Samples(const CommonAE::CCommonEnvelope& envelope)
{
    const CommonAE::SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    envelope.GetEnvelope(&samples, &count);
    std::vector<BYTE> bytes;
    for (WORD i = 0; i < count; ++i) {
        bytes.push_back(samples[i].lower);
        bytes.push_back(samples[i].upper);
    }
    return bytes;
}

inline std::vector<CommonAE::SEnvelopeSample> Ramp(DWORD count)
{
    std::vector<CommonAE::SEnvelopeSample> samples(count);
    for (DWORD i = 0; i < count; ++i)
        samples[i] = CommonAE::SEnvelopeSample{static_cast<BYTE>(10 + i % 50), static_cast<BYTE>(120 + i % 70)};
    return samples;
}

// A Harrier set `set` whose AE channel has an envelope supervision, with `count` samples over
// `duration` (10 ms units) and synchronisation points.
inline CommonAE::CCommonEnvelope HarrierEnvelope(BYTE set, DWORD count, DWORD duration,
                                                 const std::vector<DWORD>& points)
{
    CommonAE::CCommonEnvelope envelope(CommonAE::CommonAEEnums::Harrier);
    CommonAE::CHarrierEnvelopeWrapper& wrapper = *envelope.GetHarrierEnvelope();
    Harrier::CSet& harrierSet = wrapper.GetSet();
    harrierSet.SetSet(set);
    Harrier::CSetParams params;
    params.SetID(1);
    params.SetMeasurementTime(20);
    params.SetSetName("Roughing");
    harrierSet.SetSetParams(params);
    Harrier::CAE* ae = harrierSet.CreateAE();
    ae->SetID(2);
    ae->SetAEOffsetRange(Harrier::eUpTo66);
    ae->SetAEInput(Harrier::eS1);
    ae->SetAESignalSmoothing(Harrier::e30Hz);
    ae->SetFrequencyRange(Harrier::eHigh);
    ae->SetAEAmplification(40);
    ae->SetCrashAmplification(Harrier::e10dB);
    Harrier::CEnvelope* supervision = ae->CreateEnvelope();
    supervision->SetID(3);
    supervision->SetNumberOfNodes(2);
    supervision->SetUpperLimit(12.5);
    supervision->SetLowerLimit(10);
    supervision->SetHorizontalOffset(0.5);
    Harrier::CEnvelopeData& data = wrapper.GetEnvelopeData();
    data.SetSet(set);
    data.SetID(3);
    data.SetEnvelopeDuration(duration);
    const auto samples = Ramp(count);
    data.SetEnvelope(samples.data(), count);
    data.SetSynchronisationPoints(points.data(), static_cast<DWORD>(points.size()));
    wrapper.SetValid(1);
    wrapper.CalculateExpandedEnvelope();
    return envelope;
}

// Sub-records of a Harrier set whose AE channel holds the envelope supervision of
// HarrierEnvelope (as a module stores them); empty when they cannot be encoded.
inline std::vector<BYTE> HarrierSetRecords(BYTE set)
{
    CommonAE::CCommonEnvelope envelope = HarrierEnvelope(set, 1, 10, {});
    std::vector<BYTE> bytes(512);
    UINT written = 0;
    if (envelope.GetHarrierEnvelope()->GetSet().Encode(bytes.data(), 512, &written) != 1 || written < 1)
        return {};
    return std::vector<BYTE>(bytes.begin() + 1, bytes.begin() + written);
}

// A Harrier range record (minimum or maximum set values): set parameters and a supervision
// strategy with a limit and the envelope supervision of ID 3 (its upper and lower limit and its
// horizontal offset); empty when it cannot be encoded.
inline std::vector<BYTE> RangeRecords(BYTE limitValue, double upperLimit, double lowerLimit = 0,
                                      double horizontalOffset = 0)
{
    std::vector<BYTE> records = {1, 9, 1, 1, 30, 3, 'm', 'a', 'x'};
    Harrier::CLimit limit;
    limit.SetID(1);
    limit.SetLimit(limitValue);
    Harrier::CEnvelope envelope;
    envelope.SetID(3);
    envelope.SetNumberOfNodes(2);
    envelope.SetUpperLimit(upperLimit);
    envelope.SetLowerLimit(lowerLimit);
    envelope.SetHorizontalOffset(horizontalOffset);
    std::vector<BYTE> entries(64);
    UINT limitLength = 0, envelopeLength = 0;
    if (limit.Encode(entries.data(), 64, &limitLength) != 1 ||
        envelope.Encode(entries.data() + limitLength, 64 - limitLength, &envelopeLength) != 1)
        return {};
    entries.resize(limitLength + envelopeLength);
    records.push_back(0x00);
    records.push_back(static_cast<BYTE>(3 + entries.size()));
    records.push_back(9);
    records.insert(records.end(), entries.begin(), entries.end());
    return records;
}

// An Osprey set record as an envelope file carries it: 41 header bytes, the transfer flags, the
// samples and end pairs.
inline std::vector<BYTE> OspreyRecord(BYTE set, DWORD count)
{
    std::vector<BYTE> record(42, 0);
    record[0] = set;
    record[2] = 30;                             // measurement time
    record[18] = 0x01;                          // envelope on
    record[20] = 25;                            // upper limit 12.5 %
    record[21] = 20;                            // lower limit 10 %
    record[22] = 50;                            // horizontal offset 0.5
    record[28] = static_cast<BYTE>(count * 2);  // duration
    record[29] = static_cast<BYTE>((count * 2) >> 8);
    record[41] = 0x40;
    for (const auto& sample : Ramp(count)) {
        record.push_back(sample.lower);
        record.push_back(sample.upper);
    }
    if (record.size() < CommonAE::CAEEnvelopeWrapper::kTransferBufferSize) {
        record.push_back(1);
        record.push_back(0);
    }
    return record;
}

inline CommonAE::CCommonEnvelope OspreyEnvelope(BYTE set, DWORD count)
{
    CommonAE::CCommonEnvelope envelope(CommonAE::CommonAEEnums::AE);
    const std::vector<BYTE> record = OspreyRecord(set, count);
    envelope.DecodeXML(set, record.data(), static_cast<DWORD>(record.size()));
    return envelope;
}

}  // namespace aetest
