// The simulated NC's links in the machine database: the link cells of table OpcConnections that
// point the system's NC items at the simulated NC's own paths, in types the item classes accept
// and the simulated NC's values convert to. simnc --link-database fills the empty cells of the
// selected connection with them, so that an installation without an NC shows live values.
// Threads: the caller's (the program's main thread, a test's thread). Owns nothing; takes a
// reference on the machine database's OPC records for the length of the call.
#pragma once

#include <string>
#include <vector>

namespace simnc {

// One link: the OpcConnections column, the type text and the item path ("<type>#<path>").
struct SimDatabaseLink {
    const char* column;
    const char* type;
    const char* path;
};

// The links of all fourteen link columns, in table order.
const std::vector<SimDatabaseLink>& SimDatabaseLinks();

// Fills the link cells of the selected connection that name no item path with SimDatabaseLinks;
// a cell that names a path stays as it is. The columns filled are appended to *filled. False
// (and *error says why) when no connection is selected or a cell cannot be read or written.
bool SimLinkDatabase(std::vector<std::string>* filled, std::string* error);

}  // namespace simnc
