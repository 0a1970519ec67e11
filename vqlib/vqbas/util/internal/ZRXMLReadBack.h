// The writer's check of its own text: the ".xdb" reader run over the text without building a
// document, comparing what it reads with the tree the text was written from as it goes, so the
// check needs no second copy of the tree. Private to the utility classes; pure function.
#pragma once

#include "vqlib/vqbas/util/ZRXMLData.h"

#include <string_view>

namespace zrxml {

// True when Parse takes the text without error and reads exactly the document (which has a
// root): the same names, texts, entries and sections in the same order and places. `asXml`
// tells whether it was read as XML or in the store's dialect.
bool ReadsBackAs(std::string_view text, const CZRXMLData& document, bool& asXml);

}  // namespace zrxml
