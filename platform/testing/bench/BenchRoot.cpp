// Linked into every benchmark program (kv_add_benchmark): the program runs in an installation
// root of its own (kvtest::MakePrivateInstallRoot), made before its main function and removed
// after it has ended, so that what a benchmark writes below the root (log files, settings,
// configuration) never lands in the installation the product uses by default. A benchmark that
// makes an installation of its own names it in KORVEL_ROOT_DIR before its first use of the root.
#include "platform/testing/PrivateInstallRoot.h"

#include <string>

namespace {

// Made before the program's other static objects (101 is the first priority a program may use),
// so that none of them finds the root before KORVEL_ROOT_DIR names this one.
[[maybe_unused]] __attribute__((init_priority(101))) const std::string g_benchmarkRoot =
    kvtest::MakePrivateInstallRoot();

}  // namespace
