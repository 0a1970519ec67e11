/*
 * Collects text pieces in one string through chained << calls. Nothing is put between pieces; the
 * separator given at construction, empty for null, is added only by EndLine.
 */
#include "vqlib/vqbas/util/ZRStringStream.h"

#include <utility>

CZRStringStream::CZRStringStream(const char* separator) : m_separator(separator != nullptr ? separator : "") {}

CZRStringStream::~CZRStringStream() = default;

CZRStringStream& CZRStringStream::operator<<(const char* text)
{
    if (text != nullptr)
        m_text += text;
    return *this;
}

CZRStringStream& CZRStringStream::operator<<(const CString& text)
{
    m_text += text;
    return *this;
}

CZRStringStream& CZRStringStream::operator<<(CString&& text)
{
    // The first piece can hand over its buffer; later ones must be appended. The source ends up
    // empty either way.
    if (m_text.IsEmpty())
        m_text = std::move(text);
    else
        m_text += text;
    text.Empty();
    return *this;
}

CZRStringStream& CZRStringStream::operator<<(CZRStringStream& (*manipulator)(CZRStringStream&))
{
    return manipulator != nullptr ? manipulator(*this) : *this;
}

CZRStringStream& CZRStringStream::EndLine()
{
    m_text += m_separator;
    return *this;
}

CZRStringStream& CZRStringStream::EndLine(CZRStringStream& stream)
{
    return stream.EndLine();
}
