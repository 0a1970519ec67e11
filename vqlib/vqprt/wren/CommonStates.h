// Wren::CCommonStates: the third request machine of the Wren protocol: the balancer
// configuration and its limits, the module configuration and its limits, the identification
// and the diagnosis data (command 17), and the measured data of the two planes (RPM 28,
// unbalance amplitude 29, unbalance coordinates 30, diagnosis bytes 31). One request at a time;
// it decodes answers and the module's unrequested configuration, diagnosis and measured-data
// telegrams, maps plane-dependent data through the protocol's swap flag, and reports through
// fourteen callbacks that the owner overrides.
//
// Every callback's base implementation sets m_BaseclassCalled; an override must call it, or
// the check "Baseclass not called" is logged after the call. The machine is idle again before
// a callback runs, so the callback may send the next request.
//
// Thread: the owner's user-interface thread, as part of Wren::CWrenProtocol.
#pragma once

#include "vqlib/vqprt/core/RequestMachine.h"
#include "vqlib/vqprt/wren/BalConfiguration.h"
#include "vqlib/vqprt/wren/ModuleConfiguration.h"
#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"
#include "vqlib/vqprt/wren/ModuleIdentification.h"
#include "vqlib/vqprt/wren/StateBase.h"

namespace Wren {

class CCommonStates : public CRequestMachine<CStateBase> {
public:
    enum State {
        eIdle = 0,
        eQueryBalConfiguration = 1,
        eSetBalConfiguration = 2,
        eQueryMinBalConfiguration = 3,
        eQueryDefaultBalConfiguration = 4,
        eQueryMaxBalConfiguration = 5,
        eQueryModuleConfiguration = 6,
        eSetModuleConfiguration = 7,
        eQueryMinModuleConfiguration = 8,
        eQueryDefaultModuleConfiguration = 9,
        eQueryMaxModuleConfiguration = 10,
        eQueryModuleIdentification = 11,
        eQueryModuleDiagnosisData = 12,
        eSetModuleDiagnosisData = 13,
        eQueryRPMData = 14,
        eQueryUnbalanceAmplitude = 15,
        eQueryUnbalanceCoordinates = 16,
        eQueryDiagnosis = 17,
    };

    // Each returns 1 when the request was sent, 0 when busy, not encodable or not sent.
    int QueryBalConfiguration();
    // Sends the record with the planes as the swap flag says.
    int SetBalConfiguration(const CBalConfiguration& configuration);
    int QueryMinBalConfiguration();
    int QueryMaxBalConfiguration();
    int QueryModuleConfiguration();
    int SetModuleConfiguration(const CModuleConfiguration& configuration);
    int QueryMinModuleConfiguration();
    int QueryMaxModuleConfiguration();
    int QueryModuleIdentification();
    int QueryModuleDiagnosisData();
    int QueryRPMData();
    int QueryUnbalanceAmplitude();
    int QueryUnbalanceXYValues();

    // 1 when the transaction is this machine's (and has been reported), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    // 1 when the telegram was taken as an indication of the module, else 0.
    int PostIndicationHandler(const BYTE* data, UINT length);
    // Reports a failed request of `state` with `reason` (2 or 3) to the callback of the state.
    void FailureHandler(int reason, int state);
    // Maps the plane (0 or 1) through the swap flag in place; returns the pointer.
    UINT* VevuvoSwapDataSource(UINT* plane);

    // The state names; any other value is the check "invalid state" (with the box).
    static const char* StateToString(int state);

protected:
    CCommonStates() : CRequestMachine("New CommonState: %s (OldState: %s)") {}
    ~CCommonStates() = default;

    // Records and values live only during the call; all are null for reasons 2 and 3.
    virtual void OnBalConfiguration(int reason, const CBalConfiguration* configuration);
    virtual void OnQueryMinBalConfiguration(int reason, const CBalConfiguration* configuration);
    virtual void OnQueryDefaultBalConfiguration(int reason, const CBalConfiguration* configuration);
    virtual void OnMaxQueryBalConfiguration(int reason, const CBalConfiguration* configuration);
    virtual void OnModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryMinModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryDefaultModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryMaxModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryModuleIdentification(int reason, const CModuleIdentification* identification);
    virtual void OnModuleDiagnosisData(int reason, const CModuleDiagnosisData* diagnosisData);
    virtual void OnRPMData(int reason, const UINT* plane, const WORD* rpm);
    virtual void OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude);
    virtual void OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y);
    // The diagnosis bytes (command 31) and their count; null and 0 for reasons 2 and 3.
    virtual void OnDiagnosis(int reason, const BYTE* data, DWORD count);

    const char* StateName(int state) override { return StateToString(state); }

    BOOL m_BaseclassCalled = FALSE;

private:
    // Sends the request with the match type of its command.
    int StartRequest(const char* calledText, BYTE* telegram, UINT length, int state, const char* sendingText);
    int Query(BYTE command, const char* calledText, int state, const char* sendingText);
    int QueryConfiguration(BYTE subCode, const char* calledText, int state, const char* sendingText);
    // Runs `call` with m_BaseclassCalled cleared and checks it afterwards.
    template <typename Call>
    void CallBack(Call&& call);

    // Answer handlers: d from the telegram's byte 3 on (sub-code or plane), m bytes.
    int ConfigurationResponse(int state, const BYTE* d, UINT m);
    int MeasuredDataHandler(BYTE command, int reason, const BYTE* d, UINT m);
    int DiagnosisReceiveHandler(int reason, const BYTE* d, UINT m);
    int ConfigurationIndication(const BYTE* data, UINT length);
    // The callback of a record of command 17 by its sub-code (null for reasons 2 and 3); the
    // caller runs it through CallBack.
    void DeliverRecord(BYTE subCode, int reason, const CBalConfiguration* configuration);
    void DeliverRecord(BYTE subCode, int reason, const CModuleConfiguration* configuration);
    void DeliverRecord(BYTE subCode, int reason, const CModuleIdentification* identification);
    void DeliverRecord(BYTE subCode, int reason, const CModuleDiagnosisData* diagnosisData);
    // The callback of a failed request of command 17 by its sub-code, with a null record.
    void DeliverFailure(BYTE subCode, int reason);
    // The record decoders of command 17 (balancer records with the swap flag); true when decoded.
    bool DecodeRecord(CBalConfiguration& record, const BYTE* data, UINT length);
    static bool DecodeRecord(CModuleConfiguration& record, const BYTE* data, UINT length);
    static bool DecodeRecord(CModuleIdentification& record, const BYTE* data, UINT length);
    static bool DecodeRecord(CModuleDiagnosisData& record, const BYTE* data, UINT length);
    // Decodes the record of an answer or indication of command 17 (`length` bytes), logs it
    // (RecordAnswer) and delivers it; 1 when delivered.
    template <class RecordType>
    int AnswerRecord(BYTE subCode, const BYTE* data, UINT length, const char* receivedText, const char* callingText);
    template <class RecordType>
    int IndicateRecord(BYTE subCode, const BYTE* data, UINT length, const char* receivedText, const char* callingText);

    int m_AnsweredState = eIdle;  // the state whose answer or failure is being handled
};

}  // namespace Wren
