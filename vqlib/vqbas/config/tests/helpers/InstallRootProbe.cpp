// install_root_probe: reports the installation root a program finds, for the root-detection
// tests, which run copies of it from inside test installations.
//
//   install_root_probe <output file>
//       writes GetRootDirectoryPath() to the file; exit code 0 on success.
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/config/InstallPaths.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    return kvtest::WriteFile(argv[1], GetRootDirectoryPath().GetString()) ? 0 : 1;
}
