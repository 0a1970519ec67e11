/*
 * Formats each report of the Xerces parser as one line of text with severity, place and message,
 * which replaces the line before it.
 */
#include "vqlib/vqxml/internal/DOMParserErrorHandler.h"

#include "vqlib/vqxml/internal/XMLText.h"

#include "platform/core/CString.h"

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMLocator.hpp>

bool DOMParserErrorHandler::handleError(const xercesc::DOMError& domError)
{
    // Set for warnings too and not cleared here, so a handler used for a second parse would still
    // show the first one's error.
    m_Error = true;
    // Stays for a severity that is neither warning nor error.
    const char* prefix = "Fatal Error at file ";
    if (domError.getSeverity() == xercesc::DOMError::DOM_SEVERITY_WARNING)
        prefix = "Warning at file ";
    else if (domError.getSeverity() == xercesc::DOMError::DOM_SEVERITY_ERROR)
        prefix = "Error at file ";
    const xercesc::DOMLocator* location = domError.getLocation();
    const std::string uri = location != nullptr ? vqxml::ToUtf8(location->getURI()) : std::string();
    const auto line = location != nullptr ? static_cast<unsigned>(location->getLineNumber()) : 0u;
    const auto column = location != nullptr ? static_cast<unsigned>(location->getColumnNumber()) : 0u;
    const std::string message = vqxml::ToUtf8(domError.getMessage());
    CString text;
    text.Format("%s%s, line %u, char %u, Error message: %s", prefix, uri.c_str(), line, column, message.c_str());
    m_Message = text.GetString();
    return true;
}
