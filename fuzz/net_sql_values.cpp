// The SQL client's reading of result values: a value of any SQLite type and
// content, read into every target. Input: the first byte chooses how the
// rest is stored (0 bytes, 1 UTF-16 text, 2 an integer from up to 8 bytes,
// 3 a real from up to 8 bytes (a finite one), 4 NULL, 5 the bytes as 8-bit text); the
// result is read as every target. A read either gives a value or fails with
// the value reset; nothing reads out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "base/date_time.h"
#include "base/text_number.h"
#include "base/uid.h"
#include "file/file.h"
#include "net/sql.h"

using namespace MV;

namespace {
SQL& ValuesDb() {
  static SQL* db = [] {
    SQL* s = new SQL;
    if (!s->connectSQLite(u":memory:") || !s->command(u"CREATE TABLE v (x)")) __builtin_trap();
    return s;
  }();
  return *db;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  SQL&           sql = ValuesDb();
  Byte           kind = data[0] % 6;
  const uint8_t* p = data + 1;
  Int            n = Int(size - 1);
  Str            query;
  Memc<Str>      params;
  switch (kind) {
    case 0: query = Str(u"SELECT x'") + TextHexMem(p, n) + u"'"; break;
    case 1: {
      Str t;
      for (Int i = 0; i + 1 < n; i += 2) t += Char(p[i] | p[i + 1] << 8);
      params.New() = t;
      query = u"SELECT ?";
    } break;
    case 2: {
      I64 v = 0;
      std::memcpy(&v, p, size_t(n < 8 ? n : 8));
      query = Str(u"SELECT ") + v;
    } break;
    case 3: {
      Dbl v = 0;
      std::memcpy(&v, p, size_t(n < 8 ? n : 8));
      char text[64];
      std::snprintf(text, sizeof(text), "SELECT %.17g", std::isfinite(v) ? v : 0.5);
      query = text;
    } break;
    case 4: query = u"SELECT NULL"; break;
    default: {
      Str t;
      for (Int i = 0; i < n; i++) t += Char8(p[i]);
      params.New() = t;
      query = u"SELECT ?";
    } break;
  }
  if (!sql.command(query, params) || !sql.getNextRow()) return 0;
  Bool b;
  Int  i;
  UInt u;
  I64  l;
  U64  ul;
  Flt  f;
  Dbl  d;
  Str  s;
  Str8 s8;
  UID  id;
  DateTime   dt;
  Memc<Byte> bytes;
  sql.getCol(0, b), sql.getCol(0, i), sql.getCol(0, u), sql.getCol(0, l), sql.getCol(0, ul), sql.getCol(0, f);
  sql.getCol(0, d), sql.getCol(0, s), sql.getCol(0, s8), sql.getCol(0, id), sql.getCol(0, dt), sql.getCol(0, bytes);
  Char  wide[7];
  Char8 narrow[7];
  Byte  raw[9];
  Int   raw_size = 9;
  sql.getCol(0, wide, 7), sql.getCol(0, narrow, 7), sql.getCol(0, raw, raw_size);
  if (raw_size < 0 || raw_size > 9) __builtin_trap();
  Bool wide_ended = false, narrow_ended = false;
  for (Int k = 0; k < 7; k++) wide_ended |= !wide[k], narrow_ended |= !narrow[k];
  if (!wide_ended || !narrow_ended) __builtin_trap();
  File file;
  file.writeMem();
  if (sql.getCol(0, file) && file.size() != bytes.elms()) __builtin_trap();
  return 0;
}
