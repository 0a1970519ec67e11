// A simulator of `./build.sh run` started beside the program as the run starts it
// (tools/demo/run-helpers.sh): its own program file with the run's arguments, in the
// installation's environment, its standard input a pipe that the test holds (a helper ends when
// its input closes), what it prints kept in a file of the installation's log folder, and ready
// once that file has a line beginning with READY. Commands a helper answers on its standard
// output (simmodule's) are read from that file. The test's thread owns it; the destructor ends
// the helper by closing its input, and kills it when it does not end within the bound.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace demotest {

class RunHelper {
public:
    // Starts `program` (a path) with `arguments` and `environment` (its whole environment, entries
    // NAME=value); what it prints goes to `output`.
    RunHelper(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment, std::string output);
    ~RunHelper();
    RunHelper(const RunHelper&) = delete;
    RunHelper& operator=(const RunHelper&) = delete;

    // What follows READY on its line, once the helper printed it within the bound; none when it
    // did not or ended first.
    std::optional<std::string> Ready();
    // Sends `line` and returns what the helper prints for it, up to and with the line OK or ERR
    // that ends its answer; empty when that did not come within the bound.
    std::string Command(const std::string& line);
    // Everything the helper printed so far.
    std::string Output() const;

private:
    pid_t m_pid = -1;
    int m_input = -1;  // the write end of the helper's standard input
    std::string m_output;
};

}  // namespace demotest
