// Scene text read into a scene that already holds nodes, once replacing them and once importing
// beside them. A text that fails leaves the scene as it was; one that succeeds gives every node a
// unique ID, and what the scene then writes reads back to the same nodes and the same text.
#include "FuzzCheck.h"

#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSceneFile.h"

#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
vtkSmartPointer<vtkSCNXScene> NewScene()
{
  auto scene = vtkSmartPointer<vtkSCNXScene>::New();
  scene->RegisterNodeClass(vtkNew<vtkSCNXAcuvaneModuleNode>());
  return scene;
}

// A scene as the host has it before the operator opens a file: IDs the file may well reuse.
vtkSmartPointer<vtkSCNXScene> NewPopulatedScene()
{
  vtkSmartPointer<vtkSCNXScene> scene = NewScene();
  scene->AddNode(vtkNew<vtkSCNXLinearTransformNode>());
  scene->AddNode(vtkNew<vtkSCNXFiducialListNode>());
  vtkNew<vtkSCNXAcuvaneModuleNode> parameters;
  parameters->SetName("Parameters");
  scene->AddNode(parameters);
  return scene;
}

// ID and class of every node, in scene order.
std::vector<std::string> Describe(vtkSCNXScene* scene)
{
  std::vector<std::string> nodes;
  for (int i = 0; i < scene->GetNumberOfNodes(); ++i)
  {
    vtkSCNXNode* node = scene->GetNthNode(i);
    FUZZ_CHECK(node != nullptr);
    nodes.push_back(std::string(node->GetID() ? node->GetID() : "(none)") + " " +
      node->GetClassName());
  }
  return nodes;
}

void CheckUniqueIDs(vtkSCNXScene* scene)
{
  std::set<std::string> ids;
  for (int i = 0; i < scene->GetNumberOfNodes(); ++i)
  {
    const char* id = scene->GetNthNode(i)->GetID();
    FUZZ_CHECK(id != nullptr && *id != '\0');
    FUZZ_CHECK(ids.insert(id).second);
  }
}

std::string Write(vtkSCNXScene* scene)
{
  std::ostringstream out;
  int written = 0;
  FUZZ_NO_THROW(written = scene->WriteToStream(out));
  FUZZ_CHECK(written == 1);
  return out.str();
}

void CheckRoundTrip(vtkSCNXScene* scene)
{
  const std::string text = Write(scene);
  // A few bytes make a node of many attributes: what the scene writes may be more than it reads.
  if (text.size() > vtkSCNXSceneFile::MaximumFileSize)
  {
    return;
  }
  vtkSmartPointer<vtkSCNXScene> again = NewScene();
  int read = 0;
  FUZZ_NO_THROW(read = again->ReadFromString(text.c_str()));
  FUZZ_CHECK(read == 1);
  FUZZ_CHECK(Describe(again) == Describe(scene));
  const std::string rewritten = Write(again);
  if (rewritten != text)
  {
    std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", text.c_str(), rewritten.c_str());
  }
  FUZZ_CHECK(rewritten == text);
}

void ReadInto(const std::string& text, bool replace)
{
  vtkSmartPointer<vtkSCNXScene> scene = NewPopulatedScene();
  const std::vector<std::string> before = Describe(scene);
  int read = 0;
  FUZZ_NO_THROW(read = replace ? scene->ReadFromString(text.c_str())
                               : scene->ImportFromString(text.c_str()));
  const std::vector<std::string> after = Describe(scene);
  if (!read)
  {
    FUZZ_CHECK(after == before);
    return;
  }
  CheckUniqueIDs(scene);
  if (!replace)
  {
    // Importing keeps the nodes already there, in front and under their IDs.
    FUZZ_CHECK(after.size() >= before.size());
    FUZZ_CHECK(std::vector<std::string>(after.begin(), after.begin() + before.size()) == before);
  }
  CheckRoundTrip(scene);
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  // Bad input is reported through VTK's error macro on every run; the checks read the results.
  vtkObject::GlobalWarningDisplayOff();
  // Inputs up to just beyond the largest text read, so that every limit can be reached, unless
  // the command line says otherwise.
  static std::vector<char*> args(*argv, *argv + *argc);
  static std::string maxLen = "-max_len=" + std::to_string(vtkSCNXSceneFile::MaximumFileSize + 1);
  for (char* arg : args)
  {
    if (std::string(arg).rfind("-max_len=", 0) == 0)
    {
      return 0;
    }
  }
  args.push_back(&maxLen[0]);
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The readers take a C string: the text ends at the first NUL byte, as a file's text would
  // for a caller that passed it on.
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadInto(text, true);
  ReadInto(text, false);
  return 0;
}
