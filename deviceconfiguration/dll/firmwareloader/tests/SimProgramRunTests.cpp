// An update run against the simulated bus module's program in bootloader mode: the program
// announces its port, takes the image and reports its length and SHA-256 on the command "image".
// It runs as a child process with pipes on stdin and stdout and is ended by its pid.
#include "deviceconfiguration/dll/firmwareloader/FlashFalconUP.h"
#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the simulated module as a child process, sends it an image with FlashFalconUP over
// loopback TCP, and compares the length and hash the child reports with those of the file.
// CSimProgram owns the child and its two pipes and exchanges whole text lines with it. The READY
// line has to be read first, because it carries the port the updater connects to. Each later
// answer must be read completely before the next command, or the replies get out of step.
extern char** environ;

namespace {

class CSimProgram {
public:
    explicit CSimProgram(std::vector<std::string> arguments)
    {
        int toChild[2] = {-1, -1};
        int fromChild[2] = {-1, -1};
        // O_CLOEXEC keeps the original pipe ends out of the child, which gets only the copies on
        // stdin and stdout. If it inherited the write end of its own stdin, closing m_in here
        // would never show it an end of input.
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        arguments.insert(arguments.begin(), kvtest::BuildPath(KV_SIMMODULE_PROGRAM));
        std::vector<char*> argv;
        // The pointers lead into the strings of `arguments`, so the program path has to be
        // inserted before this loop; a later insert could move them.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~CSimProgram()
    {
        // Closing stdin first lets the child end by itself at end of input; SIGKILL follows only
        // if it doesn't within the wait. After a successful WaitForExit m_pid is -1, so no signal
        // goes to a pid that may have been reused.
        if (m_in >= 0)
            ::close(m_in);
        if (m_pid > 0 && !WaitForExit()) {
            ::kill(m_pid, SIGKILL);
            WaitForExit();
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    CSimProgram(const CSimProgram&) = delete;
    CSimProgram& operator=(const CSimProgram&) = delete;

    // The next line of output; "" when none came within the bound.
    std::string ReadLine()
    {
        bool ended = false;
        kvtest::WaitUntil([&] { return ended || m_buffer.find('\n') != std::string::npos; }, kvtest::kBoundMs,
                          [&](std::chrono::milliseconds left) {
                              pollfd readable{m_out, POLLIN, 0};
                              if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                                  return;
                              char chunk[256];
                              const ssize_t got = ::read(m_out, chunk, sizeof chunk);
                              // End of output or a read error stops the wait early, and an
                              // unfinished last line is then reported as "".
                              if (got <= 0)
                                  ended = true;
                              else
                                  m_buffer.append(chunk, static_cast<size_t>(got));
                          });
        const size_t end = m_buffer.find('\n');
        if (end == std::string::npos)
            return "";
        const std::string line = m_buffer.substr(0, end);
        // Only the returned line is removed. One read may bring several lines, and the rest must
        // stay for the next call.
        m_buffer.erase(0, end + 1);
        return line;
    }
    // Returns the first line of the answer only. "image" answers with two, so its callers fetch
    // the closing "OK" with another ReadLine.
    std::string Command(const std::string& line)
    {
        const std::string text = line + "\n";
        if (::write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return "";
        return ReadLine();
    }
    bool WaitForExit()
    {
        int status = 0;
        if (!kvtest::WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }))
            return false;
        m_pid = -1;
        return true;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

std::string Sha256Hex(const std::vector<BYTE>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        text += hex;
    }
    return text;
}

}  // namespace

TEST(BootloaderSimProgram, ReportsTheImageItReceived)
{
    CSimProgram program({"--tcp", "0", "--bootloader"});
    const std::string ready = program.ReadLine();
    ASSERT_EQ(ready.rfind("READY ", 0), 0u) << ready;
    EXPECT_EQ(program.Command("image"), "0 " + Sha256Hex({}));
    EXPECT_EQ(program.ReadLine(), "OK");
    EXPECT_EQ(program.Command("bootrule 9 status"), "ERR");
    EXPECT_EQ(program.Command("bootrule 4 silent"), "OK");

    std::vector<BYTE> image(1000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i ^ 0x5A);
    kvtest::TempDir folder;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the updater opens it.
    std::ofstream(folder / "image.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    kvtest::TestFlashTimeouts().bootWaitForStop = std::chrono::milliseconds(200);
    {
        Flash::FlashFalconUP updater;
        EXPECT_EQ(updater.SyncronousFlash("127.0.0.1:" + ready.substr(6), folder / "image.bin", false, false), 0);
    }
    kvtest::ResetTestFlashTimeouts();
    EXPECT_EQ(program.Command("image"), "1000 " + Sha256Hex(image));
    EXPECT_EQ(program.ReadLine(), "OK");
    EXPECT_EQ(program.Command("quit"), "OK");
    EXPECT_TRUE(program.WaitForExit());
}
