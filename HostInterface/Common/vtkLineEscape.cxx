/*
 * Escape and Unescape each make one pass from left to right and build a new string.
 */
#include "vtkLineEscape.h"

std::string vtkLineEscape::Escape(const std::string& text)
{
  std::string out;
  for (char c : text)
  {
    switch (c)
    {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string vtkLineEscape::Unescape(const std::string& text)
{
  std::string out;
  for (std::string::size_type i = 0; i < text.size(); ++i)
  {
    if (text[i] == '\\' && i + 1 < text.size())
    {
      // Steps past the escaped character, so an escaped backslash followed by n gives a backslash
      // and an n, not a line feed.
      const char n = text[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    else
    {
      out += text[i];
    }
  }
  return out;
}
