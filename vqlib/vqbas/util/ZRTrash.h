// Moving files and folders to the user's trash (the freedesktop.org layout: <trash>/files
// holds the entry, <trash>/info its ".trashinfo" record), which stands in for the recycle bin.
// Any thread; nothing is kept between calls.
#pragma once

#include <functional>
#include <string>

// Moves one entry from its full path to its place in the trash; returns false with the
// thread's last error set when it could not.
using ZRTrashMover = std::function<bool(const std::string& source, const std::string& target)>;

// Writes the trash record of the entry, then moves it with the given mover under a name that is
// free in the trash ("name", "name.2", ...). On failure the record is removed again, the entry
// stays where it was and the last error tells why.
bool MoveToTrash(const std::string& path, const ZRTrashMover& move);
