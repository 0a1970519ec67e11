// What Harrier::CSet and Harrier::CSetRange share as records of the same set telegram: the copy
// of their optional sub-records and the reading of a set number followed by sub-records (set
// parameters, AE, voltage, Profibus channels), each record type deciding what a type-0
// sub-record (a supervision strategy) means to it.
// Functions only; used by one thread at a time with the record they fill.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/Profibus.h"
#include "vqlib/vqprt/harrier/SetParams.h"
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <cstdint>
#include <memory>

namespace Harrier::SetRecords {

// `target` becomes a copy of `source` (none when `source` has none), reusing its record.
template <typename Record>
void CopyOptional(std::unique_ptr<Record>& target, const std::unique_ptr<Record>& source)
{
    if (!source)
        target.reset();
    else if (target)
        *target = *source;
    else
        target = std::make_unique<Record>(*source);
}

// `target` becomes a copy of `source`, reusing its record.
template <typename Record>
void CopyIn(std::unique_ptr<Record>& target, const Record& source)
{
    if (target)
        *target = source;
    else
        target = std::make_unique<Record>(source);
}

// Decodes one optional sub-record into `member` unless the record already has one (then the
// warning `exists`, and it consumes nothing).
template <typename Record>
int DecodeOnce(std::unique_ptr<Record>& member, const CString& logID, const char* exists, const BYTE* data, UINT size,
               UINT* used)
{
    *used = 0;
    if (member) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, logID, "%s", exists);
        return 1;
    }
    member = std::make_unique<Record>(logID);
    return member->Decode(data, size, used);
}

// The parts of a set record that the set and its range both have.
struct SParts {
    BYTE& set;
    std::unique_ptr<CSetParams>& setParams;
    std::unique_ptr<CAE>& ae;
    std::unique_ptr<CVoltage>& voltage;
    Base::CAKArray<CProfibus>& profibus;
};

// A null or empty input is the check "<className>::Decode: Null pointer! ..." and false.
inline bool CheckInput(const CString& logID, const char* className, const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data != nullptr && size != 0)
        return true;
    HARRIER_CHECK_LOG(logID, "FALSE", "%s::Decode: Null pointer! (pData=0x%X, nSize=%d)!", className,
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), static_cast<int>(size));
    return false;
}

// Reads the set number and the sub-records of a checked, non-empty set record into `parts`;
// 1 with *consumed == size, else 0 (what was read before stays). `supervision` (record, left,
// &used) -> int reads a type-0 sub-record; a Profibus channel that fails to decode stays in
// the record when `keepFailedProfibus`; an unknown type is the check "<className>::Decode:
// unknown type!" and ends the record.
template <class Supervision>
int ReadSubRecords(const CString& logID, const char* className, const SParts& parts, bool keepFailedProfibus,
                   Supervision&& supervision, const BYTE* data, UINT size, UINT* consumed)
{
    parts.set = data[0];
    UINT position = 1;
    while (position < size) {
        const BYTE* record = data + position;
        const UINT left = size - position;
        UINT used = 0;
        int ok = 1;
        switch (record[0]) {
        case CSupervisionStrategy::kType:
            ok = supervision(record, left, &used);
            break;
        case CSetParams::kType:
            ok = DecodeOnce(parts.setParams, logID, "CSetParams already exists!", record, left, &used);
            break;
        case CAE::kType:
            ok = DecodeOnce(parts.ae, logID, "CAE already exists!", record, left, &used);
            break;
        case CVoltage::kType:
            ok = DecodeOnce(parts.voltage, logID, "CVoltage already exists!", record, left, &used);
            break;
        case CProfibus::kType: {
            CProfibus channel(logID);
            ok = channel.Decode(record, left, &used);
            if (ok != 0 || keepFailedProfibus)
                parts.profibus.Add(channel);
            break;
        }
        default:
            HARRIER_CHECK_LOG(logID, "FALSE", "%s::Decode: unknown type!", className);
            break;
        }
        if (ok == 0)
            return 0;
        if (used == 0) {
            HARRIER_CHECK_LOG(logID, "FALSE", "No bytes decoded!");
            return 0;
        }
        position += used;
    }
    *consumed = size;
    return 1;
}

// The lines of the shared parts: set parameters, AE, voltage, Profibus channels.
inline void LogParts(const CSetParams* setParams, const CAE* ae, const CVoltage* voltage,
                     const Base::CAKArray<CProfibus>& profibus)
{
    if (setParams)
        setParams->Log();
    if (ae)
        ae->Log();
    if (voltage)
        voltage->Log();
    for (INT_PTR i = 0; i < profibus.GetSize(); ++i)
        profibus[i].Log();
}

}  // namespace Harrier::SetRecords
