// The log lines of one call of the control's dispatch interface: on entry
// "Name(arguments) called" and a timed log block, on leaving "Name() returns: <result> [<ms>ms]"
// (or "Name() returns [<ms>ms]" for a method without result), all at level 0x4000 "Interface" of
// the "Tarvos" component under the function name "CTarvosCtrl::Name".
//
//   CInterfaceCallLog call("SelectModule", "address=%ld", address);
//   ...
//   return call.Returns(result);
//
// One object per call, on the caller's stack; the container's user-interface thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CInterfaceCallLog {
public:
    // `method` is the dispatch name (a literal that outlives the object); `argumentFormat` a printf
    // format of the argument list, or null for none.
    CInterfaceCallLog(const char* method, const char* argumentFormat, ...) __attribute__((format(printf, 3, 4)));
    // Closes the block when no return line was written.
    ~CInterfaceCallLog();
    CInterfaceCallLog(const CInterfaceCallLog&) = delete;
    CInterfaceCallLog& operator=(const CInterfaceCallLog&) = delete;

    // Closes the block, logs "Name() returns: %d [%dms]" and gives the result back.
    long Returns(long result);
    // Closes the block, logs "Name() <word>: %d [%dms]" and gives the result back: the line of a
    // method whose log spells its return word its own way ("returnd").
    long ReturnsWithWord(const char* word, long result);
    // Closes the block, logs "Name() returns %d" and gives the result back.
    long ReturnsWithoutDuration(long result);
    // Closes the block and logs "Name() returns [%dms]".
    void ReturnsNothing();
    // Closes the block and logs "Name() returns: <text> [%dms]".
    void ReturnsText(const char* text);

    // "CTarvosCtrl::<method>".
    const CString& FunctionName() const { return m_function; }

private:
    // Closes the block; the block's duration in ms (0 while the level is off).
    DWORD EndBlock();

    const char* m_method;
    CString m_function;
    bool m_blockOpen = false;
};
