// CConfigurationRecords<Machine, DeviceRecord, ModuleRecord, IdentificationRecord, DiagnosisRecord>:
// how a family's common request machine (Harrier, Wren) handles the records of command 0x11 by
// their sub-code: 0-3 the device configuration (value, minimum, default, maximum), 4-7 the module
// configuration, 8 the identification, 9 the diagnosis data. It checks and decodes an answer,
// logs it (RecordAnswer) and reports it to the callback of its sub-code; it does the same for the
// module's own configuration and diagnosis indications, and reports a failed request of a
// sub-code with a null record.
//
// The family's machine supplies, as members this class may reach (friend):
//   - the callbacks of the module-level records, which every family names alike:
//     OnModuleConfiguration, OnQueryMinModuleConfiguration, OnQueryDefaultModuleConfiguration,
//     OnQueryMaxModuleConfiguration, OnQueryModuleIdentification, OnModuleDiagnosisData;
//   - DeliverDeviceRecord(subCode, reason, const DeviceRecord*): the callbacks of its device
//     configuration, which the family names;
//   - DecodeDeviceRecord(record, data, length): its device configuration's decoding;
//   - Report(call): runs a callback call (a family may check around it).
// The texts of the answers stay the family's (SConfigurationAnswer tables).
//
// Functions only; called on the owner's thread, as part of the family's protocol object.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/RecordAnswer.h"

#include <cstddef>
#include <type_traits>

// One answer of command 0x11 by the state that asked: the sub-code the answer must carry, the
// fewest bytes from the sub-code on (fewer: "not enough data"), the received and "calling" texts
// (null: no "calling" line) and the "calling" text of a failure (null when the family has its
// own).
struct SConfigurationAnswer {
    int state;
    BYTE subCode;
    UINT minimum;
    const char* receivedText;
    const char* callingText;
    const char* failureText;
};

// The answer of `state` in a family's table; null when the state asks for no record of 0x11.
template <size_t kCount>
const SConfigurationAnswer* FindConfigurationAnswer(const SConfigurationAnswer (&answers)[kCount], int state)
{
    for (const SConfigurationAnswer& answer : answers) {
        if (answer.state == state)
            return &answer;
    }
    return nullptr;
}

template <class Machine, class DeviceRecord, class ModuleRecord, class IdentificationRecord, class DiagnosisRecord>
class CConfigurationRecords {
public:
    // An answer to `answer`'s request: d from the sub-code on, n bytes. 1 when decoded and
    // reported; 0 when too short, of another sub-code or not decodable (nothing reported).
    static int Answer(Machine& machine, const SConfigurationAnswer& answer, const BYTE* d, UINT n)
    {
        if (!RecordAnswer::Check(machine.GetLogID(), answer.minimum, answer.subCode, d, n))
            return 0;
        return ForKind(answer.subCode, [&](auto* kind) {
            using Record = std::remove_const_t<std::remove_pointer_t<decltype(kind)>>;
            Record record(machine.GetLogID());
            if (!Decode(machine, record, d + 1, n - 1))
                return 0;
            RecordAnswer::LogAnswer(machine.GetLogID(), answer.receivedText, record, answer.callingText);
            machine.Report([&] { Deliver(machine, answer.subCode, Machine::eSuccess, &record); });
            return 1;
        });
    }

    // A configuration or diagnosis indication (the whole telegram, more than 3 bytes): 1 when
    // decoded and reported. The device configuration's texts are the family's.
    static int Indication(Machine& machine, const BYTE* data, UINT length, const char* deviceReceivedText,
                          const char* deviceCallingText)
    {
        using namespace ModuleTelegram;
        switch (data[kSubCodeOffset]) {
        case kDeviceConfiguration:
            return Indicate<DeviceRecord>(machine, kDeviceConfiguration, data, length, deviceReceivedText,
                                          deviceCallingText);
        case kModuleConfiguration:
            return Indicate<ModuleRecord>(machine, kModuleConfiguration, data, length,
                                          "--> ModuleConfiguration indication received",
                                          "calling OnModuleConfiguration(eIndication, pModuleConfiguration)");
        case kModuleDiagnosis:
            return Indicate<DiagnosisRecord>(machine, kModuleDiagnosis, data, length,
                                             "--> ModuleDiagnosisData indication received",
                                             "calling OnModuleDiagnosisData(eIndication, pModuleDiagnosisData)");
        default:
            return 0;
        }
    }

    // A failed request of `subCode`: its callback with `reason` and a null record.
    static void Failure(Machine& machine, BYTE subCode, int reason)
    {
        ForKind(subCode, [&](auto* none) {
            Deliver(machine, subCode, reason, none);
            return 0;
        });
    }

private:
    // Calls `visit` with a null record pointer of the sub-code's kind; its result.
    template <class Visit>
    static int ForKind(BYTE subCode, Visit&& visit)
    {
        using namespace ModuleTelegram;
        if (subCode <= kDeviceConfigurationMaximum)
            return visit(static_cast<const DeviceRecord*>(nullptr));
        if (subCode <= kModuleConfigurationMaximum)
            return visit(static_cast<const ModuleRecord*>(nullptr));
        if (subCode == kIdentification)
            return visit(static_cast<const IdentificationRecord*>(nullptr));
        return visit(static_cast<const DiagnosisRecord*>(nullptr));
    }

    template <class Record>
    static int Indicate(Machine& machine, BYTE subCode, const BYTE* data, UINT length, const char* receivedText,
                        const char* callingText)
    {
        using namespace ModuleTelegram;
        Record record(machine.GetLogID());
        if (!Decode(machine, record, data + kPayloadOffset, length - static_cast<UINT>(kPayloadOffset)))
            return 0;
        RecordAnswer::LogIndication(machine.GetLogID(), receivedText, callingText);
        machine.Report([&] { Deliver(machine, subCode, Machine::eIndication, &record); });
        return 1;
    }

    // The record decoders; true when decoded.
    static bool Decode(Machine& machine, DeviceRecord& record, const BYTE* data, UINT length)
    {
        return machine.DecodeDeviceRecord(record, data, length);
    }
    template <class Record>
    static bool Decode(Machine&, Record& record, const BYTE* data, UINT length)
    {
        return DecodeCounted(record, &Record::Decode, data, length);
    }
    template <class Record, class Count>
    static bool DecodeCounted(Record& record, int (Record::*decode)(const BYTE*, UINT, Count*), const BYTE* data,
                              UINT length)
    {
        Count consumed = 0;
        return (record.*decode)(data, length, &consumed) != 0;
    }

    // The callback of a record by its sub-code (null for eTimeout and eError).
    static void Deliver(Machine& machine, BYTE subCode, int reason, const DeviceRecord* record)
    {
        machine.DeliverDeviceRecord(subCode, reason, record);
    }
    static void Deliver(Machine& machine, BYTE subCode, int reason, const ModuleRecord* record)
    {
        static void (Machine::*const kCallbacks[4])(int, const ModuleRecord*) = {
            &Machine::OnModuleConfiguration, &Machine::OnQueryMinModuleConfiguration,
            &Machine::OnQueryDefaultModuleConfiguration, &Machine::OnQueryMaxModuleConfiguration};
        RecordAnswer::DeliverKind(machine, subCode, ModuleTelegram::kModuleConfiguration, reason, record, kCallbacks);
    }
    static void Deliver(Machine& machine, BYTE, int reason, const IdentificationRecord* record)
    {
        machine.OnQueryModuleIdentification(reason, record);
    }
    static void Deliver(Machine& machine, BYTE, int reason, const DiagnosisRecord* record)
    {
        machine.OnModuleDiagnosisData(reason, record);
    }
};
