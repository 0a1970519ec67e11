/*
 * Keeps registry keys as a tree of nodes in memory, where a node owns its subkeys in a map indexed
 * by the case-folded name and looks up its values by a linear, case-blind search. Copying and
 * destroying a tree use explicit work lists instead of recursion, so a deeply nested tree cannot
 * exhaust the call stack. A new tree gets one subkey per entry of kRootNames, and RootIndex finds
 * a name's position in that same table.
 */
#include "platform/core/internal/RegistryStoreTree.h"

#include "platform/core/FileSystem.h"

namespace platform::registry {

KeyNode* KeyNode::FindSubkey(std::string_view subkeyName) const
{
    const auto it = subkeys.find(FoldNameCase(subkeyName));
    return it == subkeys.end() ? nullptr : it->second.get();
}

KeyNode& KeyNode::AddSubkey(std::string_view subkeyName)
{
    // An existing key keeps its first spelling: adding "SOFTWARE" after "Software" returns the
    // same node, still named "Software".
    std::unique_ptr<KeyNode>& slot = subkeys[FoldNameCase(subkeyName)];
    if (!slot) {
        slot = std::make_unique<KeyNode>();
        slot->name = subkeyName;
    }
    return *slot;
}

bool KeyNode::RemoveSubkey(std::string_view subkeyName)
{
    return subkeys.erase(FoldNameCase(subkeyName)) > 0;
}

const Value* KeyNode::FindValue(std::string_view valueName) const
{
    for (const Value& value : values) {
        if (NamesEqualNoCase(value.name, valueName))
            return &value;
    }
    return nullptr;
}

Value* KeyNode::FindValue(std::string_view valueName)
{
    // Casting const away is sound because this overload runs only on a non-const node.
    return const_cast<Value*>(static_cast<const KeyNode*>(this)->FindValue(valueName));
}

KeyNode::~KeyNode()
{
    // Subtrees are detached onto a list before they die, so each node is destroyed with no
    // subkeys left and its destructor never descends.
    std::vector<std::unique_ptr<KeyNode>> detached;
    for (auto& [folded, child] : subkeys)
        detached.push_back(std::move(child));
    subkeys.clear();
    while (!detached.empty()) {
        std::unique_ptr<KeyNode> node = std::move(detached.back());
        detached.pop_back();
        for (auto& [folded, child] : node->subkeys)
            detached.push_back(std::move(child));
        node->subkeys.clear();
    }
}

std::unique_ptr<KeyNode> KeyNode::Clone() const
{
    auto copy = std::make_unique<KeyNode>();
    // Pairs of an original and its copy whose subkeys are still to be copied.
    std::vector<std::pair<const KeyNode*, KeyNode*>> pending{{this, copy.get()}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->name = from->name;
        to->values = from->values;
        for (const auto& [folded, child] : from->subkeys) {
            // The pending list may hold raw pointers because nodes live on the heap and stay put
            // while the maps grow.
            auto& slot = to->subkeys.emplace_hint(to->subkeys.end(), folded, std::make_unique<KeyNode>())->second;
            pending.emplace_back(child.get(), slot.get());
        }
    }
    return copy;
}

std::unique_ptr<KeyNode> MakeEmptyTree()
{
    auto top = std::make_unique<KeyNode>();
    for (const char* root : kRootNames)
        top->AddSubkey(root);
    return top;
}

int RootIndex(std::string_view name)
{
    for (int i = 0; i < kRootCount; ++i) {
        if (NamesEqualNoCase(name, kRootNames[i]))
            return i;
    }
    return -1;
}

}  // namespace platform::registry
