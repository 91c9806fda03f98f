// Shared pieces of the database set-up tests: the layout and rows of tables as text, the tables of a
// database file, and the server error numbers the library logged.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/tests/core_Support.h"

namespace setuptest {

// Fresh installation root, log captured, connected to BRENLODB81, which does not exist yet.
class NewRootTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

// Catches the library's message boxes while it lives.
class MessageBoxes {
 public:
  MessageBoxes();
  ~MessageBoxes();
  MessageBoxes(const MessageBoxes&) = delete;
  MessageBoxes& operator=(const MessageBoxes&) = delete;
  // Texts of the boxes shown, oldest first.
  std::vector<std::string> Texts() const;
};

// Column names, value kinds and declared sizes of a table of the current database, in order
// ("Name:3:0" ...); empty when the table cannot be opened.
std::vector<std::string> Layout(const std::string& table);
std::vector<std::string> ColumnNames(const std::string& table);
// Every row of a table as text lines, in key order of its first column.
std::vector<std::string> RowsText(const std::string& table);
// Layout and rows of every table of the database file, as one text.
std::string Snapshot(const std::string& database);
// The tables of a database file below the installation root (the layer's own tables left out).
std::set<std::string> DatabaseTables(const std::string& database);
// Expects the column of the first row of the SELECT to hold the text, or, when text is null, the number.
void ExpectColumn(const char* select, const char* column, int number, const char* text);

// The native error numbers of the "Error at" lines logged since the last ClearLog.
std::multiset<int> LoggedErrorNumbers();

}  // namespace setuptest
