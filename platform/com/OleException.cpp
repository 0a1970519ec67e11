/*
 * Turns exceptions thrown by automation members into result codes and error text.
 * AfxThrowOleException raises one with a code, and AnswerException at the call boundary reads it
 * through Process and GetErrorMessage, then disposes of it.
 */
#include "platform/com/OleException.h"

#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string OleErrorText(SCODE sc)
{
    char text[32];
    std::snprintf(text, sizeof(text), "OLE error 0x%08X", static_cast<unsigned>(sc));
    return text;
}

}  // namespace

COleException::COleException(SCODE sc) : m_sc(sc) {}

SCODE COleException::Process(const CException* exception)
{
    // The cast gives null for a null pointer too, so that also yields E_UNEXPECTED.
    if (const auto* ole = dynamic_cast<const COleException*>(exception))
        return ole->m_sc;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext) const
{
    if (helpContext != nullptr)
        *helpContext = 0;
    if (buffer == nullptr || maxError == 0)
        return FALSE;
    const std::string text = OleErrorText(m_sc);
    // Cuts the text to leave room for the terminator: with maxError 10, "OLE error" remains.
    const size_t length = std::min<size_t>(text.size(), maxError - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return TRUE;
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}

namespace platform::com {

HRESULT AnswerException(CException* exception, EXCEPINFO* info)
{
    if (info != nullptr) {
        *info = EXCEPINFO{};
        info->scode = COleException::Process(exception);
        char text[256] = {};
        if (exception != nullptr && exception->GetErrorMessage(text, sizeof(text)))
            info->bstrDescription = BstrFromUtf8(text);
    }
    // Deleted last, since the code and text above are read from it.
    if (exception != nullptr)
        exception->Delete();
    return DISP_E_EXCEPTION;
}

}  // namespace platform::com
