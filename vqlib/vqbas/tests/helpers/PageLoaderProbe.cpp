// page_loader_probe: looks for the programs and loads the page plug-ins of an installation the
// way the system does, for the check of the tree that `cmake --install` makes
// (cmake/CheckInstallTree.cmake), which runs it from the installed tests/ folder.
//
//   page_loader_probe <installation root> <page library name>...
//       makes the folder the process's installation root (it must be one), finds the
//       control-center program as the tool starters do, and loads each library by its bare name
//       (LoadLibraryWithProcs, as the control's page host and add-view wizard do) with the page
//       entry point GetWindow bound, printing "<name> -> <loaded file>" for each. Exit code 0
//       when all of that worked, 1 when something failed (standard error says what), 2 on
//       wrong arguments.
#include "platform/core/Library.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PagePlugin.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: page_loader_probe <installation root> <page library name>...\n");
        return 2;
    }
    if (!SetRootDirectory(argv[1])) {
        std::fprintf(stderr, "%s is no installation root\n", argv[1]);
        return 1;
    }
    CString program;
    if (!FindCockpit(program)) {
        std::fprintf(stderr, "the control-center program is not at %s\n", program.GetString());
        return 1;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        HMODULE library = nullptr;
        FARPROC getWindow = nullptr;
        if (!LoadLibraryWithProcs(&library, argv[i], 1, &getWindow, PagePlugin::kGetWindow)) {
            std::fprintf(stderr, "%s: not loaded as a page (%s)\n", argv[i], platform::LastLibraryErrorText().c_str());
            status = 1;
        } else {
            std::printf("%s -> %s\n", argv[i], platform::ModuleFileName(library).c_str());
        }
        if (library != nullptr)
            FreeLibrary(library);
    }
    return status;
}
