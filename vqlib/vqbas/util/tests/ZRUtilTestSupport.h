// Helpers that several tests of the utility classes share.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zrtest {

// True when something (a link included, not followed) is at the path.
inline bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The texts of a list, in list order.
inline std::vector<std::string> ToVector(const CStringList& list)
{
    std::vector<std::string> items;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        items.emplace_back(list.GetNext(pos).GetString());
    return items;
}

}  // namespace zrtest
