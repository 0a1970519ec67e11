#include "platform/ui/internal/ChmLibrary.h"

#include <dlfcn.h>

namespace platform::ui::detail {

namespace {

// The library's name as the system installs it (its soname), and the development link as a
// second choice.
constexpr const char* kChmNames[] = {"libchm.so.1", "libchm.so"};

template <typename Function>
bool LookUp(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Loaded once and kept until the process ends.
ChmLibrary Load()
{
    for (const char* name : kChmNames) {
        void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            continue;
        ChmLibrary chm;
        if (LookUp(library, "chm_open", chm.open) && LookUp(library, "chm_close", chm.close) &&
            LookUp(library, "chm_resolve_object", chm.resolveObject) &&
            LookUp(library, "chm_retrieve_object", chm.retrieveObject))
            return chm;
        ::dlclose(library);
    }
    return {};
}

}  // namespace

const ChmLibrary* Chm()
{
    static const ChmLibrary chm = Load();
    return chm.open != nullptr ? &chm : nullptr;
}

}  // namespace platform::ui::detail
