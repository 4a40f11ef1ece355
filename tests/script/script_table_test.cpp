/*
 * Checks the tables that turn an instruction's text or a global's name into a handler or an
 * address, and the functions that answer questions about handlers. The tables are walked by index
 * for order and completeness, then each picker's answer is compared with the handler found under
 * the literal text. Handlers are told apart by address alone, so two instructions count as shared
 * exactly when their pointers are equal. Ids are positions in ScriptHandlers, and the operand
 * counts come from the bind lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <string>

#include "base/calc_value.h"
#include "edit/code/keywords.h"
#include "edit/code/qualified_type.h"
#include "edit/code/var_type.h"
#include "graphics/display.h"
#include "script/bindings/bind_table.h"
#include "script/bindings/handler_facts.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::P;
using MVTest::Txt;

namespace {
// Gives null for a text the table lacks. A misspelt name compared with a picker that also answers
// null would pass unnoticed, so the names the picker tests use are also in NAMED_INSTRUCTIONS,
// where each must be found.
InstructionHandler TableHandler(const char* name) { return FindScriptFunc(Str(name)); }

// The keywords are set up on every call, before the symbol is asked for, so a test can build its
// types in any order and run on its own. A ptrs of 1 makes a pointer to the keyword's type.
QualifiedType KeywordType(Int varType, Int ptrs = 0) {
  SetUpKeywords();
  QualifiedType t;
  t.base = VarTypeSymbol(varType);
  t.ptrs = I8(ptrs);
  return t;
}

// The list is checked against a fixed count of 64 below, so an instruction added or removed here
// needs that number changed too.
const char* const NAMED_INSTRUCTIONS[] = {
    "add ptr 1s", "add ptr 1u", "add ptr 2s", "add ptr 2u", "add ptr 4s", "add ptr 4u", "add ptr 8s", "add ptr 8u",
    "address of", "call func", "call func result", "call method", "call method result", "dec ptr 2", "dec ptr 4",
    "dec ptr 8", "dec ptr n", "goto", "goto cond 1", "goto cond 2", "goto cond 4", "goto cond 8", "goto cond d",
    "goto cond f", "goto cond n 1", "goto cond n 2", "goto cond n 4", "goto cond n 8", "goto cond n d",
    "goto cond n f", "inc ptr 2", "inc ptr 4", "inc ptr 8", "inc ptr n", "indirection", "nop", "offset 1s",
    "offset 1u", "offset 2s", "offset 2u", "offset 4s", "offset 4u", "offset 8s", "offset 8u", "ptr add 1s",
    "ptr add 1u", "ptr add 2s", "ptr add 2u", "ptr add 4s", "ptr add 4u", "ptr add 8s", "ptr add 8u", "ptr diff",
    "set addr heap", "set addr result", "set addr stack", "set const 1", "set const 2", "set const 4", "set const 8",
    "set const heap 1", "set const heap 2", "set const heap 4", "set const heap 8"};
} // namespace

TEST(ScriptTableTest, TheTablesAreSortedAndEveryEntryIsFound) {
  for (Int i = 0; i < ScriptFuncTableElms; i++) {
    const ScriptFunc& e = ScriptFuncTable[i];
    SCOPED_TRACE(e.signature);
    EXPECT_EQ(FindScriptFunc(Str(e.signature)), e.handler);
    // The first entry has no neighbour to compare with. The comparison is strict, so a signature
    // listed twice fails just as a misplaced one does.
    if (i) {
      EXPECT_LT(CompareSignature(ScriptFuncTable[i - 1], Str(e.signature)), 0);
    }
  }
  for (Int i = 0; i < ScriptGlobalTableElms; i++) {
    const ScriptGlobal& g = ScriptGlobalTable[i];
    SCOPED_TRACE(g.name);
    // A global with a local function has one copy per thread. Both sides are evaluated on this
    // thread, so they must give the same copy.
    EXPECT_EQ(FindScriptGlobal(Str(g.name)), g.local ? g.local() : g.address);
    // Without this check an entry whose address is null would pass the line above, because a
    // failed lookup answers null as well.
    EXPECT_NE(FindScriptGlobal(Str(g.name)), nullptr);
    if (i) {
      EXPECT_LT(CompareSignature(ScriptGlobalTable[i - 1], Str(g.name)), 0);
    }
  }
}

TEST(ScriptTableTest, AllNamedInstructionsAreThere) {
  EXPECT_EQ(Elms(NAMED_INSTRUCTIONS), 64);
  for (const char* name : NAMED_INSTRUCTIONS) EXPECT_NE(TableHandler(name), nullptr) << name;
  // Shared handlers: the 8-byte copy, and the index read of 4 and 8 bytes.
  EXPECT_EQ(TableHandler("indirection"), TableHandler("set const heap 8"));
  // Sharing stops where the size or the sign matters: a 4-byte constant needs another copy than an
  // 8-byte one, and signed and unsigned indices are read by different handlers.
  EXPECT_NE(TableHandler("indirection"), TableHandler("set const heap 4"));
  EXPECT_EQ(TableHandler("offset 4s"), TableHandler("offset 8s"));
  EXPECT_EQ(TableHandler("offset 4u"), TableHandler("offset 8u"));
  EXPECT_NE(TableHandler("offset 4s"), TableHandler("offset 4u"));
  EXPECT_EQ(TableHandler("ptr add 4u"), TableHandler("ptr add 8u"));
  EXPECT_NE(TableHandler("add ptr 8s"), TableHandler("add ptr 8u"));
}

// A lookup neither trims, folds case nor skips blanks: one blank after the comma is enough to
// miss. "no" and "nopp" guard both ends of the comparison, which must not stop at the end of the
// shorter text.
TEST(ScriptTableTest, LookupsAreExact) {
  struct Row {
    std::string text;
    Bool        found;
  } rows[] = {
      {"int operator+(int,int)", true},   {"int operator+(int, int)", false}, {"Int operator+(int,int)", false},
      {"int operator+(int,int) ", false}, {" int operator+(int,int)", false}, {"int operator+(int,int", false},
      {"nop", true},                      {"Nop", false},                     {"no", false},
      {"", false},                        {"nopp", false},                    {"goto cond n f", true},
  };
  for (const Row& r : rows) EXPECT_EQ(FindScriptFunc(P(r.text)) != nullptr, r.found) << '"' << r.text << '"';
}

TEST(ScriptTableTest, EngineGlobalsByTheirFullNames) {
  EXPECT_EQ(FindScriptGlobal(Str("MV.D")), static_cast<Ptr>(&D));
  // The misses vary the case of each part, drop the namespace, add a trailing blank or leave the
  // name out, so neither half of the full name may be matched loosely.
  for (const char* miss : {"mv.D", "mv.d", "MV.d", "D", "MV.D ", "MV.", ""}) EXPECT_EQ(FindScriptGlobal(Str(miss)), nullptr) << miss;
}

TEST(ScriptTableTest, HandlersHaveOneIdEach) {
  std::set<InstructionHandler> seen;
  for (Int i = 0; i < ScriptHandlerElms; i++) {
    // The insert reports false for a pointer already in the set, which means one handler would
    // have two ids.
    EXPECT_TRUE(seen.insert(ScriptHandlers[i]).second) << "handler " << i << " twice";
    EXPECT_EQ(InstructionHandlerId(ScriptHandlers[i]), i);
  }
  // The set now holds every handler that has an id, so a table entry missing from it could be
  // found by its text but would have no id.
  for (Int i = 0; i < ScriptFuncTableElms; i++) EXPECT_TRUE(seen.count(ScriptFuncTable[i].handler));
  EXPECT_EQ(InstructionHandlerId(nullptr), -1);
  // A lambda without captures converts to a handler pointer. It is never called here; it only
  // supplies a valid address that no table holds.
  InstructionHandler outside = [](CodeInstruction& ins, CodeEnvironment&) { return reinterpret_cast<Byte*>(&ins); };
  EXPECT_EQ(InstructionHandlerId(outside), -1);
}

// Every wrapper of the bind lists answers its count (the smaller one for a
// wrapper two lists share) and every other handler none, each with its id.
TEST(ScriptTableTest, EveryHandlerAnswersItsIdAndOperandCount) {
  std::map<InstructionHandler, Int> counts;
  for (Int l = 0; l < ScriptBindListElms; l++)
    for (Int i = 0; i < ScriptBindLists[l].count; i++) {
      const BindHandlerInfo& h = ScriptBindLists[l].elms[i];
      // The emplace keeps an entry that already exists, and the next line lowers it. Counts of 3
      // and then 2 for one wrapper store 3, find it again and leave 2, whichever list comes first.
      auto it = counts.emplace(h.handler, h.operands).first;
      it->second = std::min(it->second, h.operands);
    }
  // With empty bind lists the loop below would expect -1 for every handler and could pass without
  // testing a single count.
  ASSERT_FALSE(counts.empty());
  for (Int i = 0; i < ScriptHandlerElms; i++) {
    auto it = counts.find(ScriptHandlers[i]);
    HandlerFacts f = FindHandlerFacts(ScriptHandlers[i]);
    EXPECT_EQ(f.id, i);
    EXPECT_EQ(f.operands, it != counts.end() ? it->second : -1) << "handler " << i;
    EXPECT_EQ(ExpectedOperands(ScriptHandlers[i]), f.operands) << "handler " << i;
  }
  // Goes the other way, from the lists to the answers, so a wrapper that is listed but absent from
  // ScriptHandlers is noticed too.
  for (const auto& c : counts) EXPECT_EQ(ExpectedOperands(c.first), c.second);
  EXPECT_EQ(ExpectedOperands(NopHandler()), -1);
  InstructionHandler outside = [](CodeInstruction& ins, CodeEnvironment&) { return reinterpret_cast<Byte*>(&ins); };
  // The null is given the handler type because the elements of a braced list in a range loop must
  // all have one type.
  for (InstructionHandler h : {InstructionHandler(nullptr), outside}) {
    EXPECT_EQ(FindHandlerFacts(h).id, -1);
    EXPECT_EQ(FindHandlerFacts(h).operands, -1);
  }
}

TEST(ScriptTableTest, PickersChooseTheNamedVariants) {
  EXPECT_EQ(NopHandler(), TableHandler("nop"));
  EXPECT_EQ(GotoHandler(), TableHandler("goto"));
  // The first flag chooses method over function, the second the variant with a result.
  EXPECT_EQ(CallHandler(false, false), TableHandler("call func"));
  EXPECT_EQ(CallHandler(false, true), TableHandler("call func result"));
  EXPECT_EQ(CallHandler(true, false), TableHandler("call method"));
  EXPECT_EQ(CallHandler(true, true), TableHandler("call method result"));
  EXPECT_EQ(IndirectionHandler(), TableHandler("indirection"));
  EXPECT_EQ(AddressOfHandler(), TableHandler("address of"));
  EXPECT_EQ(PtrDiffHandler(), TableHandler("ptr diff"));
  EXPECT_EQ(SetAddrHeapHandler(), TableHandler("set addr heap"));
  EXPECT_EQ(SetAddrStackHandler(), TableHandler("set addr stack"));
  EXPECT_EQ(SetAddrResultHandler(), TableHandler("set addr result"));
  for (Int size : {1, 2, 4, 8}) {
    EXPECT_EQ(SetConstHandler(size, false), TableHandler(("set const " + std::to_string(size)).c_str()));
    EXPECT_EQ(SetConstHandler(size, true), TableHandler(("set const heap " + std::to_string(size)).c_str()));
  }
  // A size without its own variant gives null, not the nearest one.
  for (Int size : {0, 3, 16}) EXPECT_EQ(SetConstHandler(size, false), nullptr) << size;
  // Only steps of 2, 4 and 8 have their own instruction. Any other tested size, 12 as well as 1,
  // falls to the "n" form.
  EXPECT_EQ(Txt(PtrStepName(true, 4)), "inc ptr 4");
  EXPECT_EQ(Txt(PtrStepName(false, 12)), "dec ptr n");
  EXPECT_EQ(Txt(PtrStepName(false, 1)), "dec ptr n");
}

TEST(ScriptTableTest, IndexedPickersBySizeAndSign) {
  struct Row {
    Int         varType;
    std::string suffix; // empty: no variant
  } rows[] = {
      {VAR_SBYTE, "1s"}, {VAR_BYTE, "1u"},  {VAR_BOOL, "1u"},  {VAR_CHAR8, "1u"}, {VAR_SHORT, "2s"},
      {VAR_USHORT, "2u"}, {VAR_CHAR, "2u"}, {VAR_INT, "4s"},   {VAR_UINT, "4u"},  {VAR_LONG, "8s"},
      {VAR_ULONG, "8u"},  {VAR_VOID, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(VarTypeName(r.varType));
    QualifiedType t = KeywordType(r.varType);
    // The joined string lives until the end of the full expression, so its c_str() is still valid
    // during the lookup.
    auto expect = [&](const char* prefix) { return r.suffix.empty() ? nullptr : TableHandler((prefix + r.suffix).c_str()); };
    EXPECT_EQ(OffsetHandler(t), expect("offset "));
    EXPECT_EQ(AddPtrHandler(t), expect("add ptr "));
    EXPECT_EQ(PtrAddHandler(t), expect("ptr add "));
  }
  // An int[4] takes 4 * 4 = 16 bytes. The picker must go by the size of the whole array, since the
  // element alone would give "4s".
  QualifiedType sixteen = KeywordType(VAR_INT);
  sixteen.dims.setNum(1);
  sixteen.dims[0] = 4;
  EXPECT_EQ(OffsetHandler(sixteen), nullptr) << "a 16-byte index";
  EXPECT_EQ(OffsetHandler(QualifiedType()), nullptr) << "no type";
}

// Integer conditions are chosen by size alone, so int and uint share "4". Floating types have
// their own variants, and a pointer counts by its own 8 bytes, not by the byte it points to.
TEST(ScriptTableTest, ConditionalJumpPickersByConditionType) {
  struct Row {
    QualifiedType type;
    std::string   variant; // empty: none
  } rows[] = {
      {KeywordType(VAR_BOOL), "1"},   {KeywordType(VAR_SBYTE), "1"}, {KeywordType(VAR_CHAR8), "1"},
      {KeywordType(VAR_SHORT), "2"},  {KeywordType(VAR_CHAR), "2"},  {KeywordType(VAR_INT), "4"},
      {KeywordType(VAR_UINT), "4"},   {KeywordType(VAR_LONG), "8"},  {KeywordType(VAR_ULONG), "8"},
      {KeywordType(VAR_FLT), "f"},    {KeywordType(VAR_DBL), "d"},   {KeywordType(VAR_BYTE, 1), "8"}, // pointers are 8 bytes
      {KeywordType(VAR_VOID), ""},    {QualifiedType(), ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Txt(r.type.asText()));
    EXPECT_EQ(GotoCondHandler(r.type), r.variant.empty() ? nullptr : TableHandler(("goto cond " + r.variant).c_str()));
    EXPECT_EQ(GotoCondNHandler(r.type), r.variant.empty() ? nullptr : TableHandler(("goto cond n " + r.variant).c_str()));
  }
}

// The calculator's error text is one per thread: the table gives the copy of
// the thread that asks, which is where that thread's failures are written.
TEST(ScriptTableTest, AThreadLocalGlobalIsTheAskingThreadsCopy) {
  Ptr here = FindScriptGlobal(Str("MV.CalcError"));
  EXPECT_EQ(here, static_cast<Ptr>(CalcError));
  Ptr there = nullptr;
  // The join comes before the comparison, so the thread's write to there is complete. By then that
  // thread's copy is gone, and the pointer may only be compared, not read through.
  std::thread([&] { there = FindScriptGlobal(Str("MV.CalcError")); }).join();
  EXPECT_NE(there, nullptr);
  EXPECT_NE(there, here);
}
