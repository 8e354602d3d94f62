/*
 * Checks that a direction is named by the letters of the RAS axes it leans along, largest
 * component first, whatever its length.
 */
#include "vtkLumoraSliceAnnotation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LumoraSliceAnnotation, DirectionLettersNameTheAxesADirectionLeansAlong)
{
  const double c = std::cos(M_PI / 6.0); // 30 degrees off an axis
  const double s = std::sin(M_PI / 6.0);
  // The threshold lies between the two angles: a component of 0.5 (30 degrees) earns a letter, one
  // of 0.34 does not.
  const double tilt = std::sin(M_PI / 9.0); // 20 degrees: not enough to be named
  struct Case
  {
    double Direction[3];
    const char* Letters;
  } const cases[] = {
    { { 1, 0, 0 }, "R" },
    { { -1, 0, 0 }, "L" },
    { { 0, 2, 0 }, "A" },
    { { 0, -1, 0 }, "P" },
    { { 0, 0, 1 }, "S" },
    { { 0, 0, -0.5 }, "I" },
    { { -c, s, 0 }, "LA" },
    { { 0, -s, c }, "SP" },
    { { std::cos(M_PI / 9.0), 0, -tilt }, "R" },
    { { 1, 1, 1 }, "RAS" },
    { { 0, 0, 0 }, "" },
  };
  for (const Case& test : cases)
  {
    EXPECT_EQ(vtkLumoraSliceAnnotation::DirectionLetters(test.Direction), test.Letters)
      << test.Direction[0] << " " << test.Direction[1] << " " << test.Direction[2];
  }
}
