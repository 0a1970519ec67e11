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
    return const_cast<Value*>(static_cast<const KeyNode*>(this)->FindValue(valueName));
}

std::unique_ptr<KeyNode> KeyNode::Clone() const
{
    auto copy = std::make_unique<KeyNode>();
    copy->name = name;
    copy->values = values;
    for (const auto& [folded, child] : subkeys)
        copy->subkeys.emplace(folded, child->Clone());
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
