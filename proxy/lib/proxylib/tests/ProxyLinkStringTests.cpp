#include "proxy/lib/proxylib/ProxyLinkString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* text;
    bool valid;
    int dataToAll, reflect, always;  // -1: not set by the string
    std::vector<std::string> links;
};

TEST(ProxyLinkString, IsReadByTheRulesOfTheProxyStart)
{
    const Case cases[] = {
        {"1,0,1,|8000,1@9,;", true, 1, 0, 1, {"8000,1@9,"}},
        {"0,0,0,|8000,192.168.0.20:10001,;8001,2@9,;", true, 0, 0, 0, {"8000,192.168.0.20:10001,", "8001,2@9,"}},
        {"1,0,1,|", true, 1, 0, 1, {}},
        {"", true, -1, -1, -1, {}},
        {"1,0,1,0,|8000,1@9,;", false, 1, 0, 1, {}},
        {"1,0,1,|8000,1@9,;8001,1@9,", true, 1, 0, 1, {"8000,1@9,"}},
        // The last flag has no comma and is ignored; the list then starts at the "|".
        {"1,0,1|8000,1@9,;", true, 1, 0, -1, {"|8000,1@9,"}},
        {" 7 , , x ,|8000,,;", true, 1, -1, 0, {"8000,,"}},
        {"1,0,1,, |8000,1@9,;", true, 1, 0, 1, {"|8000,1@9,"}},
        // Without a flag section the list starts at the second character.
        {"8000,1@9,;", true, -1, -1, -1, {"000,1@9,"}},
        {"1,0,1,|;;", true, 1, 0, 1, {"", ""}},
    };
    for (const Case& c : cases) {
        const Proxy::CProxyLinkString parsed = Proxy::ParseProxyLinks(c.text);
        EXPECT_EQ(parsed.m_bValid, c.valid) << c.text;
        EXPECT_EQ(parsed.m_DataToAllControlCenters, c.dataToAll) << c.text;
        EXPECT_EQ(parsed.m_ReflectDataToOtherModules, c.reflect) << c.text;
        EXPECT_EQ(parsed.m_AlwaysConnectToModules, c.always) << c.text;
        std::vector<std::string> links;
        for (const CString& link : parsed.m_Links)
            links.emplace_back(link.GetString());
        EXPECT_EQ(links, c.links) << c.text;
    }
}

}  // namespace
