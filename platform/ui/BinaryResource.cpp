#include "platform/ui/BinaryResource.h"

#include "platform/core/LastError.h"
#include "platform/ui/UserApi.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace {

struct Resource {
    std::vector<unsigned char> bytes;
};

struct Table {
    std::mutex mutex;
    std::map<std::pair<UINT, std::string>, Resource*> byKey;
    std::deque<Resource> all;  // stable addresses; never shrinks
};

Table& Resources()
{
    static Table* table = new Table();  // lives until the process ends
    return *table;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

namespace platform {

void RegisterBinaryResource(UINT id, const std::string& type, std::vector<unsigned char> bytes)
{
    Table& table = Resources();
    std::lock_guard lock(table.mutex);
    table.all.push_back(Resource{std::move(bytes)});
    table.byKey[{id, Upper(type)}] = &table.all.back();
}

}  // namespace platform

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type)
{
    if (name == nullptr || type == nullptr || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    Table& table = Resources();
    std::lock_guard lock(table.mutex);
    const auto found = table.byKey.find({id, Upper(type)});
    if (found == table.byKey.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(found->second);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    return FindResource(module, name, type);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    return reinterpret_cast<HGLOBAL>(resource);
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? static_cast<DWORD>(reinterpret_cast<Resource*>(resource)->bytes.size()) : 0;
}

LPVOID LockResource(HGLOBAL data)
{
    if (data == nullptr)
        return nullptr;
    Resource* resource = reinterpret_cast<Resource*>(data);
    return resource->bytes.empty() ? nullptr : resource->bytes.data();
}
