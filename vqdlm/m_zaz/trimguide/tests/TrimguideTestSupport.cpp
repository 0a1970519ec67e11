// The installation of the guide page's test program and the simulated NC behind its OPC
// connection (see TrimguideTestSupport.h).
#include "TrimguideTestSupport.h"

#include "platform/core/Registry.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

namespace trimguidetest {

namespace {

constexpr const char* kTrimguideTestOwner = "trimguide test";

// Writes the link cells of the active connection; the ProgID of its server.
std::string WriteLinks(const std::vector<CNCLink::Link>& links, bool clear)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef(kTrimguideTestOwner);
    for (const CNCLink::Link& link : links)
        EXPECT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), link.column, clear ? "" : link.path,
                                            clear ? "" : link.type),
                  1)
            << link.column;
    std::string progId = opc.GetSelectedOpcServer().GetString();
    opc.Release(kTrimguideTestOwner);
    return progId;
}

}  // namespace

const kvtest::OdbcTestInstallation& Installation()
{
    static const kvtest::OdbcTestInstallation installation;
    return installation;
}

void EmptyDatabase()
{
    EXPECT_TRUE(kvtest::WriteFile(Installation().DbFile("PBConfig"), ""));
}

void EnsureSystemDatabase()
{
    static const bool made = [] {
        platform::SetRegistryFile(Installation().Dir() / "registry.reg");
        CString error;
        EXPECT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        return true;
    }();
    (void)made;
}

CNCLink::CNCLink(const std::vector<Link>& links) : m_Links(links)
{
    Installation();
    EnsureSystemDatabase();
    m_ProgId = WriteLinks(m_Links, false);
    EXPECT_TRUE(Serve()) << m_ProgId;
    // A fresh connection nobody references goes at the end of its next call: hold it first.
    COPCConnection& connection = COPCConnection::CreateInstance();
    connection.AddRef(kTrimguideTestOwner);
    m_pConnection = &connection;
    EXPECT_EQ(m_pConnection->Connect(m_ProgId.c_str(), 0), 1) << m_ProgId;
}

bool CNCLink::Serve()
{
    m_pNC = std::make_unique<kvtest::CSimNcForTests>(m_ProgId);
    for (const Link& link : m_Links)
        m_pNC->Set(link.path, link.value);
    return m_pNC->IsServing();
}

CNCLink::~CNCLink()
{
    m_pConnection->Disconnect();
    m_pConnection->Release(kTrimguideTestOwner);
    WriteLinks(m_Links, true);
}

std::vector<std::string> CNCLink::Writes(const std::string& path) const
{
    std::vector<std::string> values;
    for (const simnc::SimWrite& write : m_pNC->Nc().Writes())
        if (write.path == path)
            values.push_back(write.value);
    return values;
}

}  // namespace trimguidetest
