/*
 * Turns the rows of an SQLite query into C++ values by stepping a prepared statement until it
 * stops returning rows. QueryTexts takes the first column as text, while ReadRows sorts preference
 * rows by storage type and diverts values it cannot represent. Both append, so rows read before a
 * failing step stay in the caller's vector.
 */
#include "platform/sqlite/sqlite_rows.h"

#include <sqlite3.h>

#include <limits>

#include "platform/shown_text.h"

namespace platform {

int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // An SQL NULL comes back as a null pointer and is kept as an empty string.
    out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

namespace {

std::string ShownColumn(sqlite3_stmt* stmt, int column) {
  // The type is asked first, since reading a column as text may convert it.
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
      return "no value";
    case SQLITE_BLOB:
      return std::to_string(sqlite3_column_bytes(stmt, column)) + " bytes";
    default: {
      const unsigned char* text = sqlite3_column_text(stmt, column);
      return ShownText(text ? reinterpret_cast<const char*>(text) : "", 40);
    }
  }
}

}  // namespace

bool ReadRows(sqlite3* db, std::vector<std::pair<std::string, PrefValue>>& out, std::vector<ForeignRow>* foreign) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!key) continue;
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: {
        // Every int we write fits; a wider one came from elsewhere and is skipped.
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        // 2147483647 is kept as an int; 2147483648 goes to `foreign`.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
          out.emplace_back(key, static_cast<int>(v));
        } else if (foreign) {
          foreign->push_back({key, ShownColumn(stmt, 1)});
        }
        break;
      }
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // The byte count, asked after the text, keeps embedded zero bytes that a C string would
        // end at.
        out.emplace_back(key, std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
        break;
      }
      default:
        if (foreign) foreign->push_back({key, ShownColumn(stmt, 1)});
        break;
    }
  }
  sqlite3_finalize(stmt);
  // A step that fails midway ends the loop with another code, so a partial read returns false.
  return rc == SQLITE_DONE;
}

}  // namespace platform
