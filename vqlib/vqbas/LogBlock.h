// CLogBlock: frames the log lines of one scope as a timed, indented block of a log component.
// The block is opened only when the component logs anything at all (level mask not 0) and is
// closed at the end of the scope, with a source position when one was set. Lives on the stack
// of the thread that made it; does not own the component.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqdll/journal/LogComponent.h"

class CLogBlock {
public:
    explicit CLogBlock(CLogComponent* component);
    ~CLogBlock();
    CLogBlock(const CLogBlock&) = delete;
    CLogBlock& operator=(const CLogBlock&) = delete;

    // The position the block closes with (file, line, function, level bit, level name).
    void SetPosition(const char* file, DWORD line, const char* function, DWORD level, const char* levelName);

private:
    CLogComponent* m_pComponent;
    bool m_bActive = false;
    CString m_strFile;  // empty: the block closes without a position
    DWORD m_dwLine = 0;
    CString m_strFunction;
    DWORD m_dwLevel = 0;
    CString m_strLevelName;
};
