#include "vtkLibraryMessageText.h"

#include <algorithm>

std::string vtkLibraryMessageText(const char* report)
{
  std::string text = report ? report : "";
  // "KIND: In FILE, line N" first; then, for an object's report, "CLASS (ADDRESS): ".
  const std::string::size_type lineEnd = text.find('\n');
  if (lineEnd != std::string::npos && text.find(": In ") < lineEnd &&
    text.find(", line ") < lineEnd)
  {
    text = text.substr(lineEnd + 1);
    // Looked for in the first remaining line only; a "): " further down belongs to the message.
    const std::string::size_type head = text.find("): ");
    if (head != std::string::npos && head < text.find('\n'))
    {
      text = text.substr(head + 3);
    }
  }
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  const std::string::size_type first = text.find_first_not_of(' ');
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
