// chmlib, the reader of compiled help files, loaded with the first help topic a process reads
// rather than at its start: the four functions the help pane uses, looked up once.
//
// Threads: any (loaded once, then only read).
#pragma once

#include <chm_lib.h>

namespace platform::ui::detail {

struct ChmLibrary {
    decltype(&::chm_open) open = nullptr;
    decltype(&::chm_close) close = nullptr;
    decltype(&::chm_resolve_object) resolveObject = nullptr;
    decltype(&::chm_retrieve_object) retrieveObject = nullptr;
};

// The library's functions; null when chmlib or one of them cannot be loaded (help files then
// read as unreadable).
const ChmLibrary* Chm();

}  // namespace platform::ui::detail
