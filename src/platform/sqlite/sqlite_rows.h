#pragma once
// Small reads shared by the store and its opening: the rows of the "prefs"
// table, and the first column of a query's rows as text.
#include <string>
#include <utility>
#include <vector>

#include "platform/preferences.h"

struct sqlite3;

namespace platform {

// Runs `sql` and collects the first column of every row as text; an SQLite code.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out);

// A stored value the game cannot have written (a real number, bytes, an
// integer wider than an int, no value): its key and how it reads, shown.
struct ForeignRow {
  std::string key;
  std::string value;
};

// Appends every key with an int or text value; false when the table cannot
// be read. Other rows are skipped, and listed in `foreign` when given.
bool ReadRows(sqlite3* db, std::vector<std::pair<std::string, PrefValue>>& out,
              std::vector<ForeignRow>* foreign = nullptr);

}  // namespace platform
