/*
 * Counts element depth, attributes and entity text while Xerces parses, and ends the parse by
 * throwing once a count crosses its bound. The checking handlers test first and only then pass the
 * event to the base class, so refused content is not built into the DOM. The depth and expansion
 * counters are shared by the handlers of one parse, which is why parse() clears them before
 * handing over to Xerces.
 */
#include "vqlib/vqxml/internal/BoundedDOMParser.h"

#include "vqlib/vqxml/internal/XMLText.h"

#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

CBoundedDOMParser::CBoundedDOMParser(const Bounds& bounds) : DOMLSParserImpl(nullptr), m_Bounds(bounds) {}

xercesc::DOMDocument* CBoundedDOMParser::parse(const xercesc::DOMLSInput* source)
{
    // A parse left through an exception keeps its counts, so the clearing has to be at the start,
    // not at the end.
    m_Depth = 0;
    m_Expanded = 0;
    return DOMLSParserImpl::parse(source);
}

void CBoundedDOMParser::Refuse(const std::string& message) const
{
    const xercesc::Locator* locator = getScanner() != nullptr ? getScanner()->getLocator() : nullptr;
    const auto line = locator != nullptr ? static_cast<unsigned>(locator->getLineNumber()) : 0u;
    const auto column = locator != nullptr ? static_cast<unsigned>(locator->getColumnNumber()) : 0u;
    throw CXMLBoundExceeded(message, line, column);
}

void CBoundedDOMParser::startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                     const XMLCh* const elemPrefix,
                                     const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                                     const bool isEmpty, const bool isRoot)
{
    // Checked before the element is built: the DOM's attribute map inserts in linear time each.
    if (attrCount > m_Bounds.attributes)
        Refuse("the element has " + std::to_string(attrCount) + " attributes, more than the " +
               std::to_string(m_Bounds.attributes) + " a file may hold");
    // The element about to open is counted in: with a bound of 64, m_Depth 63 lets level 64 open
    // and m_Depth 64 refuses level 65.
    if (m_Depth + 1 > m_Bounds.depth)
        Refuse("the elements are nested deeper than the " + std::to_string(m_Bounds.depth) + " levels a file may hold");
    ++m_Depth;
    // The base class ends an empty element itself, through endElement.
    DOMLSParserImpl::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void CBoundedDOMParser::endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                                   const XMLCh* const elemPrefix)
{
    if (m_Depth > 0)
        --m_Depth;
    DOMLSParserImpl::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

void CBoundedDOMParser::entityDecl(const xercesc::DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored)
{
    // Parameter entities are measured too, as isPEDecl is not consulted.
    if (entityDecl.getValueLen() > m_Bounds.entityCharacters)
        Refuse("the replacement text of the entity \"" + vqxml::ToUtf8(entityDecl.getName()) + "\" has " +
               std::to_string(entityDecl.getValueLen()) + " characters, more than the " +
               std::to_string(m_Bounds.entityCharacters) + " an entity may hold");
    DOMLSParserImpl::entityDecl(entityDecl, isPEDecl, isIgnored);
}

void CBoundedDOMParser::startEntityReference(const xercesc::XMLEntityDecl& entDecl)
{
    // Every character the references produce comes from the replacement text of one of them, so
    // the sum of their lengths bounds the expanded text (nested references counted each).
    m_Expanded += entDecl.getValueLen();
    // The sum does not shrink when a reference ends: with a bound of 65536, sixteen references to
    // a 4096-character entity pass and the seventeenth is refused.
    if (m_Expanded > m_Bounds.expandedCharacters)
        Refuse("the entity references expand to more than the " + std::to_string(m_Bounds.expandedCharacters) +
               " characters a file may hold");
    DOMLSParserImpl::startEntityReference(entDecl);
}
