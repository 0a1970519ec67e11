// The threads of this process by name, as /proc/self/task/<id>/comm shows them (the name a thread
// gave itself, at most 15 bytes). Any thread; a thread that ends while they are counted may or
// may not be among them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kvtest {

// How many threads of this process are named `name` right now.
size_t ThreadsNamed(std::string_view name);

}  // namespace kvtest
