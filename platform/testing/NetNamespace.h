// A private network namespace for tests that send broadcasts or bind well-known ports: the
// calling process enters a new network namespace (inside a new user namespace when it does not
// run as root), brings its loopback interface up and may add veth pairs in 192.0.2.0/24
// (TEST-NET-1) with iproute2's `ip`. Nothing leaves the namespace, and parallel test programs
// stay off each other's ports. Used from the test's main thread before it starts other threads
// (a user namespace can only be entered by a single-threaded process); sockets made afterwards
// on that thread live in the namespace.
#pragma once

#include <string>

namespace kvtest {

// Enters the namespace once per process; empty on success, else why it could not be entered
// (the test is then skipped with that reason).
std::string EnterPrivateNetwork();

// Runs `ip <arguments>` in the namespace; true when it succeeded. Fixed texts of the tests only.
bool RunIp(const std::string& arguments);

// A veth pair `name0`/`name1`, both ends up, `address0` and `address1` ("192.0.2.1/24") on them
// (an empty address: none); deleted again by the destructor. `extra0` is appended to the first
// end's "ip addr add" (for instance "valid_lft 300 preferred_lft 300" for a leased address).
class VethPair {
public:
    VethPair(const std::string& name0, const std::string& address0, const std::string& name1,
             const std::string& address1, const std::string& extra0 = {});
    ~VethPair();
    VethPair(const VethPair&) = delete;
    VethPair& operator=(const VethPair&) = delete;
    // Empty when the pair is up, else what failed.
    const std::string& Error() const { return m_Error; }

private:
    std::string m_Name0;
    std::string m_Error;
};

}  // namespace kvtest
