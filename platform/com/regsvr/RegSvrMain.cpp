// regsvr: registers (or with /u unregisters) the COM server library named on the command line
// in the registry of the process (KV_REGISTRY_FILE when set), as the Windows tool of that name
// does: it loads the library and calls its DllRegisterServer or DllUnregisterServer.
//
//   regsvr [/u] <library>
//
// Exit code 0 on success; 1 on wrong arguments or a library that cannot be loaded; 2 when the
// library's function is missing or fails (its result is printed).
#include "platform/com/OleTypes.h"
#include "platform/core/Library.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool unregister = argc == 3 && (std::strcmp(argv[1], "/u") == 0 || std::strcmp(argv[1], "-u") == 0);
    if (argc != 2 && !unregister) {
        std::fprintf(stderr, "usage: regsvr [/u] <library>\n");
        return 1;
    }
    const char* path = argv[argc - 1];
    HMODULE library = LoadLibraryA(path);
    if (library == nullptr) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", path, platform::LastLibraryErrorText().c_str());
        return 1;
    }
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    using Function = HRESULT (*)();
    auto function = reinterpret_cast<Function>(GetProcAddress(library, name));
    if (function == nullptr) {
        std::fprintf(stderr, "regsvr: %s has no %s\n", path, name);
        return 2;
    }
    const HRESULT result = function();
    if (result != S_OK) {
        std::fprintf(stderr, "regsvr: %s of %s failed: 0x%08X\n", name, path, static_cast<unsigned>(result));
        return 2;
    }
    std::printf("regsvr: %s of %s succeeded\n", name, path);
    return 0;
}
