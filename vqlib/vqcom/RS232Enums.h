// RS232::CRS232Enums: the enumerations of the serial port (baud rates, flow control, connect,
// status and error reasons, port availability) and their texts for log lines. A base class
// without data of the port, its threads and its auto-connect timer; every function is static,
// callable from any thread, and owns nothing.
#pragma once

#include "platform/core/Types.h"

namespace RS232 {

class CRS232Enums {
public:
    enum EBaudRate : int {
        Baud300 = 0,
        Baud600 = 1,
        Baud1200 = 2,
        Baud2400 = 3,
        Baud4800 = 4,
        Baud9600 = 5,
        Baud14400 = 6,
        Baud19200 = 7,
        Baud38400 = 8,
        Baud57600 = 9,
        Baud115200 = 10,
        BaudMax = 11,  // 256000 bits per second
    };

    // Values below 2 are invalid. DTR stays off in every mode, and no XON/XOFF is used.
    enum EFlowControl : int {
        RTS_HandshakeDisabled = 2,          // RTS on while open, no CTS output flow control
        RTS_HandshakeEnabled = 3,           // RTS handshake, CTS output flow control by the driver
        RTS_HandshakeEnabledNoCTSFlow = 4,  // RTS handshake; the writer waits for CTS itself
    };

    enum EConnectReason : int {
        ConnectSuccess = 0,
        ConnectCreateFileFailed = 1,
        ConnectSetCommStateFailed = 3,
        ConnectReaderFailed = 4,
        ConnectWriterFailed = 5,
        SetCommTimeoutsFailed = 6,
        ConnectFailed_AlreadyConnected = 7,
        NotConnected = 8,
    };

    enum EStatusReason : int {
        StatusUnknown = 0,
        StatusBreak = 1,
        StatusCTSChanged = 2,
        StatusDSRChanged = 3,
        StatusRLSDChanged = 4,
        StatusTXEmpty = 5,
        StatusTimeoutRead = 6,
        StatusTimeoutWrite = 7,
        StatusError_Break = 8,
        StatusError_Frame = 9,
        StatusError_IO = 10,
        StatusError_Mode = 11,
        StatusError_Overrun = 12,
        StatusError_RxOverrun = 13,
        StatusError_Parity = 14,
        StatusError_TxFull = 15,
    };

    enum EErrorReason : int {
        ErrorUnknown = 0,
        ErrorReadAborted = 1,
        ErrorWrite = 2,
    };

    enum EComPortAvailability : int {
        ePortUnavailable = 0,
        ePortExistsNotAvailable = 1,
        ePortExistsAndAvailable = 2,
    };

    // The enumerator names. A value outside its enumeration is a failed check (logged, with
    // the "Error" box) and gives the fallback text named at each function.
    static const char* BaudRateToString(EBaudRate baud);                               // "InvalidBaudRate"
    static const char* FlowControlToString(EFlowControl flow);                         // "InvalidFlowControl"
    static const char* ConnectReasonToString(EConnectReason reason);                   // "InvalidReason"
    static const char* StatusReasonsToString(EStatusReason reason);                    // "StatusUnknown"
    static const char* ErrorReasonToString(EErrorReason reason);                       // "ErrorUnknown"
    static const char* ComPortAvailablityToString(EComPortAvailability availability);  // "Unknown com port state"
    // Bits per second of a baud-rate enumerator; 38400 (and a failed check) for others.
    static DWORD GetBaudRateFromEnum(EBaudRate baud);
};

}  // namespace RS232
