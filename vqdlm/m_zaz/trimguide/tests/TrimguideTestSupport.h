// The installation of the guide page's test program: made once per process (the machine database
// library keeps the installation root it found first), with the ODBC drivers and an empty
// pre-balancing database file that EmptyDatabase renews. CNCLink serves the simulated NC in the
// test process under the ProgID of the active OPC connection and connects the process's OPC
// connection to it. Test thread only.
#pragma once

#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/testing/SimNcForTests.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include "platform/com/OleVariant.h"

#include <memory>
#include <string>
#include <vector>

namespace trimguidetest {

const kvtest::OdbcTestInstallation& Installation();
// An empty pre-balancing database file (the schema is made by its first user).
void EmptyDatabase();
// The system database with its OPC connection table and the registry file, made once.
void EnsureSystemDatabase();

// The simulated NC registered under the ProgID of the active OPC connection of the installation's
// system database, whose link cells name the given items; the process's OPC connection is
// connected to it (in the caller's thread) while the object lives. Items of the page must be
// deleted before it. The destructor empties the link cells again.
class CNCLink {
public:
    struct Link {
        const char* column;  // link column of the OPC connection table
        const char* path;    // item path of the NC
        const char* type;    // the type the items ask for: "I4", "UI4", "BSTR", ...
        COleVariant value;   // the NC's first value (its type is the one the NC keeps)
    };
    explicit CNCLink(const std::vector<Link>& links);
    ~CNCLink();
    CNCLink(const CNCLink&) = delete;
    CNCLink& operator=(const CNCLink&) = delete;

    kvtest::CSimNcForTests& NC() { return *m_pNC; }
    bool Connected() const { return m_pConnection != nullptr && m_pConnection->IsConnected() != 0; }
    // The NC stops serving (the connection loses it and tries it again) until Serve makes a new
    // one under the same ProgID with the links' first values; Serve is true when it serves.
    void StopServing() { m_pNC.reset(); }
    bool Serve();
    bool Reconnecting() const { return m_pConnection != nullptr && m_pConnection->IsReconnecting() != 0; }
    COPCConnection* Connection() const { return m_pConnection; }
    // The ProgID the NC is registered under.
    const std::string& ProgId() const { return m_ProgId; }
    // The writes of the clients to the path, in order, as they were sent ("<type>:<text>").
    std::vector<std::string> Writes(const std::string& path) const;

private:
    std::vector<Link> m_Links;
    std::string m_ProgId;
    std::unique_ptr<kvtest::CSimNcForTests> m_pNC;
    COPCConnection* m_pConnection = nullptr;  // a reference while the object lives
};

}  // namespace trimguidetest
