/*
 * Saves an acoustic-emission envelope to an XML file and loads one back, for both device families.
 * Saving encodes the envelope to get its set values, takes the samples from the envelope itself
 * and closes them with end marks before the document is written. Loading runs the other way: the
 * module type found in the file picks the family, set values and envelope values are joined into
 * one record in a local buffer, and the envelope decodes that record. Each direction works on a
 * document of its own from the same maker and gives up with 0 at the first step that fails.
 */
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonAELog.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"

#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqxml/api/XMLDocumentsPlugin.h"

#include <vector>

namespace CommonAE {

namespace {

constexpr DWORD kEndBlock = 64;
constexpr BYTE kOspreyTransferFlags = 0x40;

// Bytes of end pairs or end words behind 2N sample bytes: up to the next multiple of 64, at
// least one pair.
DWORD EndBytes(DWORD sampleBytes)
{
    // A full last block still gets a whole block of end marks: 100 sample bytes give 64 - 36 = 28,
    // while 128 give 64, not 0. The callers pass an even number, so their unsigned countdown in
    // steps of 2 lands exactly on 0.
    return kEndBlock - (sampleBytes % kEndBlock);
}

// Appends the low 16 bits, low byte first, and drops the rest: 300 becomes 44, 1.
void PutWord(std::vector<BYTE>& bytes, DWORD value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

int OspreyToXML(IXMLDocument& document, CCommonEnvelope& envelope, const BYTE* encoded, const char* fileName,
                UINT moduleAddress)
{
    document.AddModuleElement(moduleAddress, ModuleType_AE);
    document.AddSet(envelope.GetSetNumber(), encoded, 41);
    const SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    envelope.GetEnvelope(&samples, &count);
    // Without samples the function leaves before Save, so no file is written.
    if (samples == nullptr || count == 0)
        return 0;
    std::vector<BYTE> bytes;
    bytes.reserve(2u * count + kEndBlock);
    for (WORD i = 0; i < count; ++i) {
        bytes.push_back(samples[i].lower);
        bytes.push_back(samples[i].upper);
    }
    // End pairs (1, 0): an upper limit below its lower limit marks the end.
    for (DWORD i = EndBytes(2u * count); i > 0; i -= 2) {
        bytes.push_back(1);
        bytes.push_back(0);
    }
    document.AddEnvelope(bytes.data(), static_cast<int>(bytes.size()));
    return document.Save(fileName) ? 1 : 0;
}

int HarrierToXML(IXMLDocument& document, CCommonEnvelope& envelope, const BYTE* encoded, const char* fileName,
                 UINT moduleAddress)
{
    document.AddModuleElement(moduleAddress, ModuleType_HARRIER);
    // The encoded Harrier record starts with the length of its set values, low byte first; the
    // values follow from byte 2.
    const int setLength = encoded[0] | (encoded[1] << 8);
    document.AddSet(envelope.GetSetNumber(), encoded + 2, setLength);
    const SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    envelope.GetEnvelope(&samples, &count);
    if (samples == nullptr || count == 0)
        return 0;
    const DWORD duration = envelope.GetEnvelopeDuration();
    const DWORD* points = nullptr;
    DWORD pointCount = 0;
    envelope.GetSynchronisationPoints(&points, &pointCount);
    const WORD factor = envelope.GetSyncPointFactor();
    std::vector<BYTE> bytes;
    bytes.reserve(10u + 2u * count + kEndBlock + 2u * pointCount);
    // The envelope values begin with five words (10 bytes). The duration needs two of them, low
    // word first: 70000 is stored as 4464, 1. Dividing by `count` below relies on the zero check
    // above.
    PutWord(bytes, duration & 0xFFFF);
    PutWord(bytes, duration >> 16);
    PutWord(bytes, duration / count);
    PutWord(bytes, pointCount);
    PutWord(bytes, factor);
    for (WORD i = 0; i < count; ++i) {
        bytes.push_back(samples[i].lower);
        bytes.push_back(samples[i].upper);
    }
    // Each word 1 is written as the bytes 1, 0, the same end pair as for Osprey. The header words
    // are not counted in the padding.
    for (DWORD i = EndBytes(2u * count); i > 0; i -= 2)
        PutWord(bytes, 1);
    // Points are stored in units of the factor, with the remainder dropped: point 1000 with factor
    // 8 becomes 125. A factor of 0 stores them undivided.
    for (DWORD i = 0; points != nullptr && i < pointCount; ++i)
        PutWord(bytes, factor != 0 ? points[i] / factor : points[i]);
    document.AddEnvelope(bytes.data(), static_cast<int>(bytes.size()));
    if (!document.Save(fileName)) {
        // The text key stands for its text where no language text is installed.
        PROTOCOL_LOG(PROTOCOL_LEVEL_ERROR, "%s (%s)", "XML_EXORT_FAILED", fileName);
        return 0;
    }
    return 1;
}

// Reads `count` values of a set or envelope into the room left; false (after logging) when they
// do not fit.
bool Fits(bool read, int count, DWORD room)
{
    // The reading itself is done by the call in the first argument; only its outcome is judged
    // here. A failed read is logged only when `count` exceeds the room, otherwise false is
    // returned silently.
    if (!read && count >= 0 && static_cast<DWORD>(count) > room) {
        COMMONAE_CHECK_FAILED("nLength <= nBufferSize", "XMLToEnvelope: Buffer too small!");
        return false;
    }
    return read;
}

}  // namespace

CEnvelopeXMLConverter::CEnvelopeXMLConverter() : CEnvelopeXMLConverter(vqxml::NewXMLDocument) {}

CEnvelopeXMLConverter::CEnvelopeXMLConverter(DocumentMaker makeDocument) : m_makeDocument(std::move(makeDocument)) {}

std::unique_ptr<IXMLDocument> CEnvelopeXMLConverter::NewDocument() const
{
    CString error;
    // An empty maker counts as a failed one: it is logged and null is returned, which both callers
    // turn into 0.
    std::unique_ptr<IXMLDocument> document = m_makeDocument ? m_makeDocument(error) : nullptr;
    if (!document)
        PROTOCOL_LOG(PROTOCOL_LEVEL_ERROR, "envelope file: %s", error.GetString());
    return document;
}

int CEnvelopeXMLConverter::EnvelopeToXML(CCommonEnvelope& envelope, const char* fileName, UINT moduleAddress)
{
    if (fileName == nullptr)
        return 0;
    std::vector<BYTE> buffer(2u * envelope.GetNumberSamples() + 4106u);
    int lastBlock = 0;
    const DWORD encoded = envelope.Encode(&lastBlock, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (encoded == 0)
        return 0;
    const int type = envelope.GetType();
    if (type != CommonAEEnums::AE && type != CommonAEEnums::Harrier) {
        COMMONAE_ASSERT("impossible!");
        return 0;
    }
    // OspreyToXML hands the first 41 encoded bytes to the document as set values, so a shorter
    // record is refused here.
    if (type == CommonAEEnums::AE && encoded < 41)
        return 0;
    const std::unique_ptr<IXMLDocument> document = NewDocument();
    if (!document)
        return 0;
    return type == CommonAEEnums::AE ? OspreyToXML(*document, envelope, buffer.data(), fileName, moduleAddress)
                                     : HarrierToXML(*document, envelope, buffer.data(), fileName, moduleAddress);
}

int CEnvelopeXMLConverter::XMLToEnvelope(CCommonEnvelope& envelope, const char* fileName)
{
    if (fileName == nullptr)
        return 0;
    const std::unique_ptr<IXMLDocument> loaded = NewDocument();
    if (!loaded)
        return 0;
    IXMLDocument& document = *loaded;
    if (!document.Load(fileName)) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "XMLToEnvelope: %s", document.ErrorText().GetString());
        return 0;
    }
    int moduleID = 0;
    int moduleType = 0;
    if (!document.GetFirstModule(&moduleID, &moduleType))
        return 0;

    std::vector<BYTE> buffer(kRecordBufferSize);
    int set = 0;
    int setCount = 0;
    int envelopeCount = 0;
    DWORD length = 0;
    const EEnvelopeTransfer family = GetModuleTypeFacts(moduleType).envelopeTransfer;
    if (family == EEnvelopeTransfer::kEmission) {
        // An empty envelope of the family becomes one that can hold data. This happens before the
        // values are read, so the new type stays even when a later step fails.
        if (envelope.GetType() == CommonAEEnums::InvalidAE)
            envelope = CCommonEnvelope(CommonAEEnums::AE);
        if (envelope.GetType() != CommonAEEnums::AE) {
            PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "wrong module type");
            return 0;
        }
        // [set values][transfer flags][envelope values]
        const DWORD room = kRecordBufferSize - 1;
        if (!Fits(document.GetFirstSet(moduleID, &set, buffer.data(), static_cast<int>(room), &setCount), setCount,
                  room))
            return 0;
        // The flags byte is not taken from the file but put in here. With 41 set values it lands
        // at index 41, the envelope values start at 42, and `room` has kept this one byte free.
        buffer[static_cast<size_t>(setCount)] = kOspreyTransferFlags;
        const DWORD left = room - static_cast<DWORD>(setCount);
        if (!Fits(document.GetEnvelope(buffer.data() + setCount + 1, static_cast<int>(left), &envelopeCount),
                  envelopeCount, left))
            return 0;
        length = static_cast<DWORD>(setCount) + 1 + static_cast<DWORD>(envelopeCount);
        // A full envelope is written with end pairs beyond the container's 4096 bytes: they are
        // padding only and are left out; anything else there is refused.
        if (length > kOspreyRecordSize) {
            // For example, 2027 samples are saved as 4054 bytes plus 42 end bytes. Behind 41 set
            // values and the flags byte that makes 4138, and the 42 bytes from 4096 on must read
            // 1, 0, 1, 0 and so on to be cut off.
            for (DWORD i = kOspreyRecordSize; i < length; ++i) {
                if (buffer[i] != ((i - kOspreyRecordSize) % 2 == 0 ? 1 : 0)) {
                    COMMONAE_CHECK_FAILED("nLength <= nBufferSize", "XMLToEnvelope: Buffer too small!");
                    return 0;
                }
            }
            length = kOspreyRecordSize;
        }
    } else if (family == EEnvelopeTransfer::kHarrier) {
        if (envelope.GetType() == CommonAEEnums::InvalidHarrier)
            envelope = CCommonEnvelope(CommonAEEnums::Harrier);
        if (envelope.GetType() != CommonAEEnums::Harrier) {
            PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "wrong module type");
            return 0;
        }
        // [number of set values][set values][envelope values]
        const DWORD room = kRecordBufferSize - 2;
        if (!Fits(document.GetFirstSet(moduleID, &set, buffer.data() + 2, static_cast<int>(room), &setCount), setCount,
                  room))
            return 0;
        // The count is known only after the read, so the values went in from byte 2 and their
        // length is filled in now, in the byte order HarrierToXML reads.
        buffer[0] = static_cast<BYTE>(setCount & 0xFF);
        buffer[1] = static_cast<BYTE>((setCount >> 8) & 0xFF);
        const DWORD left = room - static_cast<DWORD>(setCount);
        if (!Fits(document.GetEnvelope(buffer.data() + 2 + setCount, static_cast<int>(left), &envelopeCount),
                  envelopeCount, left))
            return 0;
        length = 2 + static_cast<DWORD>(setCount) + static_cast<DWORD>(envelopeCount);
    } else {
        COMMONAE_ASSERT("impossible");
        return 0;
    }
    // This check and the next only log; decoding goes on. The set number is then reduced to a
    // byte, so 300 becomes 44.
    if (envelopeCount % 2 != 0)
        COMMONAE_CHECK_FAILED("(nLength%2) == 0", "XMLToEnvelope: Envelope data contains a odd number of values!");
    if (set < 0 || set >= 256)
        COMMONAE_CHECK_FAILED("nSet < 256", "XMLToEnvelope: Invalid set number!");
    return envelope.DecodeXML(static_cast<BYTE>(static_cast<unsigned>(set) % 256u), buffer.data(), length);
}

}  // namespace CommonAE
