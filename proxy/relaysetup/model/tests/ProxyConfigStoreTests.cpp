// Loading and flushing the link configuration on a private installation's cockpit.xdb: a first
// start writes the default, a valid store stays byte for byte, a string that is no link string is
// kept aside with the whole store and then replaced, a file the store refuses (random bytes, half
// a file, an empty file, a folder or a named pipe in its place) is moved aside and replaced, the
// model showing and a flush writing the default that the load names as stored; neither a port
// without connections nor a string the next load would refuse is flushed, and a flush keeps the
// hosts allowed as control centers.
#include "proxy/relaysetup/model/ProxyConfigStore.h"
#include "proxy/relaysetup/model/ProxyIPModuleConnection.h"
#include "proxy/relaysetup/model/ProxyServerPort.h"

#include "platform/testing/TestProcess.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

std::string StoreBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProxyConfigStore : public ::testing::Test {
protected:
    void Put(const char* links, const char* binding)
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetString(RelaySetup::CProxyConfigStore::kSection, "ProxyLinks", links), 1);
        ASSERT_EQ(store.SetString(RelaySetup::CProxyConfigStore::kSection, "Binding", binding), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    std::string Stored(const char* entry)
    {
        CVQXMLConfig store;
        EXPECT_EQ(store.Open(), 1);
        return store.GetString(RelaySetup::CProxyConfigStore::kSection, entry, "<missing>").GetString();
    }

    // The default links: port 8000 with COM1 at 57600.
    void ExpectDefaultShown()
    {
        CString linkString;
        CString binding;
        ASSERT_EQ(m_model.Encode(linkString, binding), 1);
        EXPECT_STREQ(linkString.GetString(), "1,0,1,|8000,1@9,;");
        EXPECT_STREQ(binding.GetString(), "");
    }

    kvtest::TestInstallation m_installation;
    CDProxyConfiguration m_model;
};

TEST_F(ProxyConfigStore, FirstStartWritesTheDefault)
{
    const RelaySetup::CStoredLinks texts = RelaySetup::CProxyConfigStore::Load(m_model);
    EXPECT_STREQ(texts.m_LinkString.GetString(), "1,0,1,|8000,1@9,;");
    EXPECT_EQ(Stored("ProxyLinks"), "1,0,1,|8000,1@9,;");
    EXPECT_EQ(Stored("Binding"), "");
    EXPECT_TRUE(texts.m_Written);
    ASSERT_EQ(m_model.GetPorts().size(), 1u);
    EXPECT_EQ(m_model.GetPorts()[0]->GetPortNumber(), 8000);
}

TEST_F(ProxyConfigStore, ValidStoreStaysByteForByte)
{
    Put("0,1,0,|8001,10.0.0.1:10001,;", "127.0.0.1");
    const std::string before = StoreBytes(m_installation.Xdb());
    const RelaySetup::CStoredLinks texts = RelaySetup::CProxyConfigStore::Load(m_model);
    EXPECT_EQ(StoreBytes(m_installation.Xdb()), before);
    EXPECT_FALSE(texts.m_Written);
    EXPECT_STREQ(texts.m_Binding.GetString(), "127.0.0.1");
    EXPECT_STREQ(m_model.Binding.GetString(), "127.0.0.1");
    EXPECT_EQ(m_model.ReflectDataToOtherModules, 1);
}

// A refused link string is never lost: the whole store is copied aside before the default is
// written, and the load says what it refused and where the copy is.
TEST_F(ProxyConfigStore, RefusedStringIsKeptAsideBeforeTheDefaultIsWritten)
{
    const char* const refused[] = {
        "not a link string",
        "1,0,1,|8000,127.0.0.1 7001,;",    // a blank typed for the colon
        "1,0,1,|8000,127.0.0.1 7001:0,;",  // what an earlier version stored after such a typo
        "1,0,1,|8000,10.0.0.1:99999,;",    // a port above 65535
        "1,0,1,|8000,10.0.0.1,;",          // a module connection without port
    };
    for (const char* links : refused) {
        Put(links, "127.0.0.1");
        const std::string before = StoreBytes(m_installation.Xdb());
        const RelaySetup::CStoredLinks texts = RelaySetup::CProxyConfigStore::Load(m_model);
        EXPECT_TRUE(texts.Refused()) << links;
        EXPECT_STREQ(texts.m_RefusedLinkString.GetString(), links);
        ASSERT_FALSE(texts.m_KeptAs.empty()) << links;
        EXPECT_EQ(texts.m_KeptAs.rfind(m_installation.Xdb() + ".damaged-", 0), 0u) << texts.m_KeptAs;
        EXPECT_EQ(StoreBytes(texts.m_KeptAs), before) << links;
        EXPECT_EQ(Stored("ProxyLinks"), "1,0,1,|8000,1@9,;") << links;
        EXPECT_EQ(Stored("Binding"), "") << links;
        EXPECT_TRUE(texts.m_DefaultStored) << links;
        // The model holds what the load names as stored, and a flush without changes writes it.
        ExpectDefaultShown();
        RelaySetup::CStoredLinks flushed;
        ASSERT_EQ(RelaySetup::CProxyConfigStore::Flush(m_model, flushed), 1) << links;
        EXPECT_EQ(Stored("ProxyLinks"), "1,0,1,|8000,1@9,;") << links;
        std::filesystem::remove(texts.m_KeptAs);
    }
}

// What stands in the store's place and is refused, kept aside and replaced by a file with the
// default links. Each load runs in a child process with a bound: a pipe must not keep it waiting.
TEST_F(ProxyConfigStore, RefusedFileIsMovedAsideAndTheDefaultStored)
{
    const std::string whole = [&] {
        Put("0,1,0,|8001,10.0.0.1:10001,;", "127.0.0.1");
        return StoreBytes(m_installation.Xdb());
    }();
    const auto file = [](std::string bytes) {
        return [bytes](const std::string& path) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
            return static_cast<bool>(out);
        };
    };
    struct BadStore {
        const char* name;
        std::function<bool(const std::string&)> make;
        bool isFile;
    };
    const BadStore rows[] = {
        {"random bytes", file(std::string("\x00\x9f\xfe\x01\x80garbage\xff", 13)), true},
        {"half a file", file(whole.substr(0, whole.size() / 2)), true},
        {"empty file", file(""), true},
        {"folder", [](const std::string& path) { return std::filesystem::create_directory(path); }, false},
        {"named pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, false},
    };
    for (const BadStore& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(m_installation.Xdb());
        ASSERT_TRUE(row.make(m_installation.Xdb()));
        const std::string before = row.isFile ? StoreBytes(m_installation.Xdb()) : std::string();
        const std::string keptList = m_installation.Root() + "/kept";
        kvtest::ChildProcess child([&] {
            CDProxyConfiguration model;
            const RelaySetup::CStoredLinks texts = RelaySetup::CProxyConfigStore::Load(model);
            CString linkString;
            CString binding;
            if (!texts.Refused() || texts.m_RefusedStore.IsEmpty() || !texts.m_RefusedLinkString.IsEmpty())
                return 1;
            if (!texts.m_DefaultStored || texts.m_LinkString != "1,0,1,|8000,1@9,;")
                return 2;
            if (!model.Encode(linkString, binding) || linkString != texts.m_LinkString)
                return 3;
            std::ofstream(keptList) << texts.m_KeptAs;
            return 0;
        });
        ASSERT_TRUE(child.Started());
        ASSERT_EQ(child.Wait(std::chrono::seconds(30)), 0);
        const std::string keptAs = StoreBytes(keptList);
        EXPECT_EQ(keptAs.rfind(m_installation.Xdb() + ".damaged-", 0), 0u) << keptAs;
        if (row.isFile) {
            EXPECT_EQ(StoreBytes(keptAs), before);
        } else {
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(keptAs)));
        }
        EXPECT_EQ(Stored("ProxyLinks"), "1,0,1,|8000,1@9,;");
        EXPECT_EQ(Stored("Binding"), "");
        // The next load reads what was stored.
        const RelaySetup::CStoredLinks again = RelaySetup::CProxyConfigStore::Load(m_model);
        EXPECT_FALSE(again.Refused());
        ExpectDefaultShown();
        std::filesystem::remove_all(keptAs);
        std::filesystem::remove(keptList);
    }
}

TEST_F(ProxyConfigStore, FlushWritesOnlyWhatEncodes)
{
    Put("1,0,1,|8000,1@9,;", "");
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetString(RelaySetup::CProxyConfigStore::kSection, "AllowedControlCenters", "10.1.1.5"), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    ASSERT_EQ(m_model.Decode("0,0,1,|8002,10.0.0.2:1,;", "10.1.1.1"), 1);
    RelaySetup::CStoredLinks last;
    ASSERT_EQ(RelaySetup::CProxyConfigStore::Flush(m_model, last), 1);
    EXPECT_STREQ(last.m_LinkString.GetString(), "0,0,1,|8002,10.0.0.2:1,;");
    EXPECT_EQ(Stored("ProxyLinks"), "0,0,1,|8002,10.0.0.2:1,;");
    EXPECT_EQ(Stored("Binding"), "10.1.1.1");
    EXPECT_EQ(Stored("AllowedControlCenters"), "10.1.1.5");
    m_model.AddPort(std::make_unique<CDProxyServerPort>());
    const std::string before = StoreBytes(m_installation.Xdb());
    EXPECT_EQ(RelaySetup::CProxyConfigStore::Flush(m_model, last), 0);
    EXPECT_EQ(StoreBytes(m_installation.Xdb()), before);
    EXPECT_STREQ(last.m_LinkString.GetString(), "0,0,1,|8002,10.0.0.2:1,;");

    // A connection whose port was set to 0 would not load again: nothing is written.
    ASSERT_EQ(m_model.Decode("0,0,1,|8002,10.0.0.2:1,;", "10.1.1.1"), 1);
    auto* connection = dynamic_cast<CDProxyIPModuleConnection*>(m_model.GetPorts()[0]->GetConnections()[0].get());
    ASSERT_NE(connection, nullptr);
    Base::CIPAddress address = connection->GetAddress();
    address.SetPort(0);
    connection->SetAddress(address);
    EXPECT_EQ(RelaySetup::CProxyConfigStore::Flush(m_model, last), 0);
    EXPECT_EQ(StoreBytes(m_installation.Xdb()), before);
}

}  // namespace
