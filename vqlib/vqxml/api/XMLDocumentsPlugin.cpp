#include "vqlib/vqxml/api/XMLDocumentsPlugin.h"

#include "platform/core/FileNames.h"

#include <mutex>
#include <string>
#include <vector>

namespace vqxml {

namespace {

// The folder of a file path, without the trailing '/'; empty without one.
std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The plug-in, loaded once per process and never freed (documents it made may live until the end).
// The object itself lies in the module that holds this code, whose folder is looked in first.
class DocumentsPlugin {
public:
    static DocumentsPlugin& Instance()
    {
        static DocumentsPlugin plugin;
        return plugin;
    }

    HMODULE Module(CString& error)
    {
        std::call_once(m_once, [this] { Load(); });
        if (m_module == nullptr)
            error = m_error;
        return m_module;
    }

private:
    void Load()
    {
        const std::string name = platform::MapSystemFileName(kDocumentsPluginName);
        const std::string own = FolderOf(platform::ModuleFileName(platform::ModuleOfAddress(this)));
        const std::string program = platform::ExecutableFolder();
        std::vector<std::string> candidates;
        if (!own.empty())
            candidates.push_back(own + "/" + name);
        candidates.push_back(program + "/" + name);
        candidates.push_back(FolderOf(program) + "/ctrl/" + name);
        std::string reasons;
        for (const std::string& candidate : candidates) {
            if ((m_module = ::LoadLibraryA(candidate.c_str())) != nullptr)
                return;
            reasons += "; " + platform::LastLibraryErrorText();
        }
        if ((m_module = ::LoadLibraryA(kDocumentsPluginName)) != nullptr)
            return;
        reasons += "; " + platform::LastLibraryErrorText();
        m_error.Format("the XML documents plug-in %s could not be loaded%s", name.c_str(), reasons.c_str());
    }

    std::once_flag m_once;
    HMODULE m_module = nullptr;
    CString m_error;
};

}  // namespace

FARPROC DocumentsPluginFunction(const char* name, CString& error)
{
    const HMODULE module = DocumentsPlugin::Instance().Module(error);
    if (module == nullptr)
        return nullptr;
    const FARPROC function = ::GetProcAddress(module, name);
    if (function == nullptr)
        error.Format("the XML documents plug-in %s has no %s: %s", kDocumentsPluginName, name,
                     platform::LastLibraryErrorText().c_str());
    return function;
}

std::unique_ptr<IXMLDocument> NewXMLDocument(CString& error)
{
    return NewDocumentFromPlugin<IXMLDocument>("CreateXMLDocument", error);
}

}  // namespace vqxml
