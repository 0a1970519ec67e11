// Texts and rates of the serial port's enumerations, valid values and the fallbacks of values
// outside them.
#include "vqlib/vqcom/RS232Enums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RS232::CRS232Enums;

// Table-driven checks of the static functions in CRS232Enums that turn an enumerator into its text
// or, for baud rates, into the number of bits per second. Each table row pairs an input with its
// expected result, and one loop compares them. Values outside an enumeration are made with
// static_cast, so the fallback branches run too. No port is opened and the tests share no state.
TEST(RS232Enums, BaudRatesHaveTheirNamesAndRates)
{
    // The value is a plain int so that the table can also hold numbers that have no enumerator. 12
    // and -1 lie just outside the range 0 to 11. Both give the rate 38400, the same as Baud38400,
    // so only the text tells an invalid value from a valid one.
    const struct {
        int value;
        const char* name;
        DWORD rate;
    } cases[] = {{0, "Baud300", 300},
                 {1, "Baud600", 600},
                 {2, "Baud1200", 1200},
                 {3, "Baud2400", 2400},
                 {4, "Baud4800", 4800},
                 {5, "Baud9600", 9600},
                 {6, "Baud14400", 14400},
                 {7, "Baud19200", 19200},
                 {8, "Baud38400", 38400},
                 {9, "Baud57600", 57600},
                 {10, "Baud115200", 115200},
                 {11, "BaudMax", 256000},
                 {12, "InvalidBaudRate", 38400},
                 {-1, "InvalidBaudRate", 38400}};
    for (const auto& c : cases) {
        const auto baud = static_cast<CRS232Enums::EBaudRate>(c.value);
        EXPECT_STREQ(CRS232Enums::BaudRateToString(baud), c.name) << c.value;
        EXPECT_EQ(CRS232Enums::GetBaudRateFromEnum(baud), c.rate) << c.value;
    }
}

TEST(RS232Enums, EveryEnumerationNamesItsValuesAndFallsBackOutsideThem)
{
    using E = CRS232Enums;
    // The texts are produced while the table is built and kept as std::string, so the comparison
    // below is by content and not by pointer. The fallback text differs between the enumerations.
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {E::ConnectReasonToString(E::ConnectSuccess), "ConnectSuccess"},
        {E::ConnectReasonToString(E::ConnectSetCommStateFailed), "ConnectSetCommStateFailed"},
        {E::ConnectReasonToString(E::ConnectFailed_AlreadyConnected), "ConnectFailed_AlreadyConnected"},
        {E::ConnectReasonToString(E::NotConnected), "NotConnected"},
        {E::ConnectReasonToString(static_cast<E::EConnectReason>(2)), "InvalidReason"},
        {E::ConnectReasonToString(static_cast<E::EConnectReason>(9)), "InvalidReason"},
        {E::StatusReasonsToString(E::StatusBreak), "StatusBreak"},
        {E::StatusReasonsToString(E::StatusError_TxFull), "StatusError_TxFull"},
        {E::StatusReasonsToString(static_cast<E::EStatusReason>(16)), "StatusUnknown"},
        {E::ErrorReasonToString(E::ErrorWrite), "ErrorWrite"},
        {E::ErrorReasonToString(static_cast<E::EErrorReason>(3)), "ErrorUnknown"},
        {E::ComPortAvailablityToString(E::ePortExistsNotAvailable), "ePortExistsNotAvailable"},
        {E::ComPortAvailablityToString(static_cast<E::EComPortAvailability>(3)), "Unknown com port state"},
        {E::FlowControlToString(E::RTS_HandshakeEnabledNoCTSFlow), "RTS_HandshakeEnabledNoCTSFlow"},
        {E::FlowControlToString(static_cast<E::EFlowControl>(1)), "InvalidFlowControl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

}  // namespace
