/// The one harness of the parameter node's own files (calibration, experiment): a target gives
/// the part's sentinels (values no file is likely to hold, so that a member a read left alone
/// shows), the text of its members at full precision, and its load and save functions. Checks:
/// reading always covers the whole stream, so a second read of the consumed stream gives the same
/// answer and members; a text without any key line changes nothing and is incomplete; the file
/// form takes the same text all or nothing (the node as it was, or what the stream form read,
/// which then found every key); what the node then saves reads back into a fresh node as the
/// same file, but for the lines of the keys the node derives from other members (DerivedKeys,
/// null-terminated; none when null), which a node that read the rounded members derives anew in
/// their last digits.
#ifndef FuzzNodeFile_h
#define FuzzNodeFile_h

#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <string>

struct FuzzNodeFileForm
{
  void (*SetSentinels)(vtkSCNXAcuvaneModuleNode* node);
  std::string (*Members)(vtkSCNXAcuvaneModuleNode* node);
  bool (vtkSCNXAcuvaneModuleNode::*Load)(std::istream& in);
  bool (*LoadFile)(vtkSCNXAcuvaneModuleNode* node, const char* fileName);
  void (vtkSCNXAcuvaneModuleNode::*Save)(std::ostream& out);
  const char* const* DerivedKeys;
};

inline int FuzzNodeFile(const FuzzNodeFileForm& form, const std::string& text)
{
  auto save = [&](vtkSCNXAcuvaneModuleNode* node) {
    std::ostringstream out;
    FUZZ_NO_THROW((node->*form.Save)(out));
    return out.str();
  };
  auto underived = [&](const std::string& file) {
    std::istringstream lines(file);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
    {
      bool derived = false;
      for (const char* const* key = form.DerivedKeys; key && *key; ++key)
      {
        derived |= line.rfind(" " + std::string(*key) + "=", 0) == 0;
      }
      kept += derived ? "" : line + "\n";
    }
    return kept;
  };
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  form.SetSentinels(node);
  const std::string before = form.Members(node);

  std::istringstream in(text);
  bool complete = false;
  FUZZ_NO_THROW(complete = (node->*form.Load)(in));
  const std::string loaded = form.Members(node);
  if (text.find('=') == std::string::npos)
  {
    FUZZ_CHECK(!complete);
    FUZZ_CHECK(loaded == before);
  }

  vtkNew<vtkSCNXAcuvaneModuleNode> fromFile;
  form.SetSentinels(fromFile);
  bool accepted = false;
  FUZZ_NO_THROW(accepted = form.LoadFile(fromFile, FuzzInputFile(text)));
  FUZZ_CHECK(form.Members(fromFile) == (accepted ? loaded : before));
  FUZZ_CHECK(!accepted || complete);

  bool again = false;
  FUZZ_NO_THROW(again = (node->*form.Load)(in));
  FUZZ_CHECK(again == complete);
  FUZZ_CHECK(form.Members(node) == loaded);

  const std::string saved = save(node);
  vtkNew<vtkSCNXAcuvaneModuleNode> copy;
  std::istringstream savedIn(saved);
  bool copyComplete = false;
  FUZZ_NO_THROW(copyComplete = (copy->*form.Load)(savedIn));
  FUZZ_CHECK(copyComplete);
  FUZZ_CHECK(underived(save(copy)) == underived(saved));
  return 0;
}

#endif
