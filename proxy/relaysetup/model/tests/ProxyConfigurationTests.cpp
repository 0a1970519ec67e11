// The configurator's link model: decoding and encoding the link string, the validation texts
// and the duplicate test, as tables. COM1 is a pseudo-terminal mapped through KV_COM_PORTS so
// that it exists; COM200 does not. Nothing is sent anywhere.
#include "proxy/relaysetup/model/ProxyConfiguration.h"
#include "proxy/relaysetup/model/ProxyIPModuleConnection.h"
#include "proxy/relaysetup/model/ProxySerialModuleConnection.h"

#include "platform/testing/PtyPair.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProxyConfiguration : public ::testing::Test {
protected:
    ProxyConfiguration() : m_com1(("COM1=" + m_pty.SlavePath()).c_str()), m_map("KV_COM_PORTS", m_com1.c_str()) {}

    // EXPECT_EQ does not stop the test: after a failed Encode the caller still compares the text,
    // so both failures are reported.
    std::string Encoded() const
    {
        CString links;
        CString binding;
        EXPECT_EQ(m_model.Encode(links, binding), 1);
        return links.GetString();
    }
    // An empty result stands for a valid model; otherwise it is the message of the first rule that
    // failed.
    std::string Validation() const
    {
        CString message;
        return m_model.Validate(&message) ? std::string() : std::string(message.GetString());
    }

    // The order of these members matters. The terminal must exist before its path goes into
    // m_com1, and m_com1 before m_map takes its characters. Destruction runs backwards, so the
    // mapping goes before the terminal does.
    kvtest::CPtyPair m_pty;
    std::string m_com1;
    kvtest::ScopedEnv m_map;
    CDProxyConfiguration m_model;
};

// All rows run through the same model, so each one also shows that Decode leaves nothing of the
// row before it.
TEST_F(ProxyConfiguration, DecodeTable)
{
    struct Case {
        const char* links;
        int result;
        int ports;          // after the decode
        // Checked for refused rows too, since the flags read before the failure stay. A flag
        // counts only with its closing comma: "1,0,1|" gives 1, 0, 0. An empty flag reads as 0,
        // and the 7 in "0,7,0," reads as 1.
        int flags[3];       // DataToAllControlCenters, ReflectDataToOtherModules, AlwaysConnectToModules
        // Null for refused rows, which skips the comparison. It differs from the input where
        // encoding normalizes: blanks around numbers and items disappear, and a flag of 7 comes
        // back as 1.
        const char* again;  // the encoded text after a successful decode
    };
    const Case cases[] = {
        {"1,0,1,|8000,1@9,;", 1, 1, {1, 0, 1}, "1,0,1,|8000,1@9,;"},
        {"1,0,1,|8000,1@9;", 0, 0, {1, 0, 1}, nullptr},     // the connection lacks its ','
        {"1,0,1|8000,1@9,;", 0, 0, {1, 0, 0}, nullptr},     // two ',' before the '|'
        {"1,0,1,0,|8000,1@9,;", 0, 0, {1, 0, 1}, nullptr},  // four
        {"1,,1,|8000,1@9,;", 1, 1, {1, 0, 1}, "1,0,1,|8000,1@9,;"},
        {"1,0,1,|", 1, 0, {1, 0, 1}, "1,0,1,|"},
        {"1,0,1,|8000,1@12,;", 0, 0, {1, 0, 1}, nullptr},  // code above 11
        {"1,0,1,|8000,1@-1,;", 0, 0, {1, 0, 1}, nullptr},
        {"1,0,1,|8000,0@9,;", 0, 0, {1, 0, 1}, nullptr},  // COM port 0
        {"1,0,1,|8000,1-9,;", 0, 0, {1, 0, 1}, nullptr},  // no '@'
        {"8000,1@9,;", 0, 0, {0, 0, 0}, nullptr},         // no '|'
        {"0,7,0,| 8000 , 192.168.0.5:10001 ,2@5,;8001,10.0.0.1:7,;",
         1,
         2,
         {0, 1, 0},
         "0,1,0,|8000,192.168.0.5:10001,2@5,;8001,10.0.0.1:7,;"},
        {"0,1,0,|8001,10.0.0.1,;", 0, 0, {0, 1, 0}, nullptr},        // a module without port
        {"0,1,0,|8001,10.0.0.1:0,;", 0, 0, {0, 1, 0}, nullptr},      // port 0
        {"0,1,0,|8001,10.0.0.1:70000,;", 0, 0, {0, 1, 0}, nullptr},  // no wrapping to 4464
        {"0,1,0,|8001,127.0.0.1 7001,;", 0, 0, {0, 1, 0}, nullptr},  // a blank for the colon
        {"0,1,0,|8001,127.0.0.1 7001:0,;", 0, 0, {0, 1, 0}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_model.Decode(c.links, "10.1.1.1"), c.result) << c.links;
        // A refused string leaves no ports at all, although CDProxyServerPort::Decode by itself
        // keeps what it read of a failing segment.
        EXPECT_EQ(static_cast<int>(m_model.GetPorts().size()), c.ports) << c.links;
        EXPECT_EQ(m_model.DataToAllControlCenters, c.flags[0]) << c.links;
        EXPECT_EQ(m_model.ReflectDataToOtherModules, c.flags[1]) << c.links;
        EXPECT_EQ(m_model.AlwaysConnectToModules, c.flags[2]) << c.links;
        // The binding is taken only together with a valid link string; a refusal leaves it empty,
        // even though each row passes the same address.
        EXPECT_STREQ(m_model.Binding.GetString(), c.result ? "10.1.1.1" : "") << c.links;
        if (c.again != nullptr) {
            EXPECT_EQ(Encoded(), c.again) << c.links;
        }
    }
}

TEST_F(ProxyConfiguration, DefaultIsPort8000WithCom1At57600)
{
    ASSERT_EQ(m_model.Decode(CDProxyConfiguration::kDefaultLinkString, ""), 1);
    ASSERT_EQ(m_model.GetPorts().size(), 1u);
    const CDProxyServerPort& port = *m_model.GetPorts()[0];
    EXPECT_EQ(port.GetPortNumber(), 8000);
    ASSERT_EQ(port.GetConnections().size(), 1u);
    // The port holds base class pointers; the cast gives null if the item "1@9" had been decoded
    // as an IP connection.
    const auto* serial = dynamic_cast<const CDProxySerialModuleConnection*>(port.GetConnections()[0].get());
    ASSERT_NE(serial, nullptr);
    EXPECT_TRUE(serial->IsKindOf(RUNTIME_CLASS(CDProxyModuleConnection)));
    EXPECT_EQ(serial->GetComPort(), 1);
    EXPECT_STREQ(CDProxySerialModuleConnection::BaudRateText(serial->GetBaudRateCode()).GetString(), "57600");
    // Holds because the fixture's mapping was in place before Decode created the connection, which
    // is when the port is probed.
    EXPECT_EQ(serial->GetPortExists(), 1);
    // The back pointer is the port that decoded the item, not a copy of it.
    EXPECT_EQ(serial->GetPort(), &port);
    EXPECT_EQ(Validation(), "");
}

TEST_F(ProxyConfiguration, ValidationTexts)
{
    struct Case {
        const char* links;
        const char* text;  // the configuration's first failure
    };
    const Case cases[] = {
        {"1,0,1,|", "Failure: proxy has no data"},
        {"1,0,1,|8000,192.168.0.5:10001,192.168.0.5:10001,;",
         "Failure: connection to 192.168.0.5:10001 already exists"},
        {"1,0,1,|8000,10.0.0.1:1,;8000,10.0.0.2:1,;", "Failure: same listening port(8000) already configured"},
        {"1,0,1,|8000,1@9,;8001,1@5,;", "Failure: COM1 is not valid selection"},
        {"1,0,1,|8000,200@9,;", "Failure: COM200 doesn't exists"},
        {"1,0,1,|8000,0.0.0.0:1,;", ""},
        {"1,0,1,|8000,10.0.0.1:1,;8001,10.0.0.1:2,1@9,;", ""},
    };
    for (const Case& c : cases) {
        // The result needs no check of its own: a refused string leaves no ports, which shows as
        // "Failure: proxy has no data". COM200 does decode, because a missing COM port is a matter
        // for Validate alone.
        m_model.Decode(c.links, "");
        EXPECT_EQ(Validation(), c.text) << c.links;
    }
}

// Asks the connections and ports directly, because the model's Validate would stop at the first of
// a pair and never show that the second one fails as well.
TEST_F(ProxyConfiguration, EveryDuplicateFailsOnItsOwn)
{
    ASSERT_EQ(m_model.Decode("1,0,1,|8000,192.168.0.5:10001,192.168.0.5:10001,;", ""), 1);
    for (const auto& connection : m_model.GetPorts()[0]->GetConnections()) {
        CString message;
        EXPECT_FALSE(connection->Validate(m_model, &message));
        EXPECT_STREQ(message.GetString(), "Failure: connection to 192.168.0.5:10001 already exists");
    }
    ASSERT_EQ(m_model.Decode("1,0,1,|8000,10.0.0.1:1,;8000,10.0.0.2:1,;", ""), 1);
    // The number is tested before the connections, and each port counts two entries with 8000,
    // itself and the other one.
    for (const auto& port : m_model.GetPorts()) {
        CString message;
        EXPECT_FALSE(port->Validate(m_model, &message));
        EXPECT_STREQ(message.GetString(), "Failure: same listening port(8000) already configured");
    }
    // COM1 at 57600 on one port and at 9600 on another: the key is the COM port alone.
    ASSERT_EQ(m_model.Decode("1,0,1,|8000,1@9,;8001,1@5,;", ""), 1);
    for (const auto& port : m_model.GetPorts())
        EXPECT_TRUE(m_model.IsDuplicateConnection(*port->GetConnections()[0]));
}

TEST_F(ProxyConfiguration, PortWithoutConnectionsEncodesToNothing)
{
    ASSERT_EQ(m_model.Decode(CDProxyConfiguration::kDefaultLinkString, "10.1.1.1"), 1);
    // The added port has a number but no connections, a state that Decode refuses and that only
    // editing can produce.
    m_model.AddPort(std::make_unique<CDProxyServerPort>())->SetPortNumber(8010);
    // Filled beforehand to prove that a failing Encode clears both texts instead of leaving them
    // untouched.
    CString links = "old";
    CString binding = "old";
    EXPECT_EQ(m_model.Encode(links, binding), 0);
    EXPECT_TRUE(links.IsEmpty());
    EXPECT_TRUE(binding.IsEmpty());
    CString message;
    // Port 8000 with its existing COM1 passes, so the first failure is the one of port 8010.
    EXPECT_FALSE(m_model.Validate(&message));
    EXPECT_STREQ(message.GetString(), "Failure: proxy port(8010) has no destinations");
}

TEST_F(ProxyConfiguration, EditedConnectionsEncodeTheirNewForm)
{
    ASSERT_EQ(m_model.Decode("1,0,1,|8000,192.168.0.5:10001,;", ""), 1);
    CDProxyServerPort& port = *m_model.GetPorts()[0];
    // Points to an object the port owns. It stays usable while another connection is added and is
    // dead after RemoveConnection below.
    auto* ip = dynamic_cast<CDProxyIPModuleConnection*>(port.GetConnections()[0].get());
    ASSERT_NE(ip, nullptr);
    ip->SetPortNumber(10002);
    auto serial = std::make_unique<CDProxySerialModuleConnection>(&port);
    // 12 is the first code above kMaxBaudRateCode. The new connection starts at COM1, so the
    // accepted code 10 makes it encode as "1@10".
    EXPECT_FALSE(serial->SetBaudRateCode(12));
    EXPECT_TRUE(serial->SetBaudRateCode(10));
    port.AddConnection(std::move(serial));
    EXPECT_EQ(Encoded(), "1,0,1,|8000,192.168.0.5:10002,1@10,;");
    // Removing the first connection must leave the serial one behind it in place, as the shorter
    // text then shows.
    EXPECT_TRUE(port.RemoveConnection(ip));
    EXPECT_EQ(Encoded(), "1,0,1,|8000,1@10,;");
}

}  // namespace
