// The main of every GoogleTest program: tests find the source, build, module and shared data
// folders in the environment, as when ctest runs them; running a test program by hand gets the
// same values from the build.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
  setenv("ACUVANE_SOURCE_DIR", ACUVANE_SOURCE_DIR_VALUE, 0);
  setenv("ACUVANE_BINARY_DIR", ACUVANE_BINARY_DIR_VALUE, 0);
  setenv("ACUVANE_SHARED_DATA", ACUVANE_SHARED_DATA_VALUE, 0);
  setenv("ACUVANE_MODULE_PATH", ACUVANE_MODULE_PATH_VALUE, 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
