// CZRFileObserver: watches one file (or folder) for changes by comparing its last-write time
// with a reference time when asked. It has no thread, timer or notification handle of its own;
// the owner polls it (the log settings watcher asks once a second).
// Owned by whoever holds it and used by one thread at a time; it holds no lock.
#pragma once

#include "vqlib/vqbas/util/ZRPath.h"

#include "platform/core/Time.h"

// The last-write time of the first entry a directory search finds for the path (files and
// folders alike; a pattern with wildcards gives its first match); 0 when nothing is found.
FILETIME GetFileWriteTime(const char* path);

class CZRFileObserver {
public:
    CZRFileObserver() = default;
    // Stops watching.
    virtual ~CZRFileObserver();
    CZRFileObserver(const CZRFileObserver&) = delete;
    CZRFileObserver& operator=(const CZRFileObserver&) = delete;

    // Starts watching the path with its current write time as reference (0 for a missing file,
    // which may appear later). False, and nothing changes, while already watching or for an
    // empty path.
    bool Start(const char* path);
    // Stops watching; the reference time stays until the next Start.
    void Stop();
    bool IsObserving() const { return !m_path.IsEmpty(); }
    // True when the write time now differs from the reference in either direction (written,
    // set back, deleted, created). The reference is not changed. False while not watching.
    bool HasChanged() const;
    // Takes the current write time as the new reference, so a handled change is not reported
    // again. False while not watching.
    bool Update();
    // The watched path (empty while not watching) and the reference time.
    CZRPath GetPath() const { return m_path; }
    FILETIME GetTime() const { return m_time; }

private:
    FILETIME m_time{};  // 100-ns units since 1601 (UTC); 0 for "no file"
    CZRPath m_path;     // empty while not watching
};
