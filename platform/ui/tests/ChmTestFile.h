// Writes a small compiled help file for the help pane's tests: the ITSF header, one directory
// chunk listing the topics, and the topics stored uncompressed in content section 0.
// Threads: any. Owner: the test.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace uitest {

// topics: path inside the file ("/D_001.htm") and its bytes. False when the file cannot be written.
bool WriteChmFile(const std::string& file, const std::vector<std::pair<std::string, std::string>>& topics);

}  // namespace uitest
