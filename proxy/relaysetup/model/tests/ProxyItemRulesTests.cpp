// The tree's view of the model: item texts and icons of valid and failing items, the status text
// of a walk, and the edits of the Add and Delete commands (a port whose only connection is
// deleted turns to icon 5 with "Failure: proxy port(8000) has no destinations"). COM1 is a
// pseudo-terminal mapped through KV_COM_PORTS.
#include "proxy/relaysetup/model/ProxyItemRules.h"

#include "platform/testing/PtyPair.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RelaySetup::CProxyItemRules;

class ProxyItemRules : public ::testing::Test {
protected:
    ProxyItemRules() : m_com1(("COM1=" + m_pty.SlavePath()).c_str()), m_map("KV_COM_PORTS", m_com1.c_str()) {}

    kvtest::CPtyPair m_pty;
    std::string m_com1;
    kvtest::ScopedEnv m_map;
    CDProxyConfiguration m_model;
};

TEST_F(ProxyItemRules, TextsAndIconsOfTheDefault)
{
    ASSERT_EQ(m_model.Decode("1,0,1,|8000,1@9,192.168.0.5:10001,;", ""), 1);
    const CDProxyServerPort& port = *m_model.GetPorts()[0];
    EXPECT_STREQ(CProxyItemRules::ItemText(m_model).GetString(), "Falcon Proxy");
    EXPECT_STREQ(CProxyItemRules::ItemText(port).GetString(), "localhost:8000");
    EXPECT_STREQ(CProxyItemRules::ItemText(*port.GetConnections()[0]).GetString(), "COM1@57600");
    EXPECT_STREQ(CProxyItemRules::ItemText(*port.GetConnections()[1]).GetString(), "192.168.0.5:10001");
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model), 0);
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, port), 1);
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, *port.GetConnections()[1]), 2);
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, *port.GetConnections()[0]), 3);
    EXPECT_STREQ(CProxyItemRules::StatusText(m_model).GetString(), "");
}

TEST_F(ProxyItemRules, DeletingTheOnlyConnectionFailsThePort)
{
    ASSERT_EQ(m_model.Decode(CDProxyConfiguration::kDefaultLinkString, ""), 1);
    CDProxyServerPort& port = *m_model.GetPorts()[0];
    ASSERT_TRUE(port.RemoveConnection(port.GetConnections()[0].get()));
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, port), 5);
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model), 4);
    EXPECT_STREQ(CProxyItemRules::StatusText(m_model).GetString(), "Failure: proxy port(8000) has no destinations");
}

TEST_F(ProxyItemRules, AddCommandsAndTheirIcons)
{
    ASSERT_EQ(m_model.Decode(CDProxyConfiguration::kDefaultLinkString, ""), 1);
    CDProxyServerPort* link = CProxyItemRules::AddLink(m_model);
    EXPECT_STREQ(CProxyItemRules::ItemText(*link).GetString(), "localhost:8010");
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, *link), 5);  // no connection yet
    CDProxyIPModuleConnection* ip = CProxyItemRules::AddIPConnection(*link);
    EXPECT_STREQ(CProxyItemRules::ItemText(*ip).GetString(), "192.168.0.50:8000");
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, *link), 1);
    CDProxySerialModuleConnection* serial = CProxyItemRules::AddSerialConnection(*link);
    EXPECT_STREQ(CProxyItemRules::ItemText(*serial).GetString(), "COM1@57600");
    // COM1 now serves two ports: both serial items fail.
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, *serial), 7);
    EXPECT_EQ(CProxyItemRules::ItemIcon(m_model, *m_model.GetPorts()[0]->GetConnections()[0]), 7);
    EXPECT_STREQ(CProxyItemRules::StatusText(m_model).GetString(), "Failure: COM1 is not valid selection");
    ASSERT_TRUE(serial->SetBaudRateCode(5));
    EXPECT_STREQ(CProxyItemRules::ItemText(*serial).GetString(), "COM1@9600");
    EXPECT_EQ(m_model.RemovePort(link), 1);
    EXPECT_STREQ(CProxyItemRules::StatusText(m_model).GetString(), "");
}

}  // namespace
