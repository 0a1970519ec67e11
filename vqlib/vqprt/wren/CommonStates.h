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

#include "vqlib/vqprt/core/ConfigurationRecords.h"
#include "vqlib/vqprt/core/ConfigurationMachine.h"
#include "vqlib/vqprt/wren/BalConfiguration.h"
#include "vqlib/vqprt/wren/ModuleConfiguration.h"
#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"
#include "vqlib/vqprt/wren/ModuleIdentification.h"
#include "vqlib/vqprt/wren/StateBase.h"

namespace Wren {

class CCommonStates : public CConfigurationMachine<CStateBase> {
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

    // Each returns 1 when the request was sent, 0 when busy, not encodable or not sent. The
    // module configuration's queries, identification and diagnosis are CConfigurationMachine's.
    int QueryBalConfiguration();
    // Sends the record with the planes as the swap flag says.
    int SetBalConfiguration(const CBalConfiguration& configuration);
    int QueryMinBalConfiguration();
    int QueryMaxBalConfiguration();
    int SetModuleConfiguration(const CModuleConfiguration& configuration);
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
    CCommonStates() : CConfigurationMachine("New CommonState: %s (OldState: %s)") {}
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
    // Runs `call` with m_BaseclassCalled cleared and checks it afterwards.
    template <typename Call>
    void Report(Call&& call);

    // Answer handlers: d from the telegram's byte 3 on (plane), m bytes.
    int MeasuredDataHandler(BYTE command, int reason, const BYTE* d, UINT m);
    int DiagnosisReceiveHandler(int reason, const BYTE* d, UINT m);

    // The records of command 17 (core/ConfigurationRecords.h) with the balancer configuration's
    // decoding (through the swap flag) and callbacks; every callback call runs through Report.
    using Records = CConfigurationRecords<CCommonStates, CBalConfiguration, CModuleConfiguration, CModuleIdentification,
                                          CModuleDiagnosisData>;
    friend Records;
    bool DecodeDeviceRecord(CBalConfiguration& record, const BYTE* data, UINT length);
    void DeliverDeviceRecord(BYTE subCode, int reason, const CBalConfiguration* configuration);

    int m_AnsweredState = eIdle;  // the state whose answer or failure is being handled
};

}  // namespace Wren
