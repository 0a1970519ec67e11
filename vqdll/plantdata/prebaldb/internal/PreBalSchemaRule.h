// The one rule of the schema check that decides whether a table is dropped: only a table whose
// column count is known (> 0) and is neither the current count nor the count of the earlier
// layout that can be migrated. A count of 0 stands for a missing table and for a failed
// catalogue read alike, so a failed read never drops stored calibrations.
#pragma once

#include <cstdint>

namespace PreBalDB::internal {

// migratableColumns 0: the table has no migratable earlier layout.
constexpr bool IsTableToDrop(std::int64_t found, std::int64_t columns, std::int64_t migratableColumns)
{
    return found > 0 && found != columns && (migratableColumns == 0 || found != migratableColumns);
}

}  // namespace PreBalDB::internal
