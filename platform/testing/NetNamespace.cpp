/*
 * Moves the caller into its own network namespace and configures it by running `ip` through the
 * shell. EnterPrivateNetwork must come first, since RunIp and VethPair act on whatever namespace
 * the calling thread is in. Failures are reported as text or false.
 */
#include "platform/testing/NetNamespace.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace kvtest {

namespace {

bool NetNamespaceWriteFile(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    // The text is buffered, so a refusal by the kernel may show only once close has flushed it.
    file.close();
    return static_cast<bool>(file);
}

std::string NetNamespaceEnter()
{
    // Read before unshare: in a new user namespace without maps both would show as the overflow
    // id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNET) != 0)
            return std::string("unshare(CLONE_NEWNET) refused: ") + std::strerror(errno);
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return std::string("unshare(CLONE_NEWUSER | CLONE_NEWNET) refused: ") + std::strerror(errno);
        // An unprivileged process may write gid_map only after setgroups is denied. "0 1000 1"
        // maps root inside to id 1000 outside, for one id.
        if (!NetNamespaceWriteFile("/proc/self/setgroups", "deny") ||
            !NetNamespaceWriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !NetNamespaceWriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "the user namespace's id maps cannot be written";
    }
    if (!RunIp("link set lo up"))
        return "`ip link set lo up` failed in the new namespace (is iproute2 installed?)";
    return {};
}

}  // namespace

std::string EnterPrivateNetwork()
{
    // A failure is kept too: later calls return the same reason without trying again.
    static const std::string result = NetNamespaceEnter();
    return result;
}

bool RunIp(const std::string& arguments)
{
    const std::string command = "ip " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

VethPair::VethPair(const std::string& name0, const std::string& address0, const std::string& name1,
                   const std::string& address1, const std::string& extra0)
    : m_Name0(name0)
{
    if (!RunIp("link add " + name0 + " type veth peer name " + name1)) {
        m_Error = "`ip link add " + name0 + " type veth` failed (veth refused by the kernel?)";
        // An empty name keeps the destructor from deleting; a pair whose configuration fails keeps
        // its name and is still removed.
        m_Name0.clear();
        return;
    }
    const bool ok = (address0.empty() || RunIp("addr add " + address0 + " dev " + name0 + " " + extra0)) &&
                    (address1.empty() || RunIp("addr add " + address1 + " dev " + name1)) &&
                    RunIp("link set " + name0 + " up") && RunIp("link set " + name1 + " up");
    if (!ok)
        m_Error = "configuring the veth pair " + name0 + "/" + name1 + " failed";
}

VethPair::~VethPair()
{
    if (!m_Name0.empty())
        RunIp("link del " + m_Name0);
}

}  // namespace kvtest
