// Harrier::CCommonStates: the request machine for everything of a Harrier module that is neither
// module state nor set: the AE configuration and the module configuration with their minimum,
// default and maximum values (command 0x11, sub-codes 0-7), the identification (8), the
// diagnosis data (9), and the envelopes of the sets (command 0x19), which move in numbered blocks,
// one acknowledged before the next goes (EnvelopeTransfer.cpp). It also reports what the module
// sends unasked: configuration and diagnosis indications (0x11) and data blocks (0x1C-0x1F),
// one kept record per block type and ID.
//
// One request (or envelope transfer) at a time; the machine is idle again before the callback
// that ends a request runs, so the callback may start the next one. Every failed request ends in
// exactly one callback with eTimeout or eError and a null record; envelope callbacks also carry
// the module's failure code (0-8, 255 for any other).
//
// Thread: the owner's thread, as part of Harrier::CHarrier.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/core/ConfigurationRecords.h"
#include "vqlib/vqprt/core/ConfigurationMachine.h"
#include "vqlib/vqprt/harrier/AEConfiguration.h"
#include "vqlib/vqprt/harrier/EnvelopeData.h"
#include "vqlib/vqprt/harrier/ModuleRecords.h"
#include "vqlib/vqprt/harrier/StateBase.h"

namespace Harrier {

class CCommonStates : public CConfigurationMachine<CStateBase> {
public:
    enum State {
        eIdle = 0,
        eQueryAEConfiguration = 1,
        eSetAEConfiguration = 2,
        eQueryMinAEConfiguration = 3,
        eQueryDefaultAEConfiguration = 4,
        eQueryMaxAEConfiguration = 5,
        eQueryModuleConfiguration = 6,
        eSetModuleConfiguration = 7,
        eQueryMinModuleConfiguration = 8,
        eQueryDefaultModuleConfiguration = 9,
        eQueryMaxModuleConfiguration = 10,
        eQueryModuleIdentification = 11,
        eQueryModuleDiagnosisData = 12,
        eSetModuleDiagnosisData = 13,  // entered by no request; answered as eQueryModuleDiagnosisData
        eQueryEnvelopeData = 14,
        eSetEnvelopeData = 15,
    };

    // Failure codes of envelope answers.
    enum FailureCode {
        eNoFailure = 0,
        eDataFailure = 1,
        eLengthFailure = 2,
        eNotEnoughMemory = 3,
        eSequenceFailure = 4,
        eSequenceInterrupted = 5,
        eUnexpectedType = 6,
        eUnknownCommand = 7,
        eBusy = 8,
        eUnknownFailure = 255,
    };

    // A busy module gets block 0 again until this long after the start of the transfer.
    static constexpr DWORD kBusyRetryPeriod = 3000;  // ms

    // Each returns 1 when the request was sent, 0 when busy, not encodable or not sent. The
    // module configuration's queries, identification and diagnosis are CConfigurationMachine's.
    int QueryAEConfiguration();
    int SetAEConfiguration(const CAEConfiguration& configuration);
    int QueryMinAEConfiguration();
    int QueryDefaultAEConfiguration();
    int QueryMaxAEConfiguration();
    int SetModuleConfiguration(const CModuleConfiguration& configuration);
    using CConfigurationMachine::QueryDefaultModuleConfiguration;

    // Envelope of a set: read, write (the set and envelope ID come from the record), delete.
    // 1 when the first block went out; otherwise 0 and the machine stays (or is again) idle.
    int QueryEnvelopeData(BYTE setNumber);
    int SetEnvelopeData(const CEnvelopeData& envelopeData);
    int DeleteEnvelopeData(BYTE setNumber);

    int GetModuleFailureCode() const { return m_ModuleFailureCode; }
    const CEnvelopeData& GetEnvelopeData() const { return m_EnvelopeData; }

    // 1 when the telegram was an indication or data block of the module and was reported.
    int PostIndicationHandler(const BYTE* data, UINT length);
    // 1 when the transaction is this machine's (and has been handled), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    // Reports a failed request of `state` with `reason` to the callback of the state.
    void FailureHandler(int reason, int state);
    // The kept block of that type and ID; a new empty one the first time. Valid until the next
    // new block is added.
    CDataBlock* GetDataBlock(int type, BYTE id);
    // Every kept block starts counting again: its next block reports no gap.
    void ResetDataBlocks();

    // The state names; any other value is the check "invalid state".
    static const char* StateToString(int state);
    // The failure names; "Unknown Failure" for anything but 0-8.
    static const char* FailureCodeToString(int code);

protected:
    explicit CCommonStates(const char* logID = nullptr);
    ~CCommonStates() = default;

    // Records live only during the call; null for eTimeout and eError.
    virtual void OnAEConfiguration(int reason, const CAEConfiguration* configuration);
    virtual void OnQueryMinAEConfiguration(int reason, const CAEConfiguration* configuration);
    virtual void OnQueryDefaultAEConfiguration(int reason, const CAEConfiguration* configuration);
    virtual void OnMaxQueryAEConfiguration(int reason, const CAEConfiguration* configuration);
    virtual void OnModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryMinModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryDefaultModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryMaxModuleConfiguration(int reason, const CModuleConfiguration* configuration);
    virtual void OnQueryModuleIdentification(int reason, const CModuleIdentification* identification);
    virtual void OnModuleDiagnosisData(int reason, const CModuleDiagnosisData* diagnosisData);
    virtual void OnQueryEnvelopeData(int reason, int moduleFailureCode, const CEnvelopeData* envelopeData);
    virtual void OnSetEnvelopeData(int reason, int moduleFailureCode);
    virtual void OnDataBlock(const CDataBlock* dataBlock);

    const char* StateName(int state) override { return StateToString(state); }

private:
    // The records of command 0x11 (core/ConfigurationRecords.h) with the AE configuration's
    // decoding and callbacks; every callback call runs as it is.
    using Records = CConfigurationRecords<CCommonStates, CAEConfiguration, CModuleConfiguration, CModuleIdentification,
                                          CModuleDiagnosisData>;
    friend Records;
    bool DecodeDeviceRecord(CAEConfiguration& record, const BYTE* data, UINT length);
    void DeliverDeviceRecord(BYTE subCode, int reason, const CAEConfiguration* configuration);
    template <class Call>
    void Report(Call&& call)
    {
        call();
    }
    int DataBlockIndication(const BYTE* data, UINT length);

    // --- envelope transfer (EnvelopeTransfer.cpp) ----------------------------------------------------
    int InternalQueryEnvelopeData(BYTE setNumber, BYTE envelopeID, BYTE block);
    int InternalSetEnvelopeData(BYTE block);
    int QueryEnvelopeDataResponse(const BYTE* d, UINT n);
    int SetEnvelopeDataResponse(const BYTE* d, UINT n);
    int EnvelopeBusyHandler();
    void StoreFailureCode(BYTE code);

    int m_PreviousState = eIdle;  // the state an answer was noted in
    BYTE m_BlockCounter = 0;      // envelope block being transferred
    int m_ModuleFailureCode = eNoFailure;
    DWORD m_StartTime = 0;  // tick count (ms) at the start of an envelope transfer
    CEnvelopeData m_EnvelopeData;
    Base::CAKArray<CDataBlock> m_DataBlocks;
};

}  // namespace Harrier
