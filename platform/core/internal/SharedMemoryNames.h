// How the names of shared memory are made, for the per-user mappings (SharedMemory.cpp) and the
// blocks of the machine (MachineWideBlock.cpp). Internal to platform_core.
#pragma once

#include <cstddef>
#include <string>

namespace platform::kernel {

// "-<scope>" from KV_SHARED_MEMORY_SCOPE (characters other than letters and digits as '_'),
// cut so that it and a prefix of `prefixLength` characters stay below 64; empty without a scope.
std::string SharedMemoryScopeSuffix(size_t prefixLength);
// The mapping name without a leading "Global\" or "Local\", characters other than letters,
// digits, '-', '_' and '.' written as %XX, long names cut and given a hash of the whole name.
std::string EscapedMappingName(const std::string& mappingName);

}  // namespace platform::kernel
