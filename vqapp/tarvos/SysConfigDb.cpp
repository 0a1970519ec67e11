// Opening the system configuration database with retries, and the count of control objects.
#include "vqapp/tarvos/SysConfigDb.h"

#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/plantdata/MdbViews.h"

#include <atomic>
#include <thread>

namespace {

// Shared by every control object in the process and starts at zero.
std::atomic<int> g_instances{0};

}  // namespace

bool tryOpenSysConfigDb()
{
    return tryOpenSysConfigDb([](const char* dataSource) { return MDB_Open(dataSource); });
}

bool tryOpenSysConfigDb(const SysConfigOpener& open)
{
    static constexpr char kFunction[] = "CTarvosCtrl::tryOpenSysConfigDb";
    std::chrono::milliseconds wait = kSysConfigFirstRetryWait;
    for (int attempt = 1; attempt <= kSysConfigOpenAttempts; ++attempt) {
        // Only -1 is a failure, so -2 for a connection already open ends the loop as a success.
        if (open(kSysConfigDataSource) != -1) {
            if (attempt > 1)
                TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "Opened SysConfig.mdb successfully (total attempts %d)",
                                attempt);
            return true;
        }
        // The last failure leaves before the sleep, so no time is spent waiting for an attempt
        // that never comes.
        if (attempt == kSysConfigOpenAttempts) {
            TARVOS_CTRL_LOG(kFunction, kTarvosError, "Could not open SysConfig.mdb (attempt %d of %d)", attempt,
                            kSysConfigOpenAttempts);
            break;
        }
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "Could not open SysConfig.mdb (attempt %d of %d)", attempt,
                        kSysConfigOpenAttempts);
        // Blocks the calling thread; if every attempt fails, the waits add up to 20 + 40 + 80 +
        // 160 = 300 ms.
        std::this_thread::sleep_for(wait);
        wait *= 2;
    }
    return false;
}

int CTarvosInstanceCounter::Increment()
{
    return ++g_instances;
}

int CTarvosInstanceCounter::Decrement()
{
    // Counting down and reading the result are one atomic step, so only the call that removes the
    // last object gets 0. A separate Count() could already see another change.
    return --g_instances;
}

int CTarvosInstanceCounter::Count()
{
    return g_instances.load();
}
