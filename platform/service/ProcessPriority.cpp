/*
 * Sets the nice value of the caller from a Windows priority class. SetProcessPriorityClass
 * translates the class through PriorityClassToNice and reports a failure through the last error.
 */
#include "platform/service/ProcessPriority.h"

#include "platform/core/LastError.h"

#include <sys/resource.h>

#include <cerrno>

// An unknown class leaves nice unchanged.
bool PriorityClassToNice(DWORD priorityClass, int& nice)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS:
        nice = 19;
        return true;
    case BELOW_NORMAL_PRIORITY_CLASS:
        nice = 10;
        return true;
    case NORMAL_PRIORITY_CLASS:
        nice = 0;
        return true;
    case ABOVE_NORMAL_PRIORITY_CLASS:
        nice = -5;
        return true;
    case HIGH_PRIORITY_CLASS:
        nice = -10;
        return true;
    case REALTIME_PRIORITY_CLASS:
        nice = -15;
        return true;
    default:
        return false;
    }
}

BOOL SetProcessPriorityClass(DWORD priorityClass)
{
    int nice = 0;
    if (!PriorityClassToNice(priorityClass, nice)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Id 0 means the caller. errno is read right after the failure, before another call can change
    // it.
    if (::setpriority(PRIO_PROCESS, 0, nice) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}
