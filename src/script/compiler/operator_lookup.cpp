#include "script/compiler/operator_lookup.h"

#include <mutex>
#include <unordered_map>

#include "edit/code/var_type.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/operator_text.h"
#include "script/script_table.h"
#include "script/signature.h"

namespace MV {
namespace {
CChar8* const OPERATORS[] = {"=",  "*=", "/=", "%=", "+=", "-=", "<<=", ">>=", "&=", "|=", "^=", "*",
                             "/",  "%",  "+",  "-",  "<<", ">>", "&",   "|",   "^",  "<",  ">",  "<=",
                             ">=", "==", "!=", "===", "!!=", "&&", "||", "^^", "!",  "~",  "++", "--"};

Int OperatorIndex(const BStr& op) {
  for (Int i = 0; i < Int(sizeof(OPERATORS) / sizeof(*OPERATORS)); i++)
    if (IsAsciiText(op, OPERATORS[i])) return i;
  return -1;
}
} // namespace

InstructionHandler PrimitiveOperatorHandler(const BStr& op, Int result, Int left, Int right) {
  Int index = OperatorIndex(op);
  if (index < 0 || UInt(result) >= VAR_NUM || UInt(left) >= VAR_NUM || UInt(right) >= VAR_NUM) return null;
  static std::mutex                                    lock;
  static std::unordered_map<UInt, InstructionHandler> known;
  UInt key = UInt(index) << 24 | UInt(result) << 16 | UInt(left) << 8 | UInt(right);
  // The same few signatures come again and again: a small per-thread table
  // answers them without the lock (slot key 0: empty, hence key + 1).
  struct Recent {
    UInt               key;
    InstructionHandler handler;
  };
  thread_local Recent recent[64] = {};
  Recent&             slot = recent[(key * 2654435761u) >> 26];
  if (slot.key == key + 1) return slot.handler;
  {
    std::lock_guard<std::mutex> g(lock);
    auto                        it = known.find(key);
    if (it != known.end()) {
      slot = {key + 1, it->second};
      return it->second;
    }
  }
  Str                text = op.asStr();
  InstructionHandler h = right == VAR_NONE
                             ? FindScriptFunc(OperatorSignature(text, BasicType(result), BasicType(left)))
                             : FindScriptFunc(OperatorSignature(text, BasicType(result), BasicType(left), BasicType(right)));
  std::lock_guard<std::mutex> g(lock);
  known[key] = h;
  slot = {key + 1, h};
  return h;
}
} // namespace MV
