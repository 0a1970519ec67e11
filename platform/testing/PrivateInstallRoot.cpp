#include "platform/testing/PrivateInstallRoot.h"

#include "platform/core/Environment.h"
#include "platform/core/FileNames.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kvtest {

PrivateInstallRoot::PrivateInstallRoot()
{
    if (!platform::GetEnv("KORVEL_ROOT_DIR").value_or(std::string()).empty())
        return;
    m_dir.emplace(TempDirAccess::Everyone);
    // The control-center program in ctrl/ is what marks a folder as an installation root.
    const std::string ctrl = *m_dir / "ctrl";
    std::error_code ec;
    std::filesystem::create_directory(ctrl, ec);
    if (ec || !WriteFile(ctrl + "/" + platform::MapSystemFileName("cockpit.exe"), "#!/bin/sh\n"))
        throw std::runtime_error("making the installation root " + m_dir->Path() + " failed");
    platform::SetEnv("KORVEL_ROOT_DIR", m_dir->Path());
    // With automatic detection on, the program's folder or the registered control would win.
    platform::SetEnv("KORVEL_ROOT_DIR_AUTO_DETECT", "0");
}

}  // namespace kvtest
