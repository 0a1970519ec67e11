#include "platform/core/CString.h"

#include <memory>
#include <mutex>

namespace platform {

namespace {

// The provider is copied out under the lock and called outside it, so a provider may take
// its time (or load other strings) without holding up other threads.
struct StringTable {
    std::mutex mutex;
    std::shared_ptr<const StringResourceProvider> provider;
};

StringTable& Table()
{
    static StringTable table;
    return table;
}

}  // namespace

StringResourceProvider SetStringResourceProvider(StringResourceProvider provider)
{
    auto next = provider ? std::make_shared<const StringResourceProvider>(std::move(provider)) : nullptr;
    StringTable& table = Table();
    std::shared_ptr<const StringResourceProvider> previous;
    {
        std::lock_guard lock(table.mutex);
        previous.swap(table.provider);
        table.provider = std::move(next);
    }
    return previous ? *previous : StringResourceProvider();
}

bool LoadStringResource(UINT id, std::string& text)
{
    StringTable& table = Table();
    std::shared_ptr<const StringResourceProvider> provider;
    {
        std::lock_guard lock(table.mutex);
        provider = table.provider;
    }
    if (!provider)
        return false;
    std::string loaded;
    if (!(*provider)(id, loaded))
        return false;
    text = std::move(loaded);
    return true;
}

}  // namespace platform
