/*
 * Packs the text of a hex file into send blocks: BuildHexBlock pulls characters singly from a
 * source and stores one byte per colon or digit pair, so a caller repeats it on the same source
 * while it reports Full.
 */
#include "deviceconfiguration/dll/firmwareloader/HexBlockBuilder.h"

namespace Flash {

namespace {

int HexBlockDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

int CHexFileSource::NextChar()
{
    if (m_bFailed)
        return kHexReadError;
    if (m_nChunkPosition == m_nChunkLength) {
        try {
            m_nChunkLength = m_pFile->Read(m_Chunk, kChunk);
        } catch (CFileException* e) {
            e->Delete();
            m_bFailed = true;
            return kHexReadError;
        }
        m_nChunkPosition = 0;
        if (m_nChunkLength == 0)
            return kHexEndOfFile;
    }
    return m_Chunk[m_nChunkPosition++];
}

EHexBlock BuildHexBlock(CHexCharSource& source, BYTE* block, DWORD blockSize, DWORD& length)
{
    length = 0;
    while (length < blockSize) {
        const int c = source.NextChar();
        // Only the end of the file gives Last; a read error (-2) falls through to the digit check
        // and ends as Failed.
        if (c == kHexEndOfFile)
            return EHexBlock::Last;
        if (c == ':') {
            block[length++] = 0x3A;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        const int high = HexBlockDigit(c);
        // The second character is taken only after a valid first digit.
        const int low = high < 0 ? -1 : HexBlockDigit(source.NextChar());
        if (low < 0)
            return EHexBlock::Failed;
        block[length++] = static_cast<BYTE>(high << 4 | low);
    }
    return EHexBlock::Full;
}

}  // namespace Flash
