// CBoundedDOMParser: the load-and-save parser of CXMLBase::Load, with the bounds that a file
// from another machine must keep so that loading stays linear in the file size: the nesting depth
// of elements, the attributes of one element, the replacement text of one internal entity and the
// text all entity references of the content expand to. The parse stops at the first crossing
// with CXMLBoundExceeded (the parse is abandoned: the caller releases the parser and its
// document). Lives for one or more loads of one CXMLBase, on its thread; released with release().
#pragma once

#include <xercesc/parsers/DOMLSParserImpl.hpp>

#include <cstddef>
#include <string>

// Thrown out of the parse when a file crosses a bound; says which bound and where.
class CXMLBoundExceeded {
public:
    CXMLBoundExceeded(std::string message, unsigned line, unsigned column)
        : m_Message(std::move(message)), m_Line(line), m_Column(column)
    {
    }
    const std::string& Message() const { return m_Message; }
    unsigned Line() const { return m_Line; }
    unsigned Column() const { return m_Column; }

private:
    std::string m_Message;
    unsigned m_Line;
    unsigned m_Column;
};

class CBoundedDOMParser : public xercesc::DOMLSParserImpl {
public:
    struct Bounds {
        unsigned depth;             // deepest element nesting, the root counting as 1
        unsigned attributes;        // attributes of one element
        size_t entityCharacters;    // replacement text of one internal entity
        size_t expandedCharacters;  // all entity references of the content together
    };

    explicit CBoundedDOMParser(const Bounds& bounds);
    ~CBoundedDOMParser() override = default;
    CBoundedDOMParser(const CBoundedDOMParser&) = delete;
    CBoundedDOMParser& operator=(const CBoundedDOMParser&) = delete;

    // Starts a parse with fresh counters.
    xercesc::DOMDocument* parse(const xercesc::DOMLSInput* source) override;

    void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                      const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const elemPrefix) override;
    void entityDecl(const xercesc::DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void startEntityReference(const xercesc::XMLEntityDecl& entDecl) override;

private:
    [[noreturn]] void Refuse(const std::string& message) const;

    Bounds m_Bounds;
    unsigned m_Depth = 0;
    size_t m_Expanded = 0;
};
