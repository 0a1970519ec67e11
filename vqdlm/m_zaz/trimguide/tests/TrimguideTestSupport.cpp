// The installation of the guide page's test program and the stand-in NC behind its OPC
// connection (see TrimguideTestSupport.h).
#include "TrimguideTestSupport.h"

#include "platform/core/Registry.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

namespace trimguidetest {

const kvtest::OdbcTestInstallation& Installation()
{
    static const kvtest::OdbcTestInstallation installation;
    return installation;
}

void EmptyDatabase()
{
    EXPECT_TRUE(kvtest::WriteFile(Installation().DbFile("PBConfig"), ""));
}

namespace {

// The system database with its OPC connection table, made once.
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

// Writes the link cells of the active connection; the ProgID of its server.
std::string WriteLinks(const std::vector<CNCLink::Link>& links, bool clear)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef("trimguide test");
    for (const CNCLink::Link& link : links)
        EXPECT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), link.column, clear ? "" : link.path,
                                            clear ? "" : link.type),
                  1)
            << link.column;
    std::string progId = opc.GetSelectedOpcServer().GetString();
    opc.Release("trimguide test");
    return progId;
}

}  // namespace

CNCLink::CNCLink(const std::vector<Link>& links) : m_Links(links)
{
    Installation();
    EnsureSystemDatabase();
    const std::string progId = WriteLinks(m_Links, false);
    m_pNC = std::make_unique<CStandInNC>(progId);
    for (const Link& link : m_Links)
        m_pNC->AddNCItem(link.path, link.value);
    m_pConnection = COPCConnection::CreateInstance();
    EXPECT_EQ(m_pConnection->Connect(progId.c_str(), 0), 1) << progId;
}

CNCLink::~CNCLink()
{
    m_pConnection->Disconnect();
    m_pConnection->Release();
    WriteLinks(m_Links, true);
}

}  // namespace trimguidetest
