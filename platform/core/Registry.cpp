/*
 * Serves the Windows registry calls from a tree of keys that platform::registry::Store holds. A
 * handle stands for a root, a path and a set of rights, not for a node, so a call first copies
 * that description out of the handle table, then looks the path up inside a Store::Read or
 * Store::Write callback. Nodes and values found there are used only within the callback, and
 * results are copied to the caller's buffers before it returns. Write callbacks also report
 * through `changed` whether they altered the tree. Failures go through Result, which sets the last
 * error as well as returning the code.
 */
#include "platform/core/Registry.h"

#include "platform/core/internal/RegistryStore.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using platform::registry::KeyNode;
using platform::registry::Store;
using platform::registry::Value;

// Applies to one name between separators, not to the whole path, and does not count the NUL.
constexpr size_t kMaxKeyNameBytes = 255;
// Without the NUL; checked when a value is set. Lookups and deletes of a longer name just search
// for it.
constexpr size_t kMaxValueNameBytes = 16383;

// What a key handle stands for: a path below a root, resolved on every call (the tree may be
// read again from disk in between), and the rights it was opened with.
struct OpenKey {
    int root = 0;  // index into platform::registry::kRootNames
    // Names from the outermost key inwards, without the root's own name; empty means the root
    // itself. Holds at most kMaxKeyDepth names, because SplitPath gets only the levels left below
    // the parent.
    std::vector<std::string> path;
    // Already passed through NormalizeAccess, so it holds specific key rights and no generic bits,
    // which Allows would not understand.
    REGSAM access = 0;
};

// Table of the open handles. A handle's value is the address of its OpenKey, and a value must be
// found in the set before it is dereferenced, so an arbitrary number passed as a handle is refused
// without touching memory.
class KeyHandles {
public:
    HKEY Add(OpenKey key)
    {
        auto* handle = new OpenKey(std::move(key));
        std::lock_guard lock(m_mutex);
        m_live.insert(handle);
        return reinterpret_cast<HKEY>(handle);
    }

    // Copies what the handle stands for; false for an unknown handle.
    bool Resolve(HKEY key, OpenKey& out)
    {
        // Predefined roots are constants that are not in m_live, so they are answered first and
        // need no lock. They come with an empty path and full rights.
        const int root = PredefinedRoot(key);
        if (root >= 0) {
            out = OpenKey{root, {}, KEY_ALL_ACCESS};
            return true;
        }
        std::lock_guard lock(m_mutex);
        const auto it = m_live.find(reinterpret_cast<OpenKey*>(key));
        if (it == m_live.end())
            return false;
        // A copy, not a pointer: another thread may close the handle and delete the object as soon
        // as the lock is released.
        out = **it;
        return true;
    }

    bool Remove(HKEY key)
    {
        // Closing a predefined root succeeds and does nothing, so callers may close whatever key
        // they were given.
        if (PredefinedRoot(key) >= 0)
            return true;
        std::lock_guard lock(m_mutex);
        const auto it = m_live.find(reinterpret_cast<OpenKey*>(key));
        if (it == m_live.end())
            return false;
        // Deleting before erasing is fine here because the set hashes and erases by the pointer's
        // position and value, not by what it points to.
        delete *it;
        m_live.erase(it);
        return true;
    }

    // Gives the index into kRootNames, so these numbers must stay in step with the order of that
    // table. -1 means an ordinary handle, or none.
    static int PredefinedRoot(HKEY key)
    {
        if (key == HKEY_CLASSES_ROOT)
            return 0;
        if (key == HKEY_CURRENT_USER)
            return 1;
        if (key == HKEY_LOCAL_MACHINE)
            return 2;
        if (key == HKEY_USERS)
            return 3;
        if (key == HKEY_CURRENT_CONFIG)
            return 4;
        return -1;
    }

private:
    // Guards m_live and the OpenKey objects in it. It is released before the store is called, so
    // the two locks are not nested.
    std::mutex m_mutex;
    // Owns its objects: Add creates them and Remove deletes them.
    std::unordered_set<OpenKey*> m_live;
};

KeyHandles& Handles()
{
    // Allocated and not destroyed, so code that still runs during process exit, such as
    // destructors of static objects, can go on using handles. The language makes the first call
    // thread-safe.
    static KeyHandles* handles = new KeyHandles;  // lives until the process ends
    return *handles;
}

// Passes the code through unchanged and copies a failure to the last error. Success leaves the
// last error as it was, so it says nothing after a successful call.
LONG Result(LONG error)
{
    if (error != ERROR_SUCCESS)
        SetLastError(static_cast<DWORD>(error));
    return error;
}

// Generic rights become key rights; MAXIMUM_ALLOWED is full access.
REGSAM NormalizeAccess(REGSAM desired)
{
    // The two WOW64 flags choose between the 32-bit and 64-bit views on Windows. Here both see the
    // same tree, so the flags are dropped.
    REGSAM access = desired & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
    if (access & (MAXIMUM_ALLOWED | GENERIC_ALL))
        access |= KEY_ALL_ACCESS;
    if (access & (GENERIC_READ | GENERIC_EXECUTE))
        access |= KEY_READ;
    if (access & GENERIC_WRITE)
        access |= KEY_WRITE;
    // The generic bits go last, after they have been translated. GENERIC_READ | KEY_SET_VALUE, for
    // example, ends as KEY_READ | KEY_SET_VALUE.
    return access & ~(MAXIMUM_ALLOWED | GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE);
}

bool Allows(const OpenKey& key, REGSAM rights)
{
    // Every requested bit must be present; having some of them is not enough.
    return (key.access & rights) == rights;
}

// Splits "a\\b\\c" into names. Repeated or trailing separators are ignored; a leading one is
// ERROR_BAD_PATHNAME. Names longer than 255 bytes or with line breaks cannot be stored, nor
// more than maxNames names (keys nest at most kMaxKeyDepth levels below their root).
LONG SplitPath(LPCSTR subKey, size_t maxNames, std::vector<std::string>& names)
{
    names.clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    const std::string_view path(subKey);
    if (path.front() == '\\')
        return ERROR_BAD_PATHNAME;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('\\', start);
        // Needed for the last name: with npos left in place, end + 1 would wrap to 0 and the loop
        // would start over.
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (name.size() > kMaxKeyNameBytes || name.find_first_of("\r\n") != std::string_view::npos)
            return ERROR_INVALID_PARAMETER;
        if (!name.empty()) {
            // Tested before adding, so exactly maxNames names are accepted and one more fails.
            // After an error, names may hold the first part of the path and must not be used.
            if (names.size() == maxNames)
                return ERROR_INVALID_PARAMETER;
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// Walks from the root's node down one name at a time and gives null at the first missing level. An
// empty path gives the root's node. The pointer is good only while the store's callback runs.
const KeyNode* Find(const KeyNode& top, int root, const std::vector<std::string>& path)
{
    const KeyNode* node = top.FindSubkey(platform::registry::kRootNames[root]);
    for (const std::string& name : path) {
        if (!node)
            return nullptr;
        node = node->FindSubkey(name);
    }
    return node;
}

KeyNode* Find(KeyNode& top, int root, const std::vector<std::string>& path)
{
    // The cast to const selects the other overload; without it this function would call itself.
    // Removing const from the result is allowed because `top` itself is not const.
    return const_cast<KeyNode*>(Find(static_cast<const KeyNode&>(top), root, path));
}

std::vector<std::string> Join(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::string> joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// Stored form of a value's data: texts end at their (first) NUL and always carry it, a
// REG_MULTI_SZ list ends in an empty string.
std::vector<BYTE> NormalizeData(DWORD type, const BYTE* data, DWORD size)
{
    std::vector<BYTE> bytes(data, data + size);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // "ab" given without a NUL (2 bytes) is stored as 3 bytes, and "ab", NUL, "cd" also
        // becomes those 3. Empty data becomes a single NUL.
        const auto nul = std::find(bytes.begin(), bytes.end(), BYTE(0));
        bytes.erase(nul, bytes.end());
        bytes.push_back(0);
    } else if (type == REG_MULTI_SZ) {
        // Strips all trailing NULs and puts back the right number, so lists with too few or too
        // many end up alike. "a", NUL, "b" (3 bytes) becomes 5 bytes, with one NUL ending "b" and
        // one ending the list. An empty list is one NUL, which is why the second is added only
        // when there is text.
        while (!bytes.empty() && bytes.back() == 0)
            bytes.pop_back();
        bytes.push_back(0);
        if (bytes.size() > 1)
            bytes.push_back(0);
    }
    return bytes;
}

// Copies a name into a caller's buffer; *size is the buffer size (with the NUL) on entry and
// the length (without it) on return.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD size)
{
    // "abc" needs *size to be at least 4 and returns 3. When the buffer is too small, neither it
    // nor *size is changed, so the caller does not learn the needed size here.
    if (name.size() + 1 > *size)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies value data with the size-probe protocol.
LONG CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = value.type;
    // With no size pointer only the type was wanted. The callers reject a data buffer without a
    // size before getting here.
    if (!size)
        return ERROR_SUCCESS;
    const auto needed = static_cast<DWORD>(value.data.size());
    // A null data pointer is a size probe: it skips this test and succeeds with the needed size. A
    // buffer that is too small gets the same size with ERROR_MORE_DATA and no partial data; the
    // type has been set in both cases.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed > 0)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Resolves `key` and splits `subKey` below it. A malformed sub-key name (or one that would nest
// too deep) reads as a missing key where `badNameIsMissing` (opening and deleting), and stays
// invalid otherwise (creating).
LONG ResolveSubKey(HKEY key, LPCSTR subKey, bool badNameIsMissing, OpenKey& base, std::vector<std::string>& names)
{
    if (!Handles().Resolve(key, base))
        return ERROR_INVALID_HANDLE;
    // The subtraction cannot wrap below zero, because each stored path was itself built within
    // kMaxKeyDepth.
    const LONG error = SplitPath(subKey, platform::registry::kMaxKeyDepth - base.path.size(), names);
    // ERROR_BAD_PATHNAME, for a leading separator, is passed on in both modes.
    return error == ERROR_INVALID_PARAMETER && badNameIsMissing ? ERROR_FILE_NOT_FOUND : error;
}

// Resolves a handle that must grant `access`: ERROR_SUCCESS, ERROR_INVALID_HANDLE or
// ERROR_ACCESS_DENIED.
LONG ResolveWithAccess(HKEY key, REGSAM access, OpenKey& opened)
{
    if (!Handles().Resolve(key, opened))
        return ERROR_INVALID_HANDLE;
    return Allows(opened, access) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Reads (`read(node, fileTime)`) or changes (`change(node, changed)`) the node of an open key
// under the store's lock: ERROR_KEY_DELETED when the key was deleted since it was opened, by
// this or another handle or process.
template <class ReadNodeFn>
LONG ReadNode(const OpenKey& opened, ReadNodeFn read)
{
    return Store::Instance().Read([&](const KeyNode& top, const FILETIME& fileTime) -> LONG {
        // Looked up anew on each call, since a node pointer kept from an earlier call could point
        // into a tree that has been replaced. A key deleted and created again under the same path
        // is found again.
        const KeyNode* node = Find(top, opened.root, opened.path);
        return node ? read(*node, fileTime) : ERROR_KEY_DELETED;
    });
}

// `change` must set `changed` itself when it alters the node, since nothing here compares the tree
// before and after.
template <class ChangeNodeFn>
LONG ChangeNode(const OpenKey& opened, ChangeNodeFn change)
{
    return Store::Instance().Write([&](KeyNode& top, bool& changed) -> LONG {
        KeyNode* node = Find(top, opened.root, opened.path);
        return node ? change(*node, changed) : ERROR_KEY_DELETED;
    });
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    if (!result)
        return Result(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    OpenKey parent;
    std::vector<std::string> names;
    if (const LONG error = ResolveSubKey(key, subKey, true, parent, names); error != ERROR_SUCCESS)
        return Result(error);
    // The new handle's rights come from `desired`. With an empty subKey the path equals the
    // parent's, which gives a second, independent handle to the same key.
    OpenKey opened{parent.root, Join(parent.path, names), NormalizeAccess(desired)};
    const LONG error = Store::Instance().Read([&](const KeyNode& top, const FILETIME&) -> LONG {
        if (Find(top, opened.root, opened.path))
            return ERROR_SUCCESS;
        // Tells two failures apart: the parent is there but the sub-key is not, or the parent
        // handle's own key has been deleted.
        return Find(top, parent.root, parent.path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    });
    if (error != ERROR_SUCCESS)
        return Result(error);
    *result = Handles().Add(std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, LPSECURITY_ATTRIBUTES, PHKEY result,
                    LPDWORD disposition)
{
    if (!result || !subKey)
        return Result(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    OpenKey parent;
    std::vector<std::string> names;
    if (const LONG error = ResolveSubKey(key, subKey, false, parent, names); error != ERROR_SUCCESS)
        return Result(error);
    OpenKey opened{parent.root, Join(parent.path, names), NormalizeAccess(desired)};

    bool exists = false;
    // Looks first without changing anything, so that opening an existing key needs neither a write
    // nor KEY_CREATE_SUB_KEY on the parent.
    LONG error = Store::Instance().Read([&](const KeyNode& top, const FILETIME&) -> LONG {
        exists = Find(top, opened.root, opened.path) != nullptr;
        return exists || Find(top, parent.root, parent.path) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    });
    if (error == ERROR_SUCCESS && !exists) {
        if (!Allows(parent, KEY_CREATE_SUB_KEY))
            return Result(ERROR_ACCESS_DENIED);
        error = Store::Instance().Write([&](KeyNode& top, bool& changed) -> LONG {
            // The lock was released after the read, so the parent may have gone and the target may
            // have appeared meanwhile; both are checked again. Without the second check of the
            // target, the disposition could claim a key that someone else created.
            KeyNode* node = Find(top, parent.root, parent.path);
            if (!node)
                return ERROR_KEY_DELETED;
            exists = Find(top, opened.root, opened.path) != nullptr;  // another process was quicker
            // Runs through every level, including those that exist, and so relies on AddSubkey
            // handing back the existing child. With "a" present, "a\b\c" adds b and c.
            for (const std::string& name : names)
                node = &node->AddSubkey(name);
            changed = !exists;
            return ERROR_SUCCESS;
        });
    }
    if (error != ERROR_SUCCESS)
        return Result(error);
    if (disposition)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = Handles().Add(std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    // An empty subKey returns the very same handle, not a new one, so closing the result also
    // closes `key` unless that is a predefined root. A null `result` goes on to RegOpenKeyEx,
    // which rejects it.
    if (result && (!subKey || !*subKey)) {
        OpenKey same;
        if (!Handles().Resolve(key, same))
            return Result(ERROR_INVALID_HANDLE);
        *result = key;
        return ERROR_SUCCESS;
    }
    return RegOpenKeyEx(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    // Sends the empty name to RegOpenKey for the same-handle result; RegCreateKeyEx would make a
    // new handle for "" and reject NULL.
    if (result && (!subKey || !*subKey))
        return RegOpenKey(key, subKey, result);
    return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key)
{
    return Handles().Remove(key) ? ERROR_SUCCESS : Result(ERROR_INVALID_HANDLE);
}

LONG RegFlushKey(HKEY key)
{
    // Checks the handle and does nothing else; no call to the store is made.
    OpenKey opened;
    return Handles().Resolve(key, opened) ? ERROR_SUCCESS : Result(ERROR_INVALID_HANDLE);
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (data && !dataSize)
        return Result(ERROR_INVALID_PARAMETER);
    OpenKey opened;
    if (const LONG error = ResolveWithAccess(key, KEY_QUERY_VALUE, opened); error != ERROR_SUCCESS)
        return Result(error);
    const std::string_view name = valueName ? valueName : "";
    // The value is copied out inside the callback, because the pointer from FindValue belongs to
    // the store's tree.
    return Result(ReadNode(opened, [&](const KeyNode& node, const FILETIME&) -> LONG {
        const Value* value = node.FindValue(name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return CopyData(*value, type, data, dataSize);
    }));
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if (!data && dataSize > 0)
        return Result(ERROR_INVALID_PARAMETER);
    const std::string name = valueName ? valueName : "";
    if (name.size() > kMaxValueNameBytes)
        return Result(ERROR_INVALID_PARAMETER);
    OpenKey opened;
    if (const LONG error = ResolveWithAccess(key, KEY_SET_VALUE, opened); error != ERROR_SUCCESS)
        return Result(error);
    // Normalized before the comparison below, so writing the same text with and without its NUL
    // counts as the same data.
    std::vector<BYTE> bytes = NormalizeData(type, data, dataSize);
    return Result(ChangeNode(opened, [&](KeyNode& node, bool& changed) -> LONG {
        if (Value* value = node.FindValue(name)) {
            // Must be worked out before the two assignments, which would make the comparison equal
            // every time. The existing entry keeps its place and the spelling of its name.
            changed = value->type != type || value->data != bytes;
            value->type = type;
            value->data = bytes;
        } else {
            node.values.push_back(Value{name, type, bytes});
            changed = true;
        }
        return ERROR_SUCCESS;
    }));
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                  FILETIME* lastWriteTime)
{
    if (!name || !nameSize)
        return Result(ERROR_INVALID_PARAMETER);
    OpenKey opened;
    if (const LONG error = ResolveWithAccess(key, KEY_ENUMERATE_SUB_KEYS, opened); error != ERROR_SUCCESS)
        return Result(error);
    return Result(ReadNode(opened, [&](const KeyNode& node, const FILETIME& fileTime) -> LONG {
        if (index >= node.subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        // Steps through the map from its start, so an index is just a position: adding or deleting
        // sub-keys between calls shifts the ones after it. The name comes from the child, as the
        // map's key is a folded form.
        auto it = node.subkeys.begin();
        std::advance(it, index);
        // On success *nameSize shrinks to the name's length, so a loop must set it back to the
        // buffer size before each call.
        if (const LONG error = CopyName(it->second->name, name, nameSize); error != ERROR_SUCCESS)
            return error;
        if (keyClass && classSize && *classSize > 0)
            keyClass[0] = '\0';
        if (classSize)
            *classSize = 0;
        // One time is kept for the whole store, not one for each key, so every key reports the
        // same one.
        if (lastWriteTime)
            *lastWriteTime = fileTime;
        return ERROR_SUCCESS;
    }));
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize)
{
    // nameSize is a by-value parameter, so the length written to it is lost; the caller has the
    // NUL to go by.
    return RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize)
{
    if (!valueName || !valueNameSize || (data && !dataSize))
        return Result(ERROR_INVALID_PARAMETER);
    OpenKey opened;
    if (const LONG error = ResolveWithAccess(key, KEY_QUERY_VALUE, opened); error != ERROR_SUCCESS)
        return Result(error);
    return Result(ReadNode(opened, [&](const KeyNode& node, const FILETIME&) -> LONG {
        if (index >= node.values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& value = node.values[index];
        // The name is copied before the data. If the data then does not fit, *valueNameSize
        // already holds the length, and a retry must restore it: after "abc" it is 3, while the
        // copy needs 4.
        if (const LONG error = CopyName(value.name, valueName, valueNameSize); error != ERROR_SUCCESS)
            return error;
        return CopyData(value, type, data, dataSize);
    }));
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                     LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, FILETIME* lastWriteTime)
{
    OpenKey opened;
    if (const LONG error = ResolveWithAccess(key, KEY_QUERY_VALUE, opened); error != ERROR_SUCCESS)
        return Result(error);
    return Result(ReadNode(opened, [&](const KeyNode& node, const FILETIME& fileTime) -> LONG {
        // Name lengths are counted without the NUL, so a caller must add 1 to size a name buffer.
        // Data sizes are the stored ones and include the NULs of texts.
        DWORD longestSubkey = 0;
        for (const auto& [folded, child] : node.subkeys)
            longestSubkey = std::max(longestSubkey, static_cast<DWORD>(child->name.size()));
        DWORD longestName = 0;
        DWORD largestData = 0;
        for (const Value& value : node.values) {
            longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
            largestData = std::max(largestData, static_cast<DWORD>(value.data.size()));
        }
        if (keyClass && classSize && *classSize > 0)
            keyClass[0] = '\0';
        if (classSize)
            *classSize = 0;
        if (subKeys)
            *subKeys = static_cast<DWORD>(node.subkeys.size());
        if (maxSubKeyLength)
            *maxSubKeyLength = longestSubkey;
        if (maxClassLength)
            *maxClassLength = 0;
        if (values)
            *values = static_cast<DWORD>(node.values.size());
        if (maxValueNameLength)
            *maxValueNameLength = longestName;
        if (maxValueLength)
            *maxValueLength = largestData;
        if (securityDescriptorSize)
            *securityDescriptorSize = 0;
        if (lastWriteTime)
            *lastWriteTime = fileTime;
        return ERROR_SUCCESS;
    }));
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName)
{
    OpenKey opened;
    if (const LONG error = ResolveWithAccess(key, KEY_SET_VALUE, opened); error != ERROR_SUCCESS)
        return Result(error);
    const std::string name = valueName ? valueName : "";
    return Result(ChangeNode(opened, [&](KeyNode& node, bool& changed) -> LONG {
        const Value* value = node.FindValue(name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        // Turns the pointer from FindValue into an index, which requires it to point into this
        // same vector. Later values move down one place, so a loop that deletes by index must not
        // step past the next one.
        node.values.erase(node.values.begin() + (value - node.values.data()));
        changed = true;
        return ERROR_SUCCESS;
    }));
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey)
{
    if (!subKey)
        return Result(ERROR_INVALID_PARAMETER);
    OpenKey opened;
    std::vector<std::string> names;
    if (const LONG error = ResolveSubKey(key, subKey, true, opened, names); error != ERROR_SUCCESS)
        return Result(error);
    // An empty subKey leaves the handle's own path as the target, so the key itself is deleted.
    // The handle stays in the table until closed, and later reads through it give
    // ERROR_KEY_DELETED.
    const std::vector<std::string> target = Join(opened.path, names);
    if (target.empty())
        return Result(ERROR_ACCESS_DENIED);  // a root cannot be deleted
    // Relies on the check for an empty target above, since end() - 1 is not valid on an empty
    // vector.
    const std::vector<std::string> parentPath(target.begin(), target.end() - 1);
    return Result(Store::Instance().Write([&](KeyNode& top, bool& changed) -> LONG {
        KeyNode* parent = Find(top, opened.root, parentPath);
        KeyNode* node = parent ? parent->FindSubkey(target.back()) : nullptr;
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        // A key with sub-keys is refused, while its values do not stand in the way; RegDeleteTree
        // removes whole branches.
        if (!node->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        parent->RemoveSubkey(target.back());
        changed = true;
        return ERROR_SUCCESS;
    }));
}

LONG RegDeleteKeyEx(HKEY key, LPCSTR subKey, REGSAM, DWORD)
{
    // The view and reserved arguments are ignored, as there is a single tree.
    return RegDeleteKey(key, subKey);
}

LONG RegDeleteTree(HKEY key, LPCSTR subKey)
{
    OpenKey opened;
    std::vector<std::string> names;
    if (const LONG error = ResolveSubKey(key, subKey, true, opened, names); error != ERROR_SUCCESS)
        return Result(error);
    // Without a sub-key name the key is emptied but stays, so the handle remains usable. With a
    // name, the named key goes too, along with all below it.
    if (names.empty()) {
        if (!Allows(opened, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE))
            return Result(ERROR_ACCESS_DENIED);
        return Result(ChangeNode(opened, [](KeyNode& node, bool& changed) -> LONG {
            // Computed before clearing; a key that was already empty succeeds without being
            // reported as a change.
            changed = !node.subkeys.empty() || !node.values.empty();
            node.subkeys.clear();
            node.values.clear();
            return ERROR_SUCCESS;
        }));
    }
    const std::vector<std::string> target = Join(opened.path, names);
    // names is not empty here, so target has at least one element and the parent path can be cut
    // from it.
    const std::vector<std::string> parentPath(target.begin(), target.end() - 1);
    return Result(Store::Instance().Write([&](KeyNode& top, bool& changed) -> LONG {
        KeyNode* parent = Find(top, opened.root, parentPath);
        if (!parent || !parent->RemoveSubkey(target.back()))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    }));
}

namespace platform {

// Open handles are left alone. As they hold paths, they are looked up in whatever tree the store
// has at the next call.
void SetRegistryFile(const std::string& path)
{
    registry::Store::Instance().SetFile(path);
}

std::string RegistryFilePath()
{
    return registry::Store::Instance().FilePath();
}

std::string RegistryLastLoadError()
{
    return registry::Store::Instance().LastLoadError();
}

}  // namespace platform
