/*
 * Turns table names, columns, conditions and row values into SQL text for the given back end,
 * without sending anything. Small helpers append a quoted name, a literal or a value to a growing
 * text, and the statement builders combine them. Builders for rows call Sendable first, so a
 * refused row gets no text. A bound value joins the parameter list in the same step that writes
 * its "?", which keeps both in one order. The SQLite INSERT is written by a template that either
 * builds the text or compares it with an earlier one, so both uses follow the same steps.
 */
#include "net/sql_dialect.h"

#include <cstring>

namespace MV {
namespace {
Bool Blank(Char c) { return c == u' ' || c == u'\t'; }

// The statements are built by appending into one text sized up front: a
// row is written for every newRow, so it should cost little.
Str Sized(Int capacity) { return Str(Str(), capacity); }

Bool Has(const Str& t, Char c) {
  for (Int i = 0; i < t.length(); i++)
    if (t[i] == c) return true;
  return false;
}

// The quoted name, appended.
void AddName(Str& out, SQL_BACK_END b, const Str& name) {
  Char open, close;
  switch (b) {
    case SQL_MSSQL: open = u'[', close = u']'; break;
    case SQL_MYSQL:
    case SQL_SQLITE: open = close = u'`'; break;
    default: out += name; return;
  }
  out += open;
  // A name without the closing character goes in whole; otherwise each closing character is
  // doubled so it can't end the name early. For SQL Server a]b becomes [a]]b], while an opening
  // bracket inside needs no doubling.
  if (!Has(name, close)) out += name;
  else
    for (Int i = 0; i < name.length(); i++) {
      out += name[i];
      if (name[i] == close) out += close;
    }
  out += close;
}

// The quoted literal, appended.
void AddString(Str& out, SQL_BACK_END b, const Str& text) {
  if (b == SQL_NONE) {
    out += text;
    return;
  }
  out += u'\'';
  Bool my = b == SQL_MYSQL;
  // A backslash matters only for MySQL, which reads it as an escape inside a literal. There it's
  // doubled and a quote becomes \', while the other back ends double the quote and keep the
  // backslash: it's is written 'it\'s' or 'it''s'.
  if (!Has(text, u'\'') && !(my && Has(text, u'\\'))) out += text;
  else
    for (Int i = 0; i < text.length(); i++) {
      Char c = text[i];
      if (c == u'\'') out += my ? u"\\'" : u"''";
      else if (c == u'\\' && my) out += u"\\\\";
      else out += c;
    }
  out += u'\'';
}

// A row value, appended: texts as "?" with the text in params when connected.
void AddValue(Str& out, SQL_BACK_END b, const SQLValues::Value& v, Memc<Str>* params) {
  if (v.bytes) switch (b) {
      case SQL_MSSQL: out += u"0x", out += v.value; return;
      case SQL_MYSQL:
        // MySQL doesn't take "0x" without digits as a literal, so empty bytes become an empty
        // string literal.
        if (v.value.is()) out += u"0x", out += v.value;
        else out += u"''";
        return;
      case SQL_SQLITE: out += u"x'", out += v.value, out += u'\''; return;
      default: break;
    }
  if (v.text) {
    // Without a parameter list, as in SQLValueText, the text is written as an escaped literal
    // instead. The "?" and its parameter must be added together, since parameters are matched to
    // the marks by position.
    if (params && b != SQL_NONE) {
      out += u'?';
      params->New() = v.value;
    } else AddString(out, b, v.value);
    return;
  }
  out += v.value;
}

// Joined by ", ".
void Join(Str& out, const Str& piece, Bool& first) {
  if (!first) out += u", ";
  out += piece;
  first = false;
}

// A default that needs no quoting: a decimal number with an optional sign,
// fraction and exponent, or hexadecimal digits after "0x".
Bool IsNumber(const Str& t) {
  // An accepted default is put into the column definition unquoted, so the whole text must be a
  // number: "1 NULL" stops at the blank with i = 1 and n = 6 and is refused. The digit loops have
  // no bound of their own and rely on t[n] not being a digit.
  Int i = 0, n = t.length();
  if (t[i] == u'+' || t[i] == u'-') i++;
  if (t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    // Remembers where the digits begin, so that "0x" alone is refused.
    Int start = i += 2;
    while (i < n && ((t[i] >= u'0' && t[i] <= u'9') || (t[i] >= u'a' && t[i] <= u'f') || (t[i] >= u'A' && t[i] <= u'F')))
      i++;
    return i > start && i == n;
  }
  Int digits = 0;
  while (t[i] >= u'0' && t[i] <= u'9') i++, digits++;
  if (t[i] == u'.') {
    i++;
    while (t[i] >= u'0' && t[i] <= u'9') i++, digits++;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." does not. An exponent
  // needs digits of its own, so "1e" fails too.
  if (!digits) return false;
  if (t[i] == u'e' || t[i] == u'E') {
    i++;
    if (t[i] == u'+' || t[i] == u'-') i++;
    Int exp = 0;
    while (t[i] >= u'0' && t[i] <= u'9') i++, exp++;
    if (!exp) return false;
  }
  return i == n;
}

// "NVARCHAR(" n ") " and the like.
Str Sized(CChar* head, Int n, CChar* tail) { return Str(head) + n + tail; }

// The type text of a column, "" for none.
Str TypeText(SQL_BACK_END b, SQL_DATA_TYPE type, Int n) {
  Bool ms = b == SQL_MSSQL, my = b == SQL_MYSQL;
  switch (type) {
    case SDT_BOOL: return u"BIT ";
    case SDT_BYTE: return u"TINYINT ";
    case SDT_SHORT: return u"SMALLINT ";
    case SDT_INT: return u"INT ";
    case SDT_LONG: return u"BIGINT ";
    // SQL Server's plain FLOAT has double precision, so single precision needs REAL there, and
    // FLOAT serves for SDT_DBL.
    case SDT_FLT: return ms ? u"REAL " : u"FLOAT ";
    case SDT_DBL: return ms ? u"FLOAT " : u"DOUBLE ";
    case SDT_STR:
      if (n > 0) return my ? Sized(u"VARCHAR(", n, u") CHARACTER SET utf8 ") : Sized(u"NVARCHAR(", n, u") ");
      return ms ? u"NVARCHAR(MAX) " : my ? u"TEXT CHARACTER SET utf8 " : u"TEXT ";
    case SDT_STR8:
      if (n > 0) return Sized(u"VARCHAR(", n, u") ");
      return ms ? u"VARCHAR(MAX) " : u"TEXT ";
    case SDT_UID: return ms ? u"UNIQUEIDENTIFIER " : u"BINARY(16) ";
    case SDT_DATE_TIME: return u"DATETIME ";
    case SDT_BINARY:
      if (n > 0) return Sized(u"BINARY(", n, u") ");
      return ms ? u"VARBINARY(MAX) " : u"BLOB ";
    // The empty text makes SQLColumnDefinition refuse the column.
    default: return Str();
  }
}

// False (with a message) when a value cannot be sent; else the room the
// statement needs, roughly.
Bool Sendable(const SQLValues& values, const Str& table, Str* messages, Int& room) {
  // An estimate that saves regrowing the text, not a limit. Bound texts count as 0 because only a
  // "?" stands for them, and 12 per value covers quotes and separators: name "id" with value 7
  // adds 2 + 1 + 12 = 15.
  room = 64 + table.length();
  for (Int i = 0; i < values.values.elms(); i++) {
    const SQLValues::Value& v = values.values[i];
    if (v.tooLarge) {
      if (messages) *messages = Str(u"Value of column \"") + v.name + u"\" is too large";
      return false;
    }
    room += v.name.length() + (v.text ? 0 : v.value.length()) + 12;
  }
  return true;
}
} // namespace

Str SQLConnectionValue(const Str& value) {
  // Blanks at either end would be lost without braces, and the characters tested below have a
  // meaning of their own in a connection string. For example, p;w becomes {p;w} and a}b becomes
  // {a}}b}.
  Bool braces = Blank(value.first()) || Blank(value.last());
  for (Int i = 0; i < value.length() && !braces; i++) {
    Char c = value[i];
    braces = c == u';' || c == u'{' || c == u'}' || c == u'=';
  }
  if (!braces) return value;
  return Str(u"{") + Replace(value, Str(u"}"), Str(u"}}"), true) + u"}";
}

Str SQLConnectionString(SQL_BACK_END b, const Str& driver, const Str& server, const Str& database, const Str& user,
                        const Str& password) {
  Str s = Str(u"DRIVER={") + Replace(driver, Str(u"}"), Str(u"}}"), true) + u"}; SERVER=" +
          SQLConnectionValue(server) + u"; DATABASE=" + SQLConnectionValue(database) + u"; ";
  if (b == SQL_MSSQL)
    s += Str(u"Trusted_Connection=Yes; UID=") + SQLConnectionValue(user) + u"; PWD=" + SQLConnectionValue(password) +
         u";";
  else if (b == SQL_MYSQL)
    s += Str(u"User=") + SQLConnectionValue(user) + u"; Password=" + SQLConnectionValue(password) + u";";
  return s;
}

Str SQLString(SQL_BACK_END b, const Str& text) {
  Str out = Sized(text.length() + 8);
  AddString(out, b, text);
  return out;
}

Str SQLName(SQL_BACK_END b, const Str& name) {
  Str out = Sized(name.length() + 8);
  AddName(out, b, name);
  return out;
}

Str SQLValueText(SQL_BACK_END b, const SQLValues::Value& v) {
  Str out = Sized(v.value.length() + 8);
  AddValue(out, b, v, null);
  return out;
}

// Appends name, type, key, null rule and default in that order. On failure `out` is left with only
// the name, so the caller must not use it. With SQL_NONE neither the type nor the default is
// checked.
Bool SQLColumnDefinition(SQL_BACK_END b, const SQLColumn& c, Str& out, Str* messages) {
  out = SQLName(b, c.name) + u" ";
  if (b != SQL_NONE) {
    Str type = TypeText(b, c.type, c.size);
    Bool text = c.type == SDT_STR || c.type == SDT_STR8;
    if (!type.is() || (c.defaultValue.is() && !text && !IsNumber(c.defaultValue))) {
      if (messages)
        *messages = Str(u"Can't create table with column \"") + c.name +
                    (type.is() ? u"\" of invalid DEFAULT value" : u"\" of UNKNOWN type");
      return false;
    }
    // SQLite numbers rows by itself only for a column declared exactly INTEGER PRIMARY KEY, so
    // this replaces the type text, even for SDT_LONG with its BIGINT.
    if (b == SQL_SQLITE && c.key == 3) out += u"INTEGER PRIMARY KEY ";
    else out += type;
    if (b == SQL_MSSQL) {
      if (c.key == 1) out += u"UNIQUE ";
      else if (c.key == 2) out += u"PRIMARY KEY ";
      else if (c.key == 3) out += u"PRIMARY KEY IDENTITY(0,1) ";
    } else if (b == SQL_MYSQL) {
      if (c.key == 3) out += u"AUTO_INCREMENT ";
    } else if (b == SQL_SQLITE) {
      if (c.key == 1) out += u"UNIQUE ";
      else if (c.key == 2) out += u"PRIMARY KEY ";
    }
  }
  out += c.allowNulls ? u"NULL " : u"NOT NULL ";
  if (c.defaultValue.is()) {
    Bool text = c.type == SDT_STR || c.type == SDT_STR8;
    // Text defaults are escaped as literals. Others go in as they are, which is why IsNumber had
    // to accept them above.
    out += Str(u"DEFAULT ") + (text ? SQLString(b, c.defaultValue) : c.defaultValue) + u" ";
  }
  // MySQL gets its keys as clauses after the column instead of words inside it. An INT column id
  // with key 3 gives: `id` INT AUTO_INCREMENT NOT NULL , PRIMARY KEY (`id`), UNIQUE INDEX
  // `id_UNIQUE` (`id` ASC).
  if (b == SQL_MYSQL) {
    if (c.key == 2 || c.key == 3) out += Str(u", PRIMARY KEY (") + SQLName(b, c.name) + u")";
    if (c.key >= 1 && c.key <= 3)
      out += Str(u", UNIQUE INDEX ") + SQLName(b, c.name + u"_UNIQUE") + u" (" + SQLName(b, c.name) + u" ASC)";
  }
  return true;
}

Str SQLDelTable(SQL_BACK_END b, const Str& table) { return Str(u"DROP TABLE ") + SQLName(b, table); }

namespace {
Bool Definitions(SQL_BACK_END b, const Memc<SQLColumn>& columns, Str& out, Str* messages) {
  Bool first = true;
  Str  def;
  for (Int i = 0; i < columns.elms(); i++) {
    // The first bad column ends the list, leaving the statement in `out` unfinished; callers must
    // check the result before sending it.
    if (!SQLColumnDefinition(b, columns[i], def, messages)) return false;
    Join(out, def, first);
  }
  return true;
}
} // namespace

Bool SQLCreateTable(SQL_BACK_END b, const Str& table, const Memc<SQLColumn>& columns, Str& out, Str* messages) {
  out = Str(u"CREATE TABLE ") + SQLName(b, table) + u" (";
  if (!Definitions(b, columns, out, messages)) return false;
  out += u")";
  return true;
}

Bool SQLAppendTable(SQL_BACK_END b, const Str& table, const Memc<SQLColumn>& columns, Str& out, Str* messages) {
  out = Str(u"ALTER TABLE ") + SQLName(b, table) + u" ADD ";
  return Definitions(b, columns, out, messages);
}

Str SQLDelRow(SQL_BACK_END b, const Str& table, const Str& condition) {
  return Str(u"DELETE FROM ") + SQLName(b, table) + u" WHERE " + condition;
}

namespace {
// "INSERT INTO table (names) VALUES (", with room for the values (and
// `extra` characters more); false (with a message) when a value cannot be sent.
Bool InsertHead(SQL_BACK_END b, const Str& table, const SQLValues& values, Int extra, Str& out, Str* messages) {
  Int room;
  // Checked before `out` is touched, so a refused row leaves the caller's text as it was.
  if (!Sendable(values, table, messages, room)) return false;
  out = Sized(room + extra);
  out += u"INSERT INTO ";
  AddName(out, b, table);
  out += u" (";
  for (Int i = 0; i < values.values.elms(); i++) {
    if (i) out += u", ";
    AddName(out, b, values.values[i].name);
  }
  out += u") VALUES (";
  return true;
}
} // namespace

Bool SQLNewRow(SQL_BACK_END b, const Str& table, const SQLValues& values, Str& out, Memc<Str>& params,
               Str* messages) {
  // Cleared before the check, so a refused row leaves no parameters from an earlier one.
  params.clear();
  if (!InsertHead(b, table, values, 0, out, messages)) return false;
  for (Int i = 0; i < values.values.elms(); i++) {
    if (i) out += u", ";
    AddValue(out, b, values.values[i], &params);
  }
  out += u')';
  return true;
}

namespace {
enum SQLITE_LITERAL { LITERAL_INTEGER, LITERAL_REAL, LITERAL_STRING, LITERAL_OTHER };

// How SQLite's parser takes a value written as it is: a string literal
// without quotes inside, digits with an optional minus (an integer when it
// fits 64 bits, else a real), digits with a point (a real), or anything else.
SQLITE_LITERAL SQLiteLiteral(const Str& t, I64& integer) {
  Int n = t.length();
  if (n >= 2 && t[0] == u'\'' && t[n - 1] == u'\'') {
    for (Int i = 1; i < n - 1; i++)
      if (t[i] == u'\'') return LITERAL_OTHER;
    return LITERAL_STRING;
  }
  // `digits` is the index where the digits start, not their count: 1 after a minus, else 0. If i
  // hasn't moved past it, there was no digit, which also covers the empty text.
  Int  i = t.is() && t[0] == u'-' ? 1 : 0, digits = i;
  U64  u = 0;
  Bool over = false;
  for (; i < n && t[i] >= u'0' && t[i] <= u'9'; i++) {
    U64 d = U64(t[i] - u'0');
    // Tests before multiplying, so u never wraps. Once set, `over` stays set while the loop runs
    // on to the end of the digits.
    if (u > (~U64(0) - d) / 10) over = true;
    else u = u * 10 + d;
  }
  if (i == digits) return LITERAL_OTHER;
  if (i == n) {
    Bool negative = digits == 1;
    // The negative range reaches one further: -9223372036854775808 is still an integer, while
    // 9223372036854775808 is a real.
    if (over || u > (negative ? U64(1) << 63 : (U64(1) << 63) - 1)) return LITERAL_REAL;
    // Negating in unsigned arithmetic avoids signed overflow for the lowest value, where u is 2 to
    // the power of 63.
    integer = negative ? I64(U64(0) - u) : I64(u);
    return LITERAL_INTEGER;
  }
  if (t[i] != u'.') return LITERAL_OTHER;
  for (i++; i < n; i++)
    if (t[i] < u'0' || t[i] > u'9') return LITERAL_OTHER;
  return LITERAL_REAL;
}

// A statement text as SQLiteNewRow writes it, compared as it goes with a
// text already made instead of being built: exactly, character for
// character (SQLite tells names apart by case beyond ASCII).
struct TextMatch {
  // Points into the text being compared, which must outlive this object. `at` is the next
  // character to match, and once `same` is false it stays false and later pieces are ignored.
  const Char* at;
  const Char* end;
  Bool        same = true;

  explicit TextMatch(const Str& text) : at(text()), end(text() + text.length()) {}
  TextMatch& operator+=(Char c) {
    if (same && at < end && *at == c) at++;
    else same = false;
    return *this;
  }
  TextMatch& operator+=(CChar* t) {
    while (same && *t) *this += *t++;
    return *this;
  }
  TextMatch& operator+=(const Str& t) {
    Int n = t.length();
    // The remaining length is tested first, so memcmp never reads past `end`.
    if (same && end - at >= n && !std::memcmp(at, t(), size_t(n) * sizeof(Char))) at += n;
    else same = false;
    return *this;
  }
  // Reaching the end matters as well: a statement that is only the beginning of the stored text is
  // not a match.
  Bool whole() const { return same && at == end; }
};

// The quoted name (SQLite's backquotes, a backquote inside doubled), appended.
template <typename Out> void AddSQLiteName(Out& out, const Str& name) {
  out += u'`';
  if (!Has(name, u'`')) out += name;
  else
    for (Int i = 0; i < name.length(); i++) {
      out += name[i];
      if (name[i] == u'`') out += u'`';
    }
  out += u'`';
}

// SQLiteNewRow's statement, appended to `out`, with the binds it takes.
template <typename Out>
void SQLiteInsert(Out& out, const Str& table, const SQLValues& values, Memc<SQLiteBind>& binds) {
  // Clearing here lets a caller try several texts with one list; the binds left are those of the
  // last row written or compared.
  binds.clear();
  out += u"INSERT INTO ";
  AddSQLiteName(out, table);
  out += u" (";
  for (Int i = 0; i < values.values.elms(); i++) {
    if (i) out += u", ";
    AddSQLiteName(out, values.values[i].name);
  }
  out += u") VALUES (";
  for (Int i = 0; i < values.values.elms(); i++) {
    const SQLValues::Value& v = values.values[i];
    if (i) out += u", ";
    SQLiteBind b;
    // Only a pointer is kept, so `values` must stay unchanged and alive until the binds have been
    // used.
    b.text = &v.value;
    b.length = v.value.length();
    if (v.bytes) b.kind = SQLiteBind::BYTES;
    else if (!v.text) switch (SQLiteLiteral(v.value, b.integer)) {
        case LITERAL_INTEGER: b.kind = SQLiteBind::INTEGER; break;
        // The quotes belong to the literal, not to the value. '2012-10-22 09:05:07' has 21
        // characters and is bound from 1 with length 19.
        case LITERAL_STRING: b.from = 1, b.length -= 2; break;
        // Here and in the default case `continue` goes on with the next value, skipping the plain
        // "?" and its bind below.
        case LITERAL_REAL: out += u"CAST(? AS REAL)"; binds.New() = b; continue;
        // The value itself becomes part of the statement, so rows that differ in it have different
        // texts and can't share a prepared one.
        default: out += v.value; continue;
      }
    out += u'?';
    binds.New() = b;
  }
  out += u')';
}
} // namespace

Bool SQLiteNewRow(const Str& table, const SQLValues& values, Str& out, Memc<SQLiteBind>& binds, Str* messages) {
  binds.clear();
  Int room;
  if (!Sendable(values, table, messages, room)) return false;
  // Leaves space for "CAST(? AS REAL)", which takes 15 characters and can be longer than the
  // number it stands for.
  out = Sized(room + 16 * values.values.elms());
  SQLiteInsert(out, table, values, binds);
  return true;
}

Bool SQLiteNewRowIs(const Str& text, const Str& table, const SQLValues& values, Memc<SQLiteBind>& binds) {
  for (Int i = 0; i < values.values.elms(); i++)
    if (values.values[i].tooLarge) return false; // SQLiteNewRow tells why
  // Runs the same writer as SQLiteNewRow. After a mismatch it still goes through all values, so
  // the binds are complete in either case.
  TextMatch match(text);
  SQLiteInsert(match, table, values, binds);
  return match.whole();
}

// Parameters are collected only from the SET list, so a "?" in the condition gets none here. WHERE
// is always written, so the condition must not be empty.
Bool SQLSetRow(SQL_BACK_END b, const Str& table, const Str& condition, const SQLValues& values, Str& out,
               Memc<Str>& params, Str* messages) {
  params.clear();
  Int room;
  if (!Sendable(values, table, messages, room)) return false;
  out = Sized(room + condition.length());
  out += u"UPDATE ";
  AddName(out, b, table);
  out += u" SET ";
  for (Int i = 0; i < values.values.elms(); i++) {
    if (i) out += u", ";
    AddName(out, b, values.values[i].name);
    out += u'=';
    AddValue(out, b, values.values[i], &params);
  }
  out += u" WHERE ";
  out += condition;
  return true;
}

Str SQLGetAllRows(SQL_BACK_END b, const Str& table) { return Str(u"SELECT * FROM ") + SQLName(b, table); }

Str SQLGetRows(SQL_BACK_END b, const Str& table, const Str& condition) {
  return SQLGetAllRows(b, table) + u" WHERE " + condition;
}

Str SQLGetRowsCols(SQL_BACK_END b, const Str& table, const Str& condition, const Memc<Str>& columns) {
  Str  s = u"SELECT ";
  Bool first = true;
  for (Int i = 0; i < columns.elms(); i++) Join(s, SQLName(b, columns[i]), first);
  return s + u" FROM " + SQLName(b, table) + u" WHERE " + condition;
}

Str SQLGetAllRowsNum(SQL_BACK_END b, const Str& table) { return Str(u"SELECT COUNT(*) FROM ") + SQLName(b, table); }

Str SQLGetRowsNum(SQL_BACK_END b, const Str& table, const Str& condition) {
  return SQLGetAllRowsNum(b, table) + u" WHERE " + condition;
}

// COUNT(DISTINCT) leaves out NULL, so rows without a value in the column add nothing.
Str SQLGetUniqueValuesNum(SQL_BACK_END b, const Str& table, const Str& column) {
  return Str(u"SELECT COUNT(DISTINCT ") + SQLName(b, column) + u") FROM " + SQLName(b, table);
}

Str SQLExistsTable(SQL_BACK_END b, const Str& table) {
  switch (b) {
    case SQL_MSSQL: return Str(u"SELECT * FROM SysObjects WHERE ") + SQLName(b, u"Name") + u"=" + SQLString(b, table);
    case SQL_MYSQL: {
      // In a LIKE pattern "%" and "_" match anything: escaped, the name matches only itself.
      Str pattern = Replace(table, Str(u"\\"), Str(u"\\\\"), true);
      // The backslashes of the name were doubled first. In the other order, the ones added here
      // for "%" and "_" would be doubled too and stop escaping.
      pattern = Replace(pattern, Str(u"%"), Str(u"\\%"), true);
      pattern = Replace(pattern, Str(u"_"), Str(u"\\_"), true);
      // Two levels of escaping meet: the table a_b becomes the pattern a\_b, and SQLString writes
      // it as 'a\\_b', which MySQL reads back as a\_b.
      return Str(u"SHOW TABLES LIKE ") + SQLString(b, pattern);
    }
    case SQL_SQLITE:
      return Str(u"SELECT name FROM sqlite_master WHERE type='table' AND name=") + SQLString(b, table);
    default: return Str();
  }
}
} // namespace MV
