/*
 * Gathers the records of eight operator families into one table sorted by handler address, built
 * at the first lookup and searched by bisection from then on. A separate function turns the
 * compute kind of such a record into its text.
 */
#include "script/operator_compute.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace MV {
// The records of the generated handler files (*_operator_handlers.cpp).
extern const OperatorHandlerInfo ArithOperatorInfos[], ArithAssignOperatorInfos[], BitOperatorInfos[],
    BitAssignOperatorInfos[], UnaryOperatorInfos[], AssignOperatorInfos[], CompareOperatorInfos[], LogicOperatorInfos[];
// The arrays are declared without a size, so their lengths have to come from these counts.
extern const Int ArithOperatorInfosElms, ArithAssignOperatorInfosElms, BitOperatorInfosElms,
    BitAssignOperatorInfosElms, UnaryOperatorInfosElms, AssignOperatorInfosElms, CompareOperatorInfosElms,
    LogicOperatorInfosElms;

const OperatorHandlerInfo* FindOperatorHandlerInfo(InstructionHandler handler) {
  typedef std::pair<UIntPtr, const OperatorHandlerInfo*> Entry;
  // By handler address, built once.
  static const std::vector<Entry> byAddress = [] {
    // A family missing from this list would have its handlers reported as unknown.
    const std::pair<const OperatorHandlerInfo*, Int> families[] = {
        {ArithOperatorInfos, ArithOperatorInfosElms},         {ArithAssignOperatorInfos, ArithAssignOperatorInfosElms},
        {BitOperatorInfos, BitOperatorInfosElms},             {BitAssignOperatorInfos, BitAssignOperatorInfosElms},
        {UnaryOperatorInfos, UnaryOperatorInfosElms},         {AssignOperatorInfos, AssignOperatorInfosElms},
        {CompareOperatorInfos, CompareOperatorInfosElms},     {LogicOperatorInfos, LogicOperatorInfosElms}};
    std::vector<Entry> v;
    for (const auto& f : families)
      for (Int i = 0; i < f.second; i++) v.emplace_back(reinterpret_cast<UIntPtr>(f.first[i].handler), &f.first[i]);
    std::sort(v.begin(), v.end());
    return v;
  }();
  UIntPtr key = reinterpret_cast<UIntPtr>(handler);
  // Null sorts before the record pointers, so the search stops at the first entry with this
  // address, if there is one.
  auto    it = std::lower_bound(byAddress.begin(), byAddress.end(), Entry(key, nullptr));
  return it != byAddress.end() && it->first == key ? it->second : nullptr;
}

CChar8* OperatorComputeName(OPERATOR_COMPUTE compute) {
  // Indexed by the enum's value, so the order must follow OPERATOR_COMPUTE; a value of 9 or more
  // yields "none".
  static CChar8* const names[] = {"none", "int", "uint", "long", "ulong", "flt", "dbl", "wide", "reciprocal"};
  return UInt(compute) < UInt(sizeof(names) / sizeof(names[0])) ? names[compute] : "none";
}
} // namespace MV
