// The reader's runs of plain bytes, the one-pass entity decoding and the
// save's encoding into its line buffer against the plain forms: the same
// items from memory, from small blocks and character by character (a File
// with a cipher never hands out its bytes in runs), the same text as the
// entities replaced one after another, the same bytes as XmlEncode.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/secure.h"
#include "base/text_compare.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace xml_fast_paths_test {
std::string Text(const Str& s) {
  std::string o;
  for (Int i = 0; i < s.length(); i++) o += std::to_string(Int(s[i])) + ",";
  return o;
}

// Every item of the document, flat, through a File set up by `open`.
template <typename Open> std::string Items(const std::vector<Byte>& doc, Open open) {
  FileXml x;
  x.readMem(doc.empty() ? nullptr : doc.data(), UInt(doc.size())); // detects the encoding
  I64 start = x.text.file.pos();
  open(x.text.file);
  x.text.file.pos(start);
  std::string out;
  for (Int guard = 0; guard < 200000 && !x.text.end(); guard++) {
    if (!x.level()) {
      out += "/ ";
      continue;
    }
    out += std::to_string(Int(x.type())) + ":" + Text(x()) + "=" + Text(x.param()) + " ";
  }
  return out;
}

// Documents of markup pieces, words and bytes of every kind, in the three
// encodings with their marks.
std::vector<Byte> RandomDoc(std::mt19937& rng, Int encoding) {
  static const char* const pieces[] = {"<a", "<b x=\"", "\"", "/>", ">", "</a>", "</b>", " ", "\n", "&amp;", "&lt;",
                                       "&GT;", "&apos;", "&quot;", "&", "=", "<!-- c -->", "<?x?>", "word", "ü",
                                       "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\t", "<>", "?", "!", "/"};
  std::string text;
  Int         n = Int(rng() % 60);
  for (Int i = 0; i < n; i++) {
    if (rng() % 8 == 0) text += char(rng() % 256);
    else text += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
  }
  std::vector<Byte> doc;
  if (encoding == 1) doc = {0xEF, 0xBB, 0xBF};
  if (encoding == 2) {
    doc = {0xFF, 0xFE};
    for (char c : text) {
      doc.push_back(Byte(c));
      doc.push_back(rng() % 16 ? 0 : Byte(rng()));
    }
    return doc;
  }
  doc.insert(doc.end(), text.begin(), text.end());
  return doc;
}

TEST(XmlFastPaths, RunsGiveTheItemsOfCharacterReading) {
  std::mt19937 rng(55);
  Secure       plain; // all key bytes 0: the bytes pass unchanged
  for (Int round = 0; round < 3000; round++) {
    std::vector<Byte> doc = RandomDoc(rng, round % 3);
    SCOPED_TRACE(round);
    std::string runs = Items(doc, [](File&) {});
    std::string chars = Items(doc, [&](File& f) { f.readMem(doc.data(), UInt(doc.size()), &plain); });
    ASSERT_EQ(runs, chars);
    for (UInt block : {1u, 3u, 16u}) {
      std::string blocks = Items(doc, [&](File& f) {
        f.writeMem(block);
        f.put(doc.data(), Int(doc.size()));
      });
      ASSERT_EQ(blocks, chars) << "blocks of " << block;
    }
  }
}

// The same flat reading with plainWords taken first wherever it gives
// words: its words, state and position are those level() gives.
std::string ItemsWithPlainWords(const std::vector<Byte>& doc, UInt block) {
  FileXml x;
  x.readMem(doc.empty() ? nullptr : doc.data(), UInt(doc.size()));
  if (block) {
    I64 start = x.text.file.pos();
    x.text.file.writeMem(block);
    x.text.file.put(doc.data(), Int(doc.size()));
    x.text.file.pos(start);
  }
  std::string out;
  for (Int guard = 0; guard < 200000 && !x.text.end(); guard++) {
    Bool any = false;
    x.plainWords([&](CChar8* w, Int n) {
      std::string t;
      for (Int i = 0; i < n; i++) t += std::to_string(Int(Byte(w[i]))) + ",";
      out += "0:" + t + "=" + Text(x.param()) + " ";
      any = true;
    });
    if (any) {
      EXPECT_EQ(x.type(), XML_DATA);
      EXPECT_FALSE(x().is());
      continue;
    }
    if (!x.level()) {
      out += "/ ";
      continue;
    }
    out += std::to_string(Int(x.type())) + ":" + Text(x()) + "=" + Text(x.param()) + " ";
  }
  return out;
}

// plainWords passes over the blanks after the last word at once: whether a
// last level() at the end of the data (false) is called is the reading
// loop's affair, so such ends are left out of the comparison.
std::string WithoutEnds(std::string items) {
  while (items.size() >= 2 && items.compare(items.size() - 2, 2, "/ ") == 0) items.resize(items.size() - 2);
  return items;
}

TEST(XmlFastPaths, PlainWordsAreTheWordsOfLevel) {
  // Words of numbers beside every kind of markup, entity and character.
  const char* rows[] = {
      "<a>1 2.5\t-3e2\n0x1F</a>",    "<a v=\"1 2\">3<b/>4 <!-- 5 -->6</a>", "<a>1&amp;2 3&lt; 4</a>",
      "<a>1\xC3\xBC 2 \xE2\x82\xAC" "3</a>", "<a>7\x01" "8\r\n9</a>",           "<a>10<?x?>11</a>12",
      "<a>1 2",                       "<a>x</a> y <b>z</b>",
  };
  Secure plain;
  for (const char* r : rows) {
    std::string       text = r;
    std::vector<Byte> doc(text.begin(), text.end());
    std::string       chars = Items(doc, [&](File& f) { f.readMem(doc.data(), UInt(doc.size()), &plain); });
    for (UInt block : {0u, 1u, 3u, 16u})
      EXPECT_EQ(WithoutEnds(ItemsWithPlainWords(doc, block)), WithoutEnds(chars)) << r << " in blocks of " << block;
  }
  // Damaged documents in the three encodings, also in blocks that cut words.
  std::mt19937 rng(57);
  for (Int round = 0; round < 3000; round++) {
    std::vector<Byte> doc = RandomDoc(rng, round % 3);
    SCOPED_TRACE(round);
    std::string chars = Items(doc, [&](File& f) { f.readMem(doc.data(), UInt(doc.size()), &plain); });
    for (UInt block : {0u, 5u})
      ASSERT_EQ(WithoutEnds(ItemsWithPlainWords(doc, block)), WithoutEnds(chars)) << "blocks of " << block;
  }
}

// A loaded tree, and the tree the pull reader's items make when every
// element is entered, in one form: name, "@" attributes, "#" words, then
// the children, each text with its length.
void Put(std::string& out, const Str& t) { out += std::to_string(t.length()) + "'" + Text(t); }
void TreeOf(const XmlNode& n, std::string& out) {
  out += "<";
  Put(out, n.name);
  for (Int i = 0; i < n.params.elms(); i++) out += "@", Put(out, n.params[i].name), Put(out, n.params[i].value);
  for (Int i = 0; i < n.data.elms(); i++) out += "#", Put(out, n.data[i]);
  for (Int i = 0; i < n.nodes.elms(); i++) TreeOf(n.nodes[i], out);
  out += ">";
}
std::string ItemsTree(const std::vector<Byte>& doc) {
  struct Open {
    std::string head, words, kids;
  };
  std::vector<Open> open;
  std::string       out;
  FileXml           x;
  x.readMem(doc.empty() ? nullptr : doc.data(), UInt(doc.size()));
  x.begin();
  auto start = [&] {
    open.push_back({"<", "", ""});
    Put(open.back().head, x());
    x.begin();
  };
  while (x.level()) {
    if (x.type() != XML_NODE) continue;
    start();
    while (!open.empty()) {
      if (!x.level()) {
        std::string done = open.back().head + open.back().words + open.back().kids + ">";
        open.pop_back();
        (open.empty() ? out : open.back().kids) += done;
        continue;
      }
      if (x.type() == XML_NODE) start();
      else if (x.type() == XML_PARAM) open.back().head += "@", Put(open.back().head, x()), Put(open.back().head, x.param());
      else if (x.type() == XML_DATA) open.back().words += "#", Put(open.back().words, x());
    }
  }
  return out;
}

// The document model reads the characters in one piece: its tree is the
// one the items make, markup damaged or not, in every encoding.
TEST(XmlFastPaths, TheModelLoadsTheTreeOfTheItems) {
  struct Row {
    const char* doc;
    const char* tree; // as TreeOf writes it (character codes)
  } rows[] = {
      {"<a b c=\"1\">", "<1'97,@2'98,99,1'49,>"},              // spaces do not end an attribute's name
      {"<a x=\"1~2\"/>", "<1'97,@1'120,2'49,50,>"},             // nor do 0 characters (~) end its value
      {"</z><a/>", ""},                                            // a closing tag ends the document
      {"w <a>t&lt;</a>", "<1'97,#2'116,60,>"},                     // words at the top are dropped
      {"<a><b>x", "<1'97,<1'98,#1'120,>>"},                        // the end closes every element
  };
  for (const Row& r : rows) {
    std::string       text(r.doc);
    std::vector<Byte> doc;
    for (char c : text) doc.push_back(c == '~' ? Byte(0) : Byte(c));
    XmlData d;
    d.loadMem(doc.data(), UInt(doc.size()));
    std::string tree;
    for (Int i = 0; i < d.nodes.elms(); i++) TreeOf(d.nodes[i], tree);
    EXPECT_EQ(tree, r.tree) << r.doc;
    EXPECT_EQ(tree, ItemsTree(doc)) << r.doc;
  }
  std::mt19937 rng(59);
  for (Int round = 0; round < 3000; round++) {
    std::vector<Byte> doc = RandomDoc(rng, round % 3);
    XmlData           d;
    d.loadMem(doc.empty() ? nullptr : doc.data(), UInt(doc.size()));
    std::string tree;
    for (Int i = 0; i < d.nodes.elms(); i++) TreeOf(d.nodes[i], tree);
    ASSERT_EQ(tree, ItemsTree(doc)) << round;
  }
}

std::string LoadedTree(const std::vector<Byte>& doc) {
  XmlData d;
  d.loadMem(doc.empty() ? nullptr : doc.data(), UInt(doc.size()));
  std::string tree;
  for (Int i = 0; i < d.nodes.elms(); i++) TreeOf(d.nodes[i], tree);
  return tree;
}

// The model scans well-formed UTF-8 and plain code-page bytes as they are
// and widens only the texts it keeps: the tree is still the one of the
// decoded characters. Sequences the text reader decodes to other
// characters than they stand for (overlong forms of markup and of 0, cut
// ones, stray continuation bytes) must not be scanned as bytes.
TEST(XmlFastPaths, DocumentsScannedAsBytesGiveTheTreeOfTheCharacters) {
  const char* rows[] = {
      "<\xC3\xA9l \xC3\xA0=\"\xE2\x82\xAC &amp; \xF0\x9F\x98\x80\">z\xC3\xBC \xE2\x82\xAC</\xC3\xA9l>", // well formed
      "<a v=\"\xC0\xA2/>\">x</a>",        // an overlong quote: read as one, it ends the value
      "<a>x\xC0\xBC" "b>y</a>",           // an overlong "<" starts a tag in the characters
      "<a>\xE0\x80\xBC" "b>y</a>",        // the same in three bytes
      "<a>\xF0\x80\x80\xBC" "b>y</a>",    // and in four
      "<a>p\xC0\x80q r</a>",              // an overlong 0 ends the document
      "<a>\xF4\x90\x80\x80?b</a>",        // beyond U+10FFFF: "?"
      "<a v=\"\xC3\">x</a>",              // a cut sequence swallows the quote
      "<a>\x80<b/>x</a>",                 // a stray continuation byte swallows the "<"
      "<a>x</a>\xE2\x82",                 // cut at the end
      "<a>\xED\xA0\x80 \xED\xBF\xBF</a>", // halves written on their own: kept as units
  };
  for (Int bom = 0; bom < 2; bom++)
    for (const char* r : rows) {
      std::vector<Byte> doc;
      if (bom) doc = {0xEF, 0xBB, 0xBF};
      for (const char* c = r; *c; c++) doc.push_back(Byte(*c));
      EXPECT_EQ(LoadedTree(doc), ItemsTree(doc)) << r << (bom ? " (UTF-8)" : " (code page)");
    }
  // Well-formed documents of every length, so that texts end at every
  // place of the sixteen-byte steps.
  static const char* const pieces[] = {"<a", "<b x=\"", "\"", "/>", ">", "</a>", "</b>", " ", "&amp;", "&lt;", "=",
                                       "<!-- \xC3\xBC -->", "w", "word", "\xC3\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  std::mt19937 rng(60);
  for (Int round = 0; round < 3000; round++) {
    std::vector<Byte> doc;
    if (round % 2) doc = {0xEF, 0xBB, 0xBF};
    for (Int n = Int(rng() % 80); n > 0; n--)
      for (const char* c = pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))]; *c; c++) doc.push_back(Byte(*c));
    ASSERT_EQ(LoadedTree(doc), ItemsTree(doc)) << round;
  }
}

// A file read from disk in pieces loads as the same bytes in memory do.
TEST(XmlFastPaths, AFileLoadsAsItsBytesInMemory) {
  std::string text = "\xEF\xBB\xBF<r>";
  for (Int i = 0; i < 20000; i++) text += "<e n=\"\xC3\xA9" + std::to_string(i) + "\">w\xE2\x82\xAC " + std::to_string(i) + "</e>";
  text += "</r>";
  MVTest::TempDir dir;
  std::ofstream(dir.file("big.xml"), std::ios::binary) << text;
  XmlData disk;
  ASSERT_TRUE(disk.load(Str(dir.file("big.xml").c_str())));
  std::string tree;
  for (Int i = 0; i < disk.nodes.elms(); i++) TreeOf(disk.nodes[i], tree);
  std::vector<Byte> doc(text.begin(), text.end());
  EXPECT_EQ(tree, LoadedTree(doc));
  ASSERT_EQ(disk.nodes.elms(), 1);
  ASSERT_EQ(disk.nodes[0].nodes.elms(), 20000);
  EXPECT_TRUE(Equal(disk.nodes[0].nodes[19999].params[0].value(), u"\u00E919999", true));
  EXPECT_TRUE(Equal(disk.nodes[0].nodes[7].data[0](), u"w\u20AC", true));
}

// The entities replaced over the whole text one after another, as a
// reference for the one pass.
Str DecodeInTurn(Str s) {
  static const char16_t* const from[] = {u"&lt;", u"&gt;", u"&apos;", u"&quot;", u"&amp;"};
  static const char16_t* const to[] = {u"<", u">", u"'", u"\"", u"&"};
  for (Int i = 0; i < 5; i++) s = Replace(s, from[i], to[i]);
  return s;
}

TEST(XmlFastPaths, OnePassDecodingIsTheReplacementsInTurn) {
  static const char16_t* const pieces[] = {u"&", u"amp;", u"lt;", u"GT;", u"Apos;", u"quot;", u"&amp;lt;",
                                           u"&lT", u";", u"a", u"\u00FC", u"&#x41;", u"&&"};
  std::mt19937 rng(56);
  for (Int round = 0; round < 20000; round++) {
    Str s;
    for (Int n = Int(rng() % 12); n > 0; n--) s += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
    Str expected = DecodeInTurn(s), got = s;
    XmlDecode(got);
    ASSERT_EQ(Text(got), Text(expected)) << round;
  }
}

TEST(XmlFastPaths, SavedValuesAndWordsAreXmlEncode) {
  static const char16_t pool[] = u"ab&<>'\"\u00FC\u20AC\xD83D\xDE00 ";
  std::mt19937          rng(57);
  for (Int round = 0; round < 2000; round++) {
    Str value, word;
    for (Int n = 1 + Int(rng() % 10); n > 0; n--) value += Char(pool[rng() % (sizeof(pool) / 2 - 2)]);
    for (Int n = 1 + Int(rng() % 10); n > 0; n--) word += Char(pool[rng() % (sizeof(pool) / 2 - 2)]);
    XmlData d;
    XmlNode& n = d.getNode(u"n");
    n.getParam(u"v").value = value;
    n.data.New() = word;
    for (ENCODING e : {ANSI, UTF_8, UTF_16}) {
      FileText f, g;
      f.writeMem(e);
      ASSERT_TRUE(d.save(f, false));
      g.writeMem(e);
      g.putLine(Str(u"<n v=\"") + XmlEncode(value) + u"\">" + XmlEncode(word) + u"</n>");
      ASSERT_EQ(MVTest::WrittenString(f.file), MVTest::WrittenString(g.file)) << round << " encoding " << Int(e);
    }
  }
}
// Text from characters at hand in the ANSI code page: what Str8 makes of it.
// A UTF-8 save is built as bytes: the same bytes as the UTF-16 save's
// lines each written with putLine in UTF-8, for trees with indentation,
// attributes on lines of their own, characters of every length, halves of
// pairs alone and joined, and texts long enough to fill the output's
// buffer several times over.
TEST(XmlFastPaths, Utf8SaveIsTheUtf16LinesInUtf8) {
  static const char16_t pool[] = u"ab&<>'\"\u00FC\u20AC\xD83D\xDE00 \u07FF\u0800\xDBFF\xDFFF\x7F";
  std::mt19937          rng(58);
  for (Int round = 0; round < 200; round++) {
    XmlData d;
    XmlNode* n = &d.getNode(u"r\u00FC");
    for (Int depth = Int(rng() % 6); depth > 0; depth--) {
      for (Int p = Int(rng() % 3); p > 0; p--) {
        Str value;
        Int len = rng() % 8 == 0 ? Int(rng() % 30000) : Int(rng() % 20);
        for (Int k = 0; k < len; k++) value += Char(pool[rng() % (sizeof(pool) / 2 - 1)]);
        n->params.New().set(Str(u"p") + Int(p), value);
      }
      for (Int w = Int(rng() % 3); w > 0; w--) {
        Str word;
        for (Int k = Int(rng() % 12); k >= 0; k--) word += Char(pool[rng() % (sizeof(pool) / 2 - 1)]);
        n->data.New() = word;
      }
      if (rng() % 2) n->nodes.New().set(u"leaf");
      n = &n->nodes.New().set(u"c");
    }
    for (Bool separate : {false, true}) {
      SCOPED_TRACE(std::to_string(round) + (separate ? " separate" : ""));
      FileText u8, u16, want;
      u8.writeMem(UTF_8);
      u8.depth = Int(rng() % 3);
      u16.writeMem(UTF_16);
      u16.depth = u8.depth;
      ASSERT_TRUE(d.save(u8, separate));
      ASSERT_TRUE(d.save(u16, separate));
      want.writeMem(UTF_8);
      std::string units = MVTest::WrittenString(u16.file).substr(2); // after the mark
      Str         line;
      for (size_t i = 0; i + 1 < units.size(); i += 2) {
        Char c = Char(Byte(units[i]) | Byte(units[i + 1]) << 8);
        if (c == '\n') {
          want.putLine(line);
          line.clear();
        } else if (c != '\r') {
          line += c;
        }
      }
      ASSERT_EQ(MVTest::WrittenString(u8.file), MVTest::WrittenString(want.file));
    }
  }
}

TEST(XmlFastPaths, AnsiTextIsTheStr8Conversion) {
  std::mt19937 rng(58);
  for (Int round = 0; round < 2000; round++) {
    Str s;
    for (Int n = 1 + Int(rng() % 20); n > 0; n--) s += Char(1 + rng() % (rng() % 2 ? 0x7F : 0xFFFE));
    FileText f;
    f.writeMem(ANSI);
    f.putText(s);
    Str8 expected(s);
    std::string bytes = expected.length() ? std::string(expected(), size_t(expected.length())) : std::string();
    ASSERT_EQ(MVTest::WrittenString(f.file), bytes) << round;
  }
}
} // namespace xml_fast_paths_test
