// What the ".xdb" readers feed as they read a text: the document being built (Parse) or the
// comparison with an existing tree (the writer's check). Both readings, the XML one and the
// store's own dialect, feed the same target, so the check reads a text exactly as Parse does.
// Private to the utility classes.
#pragma once

#include "vqlib/vqbas/util/ZRXMLData.h"

#include <string_view>

namespace zrxml {

// The reasons both readings share.
inline constexpr char kNoData[] = "No data to parse.";
inline constexpr char kIrregularHeader[] = "Irregular xml header or missing end tag.";
inline constexpr char kMissingClosingTag[] = "Missing closing tag or invalid end of file.";

// The elements, texts, sections and entries in text order. Names and values are valid during
// the call only; a false answer rejects what was read.
class CReaderTarget {
public:
    virtual ~CReaderTarget() = default;
    // An element below the current one, or the root when there is none.
    virtual bool StartElement(std::string_view name) = 0;
    // The current element ends and its parent becomes current.
    virtual bool EndElement() = 0;
    // The current element's text (once per element, never empty).
    virtual bool SetText(std::string_view text) = 0;
    // A section of the current element.
    virtual bool StartSection(std::string_view name) = 0;
    // An entry of the element or section that the tag being read made.
    virtual bool AddEntry(std::string_view name, std::string_view value) = 0;
    // The tag that made an element or section ends.
    virtual bool EndTag() = 0;
};

// Reads a text in the store's own dialect (ZRXMLDialect.cpp) into the target. On failure the
// document's error text says why and the document is emptied; its version and encoding are
// those of the text's declaration.
bool ReadDialect(CZRXMLData& document, CReaderTarget& target, std::string_view text);

}  // namespace zrxml
