// COleException: the class library's exception for a failed automation call, carrying the
// failing result code, and AfxThrowOleException, which throws one. Like every exception of the
// layer (CException, platform/core/File.h) it is thrown as a pointer made with new; the catcher
// owns it and frees it with Delete(). A control's dispatch method that throws it is answered to
// its container as DISP_E_EXCEPTION with the code in EXCEPINFO::scode (COleControl::Invoke,
// DispatchObject::Invoke). Any thread.
#pragma once

#include "platform/com/OleTypes.h"
#include "platform/core/File.h"

class PLATFORM_API COleException : public CException {
public:
    explicit COleException(SCODE sc = S_OK);

    // The result code an exception stands for: m_sc of a COleException, E_UNEXPECTED for any
    // other.
    static SCODE Process(const CException* exception);
    // "OLE error 0x8000FFFF" with the code.
    BOOL GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext = nullptr) const override;

    SCODE m_sc;
};

// Throws a COleException* made with new for `sc`.
[[noreturn]] PLATFORM_API void AfxThrowOleException(SCODE sc);

namespace platform::com {

// How a server object answers a call whose member threw `exception`: fills *info (when given)
// with the exception's code and text, deletes the exception and gives DISP_E_EXCEPTION.
PLATFORM_API HRESULT AnswerException(CException* exception, EXCEPINFO* info);

}  // namespace platform::com
