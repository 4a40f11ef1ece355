#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "edit/code/source.h"
#include "script/compiler/constant_folding.h"
#include "script/compiler/enum_values.h"

using namespace CompilerTest;

namespace {
class EnumValuesTest : public CompilerFixture {
 protected:
  std::unique_ptr<Edit::Source>  source = std::make_unique<Edit::Source>();
  Edit::Source&                  src = *source;
  std::map<std::string, Symbol*> elements;

  void TearDown() override {
    msgs.del();
    source.reset(); // its tokens hold the elements
    CompilerFixture::TearDown();
  }

  // The source of the lines, every name of an enumeration's braces declared
  // as its element the way the declaration parser declares it.
  void declare(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) src.lines.New().setText(P(l));
    src.parse(0, -1);
    Symbol* current = nullptr;
    Int     depth = 0;
    for (Int i = 0; i < src.tokens.elms(); i++) {
      std::string t = MVTest::Txt(src.tokenText(i));
      if (t == "enum") {
        current = &m().declare(MVTest::Txt(src.tokenText(i + 1)), SYMBOL_ENUM);
        current->source = &src;
        current->declToken = i + 1;
      } else if (t == "{") {
        depth++;
      } else if (t == "}") {
        depth--;
      } else if (current && depth == 1 && (MVTest::Txt(src.tokenText(i - 1)) == "{" || MVTest::Txt(src.tokenText(i - 1)) == ",")) {
        Symbol& e = m().declare(t, SYMBOL_ENUM_ELM);
        e.value.setBase(current);
        e.source = &src;
        e.declToken = i;
        src.tokens[i]->symbol = &e;
        elements[t] = &e;
      }
    }
  }
  Long value(const std::string& name) { return EnumElementValue(*elements.at(name), c()); }
};
} // namespace

TEST_F(EnumValuesTest, ElementsHaveTheirDeclaredValues) {
  declare({"enum Color { Red, Green = 5, Blue, Mask = Green * 2 | 1,",
           "   Letter = 'a', Neg = -1, Next, Shifted = (1 << 4) | Red >> 0, Huge = 0x7FFFFFFF, Wrapped }",
           "enum Other { Far = Blue + 100, Before = Color_Last }"});
  std::map<std::string, Long> expected = {{"Red", 0},       {"Green", 5},   {"Blue", 6},       {"Mask", 11},
                                          {"Letter", 97},   {"Neg", -1},    {"Next", 0},       {"Shifted", 16},
                                          {"Huge", 2147483647}, {"Wrapped", -2147483648ll}, {"Far", 106}};
  // Asked in a scrambled order, with the context keeping what it has found.
  for (const char* name : {"Shifted", "Far", "Red", "Wrapped", "Mask", "Green", "Neg", "Next", "Blue", "Letter", "Huge"})
    EXPECT_EQ(value(name), expected[name]) << name;
  Long kept;
  EXPECT_TRUE(ctx->findEnumValue(elements["Blue"], kept));
  EXPECT_EQ(kept, 6);

  // "Before" names no element: reported once (when its enumeration was
  // gone through for "Far"), at it, and read as 0.
  EXPECT_EQ(value("Before"), 0);
  EXPECT_EQ(value("Before"), 0);
  ASSERT_EQ(messages(), std::vector<std::string>{"Enum element value is not a known constant"});
  EXPECT_EQ(msgs[0].token, src.tokens[elements["Before"]->declToken]);

  // Without a context (the editor's typing) the values are the same.
  Compiler typing(&msgs, &src.tokens, &src, nullptr);
  for (auto& [name, v] : expected) EXPECT_EQ(EnumElementValue(*elements[name], typing), v) << name;
  EXPECT_EQ(msgs.elms(), 1);
}

TEST_F(EnumValuesTest, AnEnumConstantFoldsToItsValue) {
  declare({"enum Step { Idle, Walk = 3, Run }"});
  Expression walk, one, plus, sum;
  SetSymbol(walk, elements["Walk"]);
  walk.origin = src.tokens[elements["Walk"]->declToken];
  EXPECT_TRUE(walk.known() && walk.isTemporary && walk.type.isConst());
  EXPECT_EQ(text(walk), "Walk");
  EXPECT_EQ(AsInt(walk, c()), 3);
  EXPECT_EQ(RawValue(walk, c()), 3u);
  constant(one, VAR_INT, "1");
  SetOperatorText(plus, u"+");
  SetBasicType(sum, BinaryResultVarType(plus.text, BasicVarType(walk.type), VAR_INT));
  SetTemporary(sum, true, c());
  FoldBinary(sum, plus, walk, one, c());
  EXPECT_EQ(text(sum), "4");
  EXPECT_EQ(BasicVarType(sum.type), VAR_INT);
}

TEST_F(EnumValuesTest, BadInitialisersReportAndEndInTime) {
  declare({"enum Loop { P = Q, Q = P, R = 1 / 0, S = 4 +, T = ), U = 7 }"});
  EXPECT_EQ(value("U"), 7);
  EXPECT_EQ(value("P"), 0);
  EXPECT_EQ(value("Q"), 0);
  std::vector<std::string> m = messages();
  // One for each element that is no constant (Q, being P, is P's 0), and
  // "Division by zero" for R.
  EXPECT_EQ(std::count(m.begin(), m.end(), "Enum element value is not a known constant"), 4);
  EXPECT_EQ(std::count(m.begin(), m.end(), "Division by zero"), 1);
}

TEST_F(EnumValuesTest, DeepNestingEndsWithAMessage) {
  std::string open(20000, '('), close(20000, ')'), minus;
  for (int i = 0; i < 20000; i++) minus += "- ";
  declare({"enum Deep { Parens = " + open + "1" + close + ", Signs = " + minus + "1, Shallow = ((((3)))) }"});
  EXPECT_EQ(value("Shallow"), 3);
  EXPECT_EQ(value("Parens"), 0);
  EXPECT_EQ(value("Signs"), 0);
  EXPECT_EQ(messages(), std::vector<std::string>(2, "Enum element value is not a known constant"));
}
