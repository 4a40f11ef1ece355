/*
 * Checks where expressions live in memory and how that place becomes a CodeOperand. SetMemory
 * turns a named symbol into a memory kind and index, and setExpression turns that into an operand,
 * giving a local its stack slot on first use. Static locals and string literals take space in the
 * program's heap, other constants become immediates, and engine globals go through the program's
 * address table. The cases share the fixture's compiler, whose locals, stack_size and destroy list
 * grow as slots are handed out, so the expected offsets depend on the order of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "edit/code/class_members.h"
#include "edit/code/source.h"
#include "script/code_operand.h"
#include "script/compiler/compiler_locals.h"
#include "script/script_table.h"

using namespace CompilerTest;

namespace {
using LocalsOperandsTest = CompilerFixture;

// The index is a position in the compiler's locals list, not a stack offset; the offset is known
// only once the local is mapped.
Expression::Mem LocalMem(Int index) {
  Expression::Mem m;
  m.kind = EXPR_MEM_LOCAL;
  m.index = index;
  return m;
}

std::string OperandText(const CodeOperand& o) {
  // The names are looked up by the numeric value of the operand kind, so their order must follow
  // that enumeration. The unsigned test below also turns a negative kind into "?".
  static const char* kinds[] = {"stack", "stack ref", "param", "param ref", "object", "object ref",
                                "result", "heap", "heap ref", "address", "address ref", "immediate"};
  return std::string(UInt(o.kind) < 12 ? kinds[o.kind] : "?") + " " + std::to_string(o.offset) + " " +
         std::to_string(o.offset2);
}
} // namespace

TEST_F(LocalsOperandsTest, LocalsTakeAlignedSlotsOnFirstUseOnly) {
  struct Row {
    Int  varType;
    Int  offset;
  };
  // Mapped in this order; the temporary in the middle is never used.
  const Row rows[] = {{VAR_INT, 0}, {VAR_INT, 4}, {VAR_DBL, 8}, {VAR_BYTE, 16}, {VAR_SHORT, 18}, {VAR_LONG, 24}};
  std::vector<Int> indexes;
  Token&           at = token("x");
  for (const Row& r : rows) {
    indexes.push_back(AddLocal(c(), BasicType(r.varType), true, &at));
    // This temporary becomes index 3, right after the double at index 2. It takes no stack because
    // it is never mapped; with a slot of its own it would push the byte from 16 to 24.
    if (r.varType == VAR_DBL) AddLocal(c(), BasicType(VAR_DBL), false, &at); // never used
  }
  // Distinct values, so the checks below can tell that mapping records the command index and the
  // next label in the local.
  c().cmd_index = 3;
  c().cmd_next_label = 9;
  for (size_t i = 0; i < indexes.size(); i++) {
    EXPECT_TRUE(IsUnmappedLocal(c(), LocalMem(indexes[i])));
    CodeOperand o{};
    Expression  e;
    e.type = BasicType(rows[i].varType);
    e.mem = LocalMem(indexes[i]);
    // Building the operand is what maps the local, so the unmapped test is true before this call
    // and false after it.
    ASSERT_TRUE(o.setExpression(e, c(), true));
    EXPECT_EQ(OperandText(o), "stack " + std::to_string(rows[i].offset) + " 0") << i;
    EXPECT_FALSE(IsUnmappedLocal(c(), LocalMem(indexes[i])));
  }
  // The long starts at 24 and takes 8 bytes.
  EXPECT_EQ(c().stack_size, 32);
  EXPECT_EQ(c().locals[indexes[0]].map_cmd, 3);
  EXPECT_EQ(c().locals[indexes[0]].map_label, 9);
  EXPECT_EQ(c().locals[indexes[0]].token, &at);
  EXPECT_TRUE(c().locals[indexes[0]].named);
  // An offset of -1 marks a local without a slot.
  EXPECT_EQ(c().locals[3].offset, -1); // the unused temporary
  EXPECT_FALSE(c().locals[3].named);

  // Mapping again changes nothing; asked to be an error it says so.
  MapIfLocal(c(), LocalMem(indexes[0]));
  MapLocal(c(), LocalMem(indexes[0]), false);
  EXPECT_EQ(msgs.elms(), 0);
  // The last argument decides whether a local that already has a slot is reported; either way it
  // keeps the slot and the stack doesn't grow.
  MapLocal(c(), LocalMem(indexes[0]), true);
  EXPECT_EQ(messages(), std::vector<std::string>{"Can't map local variable to stack because it's already mapped"});
  EXPECT_EQ(c().locals[indexes[0]].offset, 0);
  EXPECT_EQ(c().stack_size, 32);
}

TEST_F(LocalsOperandsTest, LocalsOfEveryShapeTakeTheirTypesSizeAndAlignment) {
  // Each after a byte, so that its alignment shows in its offset; the
  // alias keywords name their targets ("ptr": a pointer to void).
  struct Row {
    const char* key;
    Int         ptrs;
    Int         dim; // 0: none
    Bool        ref;
    Int         offset;
    Int         end; // the stack size after it
  };
  // The byte before each local starts where the last row ended. For the first rows: byte at 0, int
  // at 4, end 8; byte at 8, pointer at 16, end 24. A reference takes a pointer's 8 bytes and
  // alignment whatever it refers to, so the byte reference goes to 32. An array is aligned like
  // its element: three shorts start at 58 and end at 64.
  const Row rows[] = {
      {"int", 0, 0, false, 4, 8},    {"ptr", 0, 0, false, 16, 24},   {"byte", 0, 0, true, 32, 40},
      {"byte", 1, 0, false, 48, 56}, {"short", 0, 3, false, 58, 64}, {"double", 0, 0, false, 72, 80},
      {"cchar", 0, 0, false, 82, 84}, {"int", 0, 0, false, 88, 92},  {"flt", 0, 2, true, 96, 104},
  };
  Token& at = token("x");
  c().stack_size = 0;
  for (const Row& r : rows) {
    Int pad = AddLocal(c(), BasicType(VAR_BYTE), true, &at);
    MapLocal(c(), LocalMem(pad), true);
    QualifiedType t;
    t.base.require(P(r.key));
    t.ptrs = I8(r.ptrs);
    if (r.dim) {
      t.dims.setNum(1);
      t.dims[0] = r.dim;
    }
    if (r.ref) t.flags |= QTF_REFERENCE;
    Int i = AddLocal(c(), t, true, &at);
    MapLocal(c(), LocalMem(i), true);
    EXPECT_EQ(c().locals[i].offset, r.offset) << r.key;
    EXPECT_EQ(c().stack_size, r.end) << r.key;
  }
  // None of these types has a destructor, so mapping them adds nothing to the destroy list.
  EXPECT_EQ(c().destroy.elms(), 0);
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(LocalsOperandsTest, StaticLocalsAndDestructorsAndMappingErrors) {
  Symbol& cls = m().cls("Guarded");
  m().func("Guarded.~Guarded", SYMF_DTOR, SYMF_DTOR);
  m().var("Guarded.value", "int");
  // Run once the destructor and the field are declared, and before the class is used as the type
  // of a local.
  BuildClassMemberLists();
  QualifiedType guarded;
  guarded.setBase(&cls);

  Token& at = token("g");
  Int    g = AddLocal(c(), guarded, true, &at);
  Int    s = AddLocal(c(), BasicType(VAR_INT), true, &at);
  // Marks the local as static: mapping then takes its place from the program's heap instead of the
  // stack. Heap size 6 rounds up to 8 for an int and ends at 12.
  c().locals[s].heap = true;
  program.heapSize = 6;
  c().cmd_index = 2;
  MapLocal(c(), LocalMem(g), true);
  MapLocal(c(), LocalMem(s), true);
  MapIfLocal(c(), LocalMem(g)); // once only on the destroy list
  EXPECT_EQ(c().locals[g].offset, 0);
  EXPECT_EQ(c().locals[s].offset, 8); // in the heap
  EXPECT_EQ(program.heapSize, 12);
  ASSERT_EQ(c().destroy.elms(), 1);
  // The destroy list holds indexes of locals, and only the class with a destructor got in.
  EXPECT_EQ(c().destroy[0], g);
  EXPECT_EQ(c().locals[g].map_cmd, 2);

  Expression e;
  e.type = BasicType(VAR_INT);
  e.mem = LocalMem(s);
  CodeOperand o{};
  ASSERT_TRUE(o.setExpression(e, c(), false));
  EXPECT_EQ(OperandText(o), "heap 8 0");

  // A named temporary made static moves to the heap, unmapped.
  Int t = AddLocal(c(), BasicType(VAR_INT), false, &at);
  e.mem = LocalMem(t);
  MakeNamed(e, c(), false);
  EXPECT_TRUE(c().locals[t].named && !c().locals[t].heap);
  // The last argument makes the local static. It only sets the flag: the offset stays -1 until the
  // local is mapped.
  MakeNamed(e, c(), true);
  EXPECT_TRUE(c().locals[t].heap && c().locals[t].offset == -1);

  Expression::Mem param;
  param.kind = EXPR_MEM_PARAM;
  MapLocal(c(), param, true);
  MapLocal(c(), LocalMem(99), true);
  MapLocal(c(), LocalMem(-1), true);
  Compiler bare(&msgs, nullptr, nullptr, nullptr);
  // A real local at index 0 gets past the index check, so the missing context is what gets
  // reported.
  bare.locals.New().type = BasicType(VAR_INT);
  MapLocal(bare, LocalMem(0), true);
  // Asking about a bad index or a parameter is not an error; the answer is just false.
  EXPECT_FALSE(IsUnmappedLocal(c(), LocalMem(99)));
  EXPECT_FALSE(IsUnmappedLocal(c(), param));
  EXPECT_EQ(messages(), (std::vector<std::string>{"Can't map variable in the stack because it's not a local variable",
                                                  "Specified local variable index is invalid",
                                                  "Specified local variable index is invalid", "NULL compiler context"}));
  for (Int i = 0; i < msgs.elms(); i++) EXPECT_EQ(msgs[i].token, nullptr);
}

TEST_F(LocalsOperandsTest, MemoryOfTheSymbolsAVariableNames) {
  m().ns("Space");
  Symbol& global = m().var("Space.total", "int");
  // For a global, frameOffset is its place in the heap, and for the parameter below its place in
  // the parameter area; SetMemory copies it into mem.index.
  global.frameOffset = 24;
  Symbol& func = m().func("Space.run");
  Symbol& param = m().var("Space.run.count", "int", 0, {}, SYMF_PARAM);
  param.parent = &func;
  param.frameOffset = 8;
  Symbol& local = m().var("Space.run.sum", "dbl");
  local.parent = &func;
  Symbol& kept = m().var("Space.run.kept", "int", 0, {}, SYMF_STATIC);
  kept.parent = &func;
  local.frameOffset = -1;

  program.heapSize = 1; // a byte already laid out
  Expression g, p, l, l2, k;
  // The order matters: l and l2 name one symbol and must end up sharing one entry, and the static
  // local takes its heap slot when its turn comes.
  for (auto [e, s] : {std::pair{&g, &global}, {&p, &param}, {&l, &local}, {&l2, &local}, {&k, &kept}}) {
    SetSymbol(*e, s);
    SetMemory(*e, c());
  }
  EXPECT_EQ(g.mem.kind, EXPR_MEM_GLOBAL);
  EXPECT_EQ(g.mem.index, 24);
  EXPECT_EQ(p.mem.kind, EXPR_MEM_PARAM);
  EXPECT_EQ(p.mem.index, 8);
  EXPECT_EQ(l.mem.kind, EXPR_MEM_LOCAL);
  EXPECT_EQ(l2.mem.index, l.mem.index); // the local is added once
  EXPECT_EQ(c().locals.elms(), 1);
  EXPECT_TRUE(c().locals[0].named);
  // The static local: a heap slot of its own, aligned after what the heap holds.
  EXPECT_EQ(k.mem.kind, EXPR_MEM_GLOBAL);
  EXPECT_EQ(k.mem.symbol, &kept);
  // Heap size 1 rounds up to 4 for an int. The offset is also stored in the symbol, which is how
  // later uses find the same slot.
  EXPECT_EQ(k.mem.index, 4);
  EXPECT_EQ(kept.frameOffset, 4);
  EXPECT_EQ(program.heapSize, 8);
  EXPECT_TRUE(g.instance && p.instance && BasicVarType(l.type) == VAR_DBL);

  // A second call reports the mistake and leaves the memory as it was.
  SetMemory(g, c());
  EXPECT_EQ(messages(), std::vector<std::string>{"Expression already had memory layout set"});
  EXPECT_EQ(g.mem.kind, EXPR_MEM_GLOBAL);

  struct Row {
    Expression* e;
    Long        member, offset2;
    Bool        ref;
    std::string operand;
  };
  // The member offset is added to the variable's own place: 24 + 4 gives heap 28. For a reference,
  // that place holds a pointer, and offset2 is kept apart to be added after the pointer is
  // followed.
  const Row rows[] = {
      {&g, 4, 0, false, "heap 28 0"},  {&g, 4, 2, true, "heap ref 28 2"}, {&p, 0, 0, false, "param 8 0"},
      {&p, 0, 6, true, "param ref 8 6"}, {&l, 0, 0, false, "stack 0 0"},   {&l, 2, 0, true, "stack ref 2 0"},
  };
  for (const Row& r : rows) {
    r.e->mem.offset = r.member;
    r.e->mem.offset2 = r.offset2;
    // Rows reuse the same expressions, so the reference flag is set or cleared afresh, as the two
    // offsets are.
    if (r.ref) r.e->type.flags |= QTF_REFERENCE;
    else r.e->type.flags &= ~QTF_REFERENCE;
    CodeOperand o{};
    ASSERT_TRUE(o.setExpression(*r.e, c(), true));
    EXPECT_EQ(OperandText(o), r.operand);
    // The pointer slot of a reference, without anything after it.
    CodeOperand slot{};
    // Asks for the place that holds the pointer instead of what it points to, so the expected text
    // is the row's operand without " ref". A nonzero offset2 lies beyond the pointer, so no such
    // slot exists and the call fails.
    Bool        ok = slot.setExpressionRef(*r.e, c());
    if (r.ref && r.offset2) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(MVTest::Txt(msgs.last().text), "Invalid reference address");
    } else if (r.ref) {
      EXPECT_EQ(OperandText(slot), r.operand.substr(0, r.operand.find(" ref")) + r.operand.substr(r.operand.find(" ref") + 4));
    }
  }
  msgs.clear();
  CodeOperand kept_at{};
  ASSERT_TRUE(kept_at.setExpression(k, c(), true)); // the static local: its heap slot
  EXPECT_EQ(OperandText(kept_at), "heap 4 0");
  Expression again; // a second use names the same slot
  SetSymbol(again, &kept);
  SetMemory(again, c());
  EXPECT_EQ(again.mem.index, 4);
  EXPECT_EQ(program.heapSize, 8);
  EXPECT_TRUE(messages().empty());
}

TEST_F(LocalsOperandsTest, EveryOtherKindOfMemory) {
  struct Row {
    Int         kind;
    Long        index, member, offset2;
    std::string operand; // empty: no address
  };
  // An empty operand means failure: a result with a member offset, a parameter without an index, a
  // local that was not added. The global adds up to 0x80000010, just past the largest signed
  // 32-bit value.
  const Row rows[] = {
      {EXPR_MEM_OBJECT, -1, 12, 0, "object 12 0"},
      {EXPR_MEM_RESULT, -1, 0, 0, "result 0 0"},
      {EXPR_MEM_RESULT, -1, 4, 0, ""},
      {EXPR_MEM_PARAM, -1, 0, 0, ""},
      {EXPR_MEM_LOCAL, 5, 0, 0, ""},
      {EXPR_MEM_GLOBAL, 0x7FFFFFF0, 0x20, 0, ""}, // beyond the 32 bits of an operand
      {EXPR_MEM_NONE, -1, 0, 0, ""},
  };
  for (const Row& r : rows) {
    Expression e;
    e.type = BasicType(VAR_INT);
    e.mem.kind = r.kind;
    e.mem.index = r.index;
    e.mem.offset = r.member;
    e.mem.offset2 = r.offset2;
    e.origin = &token("e");
    // Starts with values no row expects, so a success must overwrite the kind and both offsets to
    // pass.
    CodeOperand o = Operand(OPERAND_IMMEDIATE, -5, -5);
    msgs.clear();
    Bool ok = o.setExpression(e, c(), true);
    EXPECT_EQ(ok, !r.operand.empty()) << r.kind;
    if (ok) {
      EXPECT_EQ(OperandText(o), r.operand);
    } else {
      EXPECT_EQ(messages(), std::vector<std::string>{"Unknown memory address of expression"}) << r.kind;
    }
    if (!ok) {
      EXPECT_EQ(msgs[0].token, e.origin);
    }
  }

  // An engine global by its name: its address goes into the program's table.
  m().ns("MV");
  Symbol& app = m().var("MV.App", "int");
  Symbol& nope = m().var("MV.NoSuchGlobal", "int");
  Expression known, unknown;
  SetSymbol(known, &app);
  SetMemory(known, c());
  SetSymbol(unknown, &nope);
  SetMemory(unknown, c());
  // The member offset goes into the stored address itself, so the operand needs only the table
  // entry, 0, and no further offset.
  known.mem.offset = 8;
  CodeOperand o{};
  msgs.clear();
  ASSERT_TRUE(o.setExpression(known, c(), true));
  ASSERT_EQ(program.addresses.elms(), 1);
  EXPECT_EQ(program.addresses[0], static_cast<Byte*>(FindScriptGlobal(u"MV.App")) + 8);
  EXPECT_EQ(OperandText(o), "address 0 0");
  // The symbol is declared but no engine global has that name, so it fails as an unknown address.
  EXPECT_FALSE(o.setExpression(unknown, c(), true));
  EXPECT_EQ(messages(), std::vector<std::string>{"Unknown memory address of expression"});
}

TEST_F(LocalsOperandsTest, ConstantsAreImmediatesAndStringsAreInterned) {
  struct Row {
    Int         varType;
    std::string text;
    ULong       raw;
  };
  const Row rows[] = {
      {VAR_INT, "-1", 0xFFFFFFFFFFFFFFFFu}, {VAR_UINT, "4294967295", 0xFFFFFFFFFFFFFFFFu},
      {VAR_FLT, "1.5", 0x3FC00000u},        {VAR_DBL, "1.5", 0x3FF8000000000000u},
      {VAR_BOOL, "true", 1},                {VAR_LONG, "-2", 0xFFFFFFFFFFFFFFFEu},
      {VAR_CHAR, "'\\x20AC'", 0x20AC},      {VAR_ULONG, "18446744073709551615", 0xFFFFFFFFFFFFFFFFu},
  };
  for (const Row& r : rows) {
    Expression e;
    constant(e, r.varType, r.text);
    EXPECT_EQ(RawValue(e, c()), r.raw) << r.text;
    CodeOperand o{};
    ASSERT_TRUE(o.setExpression(e, c(), true));
    EXPECT_EQ(o.kind, OPERAND_IMMEDIATE);
    // An immediate splits the raw value: low 32 bits in offset, high 32 in offset2. The UInt casts
    // stop a negative low half from spreading into the high one.
    EXPECT_EQ(ULong(UInt(o.offset)) | ULong(UInt(o.offset2)) << 32, r.raw) << r.text;
  }
  Expression null;
  make(null, "null", TOKEN_KEYWORD);
  EXPECT_EQ(RawValue(null, c()), 0u);
  EXPECT_EQ(msgs.elms(), 0);

  // Not known, or without a text: no raw value.
  Expression unknown, empty;
  variable(unknown, VAR_INT);
  constant(empty, VAR_INT, "");
  EXPECT_EQ(RawValue(unknown, c()), 0u);
  EXPECT_EQ(RawValue(empty, c()), 0u);
  // Both failures return 0, which is also a valid raw value, so only the message tells them apart
  // from a real zero.
  EXPECT_EQ(messages(), (std::vector<std::string>{"Expression value is not known and can't be converted to raw memory",
                                                  "Expression value is not known and can't be converted to raw memory"}));

  // Strings: 16-bit units with a 0, aligned 2; 8-bit ones aligned 1. Equal
  // literals share their bytes.
  program.heapSize = 1;
  Expression wide, wide2, narrow;
  make(wide, "\"ab\\n\"", TOKEN_TEXT16);
  make(wide2, "L\"ab\\n\"", TOKEN_TEXT16);
  make(narrow, "8\"ab\\n\"", TOKEN_TEXT8);
  // A string has no memory when it is built; its bytes enter the heap when an operand is made from
  // it.
  EXPECT_EQ(wide.mem.kind, EXPR_MEM_NONE);
  EXPECT_FALSE(wide.isTemporary);
  EXPECT_EQ(wide.type.constBits, 3);
  CodeOperand a{}, b{}, n{};
  // The && runs left to right, which fixes the layout. The wide text is 4 units with its zero, 8
  // bytes from 2 to 10; the equal L-prefixed one adds nothing; the narrow one takes 4 bytes from
  // 10 to 14.
  ASSERT_TRUE(a.setExpression(wide, c(), true) && b.setExpression(wide2, c(), true) && n.setExpression(narrow, c(), true));
  EXPECT_EQ(OperandText(a), "heap 2 0");
  EXPECT_EQ(OperandText(b), "heap 2 0");
  EXPECT_EQ(OperandText(n), "heap 10 0");
  EXPECT_EQ(program.heapSize, 14);
  std::string heap(size_t(program.heapSize), '.');
  ctx->fillHeap(reinterpret_cast<Byte*>(heap.data()), program.heapSize);
  // The length is given because the expected bytes contain zeros. The 16-bit units are laid out
  // low byte first.
  EXPECT_EQ(heap, std::string("..a\0b\0\n\0\0\0ab\n\0", 14)); // byte 1 pads to the alignment
}

TEST_F(LocalsOperandsTest, ThisIsTheObjectOfANonStaticMethod) {
  Symbol& cls = m().cls("Walker");
  Symbol& step = m().func("Walker.step", SYMF_CONST_METHOD);
  Symbol& make = m().func("Walker.make", SYMF_STATIC);
  Symbol& plain = m().func("helper");
  Symbol& body = m().declare("Walker.step.body", SYMBOL_SPACE);
  // A scope nested in the method, so SetThis has to climb through the parents to find it.
  body.parent = &step;

  Expression t;
  Token&     at = token("this");
  ASSERT_TRUE(SetThis(t, &body, &at, c()));
  // SetThis gives the object itself, typed as the class and const because the method is const; the
  // pointer form comes from FromToken below.
  EXPECT_EQ(t.type.base(), &cls);
  EXPECT_TRUE(t.type.isConst() && t.instance);
  EXPECT_EQ(t.mem.kind, EXPR_MEM_OBJECT);
  EXPECT_EQ(text(t), "this");

  // From the token, "this" is a pointer to the (const) object.
  at.parent = &body;
  Expression pointer;
  FromToken(pointer, at, c(), false);
  EXPECT_EQ(pointer.type.ptrs, 1);
  EXPECT_TRUE(pointer.type.levelConst(0));
  EXPECT_EQ(pointer.type.base(), &cls);

  Expression s, p;
  // A static method, a free function and no scope at all fail alike, with one message each at the
  // given token.
  EXPECT_FALSE(SetThis(s, &make, &at, c()));
  EXPECT_FALSE(SetThis(p, &plain, &at, c()));
  EXPECT_FALSE(SetThis(p, nullptr, &at, c()));
  EXPECT_EQ(messages(), std::vector<std::string>(3, "'this' can be used only in non-static class methods"));
  EXPECT_EQ(msgs[0].token, &at);
}
