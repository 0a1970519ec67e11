/*
 * Detects changes to a path by polling: Start records the path and its last-write time, HasChanged
 * looks the time up again without touching the record, and Update replaces it, with the non-empty
 * path serving as the watching flag.
 */
#include "vqlib/vqbas/util/ZRFileObserver.h"

#include "platform/core/FileSystem.h"

FILETIME GetFileWriteTime(const char* path)
{
    FILETIME time{};
    if (path == nullptr || *path == '\0')
        return time;
    WIN32_FIND_DATA found{};
    const HANDLE search = FindFirstFile(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return time;
    // The entry's data is already copied into found, so the handle can go first; left open, it
    // would leak at each poll.
    FindClose(search);
    return found.ftLastWriteTime;
}

CZRFileObserver::~CZRFileObserver()
{
    Stop();
}

bool CZRFileObserver::Start(const char* path)
{
    if (IsObserving() || path == nullptr || *path == '\0')
        return false;  // an empty path could never be watched
    m_time = GetFileWriteTime(path);
    m_path = CZRPath(path);
    return true;
}

void CZRFileObserver::Stop()
{
    m_path.Empty();
}

bool CZRFileObserver::HasChanged() const
{
    if (!IsObserving())
        return false;
    const FILETIME now = GetFileWriteTime(m_path);
    return CompareFileTime(&now, &m_time) != 0;
}

bool CZRFileObserver::Update()
{
    if (!IsObserving())
        return false;
    m_time = GetFileWriteTime(m_path);
    return true;
}
