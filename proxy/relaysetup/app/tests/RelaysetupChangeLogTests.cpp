// What the proxy configurator changed on a machine stands in its log at Info: the links it
// stored and the service it installed, started, stopped and removed, each through the
// program's commands, against the fake systemctl and the real service program. Opening the
// stored links changes nothing and says nothing of a change.
#include "RelaysetupTestSupport.h"

#include "platform/core/DebugOutput.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/ui/UiTestKit.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RelaysetupChangeLog : public relaysetuptest::CRelaysetupCommandTest {
protected:
    RelaysetupChangeLog() : CRelaysetupCommandTest(IDNO) {}  // no restart after the removal
};

TEST_F(RelaysetupChangeLog, EachChangeLeavesItsLineInTheLog)
{
    ASSERT_TRUE(LinkService());
    const std::string links = "1,0,1,|9000,1@9,;";
    ASSERT_TRUE(relaysetuptest::WriteStore(m_Installation.Xdb(), links.c_str(), ""));
    {
        platform::DebugOutputCapture log;
        ASSERT_TRUE(m_Installation.Start());
        ASSERT_TRUE(m_Installation.App().IsAdministrator());
        EXPECT_TRUE(log.WaitFor("ProxyLinks: " + links, kvtest::kBoundMs));  // read, at Debug
        EXPECT_FALSE(log.Contains("links stored"));
    }
    const std::string service = std::string("service ") + ProxyServiceControl::kServiceName;
    const std::string program = m_Installation.Root() + "/ctrl/FalconService";
    const struct {
        const char* command;
        UINT id;
        std::vector<std::string> lines;
    } cases[] = {
        {"Install Service", RelaySetup::ID_PROXY_INSTALL, {service + " installed: " + program + ", demand start"}},
        {"Flush", RelaySetup::ID_CONFIG_FLUSH, {"links stored: " + links}},
        {"Start Service", RelaySetup::ID_PROXY_START_SERVICE, {"links stored: " + links, service + " started"}},
        {"Stop Service", RelaySetup::ID_PROXY_STOP_SERVICE, {service + " stopped"}},
        {"Uninstall Service", RelaySetup::ID_PROXY_UNINSTALL, {service + " removed (" + program + " /remove)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        platform::DebugOutputCapture log;
        Command(c.id);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.WaitFor(line, kvtest::kBoundMs)) << line;
    }
    EXPECT_TRUE(kvtest::ui::PumpUntil([] { return IsProxyServiceInstalled() == FALSE; }));
}

}  // namespace
