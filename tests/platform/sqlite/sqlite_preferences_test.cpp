/*
 * Opens the SQLite-backed preference store on real files in a temporary folder and checks which
 * values come back after restarts, kills, foreign files, read-only folders, a second holder and
 * refused writes. Most tests write through a Session, let it end, then open another Session on the
 * same path or read the file with a separate SQLite connection. The log is checked as strictly as
 * the values, often for silence or for exactly one line. The brace scopes matter: a live Session
 * holds its store, so a second one on that path could only read it.
 */
#include "platform/sqlite/sqlite_preferences.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>

#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "support/unprivileged.h"

extern char** environ;

namespace platform {
namespace {
namespace fs = std::filesystem;

// One run of the game's preference layer: the facade on whatever the file gives.
struct Session {
  // The sink goes in before the store is opened, because many tests check lines that are logged
  // during the opening itself.
  explicit Session(const std::string& path) {
    log.AddSink(&captured);
    prefs.Open(OpenPreferenceFile(path, log));
  }
  // Declaration order is construction order: trace needs time, log needs trace, and prefs needs
  // both. Destruction runs backwards, so prefs goes first, while the log and its sink still exist.
  Time time;
  Trace trace{time};
  Log log{trace};
  CapturedLog captured;
  Preferences prefs{log, trace};
};

// A missing file gives an empty string, the same as an empty file, so tests that care about the
// difference also ask fs::exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before the caller's next step.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on a file with a connection of the test's own.
void ExecSql(const std::string& uri, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only, and the calling test goes on. A plain path
  // works here too, because SQLite parses only names starting with "file:" as URIs.
  ASSERT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr),
            SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Gives the first column of the first row as text, so a stored 77 compares equal to "77". A failed
// open, a failed query, no row and NULL all give "", which lets a test expect "" for a value that
// cannot be seen.
std::string QueryOne(const std::string& uri, const std::string& sql, int flags = SQLITE_OPEN_READONLY) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      // The text belongs to the statement, so it is copied into the string before the statement is
      // finalized.
      result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

class SqlitePreferencesTest : public testing::Test {
 protected:
  // The "data" folder is only named here, not created: the store has to make it on first open.
  // Tests that plant a file of their own create the folder first. mkdtemp fills in the X's in
  // place, hence the mutable string.
  void SetUp() override {
    std::string pattern = testing::TempDir() + "prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "data" / "prefs.sqlite").string();
  }
  void TearDown() override {
    // A test that stops halfway can leave the folder read-only, and then its files could not be
    // deleted. The error code keeps a folder that was never made from throwing.
    std::error_code ec;
    fs::permissions(dir_ / "data", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Files in the data folder whose name starts with "prefs.sqlite.corrupt-".
  std::vector<fs::path> AsideFiles(const std::string& suffix = "") const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_ / "data")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("prefs.sqlite.corrupt-", 0) != 0) continue;
      // Without a suffix only main files count, so a database moved aside together with its "-wal"
      // is one result. With "-wal" only the journals are returned. The order is whatever the
      // directory gives.
      const bool isJournal = name.ends_with("-wal") || name.ends_with("-shm");
      if (suffix.empty() ? !isJournal : name.ends_with(suffix)) found.push_back(entry.path());
    }
    return found;
  }

  fs::path dir_;
  std::string path_;
};

// [Values across restarts]

TEST_F(SqlitePreferencesTest, ValuesSurviveAReopenWithTheirTypes) {
  // Serves as both key and value. Pasted into SQL text, its quotes would end the literal early, so
  // it survives only if it is passed as data.
  const std::string tricky = "it's \"quoted\"; DROP TABLE prefs; --";
  {
    Session s(path_);
    s.prefs.SetInt("score", 1250);
    s.prefs.SetInt("min", INT_MIN);
    s.prefs.SetInt("max", INT_MAX);
    s.prefs.SetInt("stage", 3);
    s.prefs.SetInt("stage", 4);
    s.prefs.SetString("PREF_IDCU", "d3b07384-\xc3\xa9");
    s.prefs.SetString("empty", "");
    s.prefs.SetString(tricky, tricky);
    // The same key changes from number to text. The reopened store must hold the text alone, so
    // GetInt on it gives the default -1 and not the old 1.
    s.prefs.SetInt("switch", 1);
    s.prefs.SetString("switch", "now a text");
    s.prefs.SetInt("gone", 9);
    s.prefs.DeleteKey("gone");
    // Deleting a key that does not exist is no failure and must not log anything.
    s.prefs.DeleteKey("never-set");
    EXPECT_TRUE(s.captured.lines.empty());
  }
  {
    Session s(path_);
    // The streamed part is evaluated only when the check fails, so lines[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(s.captured.lines.empty()) << s.captured.lines[0];
    EXPECT_EQ(s.prefs.GetInt("score"), 1250);
    EXPECT_EQ(s.prefs.GetInt("min"), INT_MIN);
    EXPECT_EQ(s.prefs.GetInt("max"), INT_MAX);
    EXPECT_EQ(s.prefs.GetInt("stage", 1), 4);
    EXPECT_EQ(s.prefs.GetString("PREF_IDCU"), "d3b07384-\xc3\xa9");
    EXPECT_TRUE(s.prefs.HasKey("empty"));
    // An empty string is a stored value, not a missing one, so the default must not replace it.
    EXPECT_EQ(s.prefs.GetString("empty", "default"), "");
    EXPECT_EQ(s.prefs.GetString(tricky), tricky);
    EXPECT_EQ(s.prefs.GetString("switch"), "now a text");
    EXPECT_EQ(s.prefs.GetInt("switch", -1), -1);
    EXPECT_FALSE(s.prefs.HasKey("gone"));
    // The write after DeleteAll must survive it: the next session finds "clear" and none of the
    // older keys it asks for.
    s.prefs.DeleteAll();
    s.prefs.SetInt("clear", 1);
  }
  {
    Session s(path_);
    EXPECT_FALSE(s.prefs.HasKey("score"));
    EXPECT_FALSE(s.prefs.HasKey(tricky));
    EXPECT_EQ(s.prefs.GetInt("stage", 1), 1);
    EXPECT_EQ(s.prefs.GetInt("clear"), 1);
  }
  // SQLite records WAL mode in the database file, so a new connection can see what the store
  // chose.
  EXPECT_EQ(QueryOne(path_, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePreferencesTest, CheckpointFoldsTheJournalIntoTheMainFile) {
  // This session stays open to the end, because closing the last connection would fold the journal
  // in by itself and hide what Checkpoint does.
  Session s(path_);
  s.prefs.SetInt("score", 77);
  // An immutable connection reads the main file alone and ignores the journal.
  const std::string mainFileOnly = "file:" + path_ + "?immutable=1";
  EXPECT_EQ(QueryOne(mainFileOnly, "SELECT value FROM prefs WHERE key = 'score'"), "");
  s.prefs.Checkpoint();
  EXPECT_EQ(QueryOne(mainFileOnly, "SELECT value FROM prefs WHERE key = 'score'"), "77");
}

// [Killed while writing]

// A child process with its stdout on a pipe, read line by line.
class Child {
 public:
  // Spawns args[0] as a path, without a PATH search. On failure pid_ stays -1 and Started() is
  // false, so callers check that first.
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child: the write end becomes stdout first, and only
    // then are both original descriptors closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end. While it stayed open, read would never report end of
    // output after the child's death, and ReadLine would wait out its timeout.
    close(fds[1]);
    out_ = fds[0];
  }
  // Covers tests that return early on a failed ASSERT, so that no writer is left running on the
  // folder being deleted.
  ~Child() {
    if (pid_ > 0) Kill();
    if (out_ >= 0) close(out_);
  }
  bool Started() const { return pid_ > 0; }

  // The next whole line, or nothing at end of output or after 10 s of silence.
  std::optional<std::string> ReadLine() {
    for (;;) {
      // One read can bring several lines. They are handed out from the buffer before the pipe is
      // read again.
      const size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      // A last piece without its newline stays in the buffer and is never returned, so a number
      // cut short by the kill is not taken for an acknowledgement.
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // SIGKILL, then the exit status once it is gone.
  int Kill() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once waited for, the process number may be reused, so the destructor must not signal it
    // again. The pipe stays open, and lines already in it can still be read.
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

TEST_F(SqlitePreferencesTest, KilledWriterNeverLosesAnAcknowledgedWrite) {
  // Each round continues the count of the one before, so later rounds start on
  // a file whose journal a killed process left behind.
  for (int acksBeforeKill : {1, 40, 400}) {
    SCOPED_TRACE("kill after " + std::to_string(acksBeforeKill) + " writes");
    int lastAck = 0;
    {
      Child writer({BURSTRUN_TOOLS_DIR "/prefs_writer", path_});
      ASSERT_TRUE(writer.Started());
      for (int i = 0; i < acksBeforeKill; ++i) {
        std::optional<std::string> line = writer.ReadLine();
        ASSERT_TRUE(line) << "the writer stopped after " << i << " writes";
        lastAck = std::stoi(*line);
      }
      const int status = writer.Kill();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      // Lines still in the pipe were printed after their write returned: they count too.
      while (std::optional<std::string> line = writer.ReadLine()) lastAck = std::stoi(*line);
    }
    // Opens only after the child has been killed and waited for, since a live writer would still
    // hold the store.
    Session s(path_);
    EXPECT_TRUE(s.captured.lines.empty()) << s.captured.lines[0];
    // The write in flight at the kill may or may not have landed.
    const int stage = s.prefs.GetInt("stage");
    // If the last line read was 40, then 40 and 41 both pass. 39 would mean an acknowledged write
    // was lost, and 42 that two writes had landed without their lines.
    EXPECT_GE(stage, lastAck);
    EXPECT_LE(stage, lastAck + 1);
  }
}

// [Files that are not a store]

struct ForeignFile {
  const char* name;
  std::string (*make)(const std::string& path);  // writes the file, returns its bytes
  // True when opening must rename the file and log one line; false when the file must be used in
  // place and silently.
  bool movedAside;
};

std::string RandomBytes(const std::string& path) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(12345);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  WriteFile(path, bytes);
  // A stray journal next to it must move with it, or a fresh file would replay it.
  WriteFile(path + "-wal", "stale journal");
  return bytes;
}

// Nine bytes, less than the 100-byte header of an SQLite database.
std::string ShortText(const std::string& path) {
  WriteFile(path, "score=12\n");
  return "score=12\n";
}

// This one is a sound SQLite file, so only a look at its tables can show that it is not a store.
std::string ForeignSchema(const std::string& path) {
  ExecSql(path, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO users VALUES(1, 'ada');");
  return ReadFile(path);
}

// The table name matches and only the columns differ, so checking for a table called prefs is not
// enough.
std::string PrefsTableWithOtherColumns(const std::string& path) {
  ExecSql(path, "CREATE TABLE prefs(name TEXT, number INTEGER, extra BLOB);");
  return ReadFile(path);
}

std::string EmptyFile(const std::string& path) {
  WriteFile(path, "");
  return "";
}

TEST_F(SqlitePreferencesTest, AFileThatIsNotAStoreIsMovedAsideAndReplaced) {
  const ForeignFile cases[] = {
      {"random bytes", RandomBytes, true},
      {"a short text file", ShortText, true},
      {"a database with other tables", ForeignSchema, true},
      {"a prefs table with other columns", PrefsTableWithOtherColumns, true},
      {"an empty file (a valid empty database)", EmptyFile, false},
  };
  for (const ForeignFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty folder; otherwise AsideFiles would also count the file moved
    // aside in the case before.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    const std::string original = c.make(path_);
    {
      Session s(path_);
      if (c.movedAside) {
        // Must be an ASSERT, because the checks below index lines[0].
        ASSERT_EQ(s.captured.lines.size(), 1u);
        EXPECT_EQ(s.captured.Count("preferences: " + path_ + " is not a preference store"), 1)
            << s.captured.lines[0];
        const std::vector<fs::path> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(s.captured.lines[0].find(aside[0].string()), std::string::npos) << s.captured.lines[0];
        EXPECT_EQ(ReadFile(aside[0]), original);
        if (c.make == RandomBytes) {
          EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "stale journal");
        }
        // The new store may have a "-wal" of its own at this path while it is open, so only the
        // old content is ruled out, not the file.
        EXPECT_FALSE(fs::exists(path_ + "-wal") && ReadFile(path_ + "-wal") == "stale journal");
      } else {
        EXPECT_TRUE(s.captured.lines.empty());
        EXPECT_TRUE(AsideFiles().empty());
      }
      EXPECT_EQ(s.prefs.GetInt("stage", 1), 1);
      s.prefs.SetInt("stage", 2);
    }
    // The replacement must be a real store: it opens without a line and still has the 2 written
    // above.
    Session again(path_);
    EXPECT_TRUE(again.captured.lines.empty());
    EXPECT_EQ(again.prefs.GetInt("stage", 1), 2);
  }
}

// The two opens normally fall within one second, so a name made from the time alone would repeat
// and the second rename would overwrite the first file. If the second changes in between, the
// checks hold as well.
TEST_F(SqlitePreferencesTest, SecondBadFileInTheSameSecondGetsItsOwnName) {
  fs::create_directories(dir_ / "data");
  ShortText(path_);
  { Session s(path_); }
  RandomBytes(path_);
  { Session s(path_); }
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  // Directory order is not fixed, so the text file may be either entry. Only RandomBytes plants a
  // journal, hence the single "-wal" below.
  EXPECT_TRUE(ReadFile(aside[0]) == "score=12\n" || ReadFile(aside[1]) == "score=12\n");
  EXPECT_EQ(AsideFiles("-wal").size(), 1u);
}

// [Folders that cannot be written]

TEST_F(SqlitePreferencesTest, PathInsideANonDirectoryRunsFromMemory) {
  // Fails for every user, root included: nothing can be created under a file.
  const fs::path blocker = dir_ / "blocker";
  WriteFile(blocker, "a plain file");
  for (const std::string& path : {std::string("/dev/null/x/prefs.sqlite"), (blocker / "prefs.sqlite").string()}) {
    SCOPED_TRACE(path);
    Session s(path);
    ASSERT_EQ(s.captured.lines.size(), 1u);
    EXPECT_EQ(s.captured.Count("preferences: cannot create the folder"), 1) << s.captured.lines[0];
    EXPECT_EQ(s.prefs.GetInt("stage", 1), 1);
    // Sets, deletes and the checkpoint all work on memory here. The one line from opening already
    // covers them, so the count must still be 1 at the end.
    s.prefs.SetInt("stage", 5);
    s.prefs.SetString("PREF_IDCU", "abc");
    s.prefs.DeleteKey("stage");
    s.prefs.SetInt("score", 10);
    EXPECT_EQ(s.prefs.GetInt("score"), 10);
    EXPECT_EQ(s.prefs.GetString("PREF_IDCU"), "abc");
    EXPECT_FALSE(s.prefs.HasKey("stage"));
    s.prefs.Checkpoint();
    EXPECT_EQ(s.captured.lines.size(), 1u) << "writes to memory are not failures";
  }
  EXPECT_EQ(ReadFile(blocker), "a plain file");
}

// Whether the effective user (not the real one, as access() asks) may write `path`.
bool Writable(const fs::path& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

TEST_F(SqlitePreferencesTest, ReadOnlyFolderKeepsTheStoredValues) {
  // Root may write whatever the permission bits say, so this test needs an ordinary effective
  // user. The Writable check further down stops the test if the folder can be written after all.
  testing_support::ScopedUnprivileged user(dir_);
  {
    Session s(path_);
    s.prefs.SetInt("stage", 7);
    s.prefs.SetString("PREF_IDCU", "abc");
  }
  const std::string before = ReadFile(path_);
  fs::permissions(dir_ / "data", fs::perms(0555));
  ASSERT_FALSE(Writable(dir_ / "data"));

  {
    Session s(path_);
    ASSERT_EQ(s.captured.lines.size(), 1u);
    EXPECT_EQ(s.captured.Count("preferences: cannot write " + path_), 1) << s.captured.lines[0];
    EXPECT_EQ(s.prefs.GetInt("stage"), 7);
    EXPECT_EQ(s.prefs.GetString("PREF_IDCU"), "abc");
    // These changes live in this session only: it reads 1 from now on, while the file keeps its
    // bytes and a later session finds 7 again.
    s.prefs.DeleteAll();
    s.prefs.SetInt("stage", 1);
    EXPECT_EQ(s.prefs.GetInt("stage"), 1);
    EXPECT_EQ(s.captured.lines.size(), 1u);
  }
  EXPECT_EQ(ReadFile(path_), before);

  // A bad file in a folder that cannot be written stays where it is.
  fs::permissions(dir_ / "data", fs::perms(0755));
  // The folder is opened up just long enough to plant the bad file, then closed again before the
  // store sees it.
  const std::string other = (dir_ / "data" / "bad.sqlite").string();
  ShortText(other);
  fs::permissions(dir_ / "data", fs::perms(0555));
  {
    Session s(other);
    ASSERT_EQ(s.captured.lines.size(), 1u);
    EXPECT_NE(s.captured.lines[0].find("cannot be moved aside"), std::string::npos) << s.captured.lines[0];
  }
  EXPECT_EQ(ReadFile(other), "score=12\n");

  // No file yet: nothing to read, nothing created.
  const std::string missing = (dir_ / "data" / "new.sqlite").string();
  {
    Session s(missing);
    ASSERT_EQ(s.captured.lines.size(), 1u);
    EXPECT_EQ(s.captured.Count("preferences: cannot write " + missing), 1) << s.captured.lines[0];
    EXPECT_FALSE(s.prefs.HasKey("stage"));
  }
  EXPECT_FALSE(fs::exists(missing));

  // Writing is possible again, yet the 1 set while read-only must not turn up: those changes ended
  // with their session.
  fs::permissions(dir_ / "data", fs::perms(0755));
  Session later(path_);
  EXPECT_TRUE(later.captured.lines.empty());
  EXPECT_EQ(later.prefs.GetInt("stage"), 7);
  EXPECT_EQ(later.prefs.GetString("PREF_IDCU"), "abc");
}

// Here the folder stays writable and only the file is protected. The stored 300 is readable, and
// the 301 set meanwhile must be gone after reopening.
TEST_F(SqlitePreferencesTest, WriteProtectedFileIsReadButNotWritten) {
  testing_support::ScopedUnprivileged user(dir_);
  {
    Session s(path_);
    s.prefs.SetInt("score", 300);
  }
  fs::permissions(path_, fs::perms(0444));
  ASSERT_FALSE(Writable(path_));
  {
    Session s(path_);
    ASSERT_EQ(s.captured.lines.size(), 1u);
    EXPECT_EQ(s.captured.Count("preferences: cannot write " + path_), 1) << s.captured.lines[0];
    EXPECT_EQ(s.prefs.GetInt("score"), 300);
    s.prefs.SetInt("score", 301);
  }
  fs::permissions(path_, fs::perms(0644));
  Session later(path_);
  EXPECT_EQ(later.prefs.GetInt("score"), 300);
}

TEST_F(SqlitePreferencesTest, ReadOnlyFolderWithAJournalButNoIndexReadsTheLatestCommit) {
  // A copy killed after its last checkpoint leaves newer commits in the -wal;
  // a read-only folder cannot get the -shm index a reader normally builds.
  const fs::path frozen = dir_ / "frozen";
  fs::create_directories(frozen);
  {
    Session s(path_);
    s.prefs.SetInt("stage", 73);
    // Puts 73 into the main file, so the 83 that follows exists only in the journal. A reader that
    // skipped the journal would return 73, which tells the two apart.
    s.prefs.Checkpoint();
    s.prefs.SetInt("stage", 83);
    s.prefs.SetString("PREF_IDCU", "abc");
    // Copied while the session is open, because closing it would fold the journal into the main
    // file and remove it.
    fs::copy_file(path_, frozen / "prefs.sqlite");
    fs::copy_file(path_ + "-wal", frozen / "prefs.sqlite-wal");
  }
  ASSERT_FALSE(fs::exists(frozen / "prefs.sqlite-shm"));
  const std::string walBefore = ReadFile(frozen / "prefs.sqlite-wal");
  testing_support::ScopedUnprivileged user(dir_);
  fs::permissions(frozen, fs::perms(0555));
  ASSERT_FALSE(Writable(frozen));
  {
    Session s((frozen / "prefs.sqlite").string());
    ASSERT_EQ(s.captured.lines.size(), 1u);
    EXPECT_EQ(s.captured.Count("preferences: cannot write " + (frozen / "prefs.sqlite").string()), 1)
        << s.captured.lines[0];
    EXPECT_EQ(s.prefs.GetInt("stage"), 83);
    EXPECT_EQ(s.prefs.GetString("PREF_IDCU"), "abc");
  }
  // Reading the latest commit must not change the journal it comes from.
  EXPECT_EQ(ReadFile(frozen / "prefs.sqlite-wal"), walBefore);
  // TearDown restores only the "data" folder, so this one has to be made writable here or its
  // files could not be removed.
  fs::permissions(frozen, fs::perms(0755));
}

TEST_F(SqlitePreferencesTest, AStoreWithAnotherTableBesideOursIsKept) {
  fs::create_directories(dir_ / "data");
  // The value column has no declared type, so SQLite keeps each value as it was given: 41 stays an
  // integer, and a text in the same column stays a text.
  ExecSql(path_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES('stage', 41);"
          "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES(1, 'kept');");
  {
    Session s(path_);
    EXPECT_TRUE(s.captured.lines.empty()) << s.captured.lines[0];
    EXPECT_EQ(s.prefs.GetInt("stage", 1), 41);
    s.prefs.SetInt("stage", 42);
  }
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(QueryOne(path_, "SELECT value FROM prefs WHERE key = 'stage'"), "42");
  EXPECT_EQ(QueryOne(path_, "SELECT text FROM notes"), "kept");
}

// Values the game never writes (another program's, or a hand edit) read as
// the key's default, each with one line naming it; the next write replaces them.
TEST_F(SqlitePreferencesTest, AForeignValueReadsAsTheDefaultWithOneLine) {
  fs::create_directories(dir_ / "data");
  // One usable value and four that are not: a fraction, a blob of two bytes, a NULL, and
  // 9999999999, which is above INT_MAX (2147483647).
  ExecSql(path_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES('stage', 41), ('score', 2.5), ('clear', X'0102'), ('best', NULL),"
          "('sfx', 9999999999);");
  {
    Session s(path_);
    EXPECT_EQ(s.prefs.GetInt("stage", 1), 41);
    struct Row {
      const char* key;
      const char* shown;
    };
    for (const Row& row : {Row{"score", "(2.5)"}, Row{"clear", "(2 bytes)"}, Row{"best", "(no value)"},
                           Row{"sfx", "(9999999999)"}}) {
      EXPECT_FALSE(s.prefs.HasKey(row.key)) << row.key;
      EXPECT_EQ(s.prefs.GetInt(row.key, 7), 7) << row.key;
      int lines = 0;
      // HasKey and GetInt have both asked for this key by now, and still exactly one line may name
      // it.
      for (const std::string& line : s.captured.lines) {
        if (line.find("\"" + std::string(row.key) + "\" " + row.shown) != std::string::npos &&
            line.find("reads as the default") != std::string::npos) {
          ++lines;
        }
      }
      EXPECT_EQ(lines, 1) << row.key;
    }
    EXPECT_EQ(s.captured.lines.size(), 4u);
    s.prefs.SetInt("score", 12);
  }
  Session again(path_);
  EXPECT_EQ(again.prefs.GetInt("score"), 12);
  // Left are "clear", "best" and "sfx". This session has asked only for "score", so the lines come
  // from opening the store and not from reading the keys.
  EXPECT_EQ(again.captured.lines.size(), 3u) << "the rewritten key no longer counts as foreign";
}

// [One running copy per store]

TEST_F(SqlitePreferencesTest, AStoreAnotherRunningCopyHoldsIsOnlyReadUntilThatCopyIsGone) {
  {
    Session first(path_);
    first.prefs.SetInt("stage", 229);
    // Built by hand because Session passes no inUse string. With one, the message goes to the
    // caller; without one it is logged, as the blocked session below shows.
    Time time;
    Trace trace{time};
    Log log{trace};
    CapturedLog captured;
    log.AddSink(&captured);
    std::string inUse;
    std::unique_ptr<PreferenceStore> second = OpenPreferenceFile(path_, log, &inUse);
    // Both copies run in this test's process, so the holder named is getpid(). The hold must
    // therefore be noticed between two opens in one process too.
    EXPECT_NE(inUse.find(path_ + " is in use by another running copy of the game (process " +
                         std::to_string(getpid()) + ")"),
              std::string::npos)
        << inUse;
    EXPECT_TRUE(captured.lines.empty()) << "the caller says it, in its own one line";
    Preferences prefs(log, trace);
    prefs.Open(std::move(second));
    EXPECT_EQ(prefs.GetInt("stage"), 229);
    // Stays in the second copy's memory. The first still reads 229, and so does the file after
    // both are closed.
    prefs.SetInt("stage", 10);
    EXPECT_EQ(first.prefs.GetInt("stage"), 229);
  }
  EXPECT_EQ(QueryOne(path_, "SELECT value FROM prefs WHERE key = 'stage'"), "229");

  // A holder killed outright never locks the next copy out.
  int lastAck = 0;
  {
    Child writer({BURSTRUN_TOOLS_DIR "/prefs_writer", path_});
    ASSERT_TRUE(writer.Started());
    std::optional<std::string> line = writer.ReadLine();
    ASSERT_TRUE(line);
    lastAck = std::stoi(*line);
    Session blocked(path_);
    ASSERT_EQ(blocked.captured.lines.size(), 1u);
    EXPECT_NE(blocked.captured.lines[0].find("is in use by another running copy"), std::string::npos)
        << blocked.captured.lines[0];
    writer.Kill();
  }
  Session after(path_);
  EXPECT_TRUE(after.captured.lines.empty()) << after.captured.lines[0];
  // No upper limit here: the writer went on counting after its first line, until the kill.
  EXPECT_GE(after.prefs.GetInt("stage"), lastAck);
}

// [Writes the store does not take at once]

// Another connection holding the write lock, as a second process would.
class WriteLockHolder {
 public:
  // BEGIN IMMEDIATE takes the write lock at once without changing anything. In WAL mode readers
  // carry on, so QueryOne still works meanwhile. The file must already exist, since it is opened
  // without the create flag.
  explicit WriteLockHolder(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLockHolder() {
    Release();
    sqlite3_close(db_);
  }
  bool Held() const { return held_; }
  // Can be called twice: the destructor calls it again after a test has released the lock by hand,
  // and held_ makes that a no-op.
  void Release() {
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    held_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// Stands for the game's frame loop without waiting. At 60 frames a second, 30 calls are half a
// second, enough for one try, and 90 calls are enough for three.
void RetryFrames(Preferences& prefs, int frames) {
  for (int i = 0; i < frames; ++i) prefs.RetryPendingWrites();
}

TEST_F(SqlitePreferencesTest, WritesALockedStoreRefusesAreKeptInOrderAndSavedWhenItIsFree) {
  Session s(path_);
  s.prefs.SetInt("stage", 3);
  s.prefs.SetInt("gone", 1);
  WriteLockHolder other(path_);
  ASSERT_TRUE(other.Held());

  // Seven writes that come down to four: DeleteAll makes stage=4 pointless, score=2 replaces
  // score=1, and deleting PREF_IDCU replaces setting it. Left are the delete-all, score=2, the
  // PREF_IDCU delete and stage=5. Without the delete-all "gone" would remain in the file; with it
  // applied last the file would be empty.
  s.prefs.SetInt("stage", 4);
  s.prefs.DeleteAll();
  s.prefs.SetInt("score", 1);
  s.prefs.SetInt("score", 2);
  s.prefs.SetString("PREF_IDCU", "abc");
  s.prefs.DeleteKey("PREF_IDCU");
  s.prefs.SetInt("stage", 5);
  ASSERT_EQ(s.captured.lines.size(), 1u);
  EXPECT_EQ(s.captured.lines[0], "preferences: cannot write " + path_ +
                                     " (database is locked); the changes are kept in memory and saved once it "
                                     "takes writes again");
  EXPECT_EQ(s.prefs.GetInt("stage"), 5) << "the game reads what it wrote";
  // Still locked: the tries every half second change nothing and say nothing more.
  RetryFrames(s.prefs, 90);
  EXPECT_EQ(s.captured.lines.size(), 1u);
  EXPECT_EQ(QueryOne(path_, "SELECT value FROM prefs WHERE key = 'stage'"), "3");

  other.Release();
  RetryFrames(s.prefs, 30);
  ASSERT_EQ(s.captured.lines.size(), 2u);
  EXPECT_EQ(s.captured.lines[1], "preferences: " + path_ + " takes writes again; the 4 changes kept meanwhile are saved");
  // Exactly the state the writes made in their order.
  EXPECT_EQ(QueryOne(path_, "SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM prefs ORDER BY key)"),
            "score=2,stage=5");

  // Writes go straight to the file again.
  s.prefs.SetInt("stage", 6);
  EXPECT_EQ(QueryOne(path_, "SELECT value FROM prefs WHERE key = 'stage'"), "6");
  EXPECT_EQ(s.captured.lines.size(), 2u);
}

TEST_F(SqlitePreferencesTest, KeptWritesAreSavedAtQuitWithoutWaitingForATry) {
  {
    Session s(path_);
    {
      WriteLockHolder other(path_);
      s.prefs.SetInt("stage", 9);
    }
    // The lock is free by now, but no frame has run since, so the save must be tried right here
    // and not wait for the next half second.
    s.prefs.SaveBeforeQuit();
    EXPECT_EQ(s.captured.Count("preferences: " + path_ + " takes writes again"), 1);
  }
  EXPECT_EQ(QueryOne(path_, "SELECT value FROM prefs WHERE key = 'stage'"), "9");
}

// A file-size limit (ulimit -f) of the store's size now: the next pages fail.
class FileSizeLimit {
 public:
  // Ignoring the signal turns an oversized write into an ordinary error, where the default action
  // would end the process. Only the soft limit is lowered, so an ordinary user can raise it again.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The program ignores the signal the kernel sends; so does this test.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = saved_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { Lift(); }
  // The limit is restored before the signal handler, so no write can meet the low limit with the
  // default action in place. SIG_ERR marks the handler as already restored for a second call.
  void Lift() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    if (previous_ != SIG_ERR) std::signal(SIGXFSZ, previous_);
    previous_ = SIG_ERR;
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_ERR;
};

TEST_F(SqlitePreferencesTest, AWritePastTheFileSizeLimitIsKeptAndSavedOnceThereIsRoom) {
  Session s(path_);
  s.prefs.SetInt("stage", 2);
  const std::string big(256 * 1024, 'x');
  {
    // Leaves 8192 bytes of growth, far too little for the 262144 bytes of "big".
    FileSizeLimit limit(static_cast<rlim_t>(fs::file_size(path_ + "-wal") + 8192));
    s.prefs.SetString("big", big);
    s.prefs.SetInt("stage", 3);
    ASSERT_EQ(s.captured.lines.size(), 1u);
    EXPECT_EQ(s.captured.Count("preferences: cannot write " + path_ + " (disk I/O error); the "
                               "changes are kept in memory and saved once it takes writes again"),
              1)
        << s.captured.lines[0];
    RetryFrames(s.prefs, 30);
    EXPECT_EQ(s.captured.lines.size(), 1u);
  }
  RetryFrames(s.prefs, 30);
  ASSERT_EQ(s.captured.lines.size(), 2u);
  EXPECT_EQ(s.captured.Count("preferences: " + path_ + " takes writes again"), 1) << s.captured.lines[1];
  // The full length shows that the kept value was saved whole, not cut at the old limit.
  EXPECT_EQ(QueryOne(path_, "SELECT length(value) FROM prefs WHERE key = 'big'"), std::to_string(big.size()));
  EXPECT_EQ(QueryOne(path_, "SELECT value FROM prefs WHERE key = 'stage'"), "3");
}

// [Default location]

class ScopedEnv {
 public:
  // A null value means unset. The old value is copied before the change, as setenv may invalidate
  // the pointer from getenv. The name is kept as a pointer, so it must outlive this object; the
  // test passes literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// XDG_DATA_HOME counts only when it holds an absolute path. Unset, empty and relative values all
// fall back to .local/share under HOME.
TEST(DefaultPreferencePath, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/ada", "/data/xdg/com.example.burstrun/prefs.sqlite"},
      {nullptr, "/home/ada", "/home/ada/.local/share/com.example.burstrun/prefs.sqlite"},
      {"", "/home/ada", "/home/ada/.local/share/com.example.burstrun/prefs.sqlite"},
      {"relative/dir", "/home/ada", "/home/ada/.local/share/com.example.burstrun/prefs.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultPreferencePath("com.example.burstrun"), c.expected);
  }
}

}  // namespace
}  // namespace platform
