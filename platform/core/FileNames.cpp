/*
 * Turns a Windows file name into the name of the Linux file that stands for it. The extension is
 * looked up in a fixed table without regard to case, and a name without a listed extension comes
 * back unchanged. A mapped name with a folder is then checked against the disk, first in its exact
 * spelling and then by listing the folder, so that an entry in different letter case can take its
 * place.
 */
#include "platform/core/FileNames.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <strings.h>
#include <sys/stat.h>

namespace platform {

namespace {

struct ExtensionMapping {
    const char* windows;
    const char* linux;  // replaces the extension; empty drops it
};

constexpr ExtensionMapping kMappings[] = {
    {".exe", ""},
    {".dll", ".so"},
    {".ocx", ".so"},
    {".mdb", ".db"},
};

std::string FileNameLowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The entry of `folder` that stands for `file` when letter case is ignored, chosen as
// MapSystemFileName says; nothing when the folder holds none (or cannot be read).
std::optional<std::string> FileNameEntryIgnoringCase(const std::string& folder, const std::string& file)
{
    struct stat status {};
    if (::stat((folder + "/" + file).c_str(), &status) == 0)
        return file;
    const std::string lower = FileNameLowerCase(file);
    std::optional<std::string> chosen;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != file.size() || strcasecmp(name.c_str(), file.c_str()) != 0)
            continue;
        if (name == lower)
            return name;
        if (!chosen || name < *chosen)
            chosen = name;
    }
    return chosen;
}

}  // namespace

std::string MapSystemFileName(const std::string& windowsName)
{
    const size_t slash = windowsName.find_last_of("/\\");
    const size_t dot = windowsName.rfind('.');
    // A dot begins an extension when it lies inside the last name and not at its start. For a bare
    // name slash + 1 wraps from npos to 0, so the last test also covers ".exe" alone.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return windowsName;
    const char* extension = windowsName.c_str() + dot;
    const auto mapping =
        std::find_if(std::begin(kMappings), std::end(kMappings),
                     [extension](const ExtensionMapping& m) { return strcasecmp(extension, m.windows) == 0; });
    if (mapping == std::end(kMappings))
        return windowsName;
    const std::string mapped = windowsName.substr(0, dot) + mapping->linux;
    if (slash == std::string::npos)
        return mapped;
    // For "/X.EXE" the part before the slash is empty and would not name the root folder.
    std::string folder = slash == 0 ? std::string("/") : windowsName.substr(0, slash);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::optional<std::string> entry = FileNameEntryIgnoringCase(folder, mapped.substr(slash + 1));
    return entry ? windowsName.substr(0, slash + 1) + *entry : mapped;
}

}  // namespace platform
