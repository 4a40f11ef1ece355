// The calculator: the input (UTF-8) as an expression, with variables of
// every kind, evaluated and converted every way; a result's text is
// evaluated again.
#include "base/calc.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Str text = MVFuzz::ToStr(Platform::ToUtf16(MVFuzz::Text8(data, size)));
  CalcVar vars[6];
  vars[0].set(u"i", CVAL_INT).value.set(Int(-7));
  vars[1].set(u"r", CVAL_REAL).value.set(Dbl(2.5));
  vars[2].set(u"v2", CVAL_VEC2).value.set(VecD2(1, -2));
  vars[3].set(u"v", CVAL_VEC).value.set(VecD(1, 2, 3));
  vars[4].set(u"v4", CVAL_VEC4).value.set(VecD4(0.5, 0, -1, 4));
  vars[5].set(u"i", CVAL_REAL).value.set(Dbl(1e300)); // the later of two equal names
  CalcValue value;
  if (Calc(value, text, vars, 6)) {
    value.asInt(), value.asUInt(), value.asDbl(), value.asFlt(), value.asVecD2(), value.asVecI(), value.asVec4();
    value.asMatrix(), value.typeName();
    CalcValue again;
    Calc(again, value.asText(), vars, 6);
  }
  CalcI(text), CalcR(text), CalcV2(text), CalcV(text), CalcV4(text);
  return 0;
}
