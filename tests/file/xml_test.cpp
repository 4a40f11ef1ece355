/*
 * Checks XML reading and writing at two levels: a pull reader, stepped with level() and entered
 * with begin(), and a document tree that loads from memory or a file and saves again. Helpers turn
 * both into text, so that most expectations are plain strings: one flattens the reader's walk into
 * items, others load a tree and save it to memory. The later tests stress depth, size, encodings
 * and arbitrary bytes. The last ones compare a length-prefixed dump of the tree before and after a
 * save and a load, which shows differences that the saved text could hide.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/reorder.h"
#include "base/text_compare.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "testing/file_bytes.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::WrittenString;
using namespace std::string_literals;

namespace {
// Every character from 128 up becomes '?', so two different non-ASCII texts of one length can
// compare equal here; the encoding test compares with Equal instead.
std::string Narrow(const Str& s) {
  std::string o;
  for (Int i = 0; i < s.length(); i++) o += s[i] < 128 ? char(s[i]) : '?';
  return o;
}

// Every item of the document, entering every element: "<name" for an
// element, "@name=value" for an attribute, ">" for the end of a start tag,
// "#word" for text and "/" for the end of an element.
std::string Items(const std::string& doc) {
  // The vector holds the document's bytes alone, without the 0 that std::string keeps behind its
  // text, so the reader has to stop by the size it is given.
  std::vector<Byte> bytes(doc.begin(), doc.end());
  FileXml           x;
  x.readMem(bytes.empty() ? nullptr : bytes.data(), UInt(bytes.size()));
  x.begin();
  std::string out;
  // depth counts the elements entered and not yet left. guard bounds the walk, so a reader that
  // never reports an end gives a wrong string instead of a hang.
  for (Int depth = 0, guard = 0; guard < 100000; guard++) {
    if (!x.level()) {
      // A false level() ends the innermost open element, or the document when none is open. For
      // "<a/>" the first false finds depth 1 and writes "/ ", the second finds depth 0 and leaves
      // the loop.
      if (!depth--) break;
      out += "/ ";
      continue;
    }
    switch (x.type()) {
      case XML_NODE:
        out += "<" + Narrow(x()) + " ";
        // Without begin() the next level() would pass over the element's attributes and content,
        // and the "/" for its end would never be written.
        x.begin();
        depth++;
        break;
      case XML_PARAM: out += "@" + Narrow(x()) + "=" + Narrow(x.param()) + " "; break;
      case XML_PARAMS_END:
        EXPECT_FALSE(x().is());
        out += "> ";
        break;
      case XML_DATA: out += "#" + Narrow(x()) + " "; break;
    }
  }
  return out;
}

// separate selects the layout that puts each attribute on a line of its own. A failed save is
// reported but does not stop the caller, which then compares whatever was written.
std::string Saved(const XmlData& d, Bool separate) {
  FileText f;
  f.writeMem(ANSI);
  EXPECT_TRUE(d.save(f, separate));
  return WrittenString(f.file);
}

// The size is passed along with the pointer, so a 0 character inside the document does not cut it
// short at this point.
XmlData Loaded(const std::string& doc) {
  XmlData d;
  EXPECT_TRUE(d.loadMem(doc.data(), UInt(doc.size())));
  return d;
}
} // namespace

// --- the pull reader ---

TEST(XmlTest, ItemsOfTheMarkup) {
  // items is the exact output of Items, including the space after each item. In "<a>x<b>y</a></a>"
  // the first "</a>" closes b and the second closes a, which gives the two "/" at the end. Where
  // the data stops inside a start tag, as in "<a k=", the ">" item is missing but the element
  // still ends with "/".
  struct Case {
    std::string doc, items;
  } cases[] = {
      {"<a/>", "<a > / "},
      {"<a x=\"1\"/>", "<a @x=1 > / "},
      {"<a x = \"1\" y=\"two words\">t</a>", "<a @x=1 @y=two words > #t / "},
      {"<a>one   two\r\n three</a>", "<a > #one #two #three / "},
      {"<a><b>x</b><c k=\"v\"/></a>", "<a > <b > #x / <c @k=v > / / "},
      {"<a>x</b>", "<a > #x / "},                 // the closing tag's name is not compared
      {"<a>x<b>y</a></a>", "<a > #x <b > #y / / "},
      {"text <a/>", "#text <a > / "},
      {"<a\tk=\"v\">", "<a @k=v > / "},          // unterminated: ends at the end of the data
      {"<a k='v' j=\"w\"/>", "<a @k=w > / "}, // single quotes are not recognised: the value is w
      {"<a =\"v\"/>", "<a @=v > / "},
      {"<a b/>", "<a > / "},                      // a name without a value
      {"<>x</>", "#x "},                           // a tag without a name is skipped
      {"<a>&lt;&GT;&apos;&quot;&amp;lt;&#65;</a>", "<a > #<>'\"&lt;&#65; / "},
      {"<a k=\"&amp;amp; &lt;\"/>", "<a @k=&amp; < > / "},
      {"<a", "<a / "},
      {"<a k", "<a / "},
      {"<a k=", "<a @k= / "},
      {"<a k=\"unterminated", "<a @k=unterminated / "},
      {"<!-- <b/> -->", ""},
      {"<!-- x ->", ""},
      {"<!DOCTYPE x><a/>", ""}, // any "<!" construct runs to a ">" after two dashes
      {"<!DOCTYPE x --><a/>", "<a > / "},
      {"<?xml version=\"1.0\"?>", ""},
      {"</a><b/>", ""},
      {"", ""},
      {"<a>\0<b/></a>"s, "<a > / <b > / "}, // a 0 character ends the element
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.doc), c.items) << c.doc;
}

TEST(XmlTest, DeclarationAndCommentsChangeNothing) {
  std::string plain = "<root a=\"1\"><x>t</x></root>";
  // The processing instruction sits directly behind a word, and the last comment has three dashes
  // at both ends, so its end has to be found within "--->".
  std::string dressed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c1 -->\n<root a=\"1\"><!-- c2 --><x>t<?pi x?></x>"
                        "<!--- c3 ---></root>";
  EXPECT_EQ(Items(dressed), Items(plain));
  EXPECT_EQ(Saved(Loaded(dressed), false), Saved(Loaded(plain), false));
}

TEST(XmlTest, EmptyElementAndSkipping) {
  std::string doc = "<a k=\"v\"/><b><c><d/></c>text</b><e/>";
  FileXml     x;
  x.readMem(doc.data(), UInt(doc.size()));
  x.begin();
  ASSERT_TRUE(x.level());
  EXPECT_EQ(x.type(), XML_NODE);
  // cur() compares without case: the element is written "a" and asked for as "A".
  EXPECT_TRUE(x.cur(u"A"));
  x.begin();
  ASSERT_TRUE(x.level());
  EXPECT_EQ(x.type(), XML_PARAM);
  EXPECT_TRUE(x.cur(u"k"));
  EXPECT_TRUE(Equal(x.param()(), u"v", true));
  ASSERT_TRUE(x.level());
  EXPECT_EQ(x.type(), XML_PARAMS_END);
  // This false leaves a, so the next level() continues among the top elements.
  EXPECT_FALSE(x.level());

  // Without begin() the next level() skips the element with all it holds.
  ASSERT_TRUE(x.level());
  EXPECT_TRUE(x.cur(u"b"));
  ASSERT_TRUE(x.level());
  EXPECT_TRUE(x.cur(u"e"));
  EXPECT_EQ(x.type(), XML_NODE);
  EXPECT_FALSE(x.level()); // e was not entered either: it is skipped, and the data ends

  // Before the first begin() reading is flat: nothing is skipped.
  x.readMem(doc.data(), UInt(doc.size()));
  // No begin() has been called since readMem, so the second call goes straight from a to its
  // attribute k, which the walk above reached only after entering a.
  ASSERT_TRUE(x.level());
  ASSERT_TRUE(x.level());
  EXPECT_EQ(x.type(), XML_PARAM);
}

TEST(XmlTest, ParamNumbers) {
  std::string doc = "<a i=\"-12\" r=\"2.5\"/>";
  FileXml     x;
  x.readMem(doc.data(), UInt(doc.size()));
  x.begin();
  // level() stops at a and begin() enters it; each level() after that gives one attribute, in the
  // document's order.
  x.level();
  x.begin();
  ASSERT_TRUE(x.level());
  EXPECT_EQ(x.paramInt(), -12);
  ASSERT_TRUE(x.level());
  EXPECT_DOUBLE_EQ(x.paramReal(), 2.5);
  // The end of the start tag has not been read yet, so the false that follows comes from del()
  // dropping the data and not from reaching the end of the element.
  x.del();
  EXPECT_FALSE(x.level());
}

// --- the document ---

TEST(XmlTest, LoadAndSaveLayout) {
  XmlData d = Loaded("<?xml version=\"1.0\"?><root a=\"1\" b=\"x&amp;y\">hello   big\n world<item id=\"1\"/>"
                     "<item id=\"2\">t</item><!-- c --><group><inner/></group></root><second/>");
  // A document may have several top elements; root and second are both kept.
  ASSERT_EQ(d.nodes.elms(), 2);
  XmlNode& root = d.nodes[0];
  EXPECT_EQ(root.params.elms(), 2);
  // Text is stored as words split at any run of white space, so "hello   big\n world" gives three
  // entries and is saved with single spaces. The original spacing is not kept.
  EXPECT_EQ(root.data.elms(), 3);
  EXPECT_EQ(root.nodes.elms(), 3);
  // The name is found without case, and the value is held decoded: "x&amp;y" in the markup is
  // "x&y" in the tree.
  EXPECT_TRUE(Equal(root.findParam(u"B")->value(), u"x&y", true));

  // Each level indents by three spaces. An element with text but no children closes on its own
  // line, as item 2 does, while one with children puts each child and its end tag on new lines.
  EXPECT_EQ(Saved(d, false), "<root a=\"1\" b=\"x&amp;y\">hello big world\r\n"
                             "   <item id=\"1\"/>\r\n"
                             "   <item id=\"2\">t</item>\r\n"
                             "   <group>\r\n"
                             "      <inner/>\r\n"
                             "   </group>\r\n"
                             "</root>\r\n"
                             "<second/>\r\n");
  // In this layout attributes go one level deeper than their element, and the closing ">" or "/>"
  // returns to the element's own indent. Elements without attributes, such as group and inner, are
  // written as before.
  EXPECT_EQ(Saved(d, true), "<root\r\n"
                            "   a=\"1\"\r\n"
                            "   b=\"x&amp;y\"\r\n"
                            ">hello big world\r\n"
                            "   <item\r\n"
                            "      id=\"1\"\r\n"
                            "   />\r\n"
                            "   <item\r\n"
                            "      id=\"2\"\r\n"
                            "   >t</item>\r\n"
                            "   <group>\r\n"
                            "      <inner/>\r\n"
                            "   </group>\r\n"
                            "</root>\r\n"
                            "<second/>\r\n");
  // What was saved loads back to the same document.
  std::string again = Saved(d, true);
  EXPECT_EQ(Saved(Loaded(again), true), again);
}

TEST(XmlTest, EntitiesKeepTheirOrder) {
  // Decoding must not look again at what it produced: "&amp;amp;" becomes "&amp;", and a second
  // look would turn that into "&". Encoding has the matching rule, since escaping "&" after "<"
  // would turn "&lt;" into "&amp;lt;".
  XmlData d = Loaded("<a v=\"&amp;amp;\" w=\"&lt;&amp;&quot;&apos;&gt;\">&amp;lt;</a>");
  EXPECT_TRUE(Equal(d.nodes[0].params[0].value(), u"&amp;", true));
  EXPECT_TRUE(Equal(d.nodes[0].params[1].value(), u"<&\"'>", true));
  EXPECT_TRUE(Equal(d.nodes[0].data[0](), u"&lt;", true));
  EXPECT_EQ(Saved(d, false), "<a v=\"&amp;amp;\" w=\"&lt;&amp;&quot;&apos;&gt;\">&amp;lt;</a>\r\n");

  Str s(u"&lt;&#x41;&unknown;&AMP;");
  // Only the five named entities are decoded, in either case. Numeric and unknown ones stay as
  // written, so they keep their "&" in the text.
  EXPECT_TRUE(Equal(XmlDecode(s)(), u"<&#x41;&unknown;&", true));
  EXPECT_TRUE(Equal(XmlEncode(u"a<b>&'\"")(), u"a&lt;b&gt;&amp;&apos;&quot;", true));
}

TEST(XmlTest, FindAndGet) {
  XmlData  d;
  XmlNode& n = d.getNode(u"cfg");
  // getNode returns the existing node when the name matches without case and adds one only when
  // there is none, hence the same address.
  EXPECT_EQ(&d.getNode(u"CFG"), &n);
  // The second argument counts matches from 0, so 1 asks for a second "cfg". A number past the
  // matches or below 0 gives null.
  EXPECT_EQ(d.findNode(u"cfg", 1), null);
  EXPECT_EQ(d.findNode(u"cfg", -1), null);

  XmlParam& p = n.getParam(u"missing");
  EXPECT_TRUE(Equal(p.name(), u"missing", true));
  EXPECT_FALSE(p.value.is());
  EXPECT_EQ(n.params.elms(), 1);
  // New() appends without looking for the name, so duplicates can exist. The array is now missing,
  // k, K: match 0 of "k" is params[1] and match 1 is the one written "K".
  n.params.New().set(u"k", u"first");
  n.params.New().set(u"K", u"second");
  ASSERT_NE(n.findParam(u"k", 1), null);
  EXPECT_TRUE(Equal(n.findParam(u"k", 1)->value(), u"second", true));
  EXPECT_EQ(n.findParam(u"k", 2), null);
  EXPECT_EQ(&n.getParam(u"k"), &n.params[1]);

  n.getNode(u"child").getNode(u"leaf");
  n.nodes.New().set(u"child");
  EXPECT_EQ(n.findNode(u"child", 1), &n.nodes[1]);
  // With two nodes named child, getNode picks the first, the one that holds leaf.
  EXPECT_EQ(n.getNode(u"child").nodes.elms(), 1);

  XmlData copy = d;
  d.del();
  EXPECT_EQ(d.nodes.elms(), 0);
  ASSERT_EQ(copy.nodes.elms(), 1);
  EXPECT_EQ(copy.nodes[0].nodes[0].nodes.elms(), 1);
  EXPECT_EQ(Saved(copy, false), "<cfg missing=\"\" k=\"first\" K=\"second\">\r\n"
                                "   <child>\r\n"
                                "      <leaf/>\r\n"
                                "   </child>\r\n"
                                "   <child/>\r\n"
                                "</cfg>\r\n");
  // Assigning a node its own descendant.
  XmlNode& top = copy.nodes[0];
  // The source lives inside the target. Its content has to be secured before the target's old
  // children are freed, or the copy would read freed memory.
  top = top.nodes[0];
  EXPECT_TRUE(Equal(top.name(), u"child", true));
  ASSERT_EQ(top.nodes.elms(), 1);
  EXPECT_TRUE(Equal(top.nodes[0].name(), u"leaf", true));
}

TEST(XmlTest, LoadedTextsChangeAloneAndCopiesOutliveTheDocument) {
  // Equal names share the document's characters: changing one name, value
  // or word changes nothing else; copies of nodes and documents keep their
  // texts after the document is gone, and a document moved bitwise (as in
  // its array) takes its characters along.
  const std::string doc = "<a k=\"v1\">w1 w2<a k=\"v2\"/></a><a k=\"v&amp;3\">w1</a>";
  XmlData           d = Loaded(doc);
  ASSERT_EQ(d.nodes.elms(), 2);
  XmlNode& first = d.nodes[0];
  // Every edit below hits a text that occurs again elsewhere: the name a, the name k, the word w1.
  // The expected output shows the second element unchanged, and the emptied word still leaves its
  // separating space in front of w2.
  first.name += u"x";
  first.params[0].name.clip(0);
  first.params[0].value.remove(0, 1);
  first.data[0].clear();
  first.nodes[0].params[0].value = u"changed";
  EXPECT_EQ(Saved(d, false), "<ax =\"1\"> w2\r\n   <a k=\"changed\"/>\r\n</ax>\r\n<a k=\"v&amp;3\">w1</a>\r\n");

  XmlNode kept;
  XmlData copied, assigned, moved;
  {
    XmlData e = Loaded(doc);
    kept = e.nodes[1];
    XmlData c(e);
    // Swapping the raw bytes hands c's content to copied, and c is destroyed at the end of the
    // scope with the empty document. A document must therefore hold no pointer into itself.
    Swap(&copied, &c, UInt(sizeof(XmlData)));
    assigned = e;
    Swap(&moved, &e, UInt(sizeof(XmlData)));
  }
  const std::string whole = "<a k=\"v1\">w1 w2\r\n   <a k=\"v2\"/>\r\n</a>\r\n<a k=\"v&amp;3\">w1</a>\r\n";
  EXPECT_EQ(Saved(copied, false), whole);
  EXPECT_EQ(Saved(assigned, false), whole);
  EXPECT_EQ(Saved(moved, false), whole);
  EXPECT_EQ(Narrow(kept.name) + Narrow(kept.params[0].value) + Narrow(kept.data[0]), "av&3w1");
  // Assigning over a loaded document and loading again let go of its old characters.
  moved = d;
  EXPECT_EQ(Saved(moved, false), Saved(d, false));
  // Loading replaces the earlier content instead of adding to it: only b is left.
  assigned.loadMem("<b/>", 4);
  EXPECT_EQ(Saved(assigned, false), "<b/>\r\n");
}

TEST(XmlTest, DeepNestingIsIterative) {
  // A routine that called itself once per level would need 100000 stack frames here, enough to
  // endanger the stack.
  const Int   depth = 100000;
  std::string doc;
  for (Int i = 0; i < depth; i++) doc += "<n>";
  doc += "x";
  for (Int i = 0; i < depth; i++) doc += "</n>";
  doc += "<after/>";

  XmlData d = Loaded(doc);
  ASSERT_EQ(d.nodes.elms(), 2);
  const XmlNode* n = &d.nodes[0];
  Int            levels = 1;
  while (n->nodes.elms()) n = &n->nodes[0], levels++;
  EXPECT_EQ(levels, depth);
  EXPECT_TRUE(Equal(n->data[0](), u"x", true));
  XmlData copy = d; // copying and freeing walk the tree without recursion
  d.del();

  // Skipping the whole tree without entering it.
  FileXml x;
  x.readMem(doc.data(), UInt(doc.size()));
  x.begin();
  ASSERT_TRUE(x.level());
  // The first level() stops at the outermost n. This one has to find its matching end past all the
  // nested tags before it can stop at after.
  ASSERT_TRUE(x.level());
  EXPECT_TRUE(x.cur(u"after"));

  // Unclosed nesting ends at the end of the data.
  std::string open;
  for (Int i = 0; i < depth; i++) open += "<n a=\"1\">";
  EXPECT_EQ(Loaded(open).nodes.elms(), 1);
}

TEST(XmlTest, DeepSaveAndHugeValues) {
  XmlData  d;
  XmlNode* n = &d.getNode(u"n");
  // Starts at 1 because the top node was made above, which gives 2000 levels in all.
  for (Int i = 1; i < 2000; i++) n = &n->getNode(u"n");
  std::string saved = Saved(d, false);
  EXPECT_EQ(Saved(Loaded(saved), false), saved);

  // 4 << 20 is 4194304 characters, used once as an attribute value and once as a single word. The
  // document is already in the form save writes, so the output differs only by the final line end.
  std::string big(4 << 20, 'v');
  std::string doc = "<a k=\"" + big + "\">" + big + " w</a>";
  XmlData     h = Loaded(doc);
  ASSERT_EQ(h.nodes.elms(), 1);
  EXPECT_EQ(h.nodes[0].params[0].value.length(), Int(big.size()));
  EXPECT_EQ(h.nodes[0].data[0].length(), Int(big.size()));
  EXPECT_EQ(Saved(h, false), doc + "\r\n");
}

TEST(XmlTest, FilesInEveryEncoding) {
  MVTest::TempDir dir;
  XmlData         d;
  d.getNode(u"r").getParam(u"name").value = u"Za\u017C\u00F3\u0142\u0107 \U0001F600";
  d.getNode(u"r").data.New() = u"\u0416";
  // For ANSI only the structure is checked, as characters such as U+0416 need not survive in a
  // one-byte encoding. The other two must return the exact text, including U+1F600, which takes
  // two UTF-16 units.
  for (ENCODING e : {ANSI, UTF_8, UTF_16}) {
    Str name = Str(dir.file("x.xml").c_str());
    ASSERT_TRUE(d.save(name, false, e));
    XmlData back;
    ASSERT_TRUE(back.load(name));
    ASSERT_EQ(back.nodes.elms(), 1);
    if (e != ANSI) {
      EXPECT_TRUE(Equal(back.nodes[0].params[0].value(), d.nodes[0].params[0].value(), true));
      EXPECT_TRUE(Equal(back.nodes[0].data[0](), u"\u0416", true));
    }
  }
  XmlData none;
  none.getNode(u"keep");
  EXPECT_FALSE(none.load(Str(dir.file("missing.xml").c_str())));
  // A failed load does not keep the old content: the node added before the call is gone.
  EXPECT_EQ(none.nodes.elms(), 0);
  EXPECT_FALSE(d.save(Str(dir.file("no/dir/x.xml").c_str()), false, UTF_8));

  // A failed write is reported.
  XmlData full;
  for (Int i = 0; i < 50000; i++) full.getNode(u"n").nodes.New().set(u"element");
  // On Linux this device can be opened but fails writes as if the disk were full, so save has to
  // notice an error after a successful open.
  EXPECT_FALSE(full.save(u"/dev/full", false, UTF_8));
}

TEST(XmlTest, ArbitraryBytesLoadSafely) {
  // The fixed seed makes every run produce the same documents, so a failing round can be repeated.
  std::mt19937 g(11);
  for (Int round = 0; round < 2000; round++) {
    static const char* pieces[] = {"<", ">", "/", "?", "!", "-", "--", "=", "\"", "'", " ", "\n", "&amp;", "&lt",
                                   "a", "bc", "<a>", "</a>", "<b/>", "<!--", "-->", "\xEF\xBB\xBF", "\xFF\xFE", "\0"};
    std::string doc;
    Int         n = Int(g() % 40);
    for (Int i = 0; i < n; i++) {
      // Three draws in four take a piece of markup and the rest add a random byte, which may be 0.
      // The index leaves out the last entry, which as a C string would append nothing.
      if (g() % 4) doc += pieces[g() % (sizeof(pieces) / sizeof(*pieces) - 1)];
      else doc += char(g());
    }
    std::vector<Byte> bytes(doc.begin(), doc.end());
    XmlData           d;
    // Malformed markup is no failure: the loader keeps what it can read and returns true.
    EXPECT_TRUE(d.loadMem(bytes.empty() ? nullptr : bytes.data(), UInt(bytes.size())));
    Saved(d, round & 1);
  }
}

// --- save then load gives back the tree the loader made ---

namespace {
// The tree as text, every string with its length so that nothing can blur.
void DumpXmlTree(const XmlNode& n, std::u16string& out) {
  auto str = [&](const Str& t) {
    out += char16_t(t.length());
    // An empty Str may give a null pointer, from which std::u16string must not be built, not even
    // with length 0.
    out += std::u16string(t() ? t() : u"", size_t(t.length()));
  };
  out += u'<';
  str(n.name);
  for (Int i = 0; i < n.params.elms(); i++) out += u'@', str(n.params[i].name), str(n.params[i].value);
  for (Int i = 0; i < n.data.elms(); i++) out += u'#', str(n.data[i]);
  // This recursion goes as deep as the tree, which suits the short documents used below but not
  // the 100000 levels tested above.
  for (Int i = 0; i < n.nodes.elms(); i++) DumpXmlTree(n.nodes[i], out);
  out += u'>';
}
std::u16string XmlTree(const XmlData& d) {
  std::u16string out;
  for (Int i = 0; i < d.nodes.elms(); i++) DumpXmlTree(d.nodes[i], out);
  return out;
}
// Saves in UTF-16 (every Char kept), in both layouts, and loads again.
void ExpectXmlRoundTrip(const std::string& doc) {
  // The reference is the tree made by the first load and not the source text, as loading already
  // drops comments, spacing and nameless tags.
  XmlData d;
  d.loadMem(doc.data(), UInt(doc.size()));
  for (Bool separate : {false, true}) {
    FileText f;
    f.writeMem(UTF_16);
    ASSERT_TRUE(d.save(f, separate));
    std::string saved = WrittenString(f.file);
    XmlData     back;
    back.loadMem(saved.data(), UInt(saved.size()));
    // A failed ASSERT returns from this function only, so the caller goes on with its next
    // document.
    ASSERT_EQ(XmlTree(back), XmlTree(d)) << "document: " << doc << "\nseparate lines: " << separate;
  }
}
} // namespace

TEST(XmlTest, TagsWithoutANameAreSkipped) {
  EXPECT_EQ(Items("<a><>x</a>"), "<a > #x / ");
  EXPECT_EQ(Items("<>"), "");
  EXPECT_EQ(Items("< >text<b/>"), "#text <b > / ");
  EXPECT_EQ(Items("<a><><b/></a><c/>"), "<a > <b > / / <c > / ");
  XmlData d = Loaded("<a><></><b/></a><c/>");
  ASSERT_EQ(d.nodes.elms(), 2); // "</>" still closes "a"; the stray "</a>" then ends the document
  EXPECT_EQ(Narrow(d.nodes[0].name), "a");
  EXPECT_EQ(d.nodes[0].nodes.elms(), 0);
  EXPECT_EQ(Narrow(d.nodes[1].name), "b");
}

TEST(XmlTest, SaveThenLoadGivesTheSameTree) {
  // Found by fuzzing: elements without a name, which saved as "</>" or "< a=...>".
  for (const char* name : {"xml/roundtrip-empty-name.xml", "xml/roundtrip-empty-name-loses-siblings.xml",
                           "xml/roundtrip-nameless-with-attribute.xml"})
    ExpectXmlRoundTrip(MVTest::FuzzRegression(name));
  const std::string docs[] = {
      "<a x=\"1\" y='2' z=\"&lt;&amp;lt;&quot;\">w1 &gt;w2 &AMP;amp; <b/>tail<c k=\"\"/></a>",
      "<a<b =\"v\" p\"q=\"line\nbreak\r\">text</a<b>",
      "<x>\0<y a=\"1\"/>\0 z=\"2\"><w/></x>",
      "<r ><s\t/><t\n>\xC5\xBC\xF0\x9F\x98\x80 &apos;</t></r>",
  };
  for (const std::string& doc : docs) ExpectXmlRoundTrip(doc);
  // And random markup from the pieces the reader reacts to.
  std::mt19937 g(23);
  static const char* pieces[] = {"<", ">", "/", "?", "!", "-", "=", "\"", "'", " ", "\n", "&amp;", "&lt;", "&quot;",
                                 "a", "bc", "<a>", "</a>", "<b/>", "<>", "< ", "x=\"", "\0"};
  for (Int round = 0; round < 3000; round++) {
    std::string doc;
    // 23 is the number of entries in pieces and has to change with it. Each round joins 0 to 29
    // parts, about one in five of them a random byte.
    for (Int i = Int(g() % 30); i > 0; i--) doc += g() % 5 ? std::string(pieces[g() % 23]) : std::string(1, char(g()));
    ExpectXmlRoundTrip(doc);
  }
}
