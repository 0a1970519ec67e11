// Text files in the encodings the system meets, recognised by their byte-order marks, and the
// conversions between UTF-16 and UTF-8 of the utility classes.
// Free functions without state, callable from any thread; callers own every object they pass.
// Narrow texts are UTF-8 (the process's ANSI code page).
#pragma once

#include "platform/core/CString.h"

#include <string>

// Encoding codes of text files.
enum ZRTextEncoding : int {
    ZR_ENCODING_NONE = 0,      // nothing read: file missing, unreadable or empty
    ZR_ENCODING_ANSI = 1,      // the bytes as they are, no mark
    ZR_ENCODING_UTF16LE = 2,   // FF FE (also recognised without a mark)
    ZR_ENCODING_UTF16BE = 3,   // FE FF
    ZR_ENCODING_UTF8 = 4       // EF BB BF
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
