/// vtkLineEscape keeps any text on one line of a line-based file: a line feed is written as
/// "\n", a carriage return as "\r" and a backslash as "\\"; Unescape gives the text back. Every
/// other character, quotes and '=' among them, stays as it is. Used where a file holds one entry
/// per line and a value may be anything an operator or a scanner wrote (file names, descriptions).
#ifndef vtkLineEscape_h
#define vtkLineEscape_h

#include <string>

class vtkLineEscape
{
public:
  static std::string Escape(const std::string& text);
  /// The inverse of Escape; a backslash before any other character stands for that character,
  /// and a lone backslash at the end for itself.
  static std::string Unescape(const std::string& text);

  vtkLineEscape() = delete;
};

#endif
