// Process ids and loaded modules from /proc.
#include "platform/core/ProcessStatus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <string_view>

#include <dirent.h>

namespace platform {

namespace {

// The path of a line of /proc/<pid>/maps ("start-end perms offset dev inode   path") when the
// mapping is executable and names a file; empty otherwise.
std::string ProcessStatusModulePath(const std::string& line)
{
    // Skips the first five blank-separated fields, so that what is left of the line is the path;
    // fields[1] is then the permissions, such as "r-xp".
    size_t at = 0;
    std::string_view fields[5];
    for (std::string_view& field : fields) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const size_t end = std::min(line.find(' ', at), line.size());
        field = std::string_view(line).substr(at, end - at);
        at = end;
    }
    // The third permission letter is 'x' for executable mappings, so the "r--p" and "rw-p"
    // mappings of the same library are dropped here.
    if (fields[1].size() < 3 || fields[1][2] != 'x')
        return std::string();
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at >= line.size() || line[at] != '/')
        return std::string();  // anonymous, [vdso], [stack], ...
    // Takes the rest of the line instead of one more field, so a path with blanks in it stays
    // whole.
    return line.substr(at);
}

}  // namespace

bool ListProcessIds(std::vector<DWORD>& ids, size_t room)
{
    ids.clear();
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return false;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string_view name(entry->d_name);
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        ids.push_back(static_cast<DWORD>(std::stoul(std::string(name))));
    }
    ::closedir(proc);
    // Sorting comes before the cut, so with more processes than `room` the lowest ids are kept,
    // whatever order the directory gave.
    std::sort(ids.begin(), ids.end());
    if (ids.size() > room)
        ids.resize(room);
    return true;
}

bool ListProcessModules(DWORD processId, std::vector<std::string>& paths, size_t room)
{
    paths.clear();
    char mapsPath[64];
    std::snprintf(mapsPath, sizeof(mapsPath), "/proc/%u/maps", static_cast<unsigned>(processId));
    std::ifstream maps(mapsPath);
    // A maps file that opens but has no lines gives true and an empty list.
    if (!maps)
        return false;
    std::set<std::string> seen;
    std::string line;
    while (paths.size() < room && std::getline(maps, line)) {
        std::string path = ProcessStatusModulePath(line);
        // A file can have several executable mappings; insert().second is true for the first one
        // only. The set answers "seen before", while the vector keeps the order.
        if (!path.empty() && seen.insert(path).second)
            paths.push_back(std::move(path));
    }
    return true;
}

}  // namespace platform
