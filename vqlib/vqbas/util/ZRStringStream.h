// CZRStringStream: a text built piece by piece, line by line, for reports and help texts. The
// caller fixes the line separator once (the manager's reports use CR LF); EndLine appends it.
// A value owned by whoever builds the text; one thread at a time.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/CString.h"

class CZRStringStream : public CObject {
public:
    explicit CZRStringStream(const char* separator);
    ~CZRStringStream() override;
    CZRStringStream(const CZRStringStream&) = delete;
    CZRStringStream& operator=(const CZRStringStream&) = delete;

    // Appends the text (a null C string appends nothing); chainable.
    CZRStringStream& operator<<(const char* text);
    CZRStringStream& operator<<(const CString& text);
    // A string given by value is taken over.
    CZRStringStream& operator<<(CString&& text);
    // Applies a manipulator such as CZRStringStream::EndLine.
    CZRStringStream& operator<<(CZRStringStream& (*manipulator)(CZRStringStream&));

    // Appends the separator.
    CZRStringStream& EndLine();
    // The same as a manipulator: stream << "text" << CZRStringStream::EndLine.
    static CZRStringStream& EndLine(CZRStringStream& stream);

    CString GetText() const { return m_text; }
    const CString& GetSeparator() const { return m_separator; }

private:
    CString m_separator;
    CString m_text;
};
