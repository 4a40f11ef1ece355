// Index:
//   CreateVar               references, class objects, basic values and pointers
//   CompileDestructor       the destructor of a local or global (class_parts.cpp)
//   CompileSetConst         a constant into a fresh frame slot
//   CompileSetAddr...       an address into a pointer slot
#include "script/compiler/variables.h"

#include <cstring>

#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "edit/code/token.h"
#include "edit/code/type_parser.h"
#include "script/code_instruction.h"
#include "script/code_operand.h"
#include "script/compiler/class_parts.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/compiler_locals.h"
#include "script/compiler/constant_folding.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/conversions.h"
#include "script/compiler/emit_expression.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_parser.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/from_token.h"
#include "script/compiler/statement_emission.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"
#include "script/signature.h"

namespace MV {
// The initialiser's indices count in the token list of the source that declares the symbol, which
// need not be the list being compiled. Null when that source is not an editor source.
Memc<Token*>* DeclaringTokens(const Symbol& x) {
  Edit::Source* src = dynamic_cast<Edit::Source*>(x.source);
  return src ? &src->tokens : null;
}
// initEnd is inclusive: start 5 and end 5 is one token, start 5 and end 4 is an initialiser
// without tokens, which gives false although the flag is set.
Bool HasInit(const Symbol& x) { return (x.flags & SYMF_HAS_INIT) && x.initEnd >= x.initStart; }
Token* InitToken(const Symbol& x) {
  Memc<Token*>* tokens = DeclaringTokens(x);
  return tokens && (x.flags & SYMF_HAS_INIT) ? TokenAt(*tokens, x.initStart) : null;
}
void AddOperator(Memc<Expression>& nodes, CChar* text, Token* at) {
  Expression& e = nodes.New();
  SetOperatorText(e, text);
  e.origin = at;
}

namespace {

// [v] + prefix + the initialiser's tokens + ")": the list a definition is
// parsed from; false when the initialiser's tokens cannot be read.
Bool DefinitionList(Compiler& c, Expression& v, const Symbol& x, Bool assign, Token* d, Memc<Expression>& nodes) {
  // The variable's node is moved into the list, not copied, so on failure the callers swap it back
  // out of nodes[0]. The parentheses keep the initialiser together: tokens a, b become x(a, b) for
  // a construction and x = (a, b) for an assignment.
  Swap(nodes.New(), v);
  if (assign) AddOperator(nodes, u"=", d);
  AddOperator(nodes, u"(", d);
  if (HasInit(x)) {
    Memc<Token*>* tokens = DeclaringTokens(x);
    if (!tokens || !FromTokens(c, nodes, x.initStart, x.initEnd, tokens)) return false;
  }
  AddOperator(nodes, u")", d);
  return true;
}

// The initialiser is parsed and converted to the reference type, its code is emitted, and then its
// address goes into the variable's own pointer slot, in the frame or on the heap.
void BindReference(Compiler& c, Symbol& x, Expression& v, Token* d, Memc<Byte>& code) {
  if (v.type.dims.elms()) return CompileError(c, u"Arrays of references are not supported", d);
  if (!(x.flags & SYMF_HAS_INIT)) return CompileError(c, u"References must be initialized", d);
  Memc<Token*>* tokens = DeclaringTokens(x);
  Expression    init;
  if (!tokens || ParseTokens(c, x.initStart, x.initEnd, init, tokens) != 2)
    return CompileError(c, CANT_COMPILE_TOKENS, InitToken(x));
  if (!ConvertTo(init, v.type, c))
    return CompileError(c,
                        Str(u"Can't initialize '") + v.type.asText() + u"' from '" + init.type.asText(true, true, false) +
                            u"'",
                        d);
  // A temporary bound to the reference must outlive the statement. Naming it keeps it from
  // DestroyTemporaries, which runs at the end of CreateVar and takes unnamed locals. The unsigned
  // comparison also rejects a negative index, which becomes a huge number.
  if (init.mem.kind == EXPR_MEM_LOCAL && UInt(init.mem.index) < UInt(c.locals.elms()) &&
      !c.locals[Int(init.mem.index)].named)
    MakeNamed(init, c, v.mem.kind == EXPR_MEM_GLOBAL);
  EmitExpression(init, c, code);
  // The variable needs its place before l.offset is read below; an offset still negative after
  // this is reported as an error.
  MapIfLocal(c, v.mem);
  if (v.mem.kind == EXPR_MEM_LOCAL) {
    if (UInt(v.mem.index) >= UInt(c.locals.elms())) return CompileError(c, u"Local variable index is invalid", d);
    const Local& l = c.locals[Int(v.mem.index)];
    if (l.offset < 0) return CompileError(c, u"Local variable stack offset is invalid", d);
    CompileSetAddrStackHeap(code, init, c, !l.heap, l.offset, true);
  } else if (v.mem.kind == EXPR_MEM_GLOBAL) {
    if (v.mem.index < 0) return CompileError(c, u"Global variable heap offset is invalid", d);
    CompileSetAddrStackHeap(code, init, c, false, Int(v.mem.index), true);
  } else {
    CompileError(c, u"Invalid variable memory type for CreateVar", d);
  }
}

void ConstructObject(Compiler& c, Symbol& x, Expression& v, Token* d, Memc<Byte>& code) {
  if (v.type.dims.elms()) return CompileError(c, u"Variable initialization as array is not yet supported", d);
  // A class without constructors of its own gets the implicit one: its
  // bases and members built in place.
  if (!HasInit(x) && !DeclaresConstructor(v.type)) return ConstructDefault(c, v, d, code);
  v.instance = false; // names a class: the parser makes it a constructor call on v's memory
  Memc<Expression> nodes;
  Expression       tree;
  Token*           at = HasInit(x) ? InitToken(x) : d;
  if (!DefinitionList(c, v, x, false, d, nodes) || ParseExpression(c, nodes, d ? d->parent : null, tree) != 2) {
    if (nodes.elms()) Swap(v, nodes[0]); // v keeps naming the variable
    return CompileError(c, CANT_COMPILE_TOKENS, at);
  }
  EmitExpression(tree, c, code);
  // The parsed tree replaces the node that was moved away, so the caller again holds an expression
  // for the variable.
  Swap(v, tree);
}

// A global whose initialiser assigns a constant: the value becomes initial
// heap data. False when p is no such assignment.
Bool FoldGlobalConstant(Compiler& c, Expression& p) {
  // For a global initialised with 5, p holds one function, "=", with the variable and the known 5
  // as its parameters. The fold runs into a temporary of the variable's type, and the resulting
  // bytes are written at the global's heap offset. Any other shape returns false and the caller
  // emits code.
  if (!c.ctx || !c.ctx->foldGlobalConstants) return false;
  if (p.mem.kind != EXPR_MEM_GLOBAL || p.mem.index < 0 || p.func.elms() != 1) return false;
  Expression& f = p.func[0];
  if (!f.op || f.text != "=" || f.params.elms() != 2 || !f.params[1].known()) return false;
  Expression n;
  n.type = p.type;
  n.type.flags &= ~QTF_REFERENCE;
  n.instance = true;
  n.origin = p.origin;
  SetTemporary(n, true, c);
  FoldBinary(n, f, f.params[0], f.params[1], c);
  ULong raw = RawValue(n, c);
  // raw holds 8 bytes, so the clamp keeps HeapData from reading past it: a 4-byte global passes 4,
  // a 16-byte type passes 8.
  Int   size = p.type.size(true);
  if (size > Int(sizeof(raw))) size = Int(sizeof(raw));
  HeapData(c, Int(p.mem.index + p.mem.offset), &raw, size);
  return true;
}

void AssignValue(Compiler& c, Symbol& x, Expression& v, Token* d, Memc<Byte>& code) {
  // An initialiser without tokens has the flag set and gets past this test; it is parsed as x = (
  // ). An array without an initialiser leaves here, before the array error.
  if (!HasInit(x) && !(x.flags & SYMF_HAS_INIT)) return; // the slot keeps what it holds; a global holds zeros
  if (v.type.isArray()) return CompileError(c, u"Variable initialization as array is not yet supported", d);
  v.type.setConst(false); // a const variable is initialised all the same
  Memc<Expression> nodes;
  Expression       p;
  if (!DefinitionList(c, v, x, true, d, nodes) || ParseExpression(c, nodes, d ? d->parent : null, p) != 2) {
    if (nodes.elms()) Swap(v, nodes[0]);
    return CompileError(c, CANT_COMPILE_TOKENS, InitToken(x));
  }
  if (!FoldGlobalConstant(c, p)) EmitExpression(p, c, code);
  Swap(v, p);
}
} // namespace

void CreateVar(Compiler& c, Symbol& x, Expression& v, Token* d, Memc<Byte>& code) {
  if (d) FromToken(v, *d, c, false);
  if (v.symbol() != &x) { // a token that does not name x: the node names x itself
    SetSymbol(v, &x);
    SetMemory(v, c);
  }
  // References are tested first, because a reference to a class also has a class as its base and
  // must be bound, not constructed. A pointer to a class is a plain value and takes the last
  // branch.
  if (v.type.isRef()) {
    BindReference(c, x, v, d, code);
  } else if (!v.type.hasPtr() && v.type.base && v.type.base->type == SYMBOL_CLASS) {
    ConstructObject(c, x, v, d, code);
  } else {
    AssignValue(c, x, v, d, code);
  }
  // This runs after all three branches, their error returns included, since initialisers may have
  // left temporaries that must not reach the next statement.
  DestroyTemporaries(c, code);
}

void CompileDestructor(const QualifiedType& t, Token* d, Compiler& c, Memc<Byte>& code, Bool local, Int localIndex,
                       Symbol* global) {
  // A made-up node stands for the object, naming its memory by local index or heap offset. The
  // reference flag is cleared so that the node denotes the object itself. A null global gives
  // index -1.
  Expression o;
  o.type = t;
  o.type.flags &= ~QTF_REFERENCE;
  o.instance = true;
  o.origin = d;
  if (local) {
    o.mem.kind = EXPR_MEM_LOCAL;
    o.mem.index = localIndex;
  } else {
    o.mem.kind = EXPR_MEM_GLOBAL;
    o.mem.symbol = global;
    o.mem.index = global ? global->frameOffset : -1;
  }
  DestroyObject(c, o, d, code);
}

void CompileSetConst(const Expression& n, Compiler& c, Memc<Byte>& code) {
  Int size = n.type.size(false);
  if (size <= 0) return;
  // The slot starts at the next aligned offset and the frame grows past it: with stack_size 13,
  // alignment 4 and size 4, the slot is 16 and stack_size becomes 20.
  Int slot = AlignOffset(c.stack_size, n.type.alignment());
  c.stack_size = slot + size;
  ULong value = RawValue(n, c);
  // A null pointer wider than 8 bytes still goes as an immediate, as zero needs no heap copy;
  // other values wider than 8 bytes are read from the heap.
  Bool  heap = size > 8 && !(n.type.isPtr() && value == 0);
  InstructionHandler handler = SetConstHandler(size, heap);
  Int                at = AddInstruction(code, handler, 2);
  CodeInstruction&   ins = InstructionAt(code, at);
  CodeOperand* o = ins.op();
  o[0] = Operand(OPERAND_IMMEDIATE, slot);
  if (heap) {
    // A constant holds 8 raw bytes: a wider slot gets them zero-extended.
    Byte wide[64] = {};
    std::memcpy(wide, &value, sizeof(value));
    Int length = size < Int(sizeof(wide)) ? size : Int(sizeof(wide));
    o[1] = Operand(OPERAND_HEAP, HeapConst(c, wide, length, n.type.alignment()));
  } else {
    o[1] = ImmediateOperand(Long(value));
  }
  if (!handler) CompileErrorNoToken(c, u"CompileSetConst invalid expression size");
}

void CompileSetAddrStackHeap(Memc<Byte>& code, Expression& e, Compiler& c, Bool stack, Int offset, Bool map) {
  InstructionHandler handler = stack ? SetAddrStackHandler() : SetAddrHeapHandler();
  CodeOperand        ops[2] = {Operand(OPERAND_IMMEDIATE, offset), {}};
  // The operand is completed before the instruction is added, so no pointer into the code buffer
  // is held while the expression is processed; the finished operands are then copied in.
  ops[1].setExpression(e, c, map);
  Int          at = AddInstruction(code, handler, 2);
  CodeOperand* o = InstructionAt(code, at).op();
  o[0] = ops[0];
  o[1] = ops[1];
  if (!handler) CompileErrorNoToken(c, u"CompileSetAddrStackHeap unknown func call");
}

void CompileSetAddrResult(Memc<Byte>& code, Expression& e, Compiler& c) {
  InstructionHandler handler = SetAddrResultHandler();
  CodeOperand        op{};
  // One operand is enough here, because the destination is the result register's slot and not an
  // offset given by the caller.
  op.setExpression(e, c, true);
  Int at = AddInstruction(code, handler, 1);
  InstructionAt(code, at).op()[0] = op;
  if (!handler) CompileErrorNoToken(c, u"CompileSetAddrResult unknown func call");
}
} // namespace MV
