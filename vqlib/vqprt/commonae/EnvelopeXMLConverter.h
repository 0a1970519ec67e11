// CommonAE::CEnvelopeXMLConverter: envelope files, one envelope of one acoustic-emission set of
// either family as an XML document (module id and type, the set record as values, the envelope
// part as values). Files come from other machines: reading loads nothing from outside the file
// and refuses records that do not fit the 4096-byte record buffer.
// Keeps no state; each call makes and releases its own document (by default from the plug-in of
// XML documents: a plug-in that cannot be loaded fails the call like an unreadable file); any
// thread, one call at a time per envelope.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqxml/api/XMLDocument.h"

#include <functional>
#include <memory>

namespace CommonAE {

class CCommonEnvelope;

class CEnvelopeXMLConverter {
public:
    // Makes the empty document of one call; null (with the reason in the text) when there is none.
    using DocumentMaker = std::function<std::unique_ptr<IXMLDocument>(CString& error)>;

    // Documents from the plug-in of XML documents.
    CEnvelopeXMLConverter();
    explicit CEnvelopeXMLConverter(DocumentMaker makeDocument);

    // The largest record either family writes: the Osprey transfer buffer with one block of
    // end pairs, a Harrier set with 2048 samples, their end words and 1024 synchronisation points.
    static constexpr DWORD kRecordBufferSize = 8192;
    // What the Osprey container takes from a file at most.
    static constexpr DWORD kOspreyRecordSize = 4096;

    // Writes the envelope with its set record to `fileName` for the module at `moduleAddress`;
    // 1/0 (no file for an envelope without samples).
    int EnvelopeToXML(CCommonEnvelope& envelope, const char* fileName, UINT moduleAddress);
    // Reads the first module's first set and its envelope from `fileName` into `envelope`; an
    // empty envelope (type 0 or 1) takes the family of the file; 1/0.
    int XMLToEnvelope(CCommonEnvelope& envelope, const char* fileName);

private:
    std::unique_ptr<IXMLDocument> NewDocument() const;

    DocumentMaker m_makeDocument;
};

}  // namespace CommonAE
