// The server end of the OPC transport: hosts one server object behind a Unix stream socket
// (mode 0600, in the user's runtime folder; never a network listener). Each client connection
// gets a thread of its own that decodes calls, calls the object (IOPCServer; its groups'
// IOPCItemMgt, IOPCSyncIO, IOPCAsyncIO2 and IConnectionPointContainer; IMCDomain of the root
// for a bound domain) and answers. Data callbacks the object fires on any thread are written
// to the connection of the advising client. Groups a client leaves behind are removed when its
// connection ends. Owner: whoever serves (simnc).
#pragma once

#include "platform/opc/OpcInterfaces.h"

#include <memory>
#include <string>

namespace platform::opc {

class PLATFORM_API ServerHost {
public:
    // Holds a reference on `server` until destruction.
    explicit ServerHost(OPC_IF::IOPCServer* server);
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    // Listens at `socketPath`; a stale socket there is replaced (no other kind of file), one that
    // another server still answers on is left to it. The socket is made 0600. False when the
    // socket cannot be made or is another server's.
    bool Listen(const std::string& socketPath);
    // Closes the socket and every connection, waiting for their threads; removes the socket's
    // path unless another server has taken it over since.
    void Stop();
    const std::string& SocketPath() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// `name` in the user's runtime folder ($XDG_RUNTIME_DIR, else /tmp/kv-runtime-<uid>, made 0700).
PLATFORM_API std::string RuntimeSocketPath(const std::string& name);
// Registers `progId` for `clsid` and the class's LocalServer32 as `socketPath` in the process's
// registry. False when a key cannot be written.
PLATFORM_API bool RegisterLocalServer(const std::string& progId, REFCLSID clsid, const std::string& socketPath);

}  // namespace platform::opc
