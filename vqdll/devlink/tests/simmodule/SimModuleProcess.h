// The simmodule program as a child process listening on a free loopback port, for benchmarks
// that want the module's work out of their own process. It is started from the folder of the
// running program, announces "READY <port>" and ends when its input is closed (destruction).
// Used on one thread; owns the child and its pipes.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace simmodule {

class CSimModuleProcess {
public:
    // Extra arguments after "--tcp 0", e.g. {"--module", "5:18"}.
    explicit CSimModuleProcess(const std::vector<std::string>& extraArguments = {});
    ~CSimModuleProcess();
    CSimModuleProcess(const CSimModuleProcess&) = delete;
    CSimModuleProcess& operator=(const CSimModuleProcess&) = delete;

    // The port it listens on; 0 when it did not start.
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    FILE* m_stdout = nullptr;
    int m_port = 0;
};

}  // namespace simmodule
