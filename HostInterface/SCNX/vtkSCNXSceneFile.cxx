#include "vtkSCNXSceneFile.h"

#include "vtkAtomicFileWriter.h"
#include "vtkSCNXNode.h"
#include "vtkSCNXScene.h"

#include <vtkCallbackCommand.h>
#include <vtkIndent.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLDataParser.h>
#include <vtksys/SystemTools.hxx>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const RootTag = "SCNX";
const char* const FileVersion = "1";

// Collects what the XML parser reports so that the scene can give one message of its own.
void KeepErrorText(vtkObject*, unsigned long, void* clientData, void* callData)
{
  auto* text = static_cast<std::string*>(clientData);
  if (callData && text->empty())
  {
    *text = static_cast<const char*>(callData);
    // Drop the parser's own location prefix; the scene's message says where.
    const std::string::size_type colon = text->rfind("): ");
    if (colon != std::string::npos)
    {
      *text = text->substr(colon + 3);
    }
    while (!text->empty() && (text->back() == '\n' || text->back() == ' '))
    {
      text->pop_back();
    }
  }
}
}

vtkObjectFactoryNewMacro(vtkSCNXSceneFile);

vtkSCNXSceneFile::vtkSCNXSceneFile() = default;

vtkSCNXSceneFile::~vtkSCNXSceneFile() = default;

bool vtkSCNXSceneFile::IsTagName(const char* name)
{
  if (!name || !*name)
  {
    return false;
  }
  const auto isLetter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (!isLetter(name[0]))
  {
    return false;
  }
  for (const char* c = name + 1; *c; ++c)
  {
    if (!isLetter(*c) && !(*c >= '0' && *c <= '9') && *c != '-' && *c != '.')
    {
      return false;
    }
  }
  return true;
}

bool vtkSCNXSceneFile::HasScene()
{
  if (!this->Scene)
  {
    vtkErrorMacro("No scene to write or read into");
    return false;
  }
  return true;
}

int vtkSCNXSceneFile::WriteToStream(ostream& os)
{
  if (!this->HasScene())
  {
    return 0;
  }
  vtkSCNXScene* scene = this->Scene;
  const int count = scene->GetNumberOfNodes();
  for (int i = 0; i < count; ++i)
  {
    vtkSCNXNode* node = scene->GetNthNode(i);
    if (!IsTagName(node->GetNodeTagName()))
    {
      vtkErrorWithObjectMacro(scene,
        "Cannot write the scene: node " << node->GetID() << " (" << node->GetClassName()
                                        << ") has no valid tag name");
      return 0;
    }
  }
  os << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  os << "<" << RootTag << " version=\"" << FileVersion << "\">\n";
  for (int i = 0; i < count; ++i)
  {
    vtkSCNXNode* node = scene->GetNthNode(i);
    os << vtkIndent(2) << "<" << node->GetNodeTagName() << "\n";
    node->WriteXML(os, 4);
    os << vtkIndent(2) << "/>\n";
  }
  os << "</" << RootTag << ">\n";
  if (!os.good())
  {
    vtkErrorWithObjectMacro(scene, "Cannot write the scene: the output stream failed");
    return 0;
  }
  return 1;
}

int vtkSCNXSceneFile::WriteToFile(const char* fileName)
{
  if (!this->HasScene())
  {
    return 0;
  }
  if (!fileName || !*fileName)
  {
    vtkErrorWithObjectMacro(this->Scene, "WriteToFile: no file name given");
    return 0;
  }
  // WriteToStream reports its own failures; the temporary goes with `file`. A failed Open
  // leaves its error for Commit to return.
  vtkAtomicFileWriter file(fileName);
  if (file.Open() && !this->WriteToStream(file.GetStream()))
  {
    return 0;
  }
  if (!file.Commit())
  {
    vtkErrorWithObjectMacro(this->Scene, "WriteToFile: " << file.GetError());
    return 0;
  }
  return 1;
}

int vtkSCNXSceneFile::ReadFromFile(const char* fileName)
{
  return this->ParseAndLoad(fileName, nullptr, true);
}

int vtkSCNXSceneFile::ReadFromString(const char* text)
{
  return this->ParseAndLoad(nullptr, text, true);
}

int vtkSCNXSceneFile::ImportFromFile(const char* fileName)
{
  return this->ParseAndLoad(fileName, nullptr, false);
}

int vtkSCNXSceneFile::ImportFromString(const char* text)
{
  return this->ParseAndLoad(nullptr, text, false);
}

int vtkSCNXSceneFile::ParseAndLoad(const char* fileName, const char* text, bool replace)
{
  if (!this->HasScene())
  {
    return 0;
  }
  vtkSCNXScene* scene = this->Scene;
  const std::string source = fileName ? std::string("scene file ") + fileName : "scene text";
  std::ifstream file;
  std::istringstream textStream;
  std::istream* in = &textStream;
  if (fileName)
  {
    if (!*fileName || !vtksys::SystemTools::FileExists(fileName, true))
    {
      vtkErrorWithObjectMacro(scene, "Cannot read " << source << ": no such file");
      return 0;
    }
    file.open(fileName, std::ios::in | std::ios::binary);
    if (!file)
    {
      vtkErrorWithObjectMacro(scene, "Cannot read " << source << ": it cannot be opened");
      return 0;
    }
    in = &file;
  }
  else if (text)
  {
    textStream.str(text);
  }
  else
  {
    vtkErrorWithObjectMacro(scene, "Cannot read the scene: no file name or text given");
    return 0;
  }

  std::string parserError;
  vtkNew<vtkCallbackCommand> keepError;
  keepError->SetCallback(KeepErrorText);
  keepError->SetClientData(&parserError);
  vtkNew<vtkXMLDataParser> parser;
  parser->AddObserver(vtkCommand::ErrorEvent, keepError);
  parser->AddObserver(vtkCommand::WarningEvent, keepError);
  parser->SetStream(in);
  if (!parser->Parse() || !parser->GetRootElement())
  {
    vtkErrorWithObjectMacro(scene,
      "Cannot read " << source << ": it is not well-formed XML"
                     << (parserError.empty() ? "" : " (") << parserError
                     << (parserError.empty() ? "" : ")"));
    return 0;
  }
  vtkXMLDataElement* root = parser->GetRootElement();
  if (!root->GetName() || strcmp(root->GetName(), RootTag) != 0)
  {
    vtkErrorWithObjectMacro(scene,
      "Cannot read " << source << ": its root element is <"
                     << (root->GetName() ? root->GetName() : "") << ">, not <" << RootTag
                     << ">");
    return 0;
  }
  const char* version = root->GetAttribute("version");
  if (!version || strcmp(version, FileVersion) != 0)
  {
    vtkErrorWithObjectMacro(scene,
      "Cannot read " << source << ": scene file version " << (version ? version : "(missing)")
                     << " is not supported (expected " << FileVersion << ")");
    return 0;
  }
  return this->Load(root, replace);
}

int vtkSCNXSceneFile::Load(vtkXMLDataElement* root, bool replace)
{
  // Build every node before touching the scene, so that nothing half-read lands in it.
  vtkSCNXScene* scene = this->Scene;
  std::vector<vtkSmartPointer<vtkSCNXNode>> read;
  std::vector<vtkSCNXScene::Reference> references;
  scene->CollectReferencesInto(&references);
  for (int i = 0; i < root->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* element = root->GetNestedElement(i);
    vtkSmartPointer<vtkSCNXNode> node = scene->CreateNodeByTag(element->GetName());
    if (!node)
    {
      vtkWarningWithObjectMacro(scene,
        "Skipping scene element <" << element->GetName()
                                   << ">: no node class is registered for it");
      continue;
    }
    std::vector<const char*> atts;
    for (int a = 0; a < element->GetNumberOfAttributes(); ++a)
    {
      atts.push_back(element->GetAttributeName(a));
      atts.push_back(element->GetAttributeValue(a));
    }
    atts.push_back(nullptr);
    node->SetScene(scene);
    node->ReadXMLAttributes(atts.data());
    read.push_back(node);
  }
  scene->CollectReferencesInto(nullptr);
  scene->AddNodesRead(read, references, replace);
  return 1;
}

void vtkSCNXSceneFile::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Scene: " << this->Scene << "\n";
}
