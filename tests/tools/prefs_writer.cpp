// Writes "stage" = n, n+1, n+2, ... to the preference file named on the command
// line, printing each value once its write has returned, until it is killed.
// n is one more than the stored value (1 on a fresh file), so a test can kill
// it, start it again on the same file and see the count go on.
//
// Usage: prefs_writer PATH
// Exits 2 when the file cannot be opened as a writable store (anything logged).
#include <cstdio>
#include <memory>

#include "platform/sqlite/sqlite_preferences.h"
#include "platform/preferences.h"
#include "tools/counted_log.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
    return 1;
  }
  CountedLog counter;
  platform::Preferences prefs(counter.log, counter.trace);
  prefs.Open(platform::OpenPreferenceFile(argv[1], counter.log));
  if (counter.lines > 0) return 2;

  // A closed pipe ends the loop through SIGPIPE, so a test that dies leaves no writer behind.
  for (int stage = prefs.GetInt("stage", 0) + 1; counter.lines == 0; ++stage) {
    prefs.SetInt("stage", stage);
    std::printf("%d\n", stage);
    std::fflush(stdout);
  }
  return 3;
}
