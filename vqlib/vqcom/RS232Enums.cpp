// Texts of the serial port's enumerations.
#include "vqlib/vqcom/RS232Enums.h"

#include "platform/core/CString.h"
#include "vqlib/vqcom/RS232Log.h"

#include <iterator>

namespace RS232 {

namespace {

// The text of `value` in a table indexed by value (null entries are gaps), or the fallback
// after a failed check with `message`.
template <size_t N>
const char* TextOf(const char* const (&table)[N], int value, const char* fallback, const char* message)
{
    // The bounds are tested before the entry is read, so a number cast to an enumeration cannot
    // index past the table. With the five flow control entries, 1 is in range but finds a null
    // gap, and 5 fails the size test; both end in the fallback.
    if (value >= 0 && static_cast<size_t>(value) < N && table[value] != nullptr)
        return table[value];
    // The identifier is a fixed text because the callers are static and have no port whose text
    // could be used. The message passes through "%s", so a percent sign in it is not taken as a
    // format.
    RS232_CHECK_FALSE(CString("RS232Enums"), "%s", message);
    return fallback;
}

// The position is the enumerator's value, so a new rate needs its entry at the same index here and
// in kBaudRates.
constexpr const char* kBaudRateNames[] = {"Baud300",   "Baud600",   "Baud1200",  "Baud2400",  "Baud4800",   "Baud9600",
                                          "Baud14400", "Baud19200", "Baud38400", "Baud57600", "Baud115200", "BaudMax"};
constexpr DWORD kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 256000};
// Catches an entry added to only one of the two tables; it compares lengths, so entries in the
// wrong order still compile.
static_assert(std::size(kBaudRateNames) == std::size(kBaudRates));

// The two leading nulls keep index and value equal: without them, 2 (RTS_HandshakeDisabled) would
// give the text of 4.
constexpr const char* kFlowControlNames[] = {nullptr, nullptr, "RTS_HandshakeDisabled", "RTS_HandshakeEnabled",
                                             "RTS_HandshakeEnabledNoCTSFlow"};

// EConnectReason has no value 2; the null holds its place so that ConnectSetCommStateFailed stays
// at 3.
constexpr const char* kConnectReasonNames[] = {"ConnectSuccess",
                                               "ConnectCreateFileFailed",
                                               nullptr,
                                               "ConnectSetCommStateFailed",
                                               "ConnectReaderFailed",
                                               "ConnectWriterFailed",
                                               "SetCommTimeoutsFailed",
                                               "ConnectFailed_AlreadyConnected",
                                               "NotConnected"};

constexpr const char* kStatusReasonNames[] = {
    "StatusUnknown",       "StatusBreak",           "StatusCTSChanged",   "StatusDSRChanged",
    "StatusRLSDChanged",   "StatusTXEmpty",         "StatusTimeoutRead",  "StatusTimeoutWrite",
    "StatusError_Break",   "StatusError_Frame",     "StatusError_IO",     "StatusError_Mode",
    "StatusError_Overrun", "StatusError_RxOverrun", "StatusError_Parity", "StatusError_TxFull"};

constexpr const char* kErrorReasonNames[] = {"ErrorUnknown", "ErrorReadAborted", "ErrorWrite"};

// No assertion ties this table to its enumeration: an enumerator added without a text shows up
// only at run time, as a failed check.
constexpr const char* kAvailabilityNames[] = {"ePortUnavailable", "ePortExistsNotAvailable", "ePortExistsAndAvailable"};

}  // namespace

const char* CRS232Enums::BaudRateToString(EBaudRate baud)
{
    return TextOf(kBaudRateNames, baud, "InvalidBaudRate", "InvalidBaudRate");
}

const char* CRS232Enums::FlowControlToString(EFlowControl flow)
{
    return TextOf(kFlowControlNames, flow, "InvalidFlowControl", "InvalidFlowControl");
}

const char* CRS232Enums::ConnectReasonToString(EConnectReason reason)
{
    return TextOf(kConnectReasonNames, reason, "InvalidReason", "InvalidReason");
}

const char* CRS232Enums::StatusReasonsToString(EStatusReason reason)
{
    // The fallback equals the text of value 0, so only the failed check tells an invalid reason
    // from StatusUnknown.
    return TextOf(kStatusReasonNames, reason, "StatusUnknown", "not implemented");
}

const char* CRS232Enums::ErrorReasonToString(EErrorReason reason)
{
    return TextOf(kErrorReasonNames, reason, "ErrorUnknown", "not implemented");
}

const char* CRS232Enums::ComPortAvailablityToString(EComPortAvailability availability)
{
    return TextOf(kAvailabilityNames, availability, "Unknown com port state", "not implemented");
}

DWORD CRS232Enums::GetBaudRateFromEnum(EBaudRate baud)
{
    if (baud >= 0 && static_cast<size_t>(baud) < std::size(kBaudRates))
        return kBaudRates[baud];
    RS232_CHECK_FALSE(CString("RS232Enums"), "Invalid Value");
    // The caller gets no sign of the failure: the reader's Connect would go on to open the port at
    // this rate.
    return 38400;
}

}  // namespace RS232
