// ListGroupSet: the groups of a list view in their order (id, header, footer, task link text,
// state, header alignment), set and read through LVGROUP records (private to libplatform_ui).
// UI thread; owned by the list view's host.
#pragma once

#include "platform/ui/ListCtrl.h"

#include <string>
#include <vector>

namespace platform::ui::detail {

class ListGroupSet {
public:
    struct Group {
        int id = 0;
        std::string header;
        std::string footer;
        std::string task;
        UINT state = LVGS_NORMAL;
        UINT align = LVGA_HEADER_LEFT;
    };

    // The group's index (-1: the end) or -1 without LVGF_GROUPID or with an id in use.
    int Insert(int index, const LVGROUP& info);
    // The group's id (a new one with LVGF_GROUPID) or -1 for an unknown group or an id in use.
    int Set(int id, const LVGROUP& info);
    // The group's id or -1; copies what the mask asks into the record's buffers.
    int Get(int id, LVGROUP& info) const;
    // The removed group's index or -1.
    int Remove(int id);
    void Clear() { m_groups.clear(); }
    const Group* Find(int id) const;
    int Count() const { return static_cast<int>(m_groups.size()); }

private:
    void Apply(Group& group, const LVGROUP& info) const;
    std::vector<Group> m_groups;
};

}  // namespace platform::ui::detail
