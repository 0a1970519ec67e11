// Lines, ini sections, byte-order marks and whole files through CFile (ZREncoding.h).
#include "vqlib/vqbas/util/ZREncoding.h"

#include "platform/core/File.h"
#include "platform/core/Unicode.h"
#include "vqlib/vqbas/util/ZRTextHex.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Bytes read at a time when a whole file is read line by line, and when one line is read
// (the bytes after the line are given back by a seek).
constexpr UINT kZRLinesBlockBytes = 64u << 10;
// Each ReadTextLine call starts with an empty block, so what it read past its line is read again
// by the next call; the small size keeps that repeated part below 256 bytes.
constexpr UINT kZRLinesSingleBlockBytes = 256;

// Lines of a CFile read in blocks. The file's position runs ahead of the lines handed out by
// the bytes still buffered; GiveBack moves it back to just after the last line.
class ZRLinesSource {
public:
    enum class Result { Line, End, Error };

    // Borrows the file: it must outlive this object, and nobody else may move its position between
    // calls of Next, because the buffered bytes are taken to end exactly where the file stands.
    ZRLinesSource(CFile& file, UINT blockBytes) : m_file(file), m_block(blockBytes) {}

    // The next line's bytes without LF, CR and zero bytes.
    Result Next(std::string& raw)
    {
        raw.clear();
        // Tells an end without bytes from a last line that lacks its LF. It is set even when
        // Append drops all the bytes, so a file holding just a CR gives one empty line and then
        // End.
        bool any = false;
        for (;;) {
            if (m_pos == m_end) {
                if (m_atEnd)
                    return any ? Result::Line : Result::End;
                if (!Fill())
                    return Result::Error;
                continue;
            }
            const char* start = m_block.data() + m_pos;
            const size_t available = m_end - m_pos;
            const void* lineFeed = std::memchr(start, '\n', available);
            const size_t length =
                lineFeed != nullptr ? static_cast<size_t>(static_cast<const char*>(lineFeed) - start) : available;
            // raw collects across blocks, so a line may be longer than a block: with 256-byte
            // blocks, a 600-byte line starting a block arrives as 256, 256 and 88 bytes.
            Append(raw, std::string_view(start, length));
            any = true;
            if (lineFeed != nullptr) {
                // The LF is stepped over but not handed out, which leaves m_pos at the first byte
                // of the next line, the place GiveBack returns to.
                m_pos += length + 1;
                return Result::Line;
            }
            m_pos = m_end;
        }
    }

    // Puts the file's position just after the last line handed out.
    bool GiveBack()
    {
        const size_t unread = m_end - m_pos;
        if (unread == 0)
            return true;
        try {
            // The file stands at the end of the buffered bytes, so going back by the unread count
            // lands just after the LF. If 256 bytes were read and the line took 10 plus its LF,
            // the seek is -245.
            m_file.Seek(-static_cast<LONGLONG>(unread), CFile::current);
        } catch (CException* error) {
            error->Delete();
            return false;
        }
        // The buffer now counts as used up, so a further Next reads afresh from the new position
        // and a second GiveBack does not seek again.
        m_pos = m_end;
        return true;
    }

private:
    bool Fill()
    {
        // Called only when the buffer is used up, since it overwrites the block from its start. A
        // read of 0 bytes is what marks the end; a failed read leaves the positions untouched.
        UINT got = 0;
        try {
            got = m_file.Read(m_block.data(), static_cast<UINT>(m_block.size()));
        } catch (CException* error) {
            error->Delete();
            return false;
        }
        m_pos = 0;
        m_end = got;
        m_atEnd = got == 0;
        return true;
    }

    static void Append(std::string& raw, std::string_view bytes)
    {
        // The CR of a CR LF end is the common case: drop it before looking inside.
        while (!bytes.empty() && bytes.back() == '\r')
            bytes.remove_suffix(1);
        // Without an inner CR or zero byte the piece is appended whole; otherwise the loop below
        // copies it byte by byte.
        if (std::memchr(bytes.data(), '\r', bytes.size()) == nullptr &&
            std::memchr(bytes.data(), '\0', bytes.size()) == nullptr) {
            raw.append(bytes);
            return;
        }
        for (char c : bytes) {
            if (c != '\r' && c != '\0')
                raw += c;
        }
    }

    CFile& m_file;
    std::vector<char> m_block;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_atEnd = false;
};

// True when every byte is below 0x80 (ASCII is UTF-8 as it stands); eight bytes at a time.
bool ZRLinesIsAscii(const std::string& raw)
{
    const char* bytes = raw.data();
    const size_t size = raw.size();
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word = 0;
        // memcpy needs no alignment, and the mask holds the top bit of each of the eight bytes, so
        // byte order plays no part. For 13 bytes this loop tests one word and the next loop the
        // last five.
        std::memcpy(&word, bytes + at, 8);
        if ((word & 0x8080808080808080ull) != 0)
            return false;
    }
    for (; at < size; ++at) {
        if ((static_cast<unsigned char>(bytes[at]) & 0x80u) != 0)
            return false;
    }
    return true;
}

// The line's bytes as narrow text: UTF-8 stays as it is, other bytes are decoded leniently.
CString ZRLinesDecode(std::string&& raw, const char* trimLeft, const char* trimRight)
{
    // Decided line by line, so one file may mix both kinds. The ASCII test comes first and spares
    // plain lines the full check.
    const bool utf8 = ZRLinesIsAscii(raw) || platform::IsValidUtf8(raw);
    // raw is moved from only in the valid case. Otherwise the text goes through UTF-16 and back: a
    // lone byte A9 becomes U+00A9 and then the two bytes C2 A9.
    CString line = utf8 ? CString(std::move(raw)) : UnicodeToUTF8(UTF8ToUnicode(CString(raw)));
    if (trimLeft != nullptr)
        line.TrimLeft(trimLeft);
    if (trimRight != nullptr)
        line.TrimRight(trimRight);
    return line;
}

bool ZRLinesWrite(CFile& file, const void* bytes, size_t size)
{
    try {
        if (size > 0)
            file.Write(bytes, static_cast<UINT>(size));
    } catch (CException* error) {
        // An exception caught by pointer belongs to the catcher and must be released with Delete,
        // or it leaks.
        error->Delete();
        return false;
    }
    return true;
}

// The path forms: the file open for the length of one call.
class ZRLinesOpenFile {
public:
    ZRLinesOpenFile(const char* path, UINT flags) { m_open = path != nullptr && m_file.Open(path, flags) != FALSE; }
    // Runs after a successful Close too. A destructor cannot report a failure, so the writing
    // functions call Close themselves before they return true.
    ~ZRLinesOpenFile() { m_file.Abort(); }
    ZRLinesOpenFile(const ZRLinesOpenFile&) = delete;
    ZRLinesOpenFile& operator=(const ZRLinesOpenFile&) = delete;

    bool IsOpen() const { return m_open; }
    CFile& File() { return m_file; }
    // Closes and reports a failed close (data not written).
    bool Close()
    {
        try {
            m_file.Close();
        } catch (CException* error) {
            error->Delete();
            return false;
        }
        return true;
    }

private:
    CFile m_file;
    bool m_open = false;
};

constexpr UINT kZRLinesReadShared = CFile::modeRead | CFile::shareDenyNone;
// modeCreate empties an existing file on opening, so a failure after that leaves partial contents;
// WriteTextFile is the function that keeps the old file.
constexpr UINT kZRLinesCreate = CFile::modeCreate | CFile::modeWrite;

}  // namespace

bool ReadTextLine(CFile& file, CString& line, const char* trimLeft, const char* trimRight)
{
    ZRLinesSource source(file, kZRLinesSingleBlockBytes);
    std::string raw;
    // The caller's line is assigned only after the position was put back, so it is unchanged
    // whenever the result is false.
    if (source.Next(raw) != ZRLinesSource::Result::Line || !source.GiveBack())
        return false;
    line = ZRLinesDecode(std::move(raw), trimLeft, trimRight);
    return true;
}

bool ReadTextLines(CFile& file, CStringList& lines, const char* trimLeft, const char* trimRight)
{
    ZRLinesSource source(file, kZRLinesBlockBytes);
    std::string raw;
    for (;;) {
        switch (source.Next(raw)) {
        case ZRLinesSource::Result::Line:
            lines.AddTail(CString());
            lines.GetTail() = ZRLinesDecode(std::move(raw), trimLeft, trimRight);
            // raw may have been moved from, which leaves its value unspecified; this gives it a
            // known empty state again.
            raw = std::string();
            break;
        case ZRLinesSource::Result::End:
            return true;
        case ZRLinesSource::Result::Error:
            // Lines appended before the error stay in the list.
            return false;
        }
    }
}

bool ReadTextLines(const char* path, CStringList& lines, const char* trimLeft, const char* trimRight)
{
    ZRLinesOpenFile file(path, kZRLinesReadShared);
    return file.IsOpen() && ReadTextLines(file.File(), lines, trimLeft, trimRight);
}

bool ReadIniSection(CFile& file, const char* section, CStringList& lines)
{
    CString name(section != nullptr ? section : "");
    name.Trim();
    if (name.IsEmpty())
        return false;
    // Brings the name to the form of a header line: "Main", "[Main" and "Main]" all become
    // "[Main]". Indexing needs the empty test above.
    if (name[0] != '[')
        name.Insert(0, '[');
    if (name[name.GetLength() - 1] != ']')
        name += ']';

    ZRLinesSource source(file, kZRLinesBlockBytes);
    std::string raw;
    bool found = false;
    while (!found) {
        if (source.Next(raw) != ZRLinesSource::Result::Line)
            return false;
        const CString header = ZRLinesDecode(std::move(raw), " \t", " \t");
        found = !header.IsEmpty() && header.CompareNoCase(name) == 0;
    }
    CStringList taken;
    while (source.Next(raw) == ZRLinesSource::Result::Line) {
        CString line = ZRLinesDecode(std::move(raw), nullptr, nullptr);
        // The trimmed copy decides what kind of line this is; the list receives the line with its
        // blanks.
        CString trimmed = line;
        trimmed.Trim();
        // The empty test must stay first, since the tests after it read character 0.
        if (trimmed.IsEmpty() || trimmed[0] == '/' || trimmed[0] == ';')
            continue;
        if (trimmed[0] == '[' || (trimmed.GetLength() >= 2 && trimmed[0] == '<' && trimmed[1] == '/'))
            break;
        taken.AddTail(line);
    }
    // The line that ended the section is already consumed, so the position lands after it, not
    // before it.
    source.GiveBack();
    if (taken.IsEmpty())
        return false;
    for (POSITION pos = taken.GetHeadPosition(); pos != nullptr;)
        lines.AddTail(taken.GetNext(pos));
    return true;
}

bool ReadIniSection(const char* path, const char* section, CStringList& lines)
{
    ZRLinesOpenFile file(path, kZRLinesReadShared);
    return file.IsOpen() && ReadIniSection(file.File(), section, lines);
}

bool WriteTextLine(CFile& file, const char* text)
{
    std::string bytes(text != nullptr ? text : "");
    bytes += "\r\n";
    return ZRLinesWrite(file, bytes.data(), bytes.size());
}

bool WriteTextLines(CFile& file, const CStringList& lines)
{
    for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
        if (!WriteTextLine(file, lines.GetNext(pos).GetString()))
            return false;
    }
    return true;
}

bool WriteTextLines(const char* path, const CStringList& lines)
{
    ZRLinesOpenFile file(path, kZRLinesCreate);
    // The order matters: Close runs only once every line was written, and its failure makes the
    // result false. After an earlier failure the destructor ends the use of the file.
    return file.IsOpen() && WriteTextLines(file.File(), lines) && file.Close();
}

int DetectTextEncoding(CFile& file)
{
    unsigned char mark[3] = {};
    UINT got = 0;
    try {
        // One read may return fewer bytes than asked for, so reading goes on until three are there
        // or the file ends.
        while (got < 3) {
            const UINT step = file.Read(mark + got, 3 - got);
            if (step == 0)
                break;
            got += step;
        }
    } catch (CException* error) {
        error->Delete();
        return ZR_ENCODING_NONE;
    }
    if (got < 2)
        return ZR_ENCODING_ANSI;
    if (mark[0] == 0xFF && mark[1] == 0xFE)
        return ZR_ENCODING_UTF16LE;
    if (mark[0] == 0xFE && mark[1] == 0xFF)
        return ZR_ENCODING_UTF16BE;
    if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        return ZR_ENCODING_UTF8;
    return ZR_ENCODING_ANSI;
}

int DetectTextEncoding(const char* path)
{
    ZRLinesOpenFile file(path, CFile::modeRead);
    return file.IsOpen() ? DetectTextEncoding(file.File()) : ZR_ENCODING_NONE;
}

bool WriteEncodedText(CFile& file, const CString& text, int encoding)
{
    std::string bytes;
    if (encoding == ZR_ENCODING_UTF16LE || encoding == ZR_ENCODING_UTF16BE) {
        const bool bigEndian = encoding == ZR_ENCODING_UTF16BE;
        const CStringW wide = AnsiToWide(text.GetString());
        // Two bytes for the mark and two for each UTF-16 unit: a text of 3 units takes 8 bytes.
        bytes.reserve(2 + 2 * static_cast<size_t>(wide.GetLength()));
        bytes += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (int i = 0; i < wide.GetLength(); ++i) {
            const auto unit = static_cast<unsigned>(wide[i]);
            // U+20AC splits into high 20 and low AC: big endian writes 20 AC, little endian AC 20.
            // A surrogate pair is simply two units written one after the other.
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
    } else if (encoding == ZR_ENCODING_UTF8) {
        bytes = "\xEF\xBB\xBF";
        bytes += UnicodeToUTF8(AnsiToWide(text.GetString())).GetString();
    } else {
        // Goes by the stored length, so zero bytes inside the text are written too, whereas the
        // branches above convert from a zero-terminated pointer.
        bytes.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
    }
    return ZRLinesWrite(file, bytes.data(), bytes.size());
}

bool WriteTextRaw(CFile& file, const char* text)
{
    // NULL counts as success with nothing written; the path form then leaves an empty file.
    return text == nullptr || ZRLinesWrite(file, text, std::strlen(text));
}

bool WriteTextRaw(const char* path, const char* text)
{
    ZRLinesOpenFile file(path, kZRLinesCreate);
    return file.IsOpen() && WriteTextRaw(file.File(), text) && file.Close();
}

bool ReadWholeFile(CFile& file, CString& text)
{
    try {
        const ULONGLONG length = file.GetLength();
        // The upper limit keeps the length and the four extra bytes within UINT, so the casts and
        // the counter below cannot overflow.
        if (length == 0 || length >= std::numeric_limits<UINT>::max() - 4u)
            return false;
        std::string buffer(static_cast<size_t>(length) + 4, '\0');
        UINT got = 0;
        while (got < length) {
            const UINT step = file.Read(buffer.data() + got, static_cast<UINT>(length) - got);
            if (step == 0)
                break;
            got += step;
        }
        // Also fails when the caller's position was not at the start, because fewer bytes than the
        // full length remain.
        if (got != length)
            return false;
        // Cuts the padding and everything from the first zero byte on. A UTF-16 file FF FE 41 00
        // therefore gives the three bytes FF FE 41.
        buffer.resize(std::strlen(buffer.c_str()));
        text = CString(std::move(buffer));
    } catch (CException* error) {
        error->Delete();
        return false;
    }
    return true;
}

bool ReadWholeFile(const char* path, CString& text)
{
    ZRLinesOpenFile file(path, CFile::modeRead);
    return file.IsOpen() && ReadWholeFile(file.File(), text);
}

bool WriteWideTextAnsi(CFile& file, const WCHAR* text)
{
    return WriteEncodedText(file, WideToAnsi(text != nullptr ? text : u""), ZR_ENCODING_ANSI);
}

bool WriteWideTextAnsi(const char* path, const WCHAR* text)
{
    ZRLinesOpenFile file(path, kZRLinesCreate);
    return file.IsOpen() && WriteWideTextAnsi(file.File(), text) && file.Close();
}
