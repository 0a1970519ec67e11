// Text manipulation of the utility classes: replacing and counting, splitting and tokenizing,
// cutting a text out between markers, laying tokens out in rows, aligning to a width,
// character-class tests, caret notation for control characters and wildcard matching.
// Free functions without state, callable from any thread; inputs are never changed, results are
// new texts, and list-filling functions work on the caller's list.
// Texts are narrow UTF-8 strings (the process's ANSI code page). A NULL text counts as empty.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

// --- replacing and counting -------------------------------------------------------------------

// Every blank (0x20 only; tabs stay) replaced by "_": "my app 2" gives "my_app_2".
CString SpacesToUnderscores(CString text);
// Every `from` replaced by `to`; replacing by '\0' ends the text at the first replaced position.
CString ReplaceChar(const char* text, char from, char to);
// Occurrences of `part`, overlapping ones included ("aa" occurs twice in "aaa"). An empty part
// is found at every position: the text length plus one.
unsigned CountSubstring(const char* text, const char* part);
unsigned CountSubstring(const char* text, char part);
// Equality and order without regard to case; letters beyond ASCII are case-folded too.
bool EqualsNoCase(const CString& text, const char* other);
bool EqualsNoCase(const char* text, const char* other);
int CompareNoCaseMB(const char* a, const char* b);

// --- splitting and tokenizing ----------------------------------------------------------------

// SplitString (ZRString.h) at a one-character separator with both trims on.
bool SplitString(const CString& text, char separator, CString& left, CString& right);
// SplitToList (ZRString.h) at a one-character separator: trimmed, non-empty parts.
void SplitToList(const char* text, char separator, CStringList& list, int append = 0);
// Splits keeping empty pieces: a text without the separator is added whole (also an empty one);
// otherwise every piece before a separator is added, empty ones included, and the piece after
// the last separator only when it is not empty ("a,,b," gives a, "", b). Unless `append`, the
// list is emptied first. An empty separator counts as one that does not occur.
void SplitToListKeepEmpty(const char* text, const char* separator, CStringList& list, int append = 0);
void SplitToListKeepEmpty(const char* text, char separator, CStringList& list, int append = 0);
// The next token at `position` (CString::Tokenize: leading delimiters skipped, position moved
// behind the token, -1 at the end). A position below 0 or at/after the end, or an empty text,
// gives "" and leaves the position as it was.
CString TokenizeText(const char* text, const char* delimiters, int& position);
CString TokenizeText(const char* text, char delimiter, int& position);
// The text between the first `open` marker and the next `close` marker, which is searched from
// one character after the end of `open` on (so "[a][/a]" gives ""). "" when either is missing.
// With skipLineBreak a result longer than two characters loses one leading CR LF, CR or LF.
CString GetTextBetween(const char* text, const char* open, const char* close, int skipLineBreak);
// Cuts the text into tokens at every separator (empty tokens dropped) and lays them out in blocks
// of columns x rows tokens, each block filled column by column; appends one line per row, the
// row's tokens joined by `joiner`. Stops at the first row that has no token. Unless `append`, the
// list is emptied first. Columns and rows below 1 count as 1.
void ColumnsToRows(const char* text, const char* separator, const char* joiner, int columns, int rows,
                   CStringList& list, int append = 0);

// --- layout -----------------------------------------------------------------------------------

enum ZRAlignment { ZRAlignLeft = 0, ZRAlignCentre = 1, ZRAlignRight = 2 };
// The trimmed text laid out in exactly `width` characters: padded with blanks (left, right or
// centred; any alignment other than 0 and 2 centres), or cut with "..." when it does not fit
// ("abcdef" in 5: "ab..." left and centred, "...ef" right). A width of 0 or less gives "".
// Widths count characters, so a UTF-8 sequence is never cut in two.
CString AlignText(const char* text, int width, int alignment);

// --- character classes (the low byte of c; an extra list adds characters; NULL adds none) ----

bool IsAlphaOrIn(int c, const char* extra);
bool IsDigitOrIn(int c, const char* extra);
bool IsAlnumOrIn(int c, const char* extra);
bool IsHexDigitOrIn(int c, const char* extra);
// True for a UTF-16 unit of 0x100 or above, and for a text holding one.
bool IsWideChar(unsigned c);
bool HasWideChars(const WCHAR* text);

// --- caret notation and wildcards -------------------------------------------------------------

// "^A".."^Z" give 0x01..0x1A, "^[" 0x1B, "^\" 0x1C, "^]" 0x1D, "^ " 0x1F; "^@" and other pairs
// give nothing. "^^" is copied as it stands and a "^" at the very end stays a "^".
CString ParseCaretNotation(const char* text);
// Case-sensitive match of the whole text: "*" any run of characters (also none), "?" one.
bool MatchWildcard(const char* pattern, const char* text);
// MatchWildcard; unless caseSensitive, both are lower-cased first.
bool MatchPattern(const char* pattern, const char* text, int caseSensitive);
// MatchPattern of the beginning of the text: a pattern without a final "*" gets one ("" is "*").
bool MatchPatternPrefix(const char* pattern, const char* text, int caseSensitive);
