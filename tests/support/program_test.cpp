/*
 * Runs the built program as a child process and collects its results through files. SetUp makes an
 * empty folder, Start spawns the child with its output redirected there, and Wait reaps it and
 * gives the exit code. Output is complete only once the child has ended, so read it after Wait.
 * The window variant also changes this process's environment, which Start hands on to the child.
 */
#include "support/program_test.h"

#include <fcntl.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string& ProgramTest::Program() {
  static const std::string program = BURSTRUN_TOOLS_DIR "/../burstrun";
  return program;
}

void ProgramTest::SetUp() {
  ASSERT_TRUE(fs::exists(Program())) << Program() << " is not built";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite, process id and test name together keep test processes running at the same time out of
  // each other's folders.
  dir_ = fs::path(::testing::TempDir()) /
         (std::string(info->test_suite_name()) + "_" + std::to_string(getpid()) + "_" + info->name());
  // Process ids get reused, so a folder left by an earlier run may have this very name.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

void ProgramTest::TearDown() { fs::remove_all(dir_); }

void WindowProgramTest::SetUp() {
  ProgramTest::SetUp();
  // Set before any Start, since the child gets a copy of the environment at spawn time; the 1
  // overrides a value already there.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
}

void WindowProgramTest::TearDown() {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("ALSOFT_DRIVERS");
  ProgramTest::TearDown();
}

fs::path ProgramTest::File(const std::string& name, const std::string& text) const {
  const fs::path path = dir_ / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

pid_t ProgramTest::Start(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
  // Truncated at each start, so a second run in the same test replaces the output of the first.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{Program()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of `all`, which must not grow or change between here and
  // the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, Program().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(failed, 0);
  return pid;
}

int ProgramTest::Wait(pid_t pid) {
  int status = 0;
  // A child ended by a signal has no exit code, so it also gives -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testing_support
