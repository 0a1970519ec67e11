// Harrier::CModuleConfiguration: the bus settings of a Harrier module (command 0x11, sub-codes 4
// to 7): baud rate and stop bits, fan power-on temperature, test flags and the attached slave
// module; 6 bytes both ways; with the texts of its enumerations.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Harrier {

// The bus rate and the module's clock.
enum BaudRate : int {
    e1200baud20Mhz = 0,
    e2400baud20Mhz = 1,
    e4800baud20Mhz = 2,
    e9600baud20Mhz = 3,
    e19200baud20Mhz = 4,
    e38400baud20Mhz = 5,
    e57600baud20Mhz = 6,
    e125000baud20Mhz = 7,
    e156250baud20Mhz = 8,
    e208333baud20Mhz = 9,
    e312500baud20Mhz = 10,
    e1200Baud30Mhz = 16,
    e2400baud30Mhz = 17,
    e4800baud30Mhz = 18,
    e9600baud30Mhz = 19,
    e19200baud30Mhz = 20,
    e38400baud30Mhz = 21,
    e57600baud30Mhz = 22,
    e115200baud30Mhz = 23,
    e230400baud30Mhz = 24,
    e460800baud30Mhz = 25,
    eInvalidBaudRate = 255
};
enum StopBits : int { e1StopBit = 0, e2StopBits = 1 };

class CModuleConfiguration {
public:
    static constexpr UINT kSize = 6;

    explicit CModuleConfiguration(const char* logID = nullptr);

    // Writes the 6 bytes; 0 when the baud rate was never set (255) or the room is smaller.
    int Encode(BYTE* buffer, UINT bufferSize) const;
    // Reads 6 bytes; 1 with *consumed 6, else 0 (count 0, record unchanged).
    int Decode(const BYTE* data, UINT size, BYTE* consumed);
    void Log() const;

    // The name of a value; any other value logs an error (with the box) and yields the error text.
    static CString BaudRateToString(int value);
    static CString StopBitsToString(int value);

    BaudRate GetBaudRate() const { return m_BaudRate; }
    void SetBaudRate(BaudRate value) { m_BaudRate = value; }
    StopBits GetStopBits() const { return m_StopBits; }
    void SetStopBits(StopBits value) { m_StopBits = value; }
    BYTE GetFanPowerOnTemperature() const { return m_FanPowerOnTemperature; }
    void SetFanPowerOnTemperature(BYTE value) { m_FanPowerOnTemperature = value; }
    BYTE GetTestFlags() const { return m_TestFlags; }
    void SetTestFlags(BYTE value) { m_TestFlags = value; }
    BYTE GetAttachedSlaveModuleID() const { return m_AttachedSlaveModuleID; }
    void SetAttachedSlaveModuleID(BYTE value) { m_AttachedSlaveModuleID = value; }

private:
    CString m_LogID;
    BaudRate m_BaudRate = eInvalidBaudRate;
    StopBits m_StopBits = e1StopBit;
    BYTE m_FanPowerOnTemperature = 0;
    BYTE m_TestFlags = 0;
    BYTE m_AttachedSlaveModuleID = 0;
};

}  // namespace Harrier
