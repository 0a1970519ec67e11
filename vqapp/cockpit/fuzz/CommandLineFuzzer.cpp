// libFuzzer target of the control-center program's command line. Every text must be read
// without a fault into settings within their ranges; and when the options hold nothing the
// quoting would change (no quote, backslash or blank in names and values, no quote or
// backslash in arguments), the options written back with CommandLineOption::toString read to
// the same options.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/cockpit_fuzz_command_line-corpus
//   build-asan/fuzz/cockpit_fuzz_command_line -max_total_time=300 -dict=build-asan/fuzz/cockpit_fuzz_command_line.dict /tmp/cockpit_fuzz_command_line-corpus build-asan/fuzz/cockpit_fuzz_command_line.seeds
#include "vqapp/cockpit/CommandLineOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void CommandLineMismatch(const char* what, const std::string& text)
{
    std::fprintf(stderr, "command line: %s in \"%s\"\n", what, text.c_str());
    std::abort();
}

bool PlainWord(const std::string& word, const char* unsafe)
{
    return word.find_first_of(unsafe) == std::string::npos;
}

bool WritesBackAsRead(const CommandLineArguments& arguments)
{
    for (const auto& option : arguments.options()) {
        if (!PlainWord(option->name, "\"'\\ \t") || !PlainWord(option->value, "\"'\\ \t"))
            return false;
        for (const std::string& argument : option->arguments) {
            if (!PlainWord(argument, "\"\\"))
                return false;
        }
    }
    return true;
}

void CheckRanges(const CommandLineOptions& options, const std::string& text)
{
    if (options.m_pcAddress != -1 && (options.m_pcAddress < 100 || options.m_pcAddress > 109))
        CommandLineMismatch("a bus address out of 100..109", text);
    if (options.m_geometry.anchor < AnchorNone || options.m_geometry.anchor > AnchorLeft)
        CommandLineMismatch("an unknown anchor", text);
    if (options.m_geometry.widthInPercent && (options.m_geometry.width < 1 || options.m_geometry.width > 100))
        CommandLineMismatch("a width out of 1..100 %", text);
    if (options.m_geometry.heightInPercent && (options.m_geometry.height < 1 || options.m_geometry.height > 100))
        CommandLineMismatch("a height out of 1..100 %", text);
    if (options.m_mode != 0 && options.m_mode != 1)
        CommandLineMismatch("an unknown mode", text);
    if (options.m_autohideMode < 0 || options.m_autohideMode > 4)
        CommandLineMismatch("an unknown autohide mode", text);
    if (options.m_commandLine != text)
        CommandLineMismatch("a command line kept otherwise", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program gets its command line as a C string.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));

    CommandLineOptions options;
    options.parse(text, false);
    CheckRanges(options, text);

    CommandLineArguments arguments;
    arguments.split(text);
    if (!WritesBackAsRead(arguments))
        return 0;
    std::string written;
    for (const auto& option : arguments.options())
        written += option->toString() + " ";
    CommandLineArguments again;
    again.split(written);
    bool same = again.options().size() == arguments.options().size();
    for (size_t i = 0; same && i < again.options().size(); ++i) {
        const CommandLineOption& a = *arguments.options()[i];
        const CommandLineOption& b = *again.options()[i];
        same = a.name == b.name && a.value == b.value && a.arguments == b.arguments;
    }
    if (!same)
        CommandLineMismatch(("options that do not read back from \"" + written + "\"").c_str(), text);
    return 0;
}
