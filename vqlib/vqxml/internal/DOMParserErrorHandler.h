// DOMParserErrorHandler: collects the reports of one parse of CXMLBase::Load into one message
// text ("<severity> at file <uri>, line <n>, char <n>, Error message: <text>"); only the last
// report remains. Lives for one load, on the loading thread.
#pragma once

#include <xercesc/dom/DOMErrorHandler.hpp>

#include <string>

class DOMParserErrorHandler : public xercesc::DOMErrorHandler {
public:
    DOMParserErrorHandler() = default;
    ~DOMParserErrorHandler() override = default;

    // Records the report; true, so that the parser goes on as far as the report allows.
    bool handleError(const xercesc::DOMError& domError) override;

    bool HasError() const { return m_Error; }
    std::string GetMessage() const { return m_Message; }

private:
    bool m_Error = false;
    std::string m_Message;
};
