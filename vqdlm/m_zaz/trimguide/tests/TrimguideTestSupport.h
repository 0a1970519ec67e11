// The installation of the guide page's test program: made once per process (the machine database
// library keeps the installation root it found first), with the ODBC drivers and an empty
// pre-balancing database file that EmptyDatabase renews. CNCLink puts a stand-in NC behind the
// OPC connection the page finds. Test thread only.
#pragma once

#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/testing/StandInNC.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <memory>
#include <string>
#include <vector>

namespace trimguidetest {

const kvtest::OdbcTestInstallation& Installation();
// An empty pre-balancing database file (the schema is made by its first user).
void EmptyDatabase();

// A stand-in NC registered under the ProgID of the active OPC connection of the installation's
// system database, whose link cells name the given items; the process's OPC connection is
// connected to it while the object lives. Items of the page must be deleted before it.
class CNCLink {
public:
    struct Link {
        const char* column;  // link column of the OPC connection table
        const char* path;    // item path of the NC
        const char* type;    // "I4", "UI4", "BSTR"
        COPCValue value;     // the NC's first value
    };
    explicit CNCLink(const std::vector<Link>& links);
    ~CNCLink();
    CNCLink(const CNCLink&) = delete;
    CNCLink& operator=(const CNCLink&) = delete;

    CStandInNC& NC() { return *m_pNC; }
    bool Connected() const { return m_pConnection != nullptr && m_pConnection->IsConnected() != 0; }

private:
    std::vector<Link> m_Links;
    std::unique_ptr<CStandInNC> m_pNC;
    COPCConnection* m_pConnection = nullptr;  // a reference while the object lives
};

}  // namespace trimguidetest
