/*
 * Keeps registered byte blocks in one table and serves them through the Win32 resource calls.
 * FindResource turns an id and an upper-cased type into a pointer to the stored entry. That
 * pointer is itself the HRSRC and the HGLOBAL, so LoadResource only casts it, and SizeofResource
 * and LockResource cast it back without taking the lock.
 */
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

struct StoredResource {
    std::vector<unsigned char> bytes;
};

struct ResourceTable {
    std::mutex mutex;
    std::map<std::pair<UINT, std::string>, StoredResource*> byKey;
    std::deque<StoredResource> all;  // stable addresses; never shrinks
};

ResourceTable& BinaryResources()
{
    static ResourceTable* table = new ResourceTable();  // lives until the process ends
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
    ResourceTable& table = BinaryResources();
    std::lock_guard lock(table.mutex);
    // The entry is stored first because the map holds only its address; push_back on a deque does
    // not move existing elements.
    table.all.push_back(StoredResource{std::move(bytes)});
    table.byKey[{id, Upper(type)}] = &table.all.back();
}

}  // namespace platform

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type)
{
    // The null test on type must precede Upper, since a std::string cannot be built from null. An
    // accepted name is a number in pointer form: MAKEINTRESOURCE(101) becomes id 101.
    if (name == nullptr || type == nullptr || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    ResourceTable& table = BinaryResources();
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
    return resource ? static_cast<DWORD>(reinterpret_cast<StoredResource*>(resource)->bytes.size()) : 0;
}

LPVOID LockResource(HGLOBAL data)
{
    if (data == nullptr)
        return nullptr;
    StoredResource* resource = reinterpret_cast<StoredResource*>(data);
    // A resource registered with no bytes also gives null, matching its size of 0.
    return resource->bytes.empty() ? nullptr : resource->bytes.data();
}
