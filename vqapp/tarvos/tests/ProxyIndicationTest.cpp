// The proxy service's state indications as the control receives them over the simulated bus:
// which telegrams it takes (length rules, sub-code, only from the proxy's address 120), the
// text of each second code, the diagnosis-log event and log level of each state code, and the
// assertions of unknown codes.
#include "BusTestSupport.h"

#include "SimBusMembers.h"
#include "vqapp/tarvos/ProxyStateText.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvtest::BusTest;
using kvtest::kBusPc;
using kvtest::PumpUntil;
using simmodule::Bytes;
using simmodule::kProxyAddress;

constexpr DWORD kErrorLevel = 0x1u;
constexpr DWORD kProxyLevel = 0x200u;
constexpr const char* kDecodeFailed = "CProxyStateIndication::Decode failed!";

// A state telegram as the proxy service encodes it.
Bytes Encoded(BYTE state, BYTE second, const char* p1, const char* p2, const char* linkId = "L",
              BYTE sender = kProxyAddress)
{
    Proxy::CProxyStateIndication indication(state, second);
    indication.SetParameter1(p1);
    indication.SetParameter2(p2);
    indication.SetLinkID(linkId);
    Bytes telegram(indication.GetEncodedLength());
    Proxy::CMessageBuffer buffer{telegram.data(), static_cast<DWORD>(telegram.size()), 0};
    EXPECT_TRUE(indication.Encode(sender, kBusPc, buffer));
    telegram.resize(buffer.m_nLength);
    return telegram;
}

class ProxyIndicationTest : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        StartBus({{kProxyAddress, simmodule::kProxyTypeCode}});
        Connect();
    }
    // Sends the telegram and waits until the control has handled it: an identification answer
    // of a new address sent behind it creates a module, after the one under test.
    void Deliver(const Bytes& telegram)
    {
        m_logEvents.Clear();
        ++m_marker;
        ASSERT_TRUE(m_sim->SendTelegram(telegram));
        ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(m_marker, 200)));
        ASSERT_TRUE(PumpUntil([&] { return ModuleAt(m_marker) != nullptr; }));
    }
    BYTE m_marker = 20;
};

struct AcceptRow {
    const char* what;
    Bytes telegram;
    bool accepted;
};

TEST_F(ProxyIndicationTest, WhichTelegramsAreTaken)
{
    // The shortest: no parameters and a link ID of one character, 10 bytes.
    const Bytes shortest{5, kProxyAddress, kBusPc, 1, 0, 3, 0, 0, 1, 'L'};
    Bytes longer = shortest;
    longer.push_back('x');
    Bytes shorter = shortest;
    shorter.pop_back();
    Bytes subCode2 = shortest;
    subCode2[3] = 2;
    Bytes otherSender = shortest;
    otherSender[1] = 119;
    const AcceptRow rows[] = {
        {"shortest, 10 bytes", shortest, true},
        {"one byte more than the lengths add up to", longer, false},
        {"one byte less", shorter, false},
        {"sub-code 2", subCode2, false},
        {"encoded by the proxy's record", Encoded(0, 8, "10.0.0.1:4001", "12"), true},
    };
    for (const AcceptRow& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t failures = CountLogged(kDecodeFailed);
        Deliver(row.telegram);
        EXPECT_EQ(m_logEvents.Events().size(), row.accepted ? 1u : 0u);
        EXPECT_EQ(CountLogged(kDecodeFailed), failures + (row.accepted ? 0 : 1));
    }

    // From anyone but the proxy's address: not even decoded.
    const size_t failures = CountLogged(kDecodeFailed);
    Deliver(otherSender);
    EXPECT_TRUE(m_logEvents.Events().empty());
    EXPECT_EQ(CountLogged(kDecodeFailed), failures);
    EXPECT_TRUE(Logged("proxy state indication from address 119 ignored"));
}

struct TextRow {
    BYTE second;
    const char* p1;
    const char* p2;
    const char* key;  // the text's ID; its "%s" take the parameters in turn
};

// The text of `key` with its "%s" replaced by the parameters.
std::string ProxyTextWith(const char* key, const char* p1, const char* p2)
{
    std::string text = GetText(key).GetString();
    for (const char* parameter : {p1, p2}) {
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, parameter);
    }
    return text;
}

TEST_F(ProxyIndicationTest, EachSecondCodeGivesItsText)
{
    const TextRow rows[] = {
        {0, "", "", "PROXY_INVALID_CONFIGURATION"},
        {1, "", "", "PROXY_CONFIGURATION_NOT_AVAILABLE"},
        {2, "4001", "", "PROXY_LISTEN_FAILED"},
        {3, "", "", "PROXY_CREATE_FAILED"},
        {5, "", "", "PROXY_LOOP"},
        {6, "105", "", "PROXY_ALREADY_CONNECTED"},
        {7, "10.0.0.9:4001", "", "PROXY_CONNECT_TO_MODULE_FAILED"},
        {8, "10.0.0.9:4001", "12", "PROXY_ADDRESS_ALREADY_EXISTS"},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.second));
        Deliver(Encoded(0, row.second, row.p1, row.p2));
        const auto events = m_logEvents.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].text, ProxyTextWith(row.key, row.p1, row.p2));
        for (const char* parameter : {row.p1, row.p2})
            EXPECT_NE(events[0].text.find(parameter), std::string::npos) << "the parameters are part of the text";
    }
    // A wrong baud rate: the text, a blank and the port.
    Deliver(Encoded(0, 9, "COM3", ""));
    const auto baud = m_logEvents.Events();
    ASSERT_EQ(baud.size(), 1u);
    EXPECT_EQ(baud[0].text, std::string(GetText("WRONG_BAUDRATE").GetString()) + " COM3");

    // A code without a text: the assertion, then the empty text reported as usual.
    Deliver(Encoded(0, 4, "", ""));
    EXPECT_TRUE(Logged("Unknown proxy state indication!"));
    const auto events = m_logEvents.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "");
}

struct LevelRow {
    BYTE state;
    DWORD eventLevel;
    const char* lineLevel;  // as the log line shows it
};

TEST_F(ProxyIndicationTest, EachStateCodeGivesItsEventAndLogLevel)
{
    const LevelRow rows[] = {
        {0, kErrorLevel, "<Error"},
        {1, kProxyLevel, "<Proxy"},
        {2, kErrorLevel, "<Information"},
    };
    for (const LevelRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        m_log.Clear();
        Deliver(Encoded(row.state, 5, "", ""));
        const auto events = m_logEvents.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].level, row.eventLevel);
        bool found = false;
        for (const std::string& line : m_log.Texts())
            found = found || (line.find(GetText("PROXY_LOOP").GetString()) != std::string::npos &&
                              line.find(row.lineLevel) != std::string::npos);
        EXPECT_TRUE(found) << row.lineLevel;
    }

    // An unknown state code: its assertion and no event.
    Deliver(Encoded(3, 5, "", ""));
    EXPECT_TRUE(Logged("Unknown proxy state indication type"));
    EXPECT_TRUE(m_logEvents.Events().empty());
}

struct FillRow {
    const char* format;
    const char* expected;
};

// Language texts are data: their conversions take the parameters as text, never as printf
// arguments.
TEST(ProxyStateTextTest, ParametersFillTheConversionsOfATextInOrder)
{
    const CString first("COM3");
    const CString second("12");
    const FillRow rows[] = {
        {"Port %s busy", "Port COM3 busy"}, {"%s at %d", "COM3 at 12"},      {"%-10s|%5.2f", "COM3|12"},
        {"%s %s %s %n %p", "COM3 12   "},   {"100%% of %s", "100% of COM3"}, {"%ld and %llu.", "COM3 and 12."},
        {"trailing %", "trailing "},
    };
    for (const FillRow& row : rows)
        EXPECT_EQ(FillTextParameters(row.format, {&first, &second}), row.expected) << row.format;
}

}  // namespace
