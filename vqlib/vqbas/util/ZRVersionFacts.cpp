// The running Linux system's facts for the version texts: os-release and uname.
#include "vqlib/vqbas/util/ZRVersion.h"

#include "platform/core/FileSystem.h"

#include <sys/utsname.h>

#include <string>
#include <string_view>

namespace {

// Tried in this order until one can be read.
constexpr const char* kOsReleaseFiles[] = {"/etc/os-release", "/usr/lib/os-release"};
// An os-release file is a few hundred bytes.
constexpr size_t kMaxOsReleaseBytes = 64u << 10;

// A value of os-release: quotes removed, and inside double quotes the escapes \" \\ \$ \` undone.
std::string Unquote(std::string_view value)
{
    // Nothing is an escape inside single quotes. The size test keeps a lone quote character from
    // being taken for both ends.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string(value);
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // The backslash is dropped before whatever follows it, so \n gives the letter n. One that
        // is the last character inside the quotes stays.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

// Returns a view into the given text, which must outlive it. The carriage return is cut at the end
// so that lines ending in CR LF parse too.
std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

void CZRRunningSystemFacts::ParseOsRelease(const char* text, ZRLinuxFacts& facts)
{
    const std::string_view all = text != nullptr ? std::string_view(text) : std::string_view();
    CString versionId;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = TrimmedView(all.substr(start, end - start));
        // Moved on before the first continue, so a skipped line cannot stall the loop. After a
        // last line without a line break it is one past the size, which ends it.
        start = end + 1;
        const size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const CString value(Unquote(line.substr(equals + 1)));
        // Keys match by exact case, and a key that appears twice keeps its last value.
        if (key == "PRETTY_NAME")
            facts.prettyName = value;
        else if (key == "NAME")
            facts.distributionName = value;
        else if (key == "VERSION")
            facts.distributionVersion = value;
        else if (key == "VERSION_ID")
            versionId = value;
    }
    // Decided after the loop, so VERSION wins over VERSION_ID whichever comes first in the file.
    if (facts.distributionVersion.IsEmpty())
        facts.distributionVersion = versionId;
}

bool CZRRunningSystemFacts::Read(ZRSystemFacts& facts) const
{
    facts = ZRSystemFacts();
    facts.kind = ZRSystemFacts::Kind::Linux;
    ZRLinuxFacts& linuxSystem = facts.linuxSystem;

    std::string text;
    if (!m_osReleasePath.IsEmpty()) {
        // A failed read is not an error, since uname can still name the system.
        platform::ReadWholeFile(m_osReleasePath.GetString(), text, kMaxOsReleaseBytes);
    } else {
        for (const char* file : kOsReleaseFiles) {
            if (platform::ReadWholeFile(file, text, kMaxOsReleaseBytes))
                break;
        }
    }
    ParseOsRelease(text.c_str(), linuxSystem);

    struct utsname system {};
    if (::uname(&system) == 0) {
        linuxSystem.kernelName = system.sysname;
        linuxSystem.kernelRelease = system.release;
        linuxSystem.machine = system.machine;
    }
    // One usable name is enough; DescribeLinux falls back through the same three sources.
    return !linuxSystem.prettyName.IsEmpty() || !linuxSystem.distributionName.IsEmpty() ||
           !linuxSystem.kernelName.IsEmpty();
}
