// libFuzzer target of the INI profile functions (the settings files of the programs, cockpit.ini
// among them), through their file interface. Every input is read without a fault. Then a new
// section is added and removed again, and the first key of the first section is given a new
// value: each time the new value reads back, every other section, key and value reads as before,
// and after the removal the file holds its old bytes (with at most the line break the addition
// gave its last line).
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/platform_fuzz_profile-corpus
//   build-asan/fuzz/platform_fuzz_profile -max_total_time=300 -dict=build-asan/fuzz/platform_fuzz_profile.dict /tmp/platform_fuzz_profile-corpus build-asan/fuzz/platform_fuzz_profile.seeds
#include "platform/core/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Section -> its keys with their values, in the order the functions list them.
using ProfileEntries = std::vector<std::pair<std::string, std::string>>;
using ProfileSnapshot = std::vector<std::pair<std::string, ProfileEntries>>;

constexpr DWORD kProfileBufferSize = 1u << 20;
constexpr const char* kAddedSection = "fuzz added section";
constexpr const char* kNewValue = "fuzz value";

[[noreturn]] void ProfileMismatch(const char* what, const std::string& text)
{
    std::fprintf(stderr, "INI profile: %s\n--- file ---\n%s\n------------\n", what, text.c_str());
    std::abort();
}

// The names of a double-NUL list. An empty name (a section "[]") ends the list early for its
// reader: `complete` tells whether the list held no such name.
std::vector<std::string> ProfileNames(const char* buffer, DWORD length, bool& complete)
{
    std::vector<std::string> names;
    DWORD at = 0;
    while (at < length && buffer[at] != '\0') {
        names.emplace_back(buffer + at);
        at += static_cast<DWORD>(names.back().size()) + 1;
    }
    complete = complete && at >= length;
    return names;
}

ProfileSnapshot ReadProfile(const std::string& file, bool& complete)
{
    static std::vector<char> buffer(kProfileBufferSize);
    ProfileSnapshot snapshot;
    const DWORD sectionsLength = GetPrivateProfileSectionNames(buffer.data(), kProfileBufferSize, file.c_str());
    for (const std::string& section : ProfileNames(buffer.data(), sectionsLength, complete)) {
        const DWORD keysLength =
            GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(), kProfileBufferSize, file.c_str());
        ProfileEntries entries;
        for (const std::string& key : ProfileNames(buffer.data(), keysLength, complete))
            entries.emplace_back(key, std::string());
        for (auto& [key, value] : entries) {
            const DWORD length = GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer.data(),
                                                         kProfileBufferSize, file.c_str());
            value.assign(buffer.data(), length);
        }
        snapshot.emplace_back(section, std::move(entries));
    }
    return snapshot;
}

ProfileSnapshot ReadProfile(const std::string& file)
{
    bool complete = true;
    return ReadProfile(file, complete);
}

std::string ReadProfileBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameNameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// A name the write functions take as it was read: no line break, no NUL cut, none of the
// characters that end it, no blanks around it.
bool WritableName(const std::string& name, const char* forbidden)
{
    return !name.empty() && name.find_first_of(forbidden) == std::string::npos && name.front() != ' ' &&
           name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
}

// The folder of the file (with the lock beside it), removed when the fuzzer ends.
std::string g_profileFolder;

void RemoveProfileFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_profileFolder, ignored);
}

const std::string& ProfileFile()
{
    static const std::string file = [] {
        // Every write of the functions is synced: in memory (/dev/shm) that costs nothing.
        char folder[] = "/dev/shm/platform_fuzz_profile-XXXXXX";
        char fallback[] = "/tmp/platform_fuzz_profile-XXXXXX";
        if (::mkdtemp(folder) != nullptr)
            g_profileFolder = folder;
        else if (::mkdtemp(fallback) != nullptr)
            g_profileFolder = fallback;
        else
            std::abort();
        std::atexit(RemoveProfileFolder);
        return g_profileFolder + "/fuzz.ini";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& file = ProfileFile();
    const std::string original(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
    }
    bool complete = true;
    const ProfileSnapshot before = ReadProfile(file, complete);
    // Names cut at a NUL no longer name what the file holds; a list cut at an empty name hides
    // the sections after it.
    if (original.find('\0') != std::string::npos || !complete)
        return 0;

    // A new section at the end, then removed again.
    bool known = false;
    for (const auto& section : before)
        known = known || SameNameNoCase(section.first, kAddedSection);
    if (!known) {
        if (!WritePrivateProfileString(kAddedSection, "key", kNewValue, file.c_str()))
            ProfileMismatch("a new section was not written", original);
        ProfileSnapshot expected = before;
        expected.emplace_back(kAddedSection, ProfileEntries{{"key", kNewValue}});
        if (ReadProfile(file) != expected)
            ProfileMismatch("a new section changed what the file holds", original);
        if (!WritePrivateProfileString(kAddedSection, nullptr, nullptr, file.c_str()))
            ProfileMismatch("the new section was not removed", original);
        if (ReadProfile(file) != before)
            ProfileMismatch("removing the new section changed what the file holds", original);
        const std::string after = ReadProfileBytes(file);
        if (after.compare(0, original.size(), original) != 0 ||
            (after.size() != original.size() && after.substr(original.size()) != "\n" &&
             after.substr(original.size()) != "\r\n"))
            ProfileMismatch("removing the new section left other bytes", original + "\n--- became ---\n" + after);
    }

    // A new value for the first key of the first section.
    if (before.empty() || before.front().second.empty())
        return 0;
    const std::string& section = before.front().first;
    const std::string& key = before.front().second.front().first;
    if (!WritableName(section, "\r\n]") || !WritableName(key, "\r\n="))
        return 0;
    if (!WritePrivateProfileString(section.c_str(), key.c_str(), kNewValue, file.c_str()))
        ProfileMismatch("a new value was not written", original);
    ProfileSnapshot expected = before;
    expected.front().second.front().second = kNewValue;
    if (ReadProfile(file) != expected)
        ProfileMismatch("a new value did not read back alone",
                        original + "\n--- became ---\n" + ReadProfileBytes(file));
    return 0;
}
