// CZRSingleInstance: the single-instance guard, a named block of 232 bytes of the machine's
// shared memory (platform::MachineWideBlock) that the first instance holds while it runs, so a
// program runs once per machine whichever user starts it. The block names the process and the
// main window of that instance. Every local user may write the block: a start that finds it held
// only looks the recorded window up among its own user's published windows and brings it to the
// front; nothing else is done with what it reads. It logs nothing: a start that finds the block
// held ends before it names its log.
// UI thread of the program; owned by the application object (the control center's, and the
// tool programs' through CZRApp).
#pragma once

#include "platform/core/MachineWideBlock.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <memory>

class CWnd;

class CZRSingleInstance {
public:
    static constexpr DWORD kBlockBytes = 232;

    // What the block holds about the running instance.
    struct Record {
        uint32_t processId = 0;
        uint64_t window = 0;  // the main window's handle in that process
    };

    CZRSingleInstance() = default;
    ~CZRSingleInstance();
    CZRSingleInstance(const CZRSingleInstance&) = delete;
    CZRSingleInstance& operator=(const CZRSingleInstance&) = delete;

    // 1 when this guard now holds the block (or creating it failed altogether and the guard
    // holds nothing); 0 when the guard holds one already, the name is missing, or another
    // instance, of any user, holds the block (whose main window is asked to come to the front
    // when `activate` is set and it is one of this user's windows).
    int Create(const char* name, int activate);
    // Records the window in the block; 0 without a block or window.
    int SetWindow(const CWnd* window);
    int IsCreated() const { return m_block ? 1 : 0; }
    void Close();

    // The record of the instance that holds the block `name`; false when none does.
    static bool ReadRecord(const char* name, Record& record);
    // True when the recorded main window is one of this user's published windows.
    static bool IsOwnWindow(const Record& record);
    // Shows the recorded main window and brings it to the front of its program; false when
    // that window is not one of this user's published windows (or not yet recorded).
    static bool ActivateWindow(const Record& record);

private:
    std::unique_ptr<platform::MachineWideBlock> m_block;
};
