// The registry's content in memory: a tree of keys with typed values, under a top node whose
// subkeys are the predefined roots (HKEY_CLASSES_ROOT, ...). Internal to the registry of the
// layer; a tree is a value owned by one holder and is used under the store's mutex.
#pragma once

#include "platform/core/Types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

struct Value {
    std::string name;  // "" is the key's default value
    DWORD type = 0;    // REG_*
    std::vector<BYTE> data;
};

// How deep keys may nest: names below a root key (a root's own subkeys are level 1).
inline constexpr size_t kMaxKeyDepth = 512;

struct KeyNode {
    KeyNode() = default;
    // Takes the subtree apart level by level: no recursion however deep it is.
    ~KeyNode();
    KeyNode(const KeyNode&) = delete;
    KeyNode& operator=(const KeyNode&) = delete;

    std::string name;  // as first created (case preserved)
    // By case-folded name, which is also the order of enumeration.
    std::map<std::string, std::unique_ptr<KeyNode>> subkeys;
    // In the order in which they were first set.
    std::vector<Value> values;

    KeyNode* FindSubkey(std::string_view subkeyName) const;
    // The existing subkey of that name, or a new one.
    KeyNode& AddSubkey(std::string_view subkeyName);
    bool RemoveSubkey(std::string_view subkeyName);
    const Value* FindValue(std::string_view valueName) const;
    Value* FindValue(std::string_view valueName);
    // A deep copy, made without recursion.
    std::unique_ptr<KeyNode> Clone() const;
};

// Names of the predefined roots, in the order of their index (see RootIndex).
inline constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                             "HKEY_USERS", "HKEY_CURRENT_CONFIG"};
inline constexpr int kRootCount = 5;

// A top node with every predefined root present (and empty).
std::unique_ptr<KeyNode> MakeEmptyTree();
// Index into kRootNames of a root name (any case); -1 when it names no root.
int RootIndex(std::string_view name);

}  // namespace platform::registry
