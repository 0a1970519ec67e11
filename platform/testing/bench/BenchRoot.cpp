// Linked into every benchmark program (kv_add_benchmark): the program runs in an installation
// root of its own (kvtest::PrivateInstallRoot), made before its main function and removed when it
// ends, so that what a benchmark writes below the root (log files, settings, configuration) never
// lands in the installation the product uses by default. A benchmark that makes an installation
// of its own names it in KORVEL_ROOT_DIR before its first use of the root, as before.
#include "platform/testing/PrivateInstallRoot.h"

namespace {

// Made before the program's other static objects (101 is the first priority a program may use),
// so that none of them finds the root before KORVEL_ROOT_DIR names this one.
__attribute__((init_priority(101))) const kvtest::PrivateInstallRoot g_benchmarkRoot;

}  // namespace
