#include "vtkSCNXSceneFile.h"

#include "vtkAtomicFileWriter.h"
#include "vtkInputFile.h"
#include "vtkLibraryMessageText.h"
#include "vtkSCNXNode.h"
#include "vtkSCNXScene.h"

#include <vtkCallbackCommand.h>
#include <vtkIndent.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLDataParser.h>

#include <algorithm>
#include <cstring>
#include <iterator>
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
    // Without the parser's own location head; the scene's message says where.
    *text = vtkLibraryMessageText(static_cast<const char*>(callData));
  }
}

// The element tree of a scene, refusing while it parses what no real scene holds: elements
// nested deeper than the tree may be freed (its elements free their children recursively),
// more attributes than an element reads in reasonable time (each one set searches those before
// it), or a name or value too long. After a refusal the rest of the text builds nothing.
class vtkSCNXSceneParser : public vtkXMLDataParser
{
public:
  static vtkSCNXSceneParser* New();
  vtkTypeMacro(vtkSCNXSceneParser, vtkXMLDataParser);

  /// Which limit the text exceeded, as the end of a sentence; empty when none.
  const std::string& GetRefusal() const { return this->Refusal; }

protected:
  vtkSCNXSceneParser() { this->IgnoreCharacterData = 1; }
  ~vtkSCNXSceneParser() override = default;

  int ParseXML() override
  {
    // In one piece: expat scans a token that a block boundary cuts again with every block, so
    // a long value fed block by block takes time in the square of its length.
    std::istream& in = *this->Stream;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // As the base does, so that data can still be sought in the stream.
    in.clear(in.rdstate() & ~std::ios::eofbit & ~std::ios::failbit);
    const bool parsed =
      text.empty() || this->ParseBuffer(text.data(), static_cast<unsigned int>(text.size()));
    // A refused text fails here, before anything looks at a tree without a root.
    return parsed && this->Refusal.empty();
  }

  void StartElement(const char* name, const char** atts) override
  {
    ++this->Depth;
    if (!this->Refusal.empty())
    {
      return;
    }
    std::ostringstream why;
    if (this->Depth > vtkSCNXSceneFile::MaximumDepth)
    {
      why << "its elements nest deeper than " << vtkSCNXSceneFile::MaximumDepth << " levels";
    }
    // Each element under the root is a node: counted before the tree holds them.
    if (this->Depth == 2 && ++this->Nodes > vtkSCNXSceneFile::MaximumNodes)
    {
      why << "it holds more than " << vtkSCNXSceneFile::MaximumNodes << " nodes";
    }
    int count = 0;
    for (const char** a = atts; why.str().empty() && a[0]; a += 2, ++count)
    {
      const size_t longest = std::max(strlen(a[0]), strlen(a[1]));
      if (longest > vtkSCNXSceneFile::MaximumAttributeLength)
      {
        why << "attribute " << std::string(a[0]).substr(0, 40) << " of <" << name << "> is "
            << longest << " bytes long (at most " << vtkSCNXSceneFile::MaximumAttributeLength
            << " are read)";
      }
    }
    if (why.str().empty() && count > vtkSCNXSceneFile::MaximumAttributes)
    {
      why << "<" << name << "> has " << count << " attributes (at most "
          << vtkSCNXSceneFile::MaximumAttributes << " are read)";
    }
    this->Refusal = why.str();
    if (this->Refusal.empty())
    {
      this->Superclass::StartElement(name, atts);
    }
  }

  void EndElement(const char* name) override
  {
    --this->Depth;
    // Elements left open by a refusal are freed with the parser, each free of the others.
    if (this->Refusal.empty())
    {
      this->Superclass::EndElement(name);
    }
  }

private:
  vtkSCNXSceneParser(const vtkSCNXSceneParser&) = delete;
  void operator=(const vtkSCNXSceneParser&) = delete;

  int Depth = 0;
  int Nodes = 0;
  std::string Refusal;
};
vtkStandardNewMacro(vtkSCNXSceneParser);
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
  std::string contents;
  std::istringstream textStream;
  if (fileName)
  {
    // The host's rule for every input: a FIFO or a device would block or never end.
    std::string why;
    if (vtkInputFile::Read(fileName, MaximumFileSize, contents, why) != vtkInputFile::Accepted)
    {
      vtkErrorWithObjectMacro(scene, "Cannot read " << source << ": " << why);
      return 0;
    }
    textStream.str(std::move(contents));
  }
  else if (text)
  {
    const size_t length = strnlen(text, MaximumFileSize + 1);
    if (length > MaximumFileSize)
    {
      vtkErrorWithObjectMacro(scene,
        "Cannot read " << source << ": it is longer than " << MaximumFileSize << " bytes");
      return 0;
    }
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
  vtkNew<vtkSCNXSceneParser> parser;
  parser->AddObserver(vtkCommand::ErrorEvent, keepError);
  parser->AddObserver(vtkCommand::WarningEvent, keepError);
  parser->SetStream(&textStream);
  const int parsed = parser->Parse();
  if (!parser->GetRefusal().empty())
  {
    vtkErrorWithObjectMacro(scene, "Cannot read " << source << ": " << parser->GetRefusal());
    return 0;
  }
  if (!parsed || !parser->GetRootElement())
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
  vtkSCNXReferenceList references;
  scene->CollectReferencesInto(&references);
  std::vector<const char*> atts;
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
    atts.clear();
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
  scene->AddNodesRead(read, std::move(references), replace);
  return 1;
}

void vtkSCNXSceneFile::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Scene: " << this->Scene << "\n";
}
