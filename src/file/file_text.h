// FileText: the engine's text files. Three encodings with their marks,
// reading of characters, words, values, quoted names and lines with number
// conversions, and writing of lines indented three spaces per open "{"
// level, ended with CR LF. Works on a File, so the text can come from disk,
// a pak or memory.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "file/file.h"

namespace MV {
struct Vec2;
struct Vec;
struct Vec4;
struct VecI2;
struct VecI;
struct VecI4;
struct VecB4;
struct Rect;
struct Box;
struct Edge2;
struct Edge;
struct Color;

enum ENCODING : Int {
  ANSI,   // one byte of the ANSI code page per character, no mark
  UTF_16, // little-endian units, mark FF FE
  UTF_8,  // mark EF BB BF
};

struct FileText {
  Int      depth = 0;        // open "{" levels while writing
  Str      text;             // the last word, value, name or line read
  ENCODING encoding = ANSI;
  File     file;

  FileText() = default;
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  // --- opening; each releases the File first and resets text, depth and encoding ---
  // Mounted paks first, then disk (as File::readTry); the encoding is detected.
  Bool      read(const Str& name);
  Bool      read(const Str& name, const Pak& pak); // the same from one pak
  FileText& readMem(CPtr data, UInt size); // the caller keeps the memory alive
  // Creates or truncates the disk file and writes the mark of e.
  Bool      write(const Str& name, ENCODING e);
  // A disk file that exists and is not empty keeps its own encoding (e is
  // ignored); a missing or empty one is created with the mark of e.
  Bool      append(const Str& name, ENCODING e);
  FileText& writeMem(ENCODING e = UTF_8); // growable memory in 64 KiB blocks, with the mark
  // Back to the start for reading: depth 0, text empty, encoding detected again.
  FileText& rewind();
  FileText& del();
  // The checked end of writing: true when every byte written since opening
  // reached the File and the disk file closed cleanly. Releases as del.
  Bool      close();

  // --- reading; at the end of the data characters are 0 and texts empty ---
  Bool end() const { return !_pendingLow && file.end(); }
  Char getChar();
  // The rest of the text: the characters getChar gives one by one until
  // end(), appended to out (readers that scan a whole document).
  void getChars(Memc<Char>& out);
  // The rest of the data as bytes in one piece, for a reader that scans a
  // whole document by its ASCII markup and decodes the texts it keeps
  // itself: where they lie when they are at hand in one piece, else read
  // into `keep`; the position moves to the end. Null (nothing read) for
  // UTF-16, with half a character pending, or beyond 1 GiB.
  const Byte* getRest(Int& n, Memc<Byte>& keep);
  FileText&  skipLine();   // up to and including the next LF
  const Str& fullLine();   // the rest of the line: characters >= 32 and tabs
  const Str& getLine();    // as fullLine, without leading spaces and tabs
  const Str& getWord();    // ended by a space, tab, LF (consumed) or a 0 character
  const Str& getValue();   // as getWord with "=" as a separator too; "quoted text" keeps its quotes
  const Str& getName();    // the next "quoted" text of the line, without the quotes
  Bool cur(const Str& name) const; // text equals name, case ignored

  Bool getBool();
  Int  getInt();
  UInt getUInt();
  Dbl  getReal();
  Vec2 getVec2();
  Vec  getVec();
  Vec4 getVec4();

  FileText& get(Bool& v);
  FileText& get(Byte& v);
  FileText& get(Int& v);
  FileText& get(UInt& v);
  FileText& get(Flt& v);
  FileText& get(Dbl& v);
  FileText& get(Vec2& v);
  FileText& get(Vec& v);
  FileText& get(Vec4& v);
  FileText& get(Rect& v);  // min x, min y, max x, max y
  FileText& get(Edge2& v);
  FileText& get(Edge& v);
  FileText& get(Box& v);   // min x, y, z, max x, y, z
  FileText& get(VecI2& v);
  FileText& get(VecI& v);
  FileText& get(VecI4& v);
  FileText& get(VecB4& v);
  FileText& get(Color& v); // r, g, b, a

  Bool      getIn();  // skips words to "{" (true), or to "}" or the end (false)
  FileText& getOut(); // skips to the "}" that closes the current level
  // The next element of the current level, its name in text; false at the
  // level's "}" or the end. Nested blocks between elements are skipped.
  Bool      level();

  // --- writing ---
  FileText& putChar(Char8 c);
  FileText& putChar(Char c);
  FileText& putText(const Str& t);
  FileText& putText(CChar* t, Int length); // the same from characters at hand (none 0)
  FileText& endLine();
  FileText& putLine(const Str& t); // indented by depth, ended with CR LF
  FileText& putLine(CChar* t, Int length);
  FileText& putValue(const Str& name, const Str& value) { return putLine(name + value); }
  // name, then value in double quotes. Quotes and line breaks inside value
  // are written as they are, so such values do not read back with getName.
  FileText& putName(const Str& name, const Str& value);
  // putLine(name + the text form of the value): name is the start of the
  // line as the caller wants it, nothing is inserted after it.
  FileText& put(const Str& name, Int v);
  FileText& put(const Str& name, UInt v);
  FileText& put(const Str& name, Flt v);
  FileText& put(const Str& name, Dbl v);
  FileText& put(const Str& name, const Vec2& v);
  FileText& put(const Str& name, const Vec& v);
  FileText& put(const Str& name, const Vec4& v);
  FileText& put(const Str& name, const Rect& v);
  FileText& put(const Str& name, const Edge2& v);
  FileText& put(const Str& name, const Edge& v);
  FileText& put(const Str& name, const Box& v);
  FileText& put(const Str& name, const VecI2& v);
  FileText& put(const Str& name, const VecI& v);
  FileText& put(const Str& name, const VecI4& v);
  FileText& put(const Str& name, const VecB4& v);
  FileText& put(const Str& name, const Color& v);
  // True when text may go to `file` as UTF-8 bytes built by the caller,
  // as putLine would write them: the encoding is UTF-8 and no first half of
  // a character waits for its second.
  Bool      utf8Direct() const { return encoding == UTF_8 && !_pendingHigh; }
  FileText& operator++(int); // "{" line, then one level deeper
  FileText& operator--(int); // one level up, then "}" line

 private:
  // Characters of the text being read are gathered here and moved into
  // `text` once, so that long words cost linear time.
  Char* _acc = null;
  Int   _accLen = 0, _accCap = 0;
  Char  _pendingLow = 0;  // reading UTF-8: the second half of a character beyond U+FFFF
  Char  _pendingHigh = 0; // writing UTF-8: a first half waiting for its second

  void _reset();
  void _detect();
  void _writeMark();
  void _flushHigh();
  FileText& _putLineUtf8(CChar* t, Int n); // putLine in UTF-8 with no half character waiting
  void _accClear() { _accLen = 0; }
  void _accAdd(Char c) {
    if (_accLen + 1 >= _accCap) _accGrow();
    _acc[_accLen++] = c;
  }
  void _accGrow();
  const Str& _accToText();
  // Runs of plain bytes: where the encoding is UTF-8 or ANSI, no half
  // character is pending and the bytes are at hand, the characters from the
  // position below 0x80 that `stop` (one flag per such character) leaves
  // unmarked go to the accumulator (_accRun) or are passed over (_skipRun) in
  // one piece, exactly as getChar one by one would take them. The first
  // other character is left for getChar.
  void _accRun(const Bool* stop) { _run(stop, true); }
  void _skipRun(const Bool* stop) { _run(stop, false); }
  // With take, the character after the run is taken too while its byte is
  // at hand and returned; otherwise (and when not taken) -1.
  Int  _run(const Bool* stop, Bool add, Bool take = false);
  // Passes over the characters 1 to 32 from the position (indentation and
  // line ends between markup) where they are plain bytes at hand, as
  // getChar one by one would; stops at anything else, a 0 included.
  void _skipBlanks();
  // The bytes at hand from the position where each byte below 0x80 is the
  // character of that code (UTF-8, or ANSI whose code page keeps them, with
  // no half character pending), and their count; null when there are none.
  const Byte* _plainBytes(Int& n) const;
  void        _consumeBytes(Int n) { file._consume(n); } // of those bytes
  // getWord (value false) and getValue in one piece where the whole text
  // lies in plain bytes at hand: the separators before it passed over, the
  // characters `stop` leaves into the accumulator, and the one separator
  // that ends it consumed, as the character path would. False where that
  // path must go on from the position (the separators before the text may
  // be consumed): a control character or a byte of 0x80 or more in or after
  // the run, a quote opening a value, a 0, or the end of the bytes at hand.
  Bool _plainText(const Bool* stop, Bool value);
  // _accRun, then the character after the run: straight from the bytes at
  // hand where it is one byte, else through getChar.
  Char _accRunChar(const Bool* stop);
  friend struct FileXml;
};
} // namespace MV
