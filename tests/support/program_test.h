#pragma once
// A fixture for tests that start the real `burstrun` program as a subprocess:
// a fresh folder per test, files written into it, and the program's exit
// code, standard output and standard error.
#include <sys/types.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

std::string ReadAll(const std::filesystem::path& path);

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `text` into the test's folder.
  std::filesystem::path File(const std::string& name, const std::string& text) const;
  // Starts the program with stdout and stderr going to files in the folder.
  pid_t Start(const std::vector<std::string>& args);
  // The exit code, or -1 when the program did not exit on its own.
  static int Wait(pid_t pid);
  int Run(const std::vector<std::string>& args) { return Wait(Start(args)); }
  std::string Stdout() const { return ReadAll(dir_ / "stdout"); }
  std::string Stderr() const { return ReadAll(dir_ / "stderr"); }

  static const std::string& Program();

  std::filesystem::path dir_;
};

// The same for runs in a window: Mesa's off-screen video driver gives a real
// GL context without an X server, and sound goes to OpenAL's null device.
class WindowProgramTest : public ProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace testing_support
