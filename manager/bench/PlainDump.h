// The plain limit of the manager's script writers: a table of a configuration's own SQLite file as
// one INSERT line a row, its values as SQLite gives them, written to a file; and the seconds a side
// takes.
#pragma once
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

inline double SecondsTaken(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A row's value as SQL text: numbers as they are, texts quoted, NULL.
inline std::string PlainLiteral(sqlite3_stmt* q, int column) {
  switch (sqlite3_column_type(q, column)) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(q, column));
    case SQLITE_FLOAT: return std::to_string(sqlite3_column_double(q, column));
    default: {
      std::string out = "'";
      for (const unsigned char* c = sqlite3_column_text(q, column); c && *c; ++c) {
        if (*c == '\'') out += '\'';
        out += static_cast<char>(*c);
      }
      return out + "'";
    }
  }
}

inline void PlainDump(const std::string& database, const std::string& table, const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, ("SELECT * FROM " + table).c_str(), -1, &q, nullptr);
  FILE* out = std::fopen(file.c_str(), "wb");
  const int columns = sqlite3_column_count(q);
  while (sqlite3_step(q) == SQLITE_ROW) {
    std::string line = "INSERT INTO " + table + " VALUES (";
    for (int c = 0; c < columns; ++c) {
      if (c) line += ',';
      line += PlainLiteral(q, c);
    }
    line += ")\r\n--->GO\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fclose(out);
  sqlite3_finalize(q);
  sqlite3_close(db);
}
