// CConfigurationMachine<StateBase>: the requests of command 0x11 that every family's common
// request machine (Harrier, Wren) sends alike: a configuration record by its sub-code, and the
// module-level records, which the families number, name and log alike (states 6 to 12: module
// configuration with its minimum, default and maximum, identification, diagnosis data) and the
// sending of the module configuration. The
// device configuration's requests and every answer stay with the family (whose state enum
// carries the same numbers; ConfigurationRecords.h handles the answers).
//
//   class CCommonStates : public CConfigurationMachine<CStateBase> { ... };
//   commonStates.QueryModuleIdentification();  // [0x11][PC][module][8]
//
// Thread: the owner's thread, as part of the family's protocol object.
#pragma once

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/RequestMachine.h"

#include <utility>

template <class StateBase>
class CConfigurationMachine : public CRequestMachine<StateBase> {
public:
    // The states of the module-level requests, the same in every family.
    static constexpr int kQueryModuleConfigurationState = 6;
    static constexpr int kSetModuleConfigurationState = 7;
    static constexpr int kQueryMinModuleConfigurationState = 8;
    static constexpr int kQueryDefaultModuleConfigurationState = 9;
    static constexpr int kQueryMaxModuleConfigurationState = 10;
    static constexpr int kQueryModuleIdentificationState = 11;
    static constexpr int kQueryModuleDiagnosisDataState = 12;

    // Each returns 1 when the request was sent, 0 when busy or not sent.
    int QueryModuleConfiguration()
    {
        return QueryConfiguration(ModuleTelegram::kModuleConfiguration, "QueryModuleConfiguration called",
                                  kQueryModuleConfigurationState, "<-- Sending QueryModuleConfiguration (0x11-4)");
    }
    int QueryMinModuleConfiguration()
    {
        return QueryConfiguration(ModuleTelegram::kModuleConfigurationMinimum, "QueryMinModuleConfiguration called",
                                  kQueryMinModuleConfigurationState,
                                  "<-- Sending QueryMinModuleConfiguration (0x11-5)");
    }
    int QueryMaxModuleConfiguration()
    {
        return QueryConfiguration(ModuleTelegram::kModuleConfigurationMaximum, "QueryMaxModuleConfiguration called",
                                  kQueryMaxModuleConfigurationState,
                                  "<-- Sending QueryMaxModuleConfiguration (0x11-7)");
    }
    int QueryModuleIdentification()
    {
        return QueryConfiguration(ModuleTelegram::kIdentification, nullptr, kQueryModuleIdentificationState,
                                  "<-- Sending QueryModuleIdentification (0x11-8)");
    }
    int QueryModuleDiagnosisData()
    {
        return QueryConfiguration(ModuleTelegram::kModuleDiagnosis, "QueryModuleDiagnosisData called",
                                  kQueryModuleDiagnosisDataState, "<-- Sending eQueryModuleDiagnosisData (0x11-9)");
    }

protected:
    using CRequestMachine<StateBase>::CRequestMachine;
    ~CConfigurationMachine() = default;

    // The default module configuration; a family that offers it makes it public.
    int QueryDefaultModuleConfiguration()
    {
        return QueryConfiguration(ModuleTelegram::kModuleConfigurationDefault, "QueryDefaultModuleConfiguration called",
                                  kQueryDefaultModuleConfigurationState,
                                  "<-- Sending QueryDefaultModuleConfiguration (0x11-6)");
    }

    // Sends the module configuration `record` (kRecordSize bytes that `encode` (BYTE* into,
    // UINT room) writes, false when it cannot) and enters the state of its request (7); 1 when
    // sent. A record that does not encode is the error "CModuleConfiguration::Encode failed".
    template <UINT kRecordSize, class Record, class Encode>
    int SendModuleConfiguration(const Record& record, Encode&& encode)
    {
        return this->template StartRecordRequest<kRecordSize>(
            "SetModuleConfiguration called", ModuleTelegram::kConfiguration, ModuleTelegram::kModuleConfiguration,
            record, std::forward<Encode>(encode), "CModuleConfiguration::Encode failed", kSetModuleConfigurationState,
            "<-- Sending SetModuleConfiguration (0x11-4)");
    }

    // Sends [0x11][PC][module][subCode] and enters `state`: the "called" line (none when null),
    // the refusal while another request is open, the sending; 1 when sent.
    int QueryConfiguration(BYTE subCode, const char* calledText, int state, const char* sendingText)
    {
        using namespace ModuleTelegram;
        BYTE telegram[] = {kConfiguration, kRequestSenderPlaceholder, this->GetModuleAddress(), subCode};
        return this->StartRequest(calledText, MatchTypeFor(kConfiguration), telegram, sizeof telegram, state,
                                  sendingText);
    }
};
