// The control's hold on the system configuration database ("Cockpit_SysConfig") and the count
// of control objects in the process.
//
// Every control object opens the database at construction (tryOpenSysConfigDb; a connection that
// is open already counts as open); the instance counter, shared by all control objects of the
// process, tells the destructor of the last one to close it. Containers create and destroy
// controls on their one user-interface thread; the counter is atomic all the same.
#pragma once

#include <chrono>
#include <functional>

// The data source of the system configuration database.
inline constexpr char kSysConfigDataSource[] = "Cockpit_SysConfig";
// Attempts to open it, and the wait after the first failed one (doubled after each further one).
inline constexpr int kSysConfigOpenAttempts = 5;
inline constexpr std::chrono::milliseconds kSysConfigFirstRetryWait{20};

// Opens a data source: -1 failed, any other value open (0 opened, -2 open already).
using SysConfigOpener = std::function<int(const char* dataSource)>;

// Opens the database with MDB_Open, up to five attempts with waits of 20, 40, 80 and 160 ms
// between them; each failure is logged (the last as an error), a success after a failure too.
// True when it is open.
bool tryOpenSysConfigDb();
// The same with another opener (tests).
bool tryOpenSysConfigDb(const SysConfigOpener& open);

// The number of control objects alive in the process.
class CTarvosInstanceCounter {
public:
    // Counts one more; the new number.
    static int Increment();
    // Counts one less; the number left.
    static int Decrement();
    static int Count();
};
