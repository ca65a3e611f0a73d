// Libraries opened on first use: what a missing library or function says.
#include "platform/posix/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

TEST(SharedLibrary, OpensAndLooksUpEveryFunctionOrSaysWhatIsMissing) {
  const char* const present[] = {"cos", "sin"};
  void* slots[2] = {};
  std::string error;
  ASSERT_TRUE(OpenSharedLibrary("libm.so.6", "libm", present, slots, 2, error)) << error;
  // Slot 0 must hold cos, the first name: cos(0.0) is 1.0, while sin would give 0.0, so swapped
  // slots fail here.
  EXPECT_DOUBLE_EQ(reinterpret_cast<double (*)(double)>(slots[0])(0.0), 1.0);

  // A name that resolves comes first, so the error must single out the missing one.
  const char* const absent[] = {"cos", "no_such_function"};
  EXPECT_FALSE(OpenSharedLibrary("libm.so.6", "libm", absent, slots, 2, error));
  EXPECT_EQ(error, "libm lacks no_such_function");

  EXPECT_FALSE(OpenSharedLibrary("libno-such-library.so.9", "Nothing", present, slots, 2, error));
  // Only the prefix is compared; the rest of the message may vary.
  EXPECT_EQ(error.rfind("cannot load Nothing: ", 0), 0u) << error;
}

}  // namespace
}  // namespace platform
