/*
 * Moves a file into the user's trash folder, laid out as in the freedesktop.org trash: the file
 * under "files" and a record of its origin under "info", both with the same base name. The record
 * is written first and the caller's move function is run after it; if the move fails, the record
 * is deleted again.
 */
#include "vqlib/vqbas/util/ZRTrash.h"

#include "platform/core/Environment.h"
#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <filesystem>

namespace {

// Names tried in the trash before giving up ("name", "name.2" ... "name.999").
constexpr int kMaxTrashNames = 999;

std::string TrashFolder()
{
    // An empty variable counts like an unset one. Without HOME the trash lies below the current
    // directory.
    if (auto data = platform::GetEnv("XDG_DATA_HOME"); data && !data->empty())
        return *data + "/Trash";
    return platform::GetEnv("HOME").value_or(std::string(".")) + "/.local/share/Trash";
}

// The path as a URI path: bytes outside the unreserved set and "/" are %-escaped.
std::string EscapeUriPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char ch : path) {
        // The unsigned value keeps byte >> 4 within 0..15 as a table index; a negative char would
        // not. "ä b" becomes "%C3%A4%20b".
        const auto byte = static_cast<unsigned char>(ch);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '_' || byte == '.' ||
                           byte == '~';
        if (plain) {
            escaped += ch;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    // Links are not followed, so a dangling link still occupies its name. A failed query does not
    // report not_found either, and the name then counts as taken.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

bool MoveToTrash(const std::string& path, const ZRTrashMover& move)
{
    const CZRPath full = CZRPath(path.c_str()).GetFullPath();
    if (full.IsEmpty())
        return false;
    const std::string trash = TrashFolder();
    if (!EnsureDirectory((trash + "/files").c_str()) || !EnsureDirectory((trash + "/info").c_str()))
        return false;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::string info = "[Trash Info]\nPath=" + EscapeUriPath(full.GetString()) + "\nDeletionDate=" +
                             std::string(FormatString("%04u-%02u-%02uT%02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                                                      now.wHour, now.wMinute, now.wSecond)) +
                             "\n";
    const std::string name = full.GetFileName().GetString();
    for (int attempt = 1; attempt <= kMaxTrashNames; ++attempt) {
        // The number goes behind the extension: the second "a.txt" becomes "a.txt.2".
        const std::string trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string infoPath = trash + "/info/" + trashName + ".trashinfo";
        const std::string target = trash + "/files/" + trashName;
        // Both places must be free, since a leftover in either would be paired with the wrong
        // partner.
        if (Exists(infoPath) || Exists(target))
            continue;
        if (const platform::FileResult written = platform::AtomicWriteFile(infoPath, info); !written) {
            SetLastError(written.error);
            return false;
        }
        if (move(full.GetString(), target))
            return true;
        // The error of the move is saved first, because deleting the record can overwrite it
        // before the caller reads it.
        const DWORD error = GetLastError();
        ::DeleteFile(infoPath.c_str());
        SetLastError(error);
        return false;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return false;
}
