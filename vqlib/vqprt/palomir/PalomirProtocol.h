// Palomir::CPalomirProtocol: the request and response layer of the Palomir acoustic-emission
// sensor module, on the request machinery (CProtocol). One request may be outstanding at a time
// (a small state machine); requests are built from the records (sets, AE configuration), sent
// with a time-out of 500 ms and 3 retries, and every answer, final time-out, failed answer and
// unrequested indication of the attached module is reported through the virtual callbacks below
// with a reason (EReason) and a record that is null exactly for eTimeout and eError. The state
// is Idle again before any callback runs, so a callback may send the next request.
//
// An override of a result callback calls the base implementation (or sets m_BaseClassCalled);
// otherwise the check "BaseClass not called" is logged. Records handed to callbacks live only
// for the call.
//
// The owner sends (SendDataToModule), attaches the protocol to its module and timer window
// (whose WM_TIMER goes to Base::CTimer::NotifyWndTimer) and hands every telegram of its module
// to PutReceivedModuleData.
//
// Threads: everything runs on the thread that owns the timer window and receives the module's
// telegrams (the user-interface thread). Owned by the owner (usually as a base class).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/Protocol.h"
#include "vqlib/vqprt/palomir/PalomirAEConfiguration.h"
#include "vqlib/vqprt/palomir/PalomirIdentification.h"
#include "vqlib/vqprt/palomir/PalomirModuleState.h"
#include "vqlib/vqprt/palomir/PalomirSet.h"

namespace Palomir {

// Why a callback is called.
enum EReason : int { eSuccess = 0, eIndication = 1, eTimeout = 2, eError = 3 };

// Samples of a 0x1C (acoustic emission) or 0x1D (crash) telegram: one unsigned byte each,
// inside the received telegram (valid for the call only).
struct CSampleBlock {
    const BYTE* pData = nullptr;
    DWORD Count = 0;
};

class CPalomirProtocol : public CProtocol {
public:
    enum EState : int {
        eIdle = 0,
        eQueryModuleState = 1,
        eActiveSet = 2,
        eSet = 3,
        eMinSetValues = 4,
        eMaxSetValues = 5,
        eDefaultSetValues = 6,  // answer handling only: no request of this class enters it
        eAEConfiguration = 7,
        eQueryMinAEConfiguration = 8,
        eQueryDefaultAEConfiguration = 9,  // answer handling only
        eQueryMaxAEConfiguration = 10,
        eQueryPalomirIdentification = 11,
    };

    // Every request waits this long for its answer (ms) and is sent again this often.
    static constexpr int kRequestTimeout = 500;
    static constexpr UINT kRequestRetries = 3;

    CPalomirProtocol();
    ~CPalomirProtocol() override = default;

    // Stores the window the time-outs run on and the module's bus address; sends nothing.
    void AttachToModule(HWND hTimerWindow, BYTE moduleAddress);
    const char* GetLogID() const { return m_LogID; }
    BYTE GetModuleAddress() const { return m_ModuleAddress; }
    HWND GetTimerWindow() const { return m_hTimerWindow; }
    int GetState() const { return m_State; }
    int GetCurrentTransactionID() const { return m_CurrentTransactionID; }

    // 1 in Idle; otherwise logs that a command is in progress and returns 0.
    int IsCommandPossible();
    // Logs and stores a new state; nothing when it does not change.
    void ChangeState(int state);

    // --- Requests: 1 when sent, 0 when refused (another request pending, nothing to encode,
    // or the request machinery could not send) ---------------------------------------------------
    int QueryModuleState();
    int QueryActiveSet();
    int SwitchActiveSet(BYTE setNumber);
    int SetActiveSet(const CSet& set);
    int SetSet(const CSet& set);
    int QueryMinSetValues();
    int QueryMaxSetValues();
    int QueryAEConfiguration();
    int SetAEConfiguration(const CAEConfiguration& configuration);
    int QueryMinAEConfiguration();
    int QueryMaxAEConfiguration();
    int QueryPalomirIdentification();

    // --- Receiving ------------------------------------------------------------------------------
    // 1 when the telegram answered the pending request or was an indication of the module.
    int PutReceivedModuleData(const BYTE* data, UINT length);
    // Unrequested telegrams of the attached module (module state, active set, AE configuration,
    // sample blocks); 1 when handled.
    int PostIndicationHandler(const BYTE* data, UINT length);

    // Answer handlers: 1 when the data decoded and the callback was called. The first three also
    // take indications; the module state starts at telegram byte 3, the others at byte 4.
    int QueryModuleStateResponse(const BYTE* data, UINT length, BOOL isIndication);
    int ActiveSetResponse(const BYTE* data, UINT length, BOOL isIndication);
    int AEConfigResponse(const BYTE* data, UINT length, BOOL isIndication);
    int SetResponse(const BYTE* data, UINT length);
    int SetQueryMinValuesResponse(const BYTE* data, UINT length);
    int SetQueryMaxValuesResponse(const BYTE* data, UINT length);
    int SetQueryDefaultValuesResponse(const BYTE* data, UINT length);
    int QueryMinAEConfigurationResponse(const BYTE* data, UINT length);
    int QueryMaxAEConfigurationResponse(const BYTE* data, UINT length);
    int QueryDefaultAEConfigurationResponse(const BYTE* data, UINT length);
    int QueryPalomirIdentificationResponse(const BYTE* data, UINT length);

    // Texts of states ("invalid state" outside the table) and reasons ("invalid reason!!!").
    static const char* StateToString(int state);
    static const char* ReasonToString(int reason);

protected:
    void OnResponse(int transactionID, const BYTE* data, UINT length) override;
    void OnRequestTimeout(int transactionID) override;

    // Result callbacks; the base implementations set m_BaseClassCalled.
    virtual void OnModuleState(int reason, const CModuleState* pModuleState);
    virtual void OnActiveSetRequest(int reason, const CSet* pSet);
    virtual void OnSetRequest(int reason, const CSet* pSet);
    virtual void OnMinSetValues(int reason, const CSet* pMinSetValues);
    virtual void OnMaxSetValues(int reason, const CSet* pMaxSetValues);
    virtual void OnDefaultSetValues(int reason, const CSet* pDefaultSetValues);
    virtual void OnAEConfiguration(int reason, const CAEConfiguration* pAEConfiguration);
    virtual void OnQueryMinAEConfiguration(int reason, const CAEConfiguration* pMinAEConfiguration);
    virtual void OnQueryMaxAEConfiguration(int reason, const CAEConfiguration* pMaxAEConfiguration);
    virtual void OnQueryDefaultAEConfiguration(int reason, const CAEConfiguration* pDefaultAEConfiguration);
    virtual void OnQueryPalomirIdentification(int reason, const CPalomirIdentification* pPalomirIdentification);
    // Sample blocks; nothing by default.
    virtual void OnAEData(CSampleBlock& block);
    virtual void OnCrashData(CSampleBlock& block);

    // Reports a failed request (eTimeout or eError) to the callback of the state it was sent in.
    void FailureHandler(int reason, int state);

    BOOL m_BaseClassCalled = FALSE;

private:
    // Sends a built request (byte 1 is written by the request machinery) and enters `state`.
    int SendPalomirRequest(int matchType, BYTE* telegram, UINT length, int state, const char* sendingText);
    // In Idle: the query `command` / `subCode` without a record, matched on its sub-code.
    int SendQuery(BYTE command, BYTE subCode, int state, const char* sendingText);
    // Builds 0x10 / subCode / the encoded set and sends it.
    int SendSet(BYTE subCode, const CSet& set, int state, const char* sendingText);

    CString m_LogID;
    int m_CurrentTransactionID = 0;
    BYTE m_ModuleAddress = 0;
    HWND m_hTimerWindow = nullptr;
    int m_State = eIdle;
};

}  // namespace Palomir
