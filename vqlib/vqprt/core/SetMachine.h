// CSetMachine<StateBase>: what the parameter-set request machines (command 0x10) of the Harrier
// and Wren families share: their five states and the names of these, the requests of the active
// set (query and switch) and of the minimum, default and maximum set values, the texts of the
// value queries' answers, and the warning of an answer that is not reported. The family supplies
// its set records, the set write, the decoding of the answers and the callbacks.
//
// Thread: the owner's user-interface thread, as part of the family's protocol object.
#pragma once

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/RequestMachine.h"

template <class StateBase>
class CSetMachine : public CRequestMachine<StateBase> {
public:
    enum State { eSetIdle = 0, eSet = 1, eSetQueryMinValues = 2, eSetQueryMaxValues = 3, eQueryDefaultValues = 4 };

    // Each returns 1 when the request was sent, 0 when busy or not sent.
    int QueryActiveSet()
    {
        BYTE telegram[] = {ModuleTelegram::kSets, ModuleTelegram::kRequestSenderPlaceholder, this->GetModuleAddress(),
                           ModuleTelegram::kSetActive};
        return this->StartRequest("QueryActiveSet(...) called", ModuleTelegram::kMatchSubCode, telegram,
                                  sizeof telegram, eSet, "<-- Sending ActiveSet (0x10)");
    }

    int SwitchActiveSet(BYTE setNumber)
    {
        BYTE telegram[] = {ModuleTelegram::kSets, ModuleTelegram::kRequestSenderPlaceholder, this->GetModuleAddress(),
                           ModuleTelegram::kSetActive, setNumber};
        return this->StartRequest("SwitchActiveSet(...) called", ModuleTelegram::kMatchSubCode, telegram,
                                  sizeof telegram, eSet, "<-- Sending SwitchActiveSet (0x10)");
    }

    int QueryMinSetValues()
    {
        return QueryValues(ModuleTelegram::kSetMinimum, "QueryMinSetValues() called", eSetQueryMinValues,
                           "<-- Sending QueryMinSetValues (0x10)");
    }

    int QueryMaxSetValues()
    {
        return QueryValues(ModuleTelegram::kSetMaximum, "QueryMaxSetValues() called", eSetQueryMaxValues,
                           "<-- Sending MaxSetValues (0x10)");
    }

    int QueryDefaultSetValues()
    {
        return QueryValues(ModuleTelegram::kSetDefault, "QueryDefaultSetValues() called", eQueryDefaultValues,
                           "<-- Sending DefaultSetValues (0x10)");
    }

    // The state names; any other value is the check "invalid state!" (with the box).
    static const char* SetStatesToString(int state)
    {
        return MachineNames::StateName(
            state, {"eSetIdle", "eSet", "eSetQueryMinValues", "eSetQueryMaxValues", "eQueryDefaultValues"},
            "invalid state!");
    }

protected:
    // The texts of a value query's answers in its state: the module's failure answer (with set
    // and reason), the answer, the "calling" line of the answer (with the record's address) and
    // of a failure (with the reason's name).
    struct SValuesTexts {
        int state;
        const char* failure;
        const char* answer;
        const char* calling;
        const char* failureCalling;
    };

    CSetMachine() = default;
    ~CSetMachine() = default;

    const char* StateName(int state) override { return SetStatesToString(state); }

    // The texts of a value-query state; null for any other state.
    static const SValuesTexts* ValuesTexts(int state)
    {
        static const SValuesTexts kTexts[] = {
            {eSetQueryMinValues, "--> QueryMinValues Failure (Set: %d, Reason: %d (0x10)",
             "--> QueryMinValuesResponse (0x10)", "calling OnMinSetValues(Reason=eSuccess, pSet=%d)",
             "calling OnMinSetValues(Reason=%s, pSet=NULL)"},
            {eSetQueryMaxValues, "--> QueryMaxValues Failure (Set: %d, Reason: %d (0x10)",
             "--> QueryMaxValuesResponse (0x10)", "calling OnMaxSetValues(Reason=eSuccess, pSet=%d)",
             "calling OnMaxSetValues(Reason=%s, pSet=NULL)"},
            {eQueryDefaultValues, "--> QueryDefaultValues Failure (Set: %d, Reason: %d (0x10)",
             "--> QueryDefaultValuesResponse (0x10)", "calling OnDefaultSetValues(Reason=eSuccess, pSet=%d)",
             "calling OnDefaultSetValues(Reason=%s, pSet=NULL)"},
        };
        for (const SValuesTexts& texts : kTexts) {
            if (texts.state == state)
                return &texts;
        }
        return nullptr;
    }

    // The warning of an answer that is not reported: "Set Failure Code: 0x%02X" for the module's
    // failure answer [0x10][module][PC][sub-code][set][code], else "Invalid response received".
    void LogUnreportedAnswer(const BYTE* data, UINT length)
    {
        using namespace ModuleTelegram;
        if (data != nullptr && length == kSetFailureAnswerLength && data[kCommandOffset] == kSets)
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "Set Failure Code: 0x%02X", data[5]);
        else
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "Invalid response received");
    }

private:
    int QueryValues(BYTE subCode, const char* calledText, int state, const char* sendingText)
    {
        BYTE telegram[] = {ModuleTelegram::kSets, ModuleTelegram::kRequestSenderPlaceholder, this->GetModuleAddress(),
                           subCode};
        return this->StartRequest(calledText, ModuleTelegram::kMatchSubCode, telegram, sizeof telegram, state,
                                  sendingText);
    }
};
