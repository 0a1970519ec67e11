// Text files in the encodings the system meets, recognised by their byte-order marks, and the
// conversions between UTF-16 and UTF-8 of the utility classes.
// Free functions without state, callable from any thread; callers own every object they pass.
// Narrow texts are UTF-8 (the process's ANSI code page).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <string>

class CFile;

// Encoding codes of text files.
enum ZRTextEncoding : int {
    ZR_ENCODING_NONE = 0,     // nothing read: file missing, unreadable or empty
    ZR_ENCODING_ANSI = 1,     // the bytes as they are, no mark
    ZR_ENCODING_UTF16LE = 2,  // FF FE (also recognised without a mark)
    ZR_ENCODING_UTF16BE = 3,  // FE FF
    ZR_ENCODING_UTF8 = 4      // EF BB BF
};

// Largest text file read, in bytes; a longer file counts as unreadable.
inline constexpr size_t kZRMaxTextFileBytes = 64u << 20;

// Reads a whole text file into narrow text and returns its encoding code (0 when nothing was
// read; with a mark and no text after it the code of the mark, output unchanged). A file
// without a mark whose bytes are not UTF-8 is taken as Windows-1252 text (files written by the
// Windows installations of the system) and converted.
int ReadTextFile(const char* path, CString& text);
// The same decoding of bytes already read (a whole file's content). Pass the bytes with
// std::move where they are not needed any more: UTF-8 text then becomes the text in place.
int DecodeTextBytes(std::string bytes, CString& text);

// Replaces the file with the text in the given encoding (2, 3, 4 with their marks; any other
// code writes the bytes as they are). The file is replaced atomically: a failed or interrupted
// write leaves the old file whole. A read-only file is refused, and so is a text whose bytes
// would be more than kZRMaxTextFileBytes, which ReadTextFile could not read back
// (ERROR_FILE_TOO_LARGE). A file that exists keeps its permissions. True when all was written;
// false with the last error set otherwise.
bool WriteTextFile(const char* path, const CString& text, int encoding);

// UTF-16 -> UTF-8: one byte below U+0080, two below U+0800, four for a surrogate pair, three
// for every other unit (a lone surrogate too, so that it survives the way back).
CString UnicodeToUTF8(const CStringW& text);
// UTF-8 -> UTF-16, lenient: well-formed sequences (also surrogate halves encoded one by one)
// decode to their characters, five- and six-byte forms to U+FFFD, and a byte that starts no
// sequence keeps its Latin-1 meaning instead of failing.
CStringW UTF8ToUnicode(const CString& text);

// --- lines and whole files through the class library's file class -----------------------------
//
// Each function has a form on a path, which opens the file, works on it and closes it, and a
// form on a CFile the caller opened (and keeps open). A file that cannot be opened gives false
// (0 for DetectTextEncoding); errors of the file class are caught and give false, nothing is
// thrown. Lines end at LF; CR and zero bytes are dropped when reading; lines are written with
// CR LF.

// Reads the next line. False when the file ends before any byte (a CR or zero byte counts) was
// read, or on a read error. The bytes are taken as UTF-8 (a byte that starts no sequence keeps
// its Latin-1 meaning); then the characters of trimLeft are removed from the start and those of
// trimRight from the end (NULL removes nothing). The file's position ends just after the line.
bool ReadTextLine(CFile& file, CString& line, const char* trimLeft = nullptr, const char* trimRight = nullptr);
// Appends every line (ReadTextLine with the trim sets); true at the end of the file, also for an
// empty file. The file is read in blocks; its position ends at its end.
bool ReadTextLines(CFile& file, CStringList& lines, const char* trimLeft = nullptr, const char* trimRight = nullptr);
bool ReadTextLines(const char* path, CStringList& lines, const char* trimLeft = nullptr,
                   const char* trimRight = nullptr);
// Appends the lines of one "[section]" of an ini-like file: the header is found ignoring case
// and blanks (section "Main" finds "  [main] "), lines are taken untrimmed up to the next line
// starting "[" or "</"; empty lines and lines starting "/" or ";" are skipped. False for an
// empty name, a missing section, and a section without lines (the list is then unchanged).
bool ReadIniSection(CFile& file, const char* section, CStringList& lines);
bool ReadIniSection(const char* path, const char* section, CStringList& lines);
// Writes the text's bytes (none for NULL) and CR LF, unconverted.
bool WriteTextLine(CFile& file, const char* text);
// WriteTextLine for every entry in list order; false at the first line that fails. The path
// form creates or truncates the file.
bool WriteTextLines(CFile& file, const CStringList& lines);
bool WriteTextLines(const char* path, const CStringList& lines);
// The encoding by the byte-order mark of the first three bytes: FF FE 2, FE FF 3, EF BB BF 4,
// anything else (fewer than two bytes too) 1; no guessing from zero bytes. 0 when the file
// cannot be opened or read. The CFile form reads from the file's current position.
int DetectTextEncoding(CFile& file);
int DetectTextEncoding(const char* path);
// Writes the text in the encoding: 2 and 3 with their mark as UTF-16 little or big endian, 4
// with its mark as UTF-8, any other code the bytes unchanged without mark. False on a write
// error (what was written stays).
bool WriteEncodedText(CFile& file, const CString& text, int encoding);
// Writes the text's bytes up to its zero: no mark, no line end.
bool WriteTextRaw(CFile& file, const char* text);
bool WriteTextRaw(const char* path, const char* text);
// Reads the whole file (its length as the file class reports it; 4 GiB and more are refused) and
// sets the text to its bytes up to the first zero byte. False for an empty file and for a short
// read (the text is then unchanged). The CFile form reads from the current position.
bool ReadWholeFile(CFile& file, CString& text);
bool ReadWholeFile(const char* path, CString& text);
// Writes the UTF-16 text as narrow bytes without mark (WriteEncodedText with encoding 1).
bool WriteWideTextAnsi(CFile& file, const WCHAR* text);
bool WriteWideTextAnsi(const char* path, const WCHAR* text);
