// Reading one column of the current row into an engine type. Sections:
//   ODBC reads (fixed-size values, texts into buffers, long values in two pieces)
//   SQLite conversions (the cell's type across, the target down)
//   the targets
#include <climits>
#include <cstring>

#include "base/date_time.h"
#include "base/member_desc.h"
#include "base/round_u32.h"
#include "base/text_copy.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "base/uid.h"
#include "file/file.h"
#include "math/scalar.h"
#include "net/sql.h"
#include "net/sql_budget.h"
#include "platform/odbc/odbc.h"

namespace MV {
namespace OD = Platform::Odbc;

namespace {
// --- ODBC reads ------------------------------------------------------------------------

// A fixed-size value; a NULL fails like a failed read (the buffer is zeroed first).
Bool OdbcFixed(Ptr stmt, Int i, OD::SQLSMALLINT c_type, Ptr value, Int size) {
  std::memset(value, 0, size_t(size));
  // ODBC counts columns from 1 in 16 bits, so the last index that fits is 0xFFFE, which becomes
  // column 0xFFFF.
  if (!stmt || i < 0 || i >= 0xFFFF) return false;
  OD::SQLLEN ind = 0;
  if (OD::SQLGetData(stmt, OD::SQLUSMALLINT(i + 1), c_type, value, size, &ind) != OD::SQL_SUCCESS ||
      ind == OD::SQL_NULL_DATA) {
    // The driver may have written something before it failed, and the Bool read uses its buffer
    // without looking at the result first.
    std::memset(value, 0, size_t(size));
    return false;
  }
  return true;
}

// --- SQLite conversions ----------------------------------------------------------------

// The first up to n bytes, little-endian.
U64 Low(const Byte* b, Int size, Int n) {
  U64 v = 0;
  // Goes down to b[0], which so ends up lowest: the bytes 01 02 give 0x0201 = 513. An empty cell
  // gives 0 without touching b.
  for (Int i = (size < n ? size : n) - 1; i >= 0; i--) v = v << 8 | b[i];
  return v;
}

// Toward zero, for every double (NaN 0, beyond the range saturated).
U64 TruncU64(Dbl d) {
  // From 2^63 up a double no longer fits I64, so it is cast directly or saturated. NaN fails the
  // comparison and goes on to Trunc64. Negative values wrap: -1.5 becomes -1, then 2^64 - 1.
  if (d >= 9223372036854775808.0) return d < 18446744073709551616.0 ? U64(d) : ~U64(0);
  return U64(Trunc64(d));
}

// The bytes a cell gives to the byte targets: the 8 bytes of a number, a
// text's UTF-16 characters with their terminator, the bytes themselves.
void CellBytes(const SQL::CellValue& c, CPtr& data, Int& size, Byte (&number)[8]) {
  // For a number, data points into the caller's array, which must live as long as data is used.
  // The text "ab" gives (2 + 1) * 2 = 6 bytes.
  switch (c.type) {
    case SDT_LONG: std::memcpy(number, &c.l, 8), data = number, size = 8; break;
    case SDT_DBL: std::memcpy(number, &c.d, 8), data = number, size = 8; break;
    case SDT_STR: data = c.s, size = (c.sLength + 1) * 2; break;
    default: data = c.b, size = c.bLength; break;
  }
}

// The hexadecimal text of a byte cell with "0x", false when it cannot be held.
Bool HexText(const Byte* b, Int size, Str& out) {
  SQLBudget budget;
  // Each byte becomes two digits of two bytes each, hence the 4. The first test keeps the
  // character count, with "0x" and the terminator, within Int.
  if (size > (INT_MAX - 8) / 2 || !budget.take(U64(size) * 4)) return false;
  out = TextHexMem(b, size, true);
  return true;
}
} // namespace

// --- ODBC long values ------------------------------------------------------------------

Bool SQL::_getLong(Int i, Str* s, Str8* s8, Memc<Byte>* bytes) {
  if (!_stmt || i < 0 || i >= 0xFFFF) return false;
  OD::SQLUSMALLINT col = OD::SQLUSMALLINT(i + 1);
  OD::SQLSMALLINT  c_type = s ? OD::SQL_C_WCHAR : s8 ? OD::SQL_C_CHAR : OD::SQL_C_BINARY;
  const Int        FIRST = s ? 2048 : 1024;      // bytes of the first piece's buffer
  const Int        TERM = s ? 2 : s8 ? 1 : 0;    // bytes of a text's terminator
  alignas(8) Byte  buf[2048];
  std::memset(buf, 0, sizeof(buf));
  OD::SQLLEN    ind = 0;
  OD::SQLRETURN r = OD::SQLGetData(_stmt, col, c_type, buf, FIRST, &ind);
  if (r == OD::SQL_SUCCESS) {
    // SQL_NULL_DATA is negative, so a NULL succeeds here and leaves the target as the caller
    // cleared it, unlike the fixed-size reads, where it fails.
    if (ind <= 0) return true; // empty or NULL
    std::memset(buf + FIRST - TERM, 0, size_t(TERM)); // a terminator whatever the driver wrote
    if (s) {
      const Char* t = reinterpret_cast<const Char*>(buf);
      // MySQL gives BIT(1) columns as a character 0 or 1.
      if (_backEnd == SQL_MYSQL && ind == 1 && (t[0] == 0 || t[0] == 1)) {
        OD::SQLSMALLINT type = 0;
        if (OD::SQLDescribeColW(_stmt, col, null, 0, null, &type, null, null, null) == OD::SQL_SUCCESS_WITH_INFO &&
            type == OD::SQL_BIT) {
          *s = t[0] ? u"1" : u"0";
          return true;
        }
      }
      *s = t;
    } else if (s8) {
      const Char8* t = reinterpret_cast<const Char8*>(buf);
      if (_backEnd == SQL_MYSQL && ind == 1 && (t[0] == 0 || t[0] == 1)) {
        OD::SQLSMALLINT type = 0;
        if (OD::SQLDescribeColW(_stmt, col, null, 0, null, &type, null, null, null) == OD::SQL_SUCCESS_WITH_INFO &&
            type == OD::SQL_BIT) {
          *s8 = t[0] ? "1" : "0";
          return true;
        }
      }
      *s8 = t;
    } else {
      Int n = ind < FIRST ? Int(ind) : FIRST;
      bytes->setNum(n);
      std::memcpy(bytes->data(), buf, size_t(n));
    }
    return true;
  }
  // Cut: the indicator holds the full length in bytes; the rest comes in a second read.
  const Int piece = FIRST - TERM;
  // Only a cut value goes on. SQL_NO_TOTAL is negative and fails here too, as it gives no length
  // to allocate by.
  if (r != OD::SQL_SUCCESS_WITH_INFO || ind <= piece) return false;
  SQLBudget budget;
  // Counted twice, for the joined buffer and for the copy in the target. The margin of 16 keeps
  // total + 2 within Int.
  if (ind > INT_MAX - 16 || !budget.take(U64(ind) * 2)) return false;
  Int        total = Int(ind) + TERM; // bytes with the terminator
  Mems<Byte> all;
  all.setNum(total + 2);
  // Leaves out the terminator that ends the first piece; the second read continues right there.
  // For 5000 bytes of UTF-16, piece is 2046 and total 5002, so the second read has room for 2956
  // bytes: the remaining 2954 and a terminator.
  std::memcpy(all.data(), buf, size_t(piece));
  OD::SQLLEN rest = 0;
  // Being cut again is a failure, because the value is then longer than announced.
  if (OD::SQLGetData(_stmt, col, c_type, all.data() + piece, total - piece, &rest) != OD::SQL_SUCCESS) return false;
  std::memset(all.data() + total, 0, 2); // texts end here at the latest
  if (s) {
    // With an odd total the two zeroed bytes straddle two characters: for total 5 they are bytes 5
    // and 6, while the last character lies in bytes 4 and 5. Clearing byte 4 completes its
    // terminator.
    if (total & 1) all[total - 1] = 0;
    *s = reinterpret_cast<const Char*>(all.data());
  } else if (s8) *s8 = reinterpret_cast<const Char8*>(all.data());
  else {
    // The second read reports how many bytes it found; fewer than expected shorten the value, and
    // a negative indicator leaves the announced length.
    Int n = rest >= 0 && rest < total - piece ? piece + Int(rest) : total;
    bytes->setNum(n);
    std::memcpy(bytes->data(), all.data(), size_t(n));
  }
  return true;
}

// --- the targets -----------------------------------------------------------------------

Bool SQL::getCol(Int i, Bool& value) {
  value = false;
  // The numeric targets below share this pattern: with ODBC the driver converts, with SQLite the
  // cell's type picks the conversion. `_value` has turned NULL away by then, which leaves the
  // default case to bytes.
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    Byte b;
    Bool ok = OdbcFixed(_stmt, i, OD::SQL_C_BIT, &b, 1);
    value = b != 0;
    return ok;
  }
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = c->l != 0; break;
    case SDT_DBL: value = c->d != 0; break;
    case SDT_STR: value = TextBool(c->s); break;
    default:
      // True when any byte is not zero: 00 00 01 is true, an empty cell false.
      for (Int k = 0; k < c->bLength && !value; k++) value = c->b[k] != 0;
      break;
  }
  return true;
}

// A 64-bit integer keeps its low 32 bits instead of being saturated: 4294967297 gives 1. Bytes
// beyond the fourth are ignored.
Bool SQL::getCol(Int i, Int& value) {
  value = 0;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) return OdbcFixed(_stmt, i, OD::SQL_C_SLONG, &value, 4);
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = Int(UInt(U64(c->l))); break;
    case SDT_DBL: value = Round(c->d); break;
    case SDT_STR: value = TextInt(c->s); break;
    default: value = Int(UInt(Low(c->b, c->bLength, 4))); break;
  }
  return true;
}

Bool SQL::getCol(Int i, UInt& value) {
  value = 0;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) return OdbcFixed(_stmt, i, OD::SQL_C_ULONG, &value, 4);
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = UInt(U64(c->l)); break;
    case SDT_DBL: value = RoundU32(c->d); break;
    case SDT_STR: value = TextUInt(c->s); break;
    default: value = UInt(Low(c->b, c->bLength, 4)); break;
  }
  return true;
}

// A double loses its fraction here, while the 32-bit targets round it: 2.7 gives 2 as I64 and 3 as
// Int.
Bool SQL::getCol(Int i, I64& value) {
  value = 0;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) return OdbcFixed(_stmt, i, OD::SQL_C_SBIGINT, &value, 8);
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = c->l; break;
    case SDT_DBL: value = Trunc64(c->d); break;
    case SDT_STR: value = TextLong(c->s); break;
    default: value = I64(Low(c->b, c->bLength, 8)); break;
  }
  return true;
}

// Cells hold signed integers, so a negative one wraps: -1 gives 2^64 - 1.
Bool SQL::getCol(Int i, U64& value) {
  value = 0;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) return OdbcFixed(_stmt, i, OD::SQL_C_UBIGINT, &value, 8);
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = U64(c->l); break;
    case SDT_DBL: value = TruncU64(c->d); break;
    case SDT_STR: value = TextULong(c->s); break;
    default: value = Low(c->b, c->bLength, 8); break;
  }
  return true;
}

Bool SQL::getCol(Int i, Flt& value) {
  value = 0;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) return OdbcFixed(_stmt, i, OD::SQL_C_FLOAT, &value, 4);
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = Flt(c->l); break;
    case SDT_DBL: value = Flt(c->d); break;
    case SDT_STR: value = Flt(TextDbl(c->s)); break;
    default: {
      // The bytes are the float's bit pattern, not a number to convert: 00 00 80 3F gives
      // 0x3F800000, which is 1.0.
      UInt bits = UInt(Low(c->b, c->bLength, 4));
      std::memcpy(&value, &bits, 4);
    } break;
  }
  return true;
}

Bool SQL::getCol(Int i, Dbl& value) {
  value = 0;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) return OdbcFixed(_stmt, i, OD::SQL_C_DOUBLE, &value, 8);
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = Dbl(c->l); break;
    case SDT_DBL: value = c->d; break;
    case SDT_STR: value = TextDbl(c->s); break;
    default: {
      U64 bits = Low(c->b, c->bLength, 8);
      std::memcpy(&value, &bits, 8);
    } break;
  }
  return true;
}

// SQL Server hands over a GUID, MySQL 16 plain bytes. With SQLite, a number or a short byte cell
// fills only part of the value and the rest stays zero.
Bool SQL::getCol(Int i, UID& value) {
  value.zero();
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL)
    return OdbcFixed(_stmt, i, _backEnd == SQL_MSSQL ? OD::SQL_C_GUID : OD::SQL_C_BINARY, value.b, 16);
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value.l[0] = U64(c->l); break;
    case SDT_DBL: value.l[0] = U64(Trunc64(c->d)); break;
    case SDT_STR: return value.fromText(Str(c->s));
    default:
      if (c->bLength) std::memcpy(value.b, c->b, size_t(c->bLength < 16 ? c->bLength : 16));
      break;
  }
  return true;
}

Bool SQL::getCol(Int i, DateTime& value) {
  value.zero();
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    OD::TIMESTAMP_STRUCT t;
    // The fraction of a second in the driver's structure is dropped. value is touched only after
    // the read succeeded, so it stays zero on failure.
    if (!OdbcFixed(_stmt, i, OD::SQL_C_TIMESTAMP, &t, sizeof(t))) return false;
    value.year = t.year;
    value.month = Byte(t.month);
    value.day = Byte(t.day);
    value.hour = Byte(t.hour);
    value.minute = Byte(t.minute);
    value.second = Byte(t.second);
    return true;
  }
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_STR: value.fromText(Str(c->s)); return true;
    // The layout is one byte each for second, minute, hour, day and month, then up to four for the
    // year. A short cell still succeeds; what it lacks stays zero.
    case SDT_BINARY: {
      const Byte* b = c->b;
      Int         n = c->bLength;
      if (n > 0) value.second = b[0];
      if (n > 1) value.minute = b[1];
      if (n > 2) value.hour = b[2];
      if (n > 3) value.day = b[3];
      if (n > 4) value.month = b[4];
      U64 year = 0;
      // Byte 5 is the year's lowest: 01 02 in bytes 5 and 6 give 0x0201 = 513. With five bytes or
      // fewer the loop does not run.
      for (Int k = (n < 9 ? n : 9) - 1; k >= 5; k--) year = year << 8 | b[k];
      value.year = Int(UInt(year));
      return true;
    }
    default: return false;
  }
}

// A NULL gives an empty text either way, but the result differs: true with ODBC, from `_getLong`,
// and false with SQLite, from `_value`.
Bool SQL::getCol(Int i, Str& value) {
  value.clear();
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    if (_getLong(i, &value, null, null)) return true;
    value.clear();
    return false;
  }
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: value = c->l; break;
    case SDT_DBL: value = c->d; break;
    case SDT_STR: value = c->s; break;
    default: return HexText(c->b, c->bLength, value);
  }
  return true;
}

Bool SQL::getCol(Int i, Str8& value) {
  value.clear();
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    if (_getLong(i, null, &value, null)) return true;
    value.clear();
    return false;
  }
  // Goes through the Str read, so both text targets convert numbers and bytes alike.
  Str s;
  if (!getCol(i, s)) return false;
  value = s;
  return true;
}

Bool SQL::getCol(Int i, Memc<Byte>& value) {
  value.clear();
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    if (_getLong(i, null, null, &value)) return true;
    value.clear();
    return false;
  }
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  Byte number[8];
  CPtr data;
  Int  size;
  // A text brings its terminator along, so even an empty one gives 2 bytes; number must stay in
  // scope until the copy below.
  CellBytes(*c, data, size, number);
  value.setNum(size);
  if (size) std::memcpy(value.data(), data, size_t(size));
  return true;
}

// The whole value is read into memory first, so a failed read writes nothing to the file.
Bool SQL::getCol(Int i, File& value) {
  Memc<Byte> bytes;
  if (!getCol(i, bytes)) return false;
  return value.put(bytes.data(), bytes.elms());
}

Bool SQL::getCol(Int i, Char* text, Int length) {
  if (text && length > 0) text[0] = 0;
  if (!text || length <= 0) return false;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    OD::SQLLEN ind = 0;
    // SQLGetData takes bytes, hence length * 2. A text too long for the buffer gives
    // SQL_SUCCESS_WITH_INFO and so fails with an empty text, while the SQLite path below cuts it
    // and succeeds.
    if (!_stmt || i < 0 || i >= 0xFFFF ||
        OD::SQLGetData(_stmt, OD::SQLUSMALLINT(i + 1), OD::SQL_C_WCHAR, text, OD::SQLLEN(length) * 2, &ind) !=
            OD::SQL_SUCCESS ||
        ind == OD::SQL_NULL_DATA) {
      text[0] = 0;
      return false;
    }
    text[length - 1] = 0;
    return true;
  }
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: {
      Char buf[256];
      Set(text, TextInt(c->l, buf), length);
    } break;
    case SDT_DBL: Set(text, TextDbl(c->d, 0)(), length); break;
    case SDT_STR: Set(text, c->s, length); break;
    default: {
      // Only the bytes that can show.
      Int n = c->bLength < length ? c->bLength : length;
      Set(text, TextHexMem(c->b, n, true)(), length);
    } break;
  }
  return true;
}

Bool SQL::getCol(Int i, Char8* text, Int length) {
  if (text && length > 0) text[0] = 0;
  if (!text || length <= 0) return false;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    OD::SQLLEN ind = 0;
    // A character is one byte here, so length is passed as it is; NULL and overlong texts fail as
    // in the Char read.
    if (!_stmt || i < 0 || i >= 0xFFFF ||
        OD::SQLGetData(_stmt, OD::SQLUSMALLINT(i + 1), OD::SQL_C_CHAR, text, length, &ind) != OD::SQL_SUCCESS ||
        ind == OD::SQL_NULL_DATA) {
      text[0] = 0;
      return false;
    }
    text[length - 1] = 0;
    return true;
  }
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  switch (c->type) {
    case SDT_LONG: {
      Char8 buf[256];
      Set(text, TextInt(c->l, buf), length);
    } break;
    case SDT_DBL: Set(text, TextDbl(c->d, 0)(), length); break;
    case SDT_STR: Set(text, c->s, length); break;
    default: {
      // For length 10, up to 10 bytes become "0x" and 20 digits, of which 9 characters fit.
      Int n = c->bLength < length ? c->bLength : length;
      Set(text, TextHexMem(c->b, n, true)(), length);
    } break;
  }
  return true;
}

Bool SQL::getCol(Int i, Ptr data, Int& size) {
  // size is zeroed as soon as the room is known, so every failure reports 0 bytes.
  Int room = size;
  size = 0;
  if (!data || room < 0) return false;
  if (_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) {
    OD::SQLLEN ind = 0;
    // A 20-byte value with room for 16 fails here, but with SQLite gives its first 16 bytes and
    // true.
    if (!_stmt || i < 0 || i >= 0xFFFF ||
        OD::SQLGetData(_stmt, OD::SQLUSMALLINT(i + 1), OD::SQL_C_BINARY, data, room, &ind) != OD::SQL_SUCCESS ||
        ind < 0 || ind > room)
      return false;
    size = Int(ind);
    return true;
  }
  CellValue cv;
  if (!_value(i, cv)) return false;
  const CellValue* c = &cv;
  Byte number[8];
  CPtr from;
  Int  n;
  CellBytes(*c, from, n, number);
  size = n < room ? n : room;
  if (size) std::memcpy(data, from, size_t(size));
  return true;
}
} // namespace MV
