// Wren::CModuleConfiguration: the module configuration of the Wren pre-balancer (command 17,
// sub-codes 4 to 7: the configuration in use and its minimum, default and maximum values).
//
//   byte 0    baud-rate code in bits 0-5, StopBits in bit 7 (bit 6 is 0 and ignored)
//   byte 1    FanPowerOnTemperature
//   byte 2    TestFlags
//   byte 3    AttachedSlaveModuleID
//   bytes 4-5 0, ignored when read
//
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Wren {

class CModuleConfiguration {
public:
    static constexpr UINT kSize = 6;  // bytes of the wire form
    enum StopBits { e1StopBit = 0, e2StopBits = 1 };
    static constexpr int eInvalidBaudRate = 255;

    explicit CModuleConfiguration(const char* logID = nullptr);

    // Writes the 6 bytes; 0 for baud-rate code 255 or a buffer smaller than kSize.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    // Reads the 6 bytes; 1 with *consumed 6, else 0.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    void Log() const;

    const char* GetLogID() const { return m_LogID; }
    int GetBaudRate() const { return m_BaudRate; }
    void SetBaudRate(int code) { m_BaudRate = code; }
    int GetStopBits() const { return m_StopBits; }
    void SetStopBits(int stopBits) { m_StopBits = stopBits; }
    BYTE GetFanPowerOnTemperature() const { return m_FanPowerOnTemperature; }
    void SetFanPowerOnTemperature(BYTE value) { m_FanPowerOnTemperature = value; }
    BYTE GetTestFlags() const { return m_TestFlags; }
    void SetTestFlags(BYTE value) { m_TestFlags = value; }
    BYTE GetAttachedSlaveModuleID() const { return m_AttachedSlaveModuleID; }
    void SetAttachedSlaveModuleID(BYTE value) { m_AttachedSlaveModuleID = value; }

    // "e1200baud20Mhz" ... "e460800baud30Mhz", "eInvalidBaudRate"; any other code is the check
    // "Invalid Baud Rate" (with the box) and gives that text.
    static const char* BaudRateToString(int code);
    // "e1StopBit", "e2StopBits"; anything else the check "invalid StopBits" and that text.
    static const char* StopBitsToString(int stopBits);

private:
    CString m_LogID;
    int m_BaudRate = eInvalidBaudRate;
    int m_StopBits = e1StopBit;
    BYTE m_FanPowerOnTemperature = 0;
    BYTE m_TestFlags = 0;
    BYTE m_AttachedSlaveModuleID = 0;
};

}  // namespace Wren
