#include "vqapp/cockpit/DefaultFiles.h"

#include "platform/ui/BinaryResource.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <cstdio>
#include <mutex>

namespace {

std::string BuildDefaultConfiguration()
{
    const char* const lines[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<Korvel>",
        ("\t<System_4700 pcAddress=\"100\" cc1_mediaID=\"0\" cc1_lpszParam1=\"1\" cc1_lpszParam2=\"57600\" "
         "EnableVOXA=\"0\" EnableVOXAFuncChange=\"0\">"),
        "\t\t<DLL>",
        "\t\t\t<AE value=\"EMITBASIC1; ENVVIEW1; LABEL; NCVIEW1\"></AE>",
        "\t\t\t<DA value=\"ACQVIEW1; ACQVIEW2; LABEL; NCVIEW1\"></DA>",
        "\t\t\t<HARRIER value=\"HARRIER001; HARRIER002; HARRIER003, LABEL, NCVIEW1\"></HARRIER>",
        "\t\t\t<VUVERI value=\"MEASUREVIEW; LABEL; NCVIEW1\"></VUVERI>",
        "\t\t\t<DUZ value=\"VECTORTRIM; HYDROVIEW1; MECHVIEW2; MECHVIEW3; Label; NCVIEW1\"></DUZ>",
        "\t\t\t<ZUV value=\"VECTORTRIM; MECHVIEW1; MECHVIEW2; MECHVIEW3; Label; NCVIEW1\"></ZUV>",
        "\t\t\t<Q5 value=\"Q5PAGE; Label\"></Q5>",
        "\t\t\t<ZAZ value=\"PLANEBAL1; PLANEBAL2; LABEL; NCVIEW1\"></ZAZ>",
        "\t\t\t<PALOMIR value=\"PALOMIRVIEW; LABEL; NCVIEW1\"></PALOMIR>",
        "\t\t\t<TMP value=\"CHECKUP; checkdual; checkquad; Label; NCVIEW1\"></TMP>",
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
    std::string text = "\xEF\xBB\xBF";
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

const std::string& DefaultConfigurationText()
{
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

void WriteDefaultFiles()
{
    RegisterCockpitResources();
    WriteMissingResourceFiles({{IDR_DEFAULT_CONFIG, "config", "cockpit.xdb"}});
}
