// Merlin::CMerlinProtocol: the protocol object of the Merlin gauging module. It reads and writes
// the module's records (module state, measuring channels, sequences, basic settings, digital
// sensor properties and configuration) with request telegrams, runs one command at a time,
// follows the progress of the two long-running sensor commands (connect/search and sensor
// action), and takes the telegrams the module sends on its own (module state and measured
// values to receiver 0). Every result reaches the owner through the virtual callbacks, each
// completion and failure exactly once, with the state back at Idle before the callback runs
// (so an owner may send its next command from inside it).
//
// It stands on the request machinery (CProtocol): requests wait 700 ms, three times repeated,
// the sensor commands 40000 ms without repetition, with time-out timers without a window.
//
//   class CMyPage : public CWnd, public Merlin::CMerlinProtocol {
//       int SendDataToModule(const BYTE* data, UINT length) override { SendRawData(data, length); return 1; }
//       void OnBasicSettings(int reason, int mode, const Merlin::CBasicSettings* settings) override;
//   };
//   page.AttachToAEModule(address);  page.SendBasicSettings();
//   ... every telegram of the module: page.PutReceivedModuleData(data, length), then FreeBuffer
//
// Threads: everything runs on the owner's user-interface thread, which dispatches the time-out
// timers. No lock. Owned by the owner (usually the owner is the object); destroying it stops
// every pending time-out without a callback.
#pragma once

#include "vqlib/vqprt/core/Protocol.h"
#include "vqlib/vqprt/merlin/BasicSettings.h"
#include "vqlib/vqprt/merlin/ConfigurationDigitalSensors.h"
#include "vqlib/vqprt/merlin/DigitalSensorAction.h"
#include "vqlib/vqprt/merlin/DigitalSensorConnectSearch.h"
#include "vqlib/vqprt/merlin/DigitalSensorProperies.h"
#include "vqlib/vqprt/merlin/MeasurementChannel.h"
#include "vqlib/vqprt/merlin/ModuleState.h"
#include "vqlib/vqprt/merlin/SequenceSettings.h"

namespace Merlin {

// Why a callback is called.
enum EReason : int { eSuccess = 0, eTimeout = 1, eError = 2, eIndication = 3 };

class CMerlinProtocol : public CProtocol {
public:
    enum EState : int {
        eIdle = 0,
        eModuleStateRequest = 1,
        eConfigurationDigitalSensorsRequest = 2,
        eDigitalSensorPropertiesRequest = 3,
        eBasicSettingsRequest = 4,
        eDigitalSensorConnectSearch = 5,
        eDigitalSensorAction = 6,
        eSendMeasurementChannel = 7,
        eSendSequenceSettings = 8,
    };
    // The value set a read asks for, ORed into the sub-code.
    enum EMode : int { eActualValues = 0x00, eMinimumValues = 0x20, eMaximumValues = 0x40 };
    // The command whose progress OnProgress reports.
    enum EProgressKind : int { eProgressConnectSearch = 0, eProgressSensorAction = 1 };

    // Request telegrams' command bytes and sub-codes.
    static constexpr BYTE kMeasurementChannelSubCode = 0x01;
    static constexpr BYTE kSequenceSubCode = 0x04;
    static constexpr BYTE kBasicSettingsSubCode = 0x05;
    static constexpr BYTE kSensorPropertiesSubCode = 0x07;
    static constexpr BYTE kConnectSearchSubCode = 0x08;
    static constexpr BYTE kSensorActionSubCode = 0x09;
    static constexpr BYTE kSensorConfigurationSubCode = 0x02;
    static constexpr int kMeasuredValueCount = 8;

    CMerlinProtocol();
    ~CMerlinProtocol() override;

    // Stores the module's bus address (its low byte).
    void AttachToAEModule(int nModuleAddress);
    // Offers a telegram of the module: progress of a running sensor command, the answer to the
    // pending request (also one in another value set than asked for, which fails it), or an
    // indication to receiver 0. 1 when the protocol took it, else 0.
    int PutReceivedModuleData(const BYTE* pData, UINT nLength);
    EState GetState() const { return m_State; }

    // Each send returns TRUE when the request left; FALSE (with a warning, nothing sent) while
    // another command is in progress, when a record does not encode, or when no time-out timer
    // could be started.
    BOOL SendModuleState();
    // A write of the channel (4 bytes without one).
    BOOL SendMeasurementChannel(const CMeasurementChannel* pChannel);
    // A read of channel `channel` in the value set `mode` (EMode).
    BOOL SendMeasurementChannel(int mode, BYTE channel);
    BOOL SendSequenceSettings(const CSequenceSettings* pSequence);
    BOOL SendSequenceSettings(int mode, BYTE sequence);
    BOOL SendBasicSettings();
    // A write of sensor `sensor`'s properties, or a read without them.
    BOOL SendDigitalSensorProperties(BYTE sensor, const CDigitalSensorProperies* pProperties);
    BOOL SendConfigurationDigitalSensors();
    // Starts the command in Idle. While a command of the same kind runs, only a reset is sent
    // (the command stays in progress); any other action gives the running command up on the
    // PC's side (Idle, no callback) and returns FALSE.
    BOOL SendDigitalSensorConnectSearch(const CDigitalSensorConnectSearch& record);
    BOOL SendDigitalSensorAction(const CDigitalSensorAction& record);

    // Texts of the enumerations for the log; any other value is reported and gives "Invalid"
    // ("invalid" for a reason).
    static const char* LogGetState(int state);
    static const char* LogGetMode(int mode);
    static const char* LogGetReason(int reason);

protected:
    // --- Callbacks (default: nothing). Records passed in live only for the call; the
    // connect-search and action records are the protocol's copies of the command as sent. ----
    virtual void OnModuleState(int reason, const CModuleState* pState);
    virtual void OnMeasurementChannel(int reason, int mode, const CMeasurementChannel* pChannel);
    virtual void OnSequenceSettings(int reason, int mode, const CSequenceSettings* pSequence);
    virtual void OnBasicSettings(int reason, int mode, const CBasicSettings* pSettings);
    virtual void OnDigitalSensorProperties(int reason, BYTE sensor, const CDigitalSensorProperies* pProperties);
    virtual void OnDigitalSensorConnectSearch(int reason, const CDigitalSensorConnectSearch* pRecord);
    virtual void OnDigitalSensorAction(int reason, const CDigitalSensorAction* pRecord);
    // kind EProgressKind, aktion the running command's action, progress the module's value.
    virtual void OnProgress(int kind, int aktion, int progress);
    virtual void OnConfigurationDigitalSensors(int reason, const CConfigurationDigitalSensors* pConfiguration);
    // count is kMeasuredValueCount; with Error the values are zeros.
    virtual void OnMeasurementValues(int reason, const int* pValues, int count);

    void OnResponse(int transactionID, const BYTE* data, UINT length) override;
    void OnRequestTimeout(int transactionID) override;

    int m_nTimeout = 700;                 // ms a request waits for its answer
    int m_nRetries = 3;                   // repetitions of a request after a time-out
    int m_nSensorCommandTimeout = 40000;  // ms a connect/search or sensor action may run

private:
    // Tables of the requests and answers that share one course: the state, sub-code, callback,
    // record and log texts of each (defined where they are used).
    struct SRecordAnswer;
    template <class Record>
    struct SValueSetAnswer;
    template <class Record>
    struct SSensorCommandAnswer;
    template <class Record>
    struct SSensorCommandRequest;

    // Common part of the requests: SendRequest with `matchType` (ModuleTelegram), the object's
    // time-out and retries, then `state`; logs `sentText`, or `failureText` unless null.
    BOOL SendRecordRequest(int matchType, BYTE* telegram, UINT length, EState state, const char* sentText,
                           const char* failureText);
    // After the state check: a write of `pRecord` (command 0x10 / `subCode`), or without one a
    // read of its actual values.
    template <class Record>
    BOOL SendValueSetWrite(const Record* pRecord, BYTE subCode, EState state, const char* sentText,
                           const char* failureText);
    // After the state check: a read of record `number` in the value set `mode`.
    BOOL SendValueSetRead(int mode, BYTE subCode, BYTE number, EState state, const char* sentText,
                          const char* failureText);
    // A connect/search or sensor action: started in Idle, a reset while it runs, else given up.
    template <class Record>
    BOOL SendSensorCommand(const Record& record, const SSensorCommandRequest<Record>& command);
    bool IsCommandPossible() const;
    void ChangeState(EState newState);

    bool PreIndicationHandler(const BYTE* pData, UINT nLength);
    bool PostIndicationHandler(const BYTE* pData, UINT nLength);
    // An answer that pairs with the pending request in everything but the mode bits of its
    // sub-code: taken as that request's answer (so that the wrong value set is reported).
    bool WrongModeAnswer(const BYTE* pData, UINT nLength);
    void FailureHandler(int reason, EState state);

    // Handlers get the telegram from byte 3 on.
    bool ModuleStateResponse(const BYTE* pData, UINT dwLength, bool isIndication);
    void MeasurementChannelResponse(const BYTE* pData, UINT dwLength);
    void SequenceSettingsResponse(const BYTE* pData, UINT dwLength);
    void BasicSettingsResponse(const BYTE* pData, UINT dwLength);
    void DigitalSensorPropertiesResponse(const BYTE* pData, UINT dwLength);
    void ConfigurationDigitalSensorsResponse(const BYTE* pData, UINT dwLength);
    bool DigitalSensorConnectSearchResponse(const BYTE* pData, UINT dwLength, bool isProgress);
    bool DigitalSensorActionResponse(const BYTE* pData, UINT dwLength, bool isProgress);
    bool MeasurementValuesResponse(const BYTE* pData, UINT dwLength);
    // The shared course of the record answers: the state and length checks (whether the length
    // held), the receipt and Idle; and the failure when the record does not decode.
    bool OpenRecordAnswer(const SRecordAnswer& answer, bool lengthOk);
    void FailRecordAnswer(const SRecordAnswer& answer);
    template <class Record>
    void ValueSetResponse(const BYTE* pData, UINT dwLength, const SValueSetAnswer<Record>& valueSet);
    // Progress (true while the command runs on) or the answer of a sensor command.
    template <class Record>
    bool SensorCommandResponse(const BYTE* pData, UINT dwLength, bool isProgress,
                               const SSensorCommandAnswer<Record>& command);
    // Ends the running sensor command's request without a callback (the command failed on the
    // PC's side before its answer came).
    void DropPendingRequest();

    EState m_State = eIdle;
    int m_PendingTransaction = 0;  // 0: none
    BYTE m_SensorNumber = 0xFF;    // sensor of the last properties request
    int m_Mode = eActualValues;    // value set of the last channel, sequence or settings request
    CDigitalSensorConnectSearch m_ConnectSearch;
    CDigitalSensorAction m_Action;
    BYTE m_ModuleAddress = 0;
};

}  // namespace Merlin
