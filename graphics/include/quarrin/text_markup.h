// The text markup of the text draw objects: quoted runs of text between
// keywords that switch the font, weight, style, size, colour and alignment.
//
//   /BOLD "Score" /NORMAL /COLOR:0xFF "12"
//
// Outside quotes, spaces, tabs, carriage returns and line feeds separate the
// parts; a Ctrl-Z (0x1A) or the end of the text ends the markup.
// - "..." is a run of at most 256 characters; it ends at a double quote, a
//   line feed, a carriage return or a Ctrl-Z. A backslash takes the next
//   character: \t tab, \r carriage return, \n line feed, \c the copyright
//   sign, anything else itself. After the 256th character the run ends and
//   the rest is read as markup.
// - /WORD is a keyword: the first one of the table below whose name begins
//   with WORD, ignoring case (/B is BOLD, /CE is CENTER).
// - /FACENAME:"name" sets the face (at most 31 characters, no escapes);
//   /HEIGHT:n, /COLOR:n, /ITALIC:n, /UNDERLINE:n and /TABS:n take a number,
//   0x followed by hexadecimal digits or decimal digits with an optional sign,
//   of a magnitude of at most 0x7FFFFFFF.
// - Any other character is ignored.
//
// A parsed text is a list of items in a buffer on the library heap, ended by
// an end item.
#pragma once

#include <windows.h>
#include <quarrin/api.h>
#include <quarrin/mem_array.h>

// Item kinds: the end, a run, or a setting named by its keyword code.
enum : WORD {
  MARKUP_END = 0,
  MARKUP_RUN = 1,
  MARKUP_FACENAME = 2,
  MARKUP_HEIGHT = 3,
  MARKUP_COLOR = 4,
  MARKUP_BOLD = 5,
  MARKUP_NORMAL = 6,
  MARKUP_ITALIC = 7,
  MARKUP_UNDERLINE = 8,
  MARKUP_TABS = 9,
  MARKUP_LEFT = 10,
  MARKUP_CENTER = 11,
  MARKUP_RIGHT = 12,
};

// Characters a run keeps at most.
constexpr UINT kMarkupMaxRun = 256;
// Characters of a face name kept at most (LOGFONTW keeps one more for the terminator).
constexpr UINT kMarkupMaxFace = 31;

// One item; its characters (a run's text or a face name, no terminator)
// follow it, and the next item starts at the next multiple of 4 bytes.
struct MARKUPITEM {
  WORD kind;     // MARKUP_*
  WORD length;   // characters that follow
  INT value;     // a setting's value (BOLD 700, NORMAL 400, LEFT 0, CENTER 1, RIGHT 2)
  tagRECT box;   // a run: the box it was measured at
  const WCHAR* Text() const { return reinterpret_cast<const WCHAR*>(this + 1); }
};
static_assert(sizeof(MARKUPITEM) == 24, "items keep their characters 4-byte aligned");

// A growable item buffer on the library heap: it grows by what is needed plus
// 100 bytes.
struct MARKUPBUFFER {
  CMemArray<BYTE> bytes;  // the items
};

// Parses text into items appended to out (which the caller frees with
// MarkupFree). FALSE for malformed markup or when memory runs out; out then
// holds what was parsed so far.
QUARRIN_API BOOL MarkupParse(const WCHAR* text, MARKUPBUFFER& out);
// Frees the buffer's items and empties it.
QUARRIN_API void MarkupFree(MARKUPBUFFER& buffer);
// The keyword code of the first keyword that begins with the length
// characters of word, ignoring case; 0 when none does or length is 0.
QUARRIN_API WORD MarkupFindKeyword(const WCHAR* word, UINT length);
// The first item of a buffer, and the item after item (nullptr after the end item
// or past the buffer's used bytes).
QUARRIN_API MARKUPITEM* MarkupFirst(const MARKUPBUFFER& buffer);
QUARRIN_API MARKUPITEM* MarkupNext(const MARKUPBUFFER& buffer, const MARKUPITEM* item);
