// The module records the Harrier state machines hand to their callbacks: module configuration,
// module diagnosis data, module identification, the trend entry of the module-state answer, the
// data blocks the module sends unasked (commands 0x1C to 0x1F) and the set range (minimum,
// default, maximum values of a set). Byte codecs as plain values, each with the log ID of its
// protocol object.
// Plain values (CDataBlock and CSetRange own buffers and sub-records and copy them deeply);
// used by one thread at a time; belong to their caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/Profibus.h"
#include "vqlib/vqprt/harrier/SetParams.h"
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <memory>
#include <vector>

namespace Harrier {

// Serial line, fan and test settings (6 bytes).
class CModuleConfiguration {
public:
    static constexpr UINT kSize = 6;
    static constexpr BYTE kInvalidBaudRate = 255;

    explicit CModuleConfiguration(const char* logID = nullptr);

    // 0 (nothing written) for the unset baud rate 255 or a buffer under 6 bytes.
    int Encode(BYTE* buffer, UINT bufferSize) const;
    int Decode(const BYTE* data, UINT size, BYTE* consumed);
    void Log() const;

    static const char* BaudRateToString(int baudRate);
    static const char* StopBitsToString(int stopBits);

    int GetBaudRate() const { return m_BaudRate; }
    void SetBaudRate(int baudRate) { m_BaudRate = baudRate; }
    int GetStopBits() const { return m_StopBits; }
    void SetStopBits(int stopBits) { m_StopBits = stopBits; }
    BYTE GetFanPowerOnTemperature() const { return m_FanPowerOnTemperature; }
    void SetFanPowerOnTemperature(BYTE value) { m_FanPowerOnTemperature = value; }
    BYTE GetTestFlags() const { return m_TestFlags; }
    void SetTestFlags(BYTE value) { m_TestFlags = value; }
    BYTE GetAttachedSlaveModuleID() const { return m_AttachedSlaveModuleID; }
    void SetAttachedSlaveModuleID(BYTE value) { m_AttachedSlaveModuleID = value; }

private:
    CString m_LogID;
    int m_BaudRate = kInvalidBaudRate;
    int m_StopBits = 0;  // 0 one, 1 two
    BYTE m_FanPowerOnTemperature = 0;
    BYTE m_TestFlags = 0;
    BYTE m_AttachedSlaveModuleID = 0;
};

// Temperatures, status and counters (16 bytes and a text up to a zero byte).
class CModuleDiagnosisData {
public:
    static constexpr UINT kMinimumSize = 16;

    explicit CModuleDiagnosisData(const char* logID = nullptr);

    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetCurrentTemperature() const { return m_CurrentTemperature; }
    BYTE GetMaxTemperature() const { return m_MaxTemperature; }
    int GetFanState() const { return m_FanState; }
    WORD GetPICVersion() const { return m_PICVersion; }
    WORD GetSignalCount() const { return m_SignalCount; }
    const CString& GetDiagText() const { return m_DiagText; }

private:
    CString m_LogID;
    BYTE m_CurrentTemperature = 0;
    BYTE m_MaxTemperature = 0;
    int m_FanState = 0;
    int m_Status[4] = {};
    BYTE m_DiagByte4 = 0;
    WORD m_PICVersion = 0;
    WORD m_SignalCount = 0;
    WORD m_CurrentProfibusCommunicationClock = 0;
    WORD m_DiagWord[3] = {};
    CString m_DiagText;
};

// Type, production data, article and serial number (45 bytes).
class CModuleIdentification {
public:
    static constexpr UINT kSize = 45;

    explicit CModuleIdentification(const char* logID = nullptr);

    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetModuleType() const { return m_ModuleType; }
    BYTE GetSoftwareVersion() const { return m_SoftwareVersion; }
    const CString& GetArticleNumber() const { return m_ArticleNumber; }
    DWORD GetSerialNumber() const { return m_SerialNumber; }
    DWORD GetWorkingHours() const { return m_WorkingHours; }

private:
    CString m_LogID;
    BYTE m_ModuleType = 0;
    BYTE m_YearOfProduction = 0;
    BYTE m_CalendarWeekOfProduction = 0;
    BYTE m_SoftwareVersion = 0;
    BYTE m_TNumber = 0;
    CString m_ArticleNumber;
    DWORD m_SerialNumber = 0;
    DWORD m_WorkingHours = 0;
    BYTE m_DeviceData[28] = {};
};

// One trend entry [0x80][5][ID][error time, 16 bits].
class CTrendData {
public:
    static constexpr BYTE kType = 0x80;
    static constexpr UINT kSize = 5;

    explicit CTrendData(const char* logID = nullptr);

    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    WORD GetErrorTime() const { return m_ErrorTime; }

private:
    CString m_LogID;
    BYTE m_ID = 255;
    WORD m_ErrorTime = 0;
};

// The last data block of one type and ID, with the counter steps since the one before.
class CDataBlock {
public:
    enum DataBlockType {
        eNoTypeSpecified = 0,
        eDiagnosis = 1,
        eAE = 2,
        eAEextended = 3,
        eCrash = 4,
        eProfibus = 5,
        eProfibusExtended = 6,
        eVoltage = 7,
        eVoltageExtended = 8,
    };

    CDataBlock(int type = eNoTypeSpecified, BYTE id = 255, const char* logID = nullptr);

    // The telegram from its byte 3 on.
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void SetLength(DWORD length);

    int GetType() const { return m_Type; }
    BYTE GetID() const { return m_ID; }
    DWORD GetLength() const { return m_Length; }
    const BYTE* GetData() const { return m_Data.data(); }
    WORD GetBlockCounter() const { return m_BlockCounter; }
    WORD GetCounterDifference() const { return m_CounterDifference; }
    WORD GetExtraValue() const { return m_ExtraValue; }
    void ResetExtraValue()
    {
        m_ExtraValue = 0;
        m_CounterCorrection = 0;
    }

private:
    CString m_LogID;
    int m_Type;
    BYTE m_ID;
    WORD m_BlockCounter = 0;
    WORD m_ExtraValue = 0;
    WORD m_CounterCorrection = 0;
    WORD m_CounterDifference = 0;
    std::vector<BYTE> m_Data;  // capacity: its size
    DWORD m_Length = 0;
};

// The minimum, default or maximum values of a set: a set record whose type-0 sub-record is the
// supervision strategy. Only received.
class CSetRange {
public:
    explicit CSetRange(const char* logID = nullptr);
    CSetRange(const CSetRange& other);
    CSetRange& operator=(const CSetRange& other);
    ~CSetRange();

    void Clear();
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetSet() const { return m_Set; }
    CSetParams* GetSetParams() const { return m_SetParams.get(); }
    CAE* GetAE() const { return m_AE.get(); }
    CVoltage* GetVoltage() const { return m_Voltage.get(); }
    const Base::CAKArray<CProfibus>& GetProfibusArray() const { return m_Profibus; }
    CSupervisionStrategy* GetSupervisionStrategy() const { return m_SupervisionStrategy.get(); }

private:
    BYTE m_Set = 0;
    CString m_LogID;
    std::unique_ptr<CSetParams> m_SetParams;
    std::unique_ptr<CAE> m_AE;
    std::unique_ptr<CVoltage> m_Voltage;
    Base::CAKArray<CProfibus> m_Profibus;
    std::unique_ptr<CSupervisionStrategy> m_SupervisionStrategy;
};

}  // namespace Harrier
