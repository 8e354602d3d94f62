/*
 * Checks that a multi-line library report comes out as its bare message on one line.
 */
#include "vtkLibraryMessageText.h"

#include <gtest/gtest.h>

TEST(LibraryMessageText, IsOnePlainLine)
{
  struct Case
  {
    const char* Report;
    const char* Text;
  };
  // The "name (address): " prefix goes only after a head line, so "a (b): no head" stays whole.
  // Inner line breaks become spaces, trailing ones vanish, and null gives empty text.
  const Case cases[] = {
    { "ERROR: In /src/vtkImageReslice.cxx, line 12\nvtkImageReslice (0x5581): bad extent\n\n",
      "bad extent" },
    { "WARNING: In /usr/include/itkImageSeriesReader.hxx, line 311\n"
      "ImageSeriesReader (0x7f00): Non uniform sampling\nor missing slices\n\n",
      "Non uniform sampling or missing slices" },
    { "Generic Warning: In /src/a.cxx, line 58\nno object (here)\n\n", "no object (here)" },
    { "plain text\n", "plain text" },
    { "a (b): no head\n", "a (b): no head" },
    { "\n\n", "" },
    { nullptr, "" },
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(vtkLibraryMessageText(c.Report), c.Text)
      << (c.Report ? c.Report : "(null)");
  }
}
