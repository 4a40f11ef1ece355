/*
 * Turns an operator code and its basic types into a script function by building the signature text
 * and searching the script table. Answers pass through two caches: a small per-thread table, then
 * a map shared under a mutex. Only a miss in both builds the text.
 */
#include "script/compiler/operator_lookup.h"

#include <mutex>
#include <unordered_map>

#include "edit/code/expression.h"
#include "edit/code/var_type.h"
#include "script/compiler/expression_typing.h"
#include "script/script_table.h"
#include "script/signature.h"

namespace MV {
namespace {
// The texts of the primitive operators by their codes.
CChar* const OPERATORS[OPC_PRIMITIVE_END] = {
    u"",   u"=",  u"*=", u"/=", u"%=", u"+=",  u"-=",  u"<<=", u">>=", u"&=", u"|=", u"^=", u"*",
    u"/",  u"%",  u"+",  u"-",  u"<<", u">>",  u"&",   u"|",   u"^",   u"<",  u">",  u"<=", u">=",
    u"==", u"!=", u"===", u"!!=", u"&&", u"||", u"^^", u"!",  u"~",   u"++", u"--"};
} // namespace

InstructionHandler PrimitiveOperatorHandler(Byte code, Int result, Int left, Int right) {
  // The unsigned casts make negative types fail the range test too.
  if (code == OPC_NONE || code >= OPC_PRIMITIVE_END || UInt(result) >= VAR_NUM || UInt(left) >= VAR_NUM ||
      UInt(right) >= VAR_NUM)
    return null;
  UInt index = code;
  static std::mutex                                    lock;
  static std::unordered_map<UInt, InstructionHandler> known;
  // One byte per part: code 1, result 2, left 2, right 3 give 0x01020203. A type above 255 would
  // spill into its neighbour.
  UInt key = UInt(index) << 24 | UInt(result) << 16 | UInt(left) << 8 | UInt(right);
  // The same few signatures come again and again: a small per-thread table
  // answers them without the lock (slot key 0: empty, hence key + 1).
  struct Recent {
    UInt               key;
    InstructionHandler handler;
  };
  thread_local Recent recent[64] = {};
  // The product wraps at 32 bits and its top 6 bits pick one of 64 slots; colliding keys just
  // overwrite each other.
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
  Str                text = OPERATORS[code];
  InstructionHandler h = right == VAR_NONE
                             ? FindScriptFunc(OperatorSignature(text, BasicType(result), BasicType(left)))
                             : FindScriptFunc(OperatorSignature(text, BasicType(result), BasicType(left), BasicType(right)));
  // The search ran unlocked, so two threads may both store the key. Null is kept too, so a missing
  // signature stays missing.
  std::lock_guard<std::mutex> g(lock);
  known[key] = h;
  slot = {key + 1, h};
  return h;
}
} // namespace MV
