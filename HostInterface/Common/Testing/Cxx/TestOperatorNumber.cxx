#include "vtkOperatorNumber.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const double Kept = 99.0;

struct Case
{
  const char* Text;
  bool Accepted;
  double Value;
};

// Worked out by hand: what an operator may type and what it means.
const Case Cases[] = {
  { "12.5", true, 12.5 },        // decimal
  { "7", true, 7 },              // whole number
  { "-4.25", true, -4.25 },      // sign
  { "+3", true, 3 },             // plus sign
  { "-0", true, -0.0 },          // negative zero is zero
  { ".5", true, 0.5 },           // no whole part
  { "5.", true, 5 },             // no fraction
  { "-3e1", true, -30 },         // exponent
  { "2.5E-2", true, 0.025 },     // exponent in capitals, negative
  { "1e+3", true, 1000 },        // exponent with a sign
  { "  12.5", true, 12.5 },      // blanks before
  { "12.5 \t", true, 12.5 },     // blanks after
  { " -3e1\n", true, -30 },      // a pasted line
  { "0x10", false, 0 },          // hexadecimal
  { "0X1p4", false, 0 },         // hexadecimal float
  { "inf", false, 0 },           // infinity
  { "-Infinity", false, 0 },     // infinity, long
  { "nan", false, 0 },           // not a number
  { "NAN(1)", false, 0 },        // not a number with a payload
  { "1e999", false, 0 },         // beyond a double
  { "-1e999", false, 0 },        // beyond a double, negative
  { "1e-999", false, 0 },        // below the smallest double
  { "4mm", false, 0 },           // trailing text
  { "12.5 mm", false, 0 },       // trailing word
  { "1 2", false, 0 },           // two numbers
  { "12,5", false, 0 },          // comma for the point
  { "1.2.3", false, 0 },         // two points
  { "1e", false, 0 },            // exponent without digits
  { "1e+", false, 0 },           // exponent sign without digits
  { "e5", false, 0 },            // exponent without a number
  { ".", false, 0 },             // point alone
  { "-", false, 0 },             // sign alone
  { "+-1", false, 0 },           // two signs
  { "- 1", false, 0 },           // sign apart from the number
  { "", false, 0 },              // empty
  { "   ", false, 0 },           // blanks only
  { "abc", false, 0 },           // a word
  { "[exit 3]", false, 0 },      // a script
  { "\xe2\x88\x92" "1", false, 0 }, // a typographic minus
};
}

TEST(OperatorNumber, IsDecimalOnlyWithBlanksAround)
{
  for (const Case& c : Cases)
  {
    double value = Kept;
    EXPECT_EQ(vtkOperatorNumber(c.Text, value), c.Accepted) << '"' << c.Text << '"';
    const double expected = c.Accepted ? c.Value : Kept;
    EXPECT_EQ(value, expected) << '"' << c.Text << '"';
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << '"' << c.Text << '"';
  }
  double value = Kept;
  EXPECT_FALSE(vtkOperatorNumber(nullptr, value));
  EXPECT_EQ(value, Kept);
}
