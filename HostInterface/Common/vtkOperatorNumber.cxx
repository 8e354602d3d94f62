#include "vtkOperatorNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
bool IsBlank(char c)
{
  return c != '\0' && std::strchr(" \t\r\n\v\f", c) != nullptr;
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// The end of the digits starting at `p`, and how many there were.
const char* SkipDigits(const char* p, int& count)
{
  count = 0;
  for (; IsDigit(*p); ++p)
  {
    ++count;
  }
  return p;
}
}

bool vtkOperatorNumber(const char* text, double& value)
{
  if (!text)
  {
    return false;
  }
  const char* p = text;
  while (IsBlank(*p))
  {
    ++p;
  }
  // The grammar is checked here so that strtod's extras (hexadecimal, inf, nan) and its
  // locale's point never decide what the operator meant.
  const char* start = p;
  if (*p == '+' || *p == '-')
  {
    ++p;
  }
  int whole = 0;
  int fraction = 0;
  p = SkipDigits(p, whole);
  if (*p == '.')
  {
    p = SkipDigits(p + 1, fraction);
  }
  if (whole + fraction == 0)
  {
    return false;
  }
  if (*p == 'e' || *p == 'E')
  {
    const char* q = p + 1;
    if (*q == '+' || *q == '-')
    {
      ++q;
    }
    int exponent = 0;
    q = SkipDigits(q, exponent);
    if (exponent == 0)
    {
      return false;
    }
    p = q;
  }
  const char* end = p;
  while (IsBlank(*p))
  {
    ++p;
  }
  if (*p != '\0')
  {
    return false;
  }
  // from_chars takes no '+' and reads with '.' in every locale.
  if (*start == '+')
  {
    ++start;
  }
  double number = 0.0;
  const std::from_chars_result read =
    std::from_chars(start, end, number, std::chars_format::general);
  if (read.ec != std::errc() || read.ptr != end || !std::isfinite(number))
  {
    return false;
  }
  value = number;
  return true;
}
