/*
 * Builds the default configuration text in memory, registers it as a binary resource and writes it
 * to the configuration directory when no file stands there. WriteDefaultFiles drives the sequence:
 * register, move a refused file aside, write what is missing, then add absent defaults to the file
 * now in place. The text and the registration are each made once per process and shared by later
 * calls.
 */
#include "vqapp/cockpit/DefaultFiles.h"

#include "platform/ui/BinaryResource.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/config/ConfigurationDefaults.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/PageTable.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <cstdio>
#include <mutex>

namespace {

// Joins the fixed head, one line per module type and the fixed tail, so a type added to the page
// table appears here without an edit. A row with key T and list 1,2 becomes <T value="1,2"></T>.
// Keys and lists go in unescaped and must hold no XML special characters.
std::string BuildDefaultConfiguration()
{
    const char* const head[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<Korvel>",
        ("\t<System_4700 pcAddress=\"100\" cc1_mediaID=\"0\" cc1_lpszParam1=\"1\" cc1_lpszParam2=\"57600\" "
         "EnableVOXA=\"0\" EnableVOXAFuncChange=\"0\">"),
        "\t\t<DLL>",
    };
    // Between the two: the page list of every module type, from the table of pages.
    const char* const tail[] = {
        "\t\t</DLL>",
        "\t\t<Proxy ProxyLinks=\"1,0,0,|8000,3@9,;\" ProxyPriority=\"32768\" Binding=\"\"></Proxy>",
        "\t\t<PWD value=\"03\" S=\"363961\">",
        "\t\t\t<administrator></administrator>",
        "\t\t\t<expert></expert>",
        "\t\t\t<observer></observer>",
        "\t\t\t<operator></operator>",
        "\t\t</PWD>",
        "\t</System_4700>",
        "</Korvel>",
    };
    // The UTF-8 byte order mark has to be the very first bytes, ahead of the XML declaration.
    std::string text = "\xEF\xBB\xBF";
    for (const char* line : head) {
        text += line;
        text += "\r\n";
    }
    for (const CModuleTypePages& type : AllModuleTypePages()) {
        text +=
            std::string("\t\t\t<") + type.typeKey + " value=\"" + type.defaultList + "\"></" + type.typeKey + ">\r\n";
    }
    for (const char* line : tail) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

const std::string& DefaultConfigurationText()
{
    // Built on the first call; the returned reference stays valid until the statics are destroyed
    // at exit.
    static const std::string text = BuildDefaultConfiguration();
    return text;
}

void RegisterCockpitResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string& text = DefaultConfigurationText();
        platform::RegisterBinaryResource(IDR_DEFAULT_CONFIG, "CONFIG",
                                         std::vector<unsigned char>(text.begin(), text.end()));
    });
}

// The resource is looked up before the file is opened, because "wb" empties an existing file at
// once.
bool WriteResourceToFile(const char* type, WORD id, const char* path)
{
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), type);
    const void* bytes = resource ? LockResource(LoadResource(nullptr, resource)) : nullptr;
    const DWORD size = resource ? SizeofResource(nullptr, resource) : 0;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    bool written = true;
    if (bytes != nullptr && size > 0)
        written = std::fwrite(bytes, 1, size, file) == size;
    // Closing comes first in the condition so that the file is closed even after a short write.
    // Buffered bytes may reach the disk only here, so a failed close also counts as a failed
    // write.
    return std::fclose(file) == 0 && written;
}

void WriteMissingResourceFiles(const std::vector<ResourceFileEntry>& entries)
{
    for (const ResourceFileEntry& entry : entries) {
        CZRPath path(GetConfigDirectory());
        path.Append(entry.fileName.c_str());
        if (path.IsFile())
            continue;
        WriteResourceToFile(entry.type.c_str(), entry.id, path.GetString());  // a file that cannot be made is skipped
    }
}

bool KeepDamagedConfiguration(const char* path)
{
    const CRefusedConfiguration refused = KeepRefusedConfiguration(path);
    if (!refused.refused)
        return false;
    // The refused file is still in its place, so the caller's write step will find it and skip it.
    if (refused.keptAs.empty()) {
        COCKPIT_LOG(LOGLEVEL_ERROR, "configuration file refused: %s; it could not be renamed, defaults are used",
                    refused.reason.GetString());
        return false;
    }
    COCKPIT_LOG(LOGLEVEL_ERROR, "configuration file refused: %s; kept as %s, the default file is written",
                refused.reason.GetString(), refused.keptAs.c_str());
    return true;
}

void WriteDefaultFiles()
{
    RegisterCockpitResources();
    CZRPath configuration(GetConfigDirectory());
    configuration.Append("cockpit.xdb");
    // Must run before the write step, which leaves any existing file alone.
    KeepDamagedConfiguration(configuration.GetString());
    WriteMissingResourceFiles({{IDR_DEFAULT_CONFIG, "config", "cockpit.xdb"}});
    // A file that another program made first (the demo tool, an older installation) may lack
    // default sections and entries: they are added, what it holds stays.
    CString why;
    if (configuration.IsFile() && !AddMissingConfigurationDefaults(configuration.GetString(), &why))
        COCKPIT_LOG(LOGLEVEL_ERROR, "the defaults could not be added to the configuration file: %s", why.GetString());
}
