/*
 * Puts the module's size limit on the host's file reader and words each refusal as one message for
 * the operator.
 */
#include "vtkAcuvaneInputFile.h"

#include "vtkInputFile.h"

std::string vtkAcuvaneInputFile::Refusal(const char* fileName, const std::string& reason)
{
  // A null name is written as empty, since appending a null pointer to a std::string is undefined.
  return std::string("Cannot read ") + (fileName ? fileName : "") + ": " + reason;
}

bool vtkAcuvaneInputFile::Read(const char* fileName, std::string& contents, std::string& message)
{
  if (!fileName || !*fileName)
  {
    contents.clear();
    message = Refusal("", "no file name given");
    return false;
  }
  std::string why;
  if (vtkInputFile::Read(fileName, MaximumSize, contents, why) != vtkInputFile::Accepted)
  {
    message = Refusal(fileName, why);
    return false;
  }
  return true;
}
