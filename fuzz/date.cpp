// Dates: two bytes of steps, then the 9-byte file form of a date (stored
// unchecked, any year), then text for the text reader. The date is stepped
// every way, counted in days and seconds and written as text; a valid date
// of a year from 0 on comes back from its seconds and from its text.
#include "base/date_time.h"
#include "base/str.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
void Step(DateTime& d, Int op) {
  switch (op) {
    case 0: d.incSecond(); break;
    case 1: d.decSecond(); break;
    case 2: d.incDay(); break;
    case 3: d.decDay(); break;
    case 4: d.incMonth(); break;
    default: d.decMonth(); break;
  }
}

void Check(const DateTime& d) {
  d.days(), d.asText(true), d.asFileName(), Compare(d, DateTime(), 5);
  I64 s = d.seconds();
  if (!d.valid() || d.year < 0) return;
  DateTime back;
  back.fromSeconds(s);
  FUZZ_CHECK(back == d);
  DateTime text;
  text.fromText(d.asText(true));
  FUZZ_CHECK(text == d);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::Cursor c{data, size};
  Byte           program[2] = {c.byte(), c.byte()};
  std::string    form = c.take(9);
  File           f(form.data(), UInt(form.size()));
  DateTime       d;
  if (!d.load(f)) FUZZ_CHECK(d == DateTime() && !d.valid());
  Check(d);
  // Each program byte: a step (low 3 bits) repeated up to 32 times.
  for (Byte b : program)
    for (Int i = 0; i <= b >> 3; i++) Step(d, (b & 7) % 6);
  Check(d);
  for (Int op = 0; op < 6; op++) {
    DateTime e = d;
    Step(e, op);
    Check(e);
  }
  DateTime t;
  t.fromText(MVFuzz::ToStr(MVFuzz::Text16(c.p, c.n)));
  Check(t);
  return 0;
}
