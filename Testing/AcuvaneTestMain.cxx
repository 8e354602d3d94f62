// The main of every GoogleTest program: tests find the source, build, module and shared data
// folders in the environment, as when ctest runs them; running a test program by hand gets the
// same values from the build. The program's settings (the host's registry) and data (received
// scans, the Outbox) live in folders of their own, never in those of the person running it.
#include "AcuvaneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  setenv("ACUVANE_SOURCE_DIR", ACUVANE_SOURCE_DIR_VALUE, 0);
  setenv("ACUVANE_BINARY_DIR", ACUVANE_BINARY_DIR_VALUE, 0);
  setenv("ACUVANE_SHARED_DATA", ACUVANE_SHARED_DATA_VALUE, 0);
  setenv("ACUVANE_MODULE_PATH", ACUVANE_MODULE_PATH_VALUE, 0);
  const AcuvaneTempDir settings("acuvane-settings");
  if (settings.Path.empty())
  {
    std::fprintf(stderr, "no folder for the test's settings in /tmp\n");
    return 1;
  }
  setenv("XDG_CONFIG_HOME", settings.Path.c_str(), 1);
  // And the data (received scans, the Outbox): a test that sends keeps nothing of the person's.
  const AcuvaneTempDir data("acuvane-data");
  if (data.Path.empty())
  {
    std::fprintf(stderr, "no folder for the test's data in /tmp\n");
    return 1;
  }
  setenv("XDG_DATA_HOME", data.Path.c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
