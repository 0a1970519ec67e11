// The control's stand-in for the manager's registration tests: its two registration entry
// points append "register" or "unregister" to the file KV_TEST_CONTROL_LOG names and answer 0,
// or, while KV_TEST_CONTROL_FAIL is set, fail with ERROR_ACCESS_DENIED as the last error.
#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#include <cstdio>
#include <cstdlib>

namespace {

HRESULT TestControlCall(const char* what)
{
    if (const char* log = std::getenv("KV_TEST_CONTROL_LOG"); log != nullptr && *log != '\0') {
        if (std::FILE* file = std::fopen(log, "a"); file != nullptr) {
            std::fprintf(file, "%s\n", what);
            std::fclose(file);
        }
    }
    if (const char* fail = std::getenv("KV_TEST_CONTROL_FAIL"); fail != nullptr && *fail != '\0') {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return static_cast<HRESULT>(0x80070005u);
    }
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    return TestControlCall("register");
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return TestControlCall("unregister");
}
