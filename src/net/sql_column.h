// SQLColumn: one column of a table to create or extend (SQL::createTable,
// SQL::appendTable).
#pragma once
#include "net/sql.h"

namespace MV {
struct SQLColumn {
  Str           name;
  SQL_DATA_TYPE type = SDT_UNKNOWN;
  Str           defaultValue; // empty: no default; a text for SDT_STR and SDT_STR8, else a number
  Bool          allowNulls = false;
  Int           key = 0;      // 0 none, 1 unique, 2 primary key, 3 primary key the database numbers
  Int           size = 16;    // of text and byte columns; 0 or less: unlimited

  SQLColumn& set(const Str& name, SQL_DATA_TYPE type, Int size = 16) {
    this->name = name;
    this->type = type;
    this->size = size;
    return *this;
  }
};
} // namespace MV
