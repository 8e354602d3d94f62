// Small pieces every test program may use, on VTK objects and files only: a counter of one
// event of one object, a recorder of the errors an object reports, a temporary folder removed
// with the object, whole-file reading and writing, the shared scanner data, and an identity
// check of a matrix.
// The observers stop observing when they go, so an object that outlives them raises into
// nothing freed.
#ifndef AcuvaneTestSupport_h
#define AcuvaneTestSupport_h

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkWeakPointer.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Counts the `event`s (default ModifiedEvent) `object` raises while the counter lives on, and
// keeps the call data of the last one, read as `data` says: the widget kit's events carry text,
// an int or a double.
class AcuvaneEventCounter
{
public:
  enum CallData
  {
    NoData,
    Text,
    Int,
    Double
  };

  explicit AcuvaneEventCounter(vtkObject* object,
    unsigned long event = vtkCommand::ModifiedEvent, CallData data = NoData)
    : Object(object)
    , Data(data)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(&AcuvaneEventCounter::Heard);
    this->Tag = object->AddObserver(event, this->Command);
  }
  ~AcuvaneEventCounter()
  {
    if (this->Object)
    {
      this->Object->RemoveObserver(this->Tag);
    }
  }
  AcuvaneEventCounter(const AcuvaneEventCounter&) = delete;
  AcuvaneEventCounter& operator=(const AcuvaneEventCounter&) = delete;

  int Count = 0;
  bool LastWasNull = false;
  std::string LastText;
  int LastInt = 0;
  double LastDouble = 0.0;

private:
  static void Heard(vtkObject*, unsigned long, void* clientData, void* callData)
  {
    auto* self = static_cast<AcuvaneEventCounter*>(clientData);
    ++self->Count;
    self->LastWasNull = callData == nullptr;
    if (!callData)
    {
      return;
    }
    switch (self->Data)
    {
      case Text: self->LastText = static_cast<const char*>(callData); break;
      case Int: self->LastInt = *static_cast<int*>(callData); break;
      case Double: self->LastDouble = *static_cast<double*>(callData); break;
      case NoData: break;
    }
  }

  vtkWeakPointer<vtkObject> Object;
  CallData Data;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

// Keeps the text of every ErrorEvent (and, when asked, WarningEvent) the observed objects raise
// while the recorder lives on; an object with such an observer prints nothing itself. A text is
// vtkErrorMacro's whole message: "ERROR: In <file>, line <n>\n<class> (<address>): <text>\n\n".
class AcuvaneErrorRecorder
{
public:
  enum Kinds
  {
    Errors,
    ErrorsAndWarnings
  };

  explicit AcuvaneErrorRecorder(vtkObject* object, Kinds kinds = Errors)
    : Kind(kinds)
  {
    this->Command->SetClientData(&this->Messages);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void* callData) {
      static_cast<std::vector<std::string>*>(clientData)->emplace_back(
        callData ? static_cast<const char*>(callData) : "");
    });
    this->Observe(object);
  }
  ~AcuvaneErrorRecorder()
  {
    for (vtkObject* object : this->Observed)
    {
      if (object)
      {
        object->RemoveObserver(this->Command);
      }
    }
  }
  AcuvaneErrorRecorder(const AcuvaneErrorRecorder&) = delete;
  AcuvaneErrorRecorder& operator=(const AcuvaneErrorRecorder&) = delete;

  // Records what `object` reports too, into the same list.
  void Observe(vtkObject* object)
  {
    object->AddObserver(vtkCommand::ErrorEvent, this->Command);
    if (this->Kind == ErrorsAndWarnings)
    {
      object->AddObserver(vtkCommand::WarningEvent, this->Command);
    }
    this->Observed.emplace_back(object);
  }

  int Count() const { return static_cast<int>(this->Messages.size()); }
  // The newest message, "" when there is none.
  std::string Last() const { return this->Messages.empty() ? "" : this->Messages.back(); }
  // Every message one after the other, to print when an expectation fails.
  std::string All() const
  {
    std::string all;
    for (const std::string& message : this->Messages)
    {
      all += message;
    }
    return all;
  }
  // Whether a message's own text, after the class and address, is exactly `text`.
  bool Reported(const std::string& text) const
  {
    for (const std::string& message : this->Messages)
    {
      if (message.find("): " + text + "\n") != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }
  void Clear() { this->Messages.clear(); }

  std::vector<std::string> Messages;

private:
  Kinds Kind;
  std::vector<vtkWeakPointer<vtkObject>> Observed;
  vtkNew<vtkCallbackCommand> Command;
};

// A fresh folder /tmp/<prefix>-XXXXXX, removed with everything in it; Path is empty if it could
// not be made.
struct AcuvaneTempDir
{
  explicit AcuvaneTempDir(const char* prefix = "acuvane")
  {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(&pattern[0]))
    {
      this->Path = pattern;
    }
  }
  ~AcuvaneTempDir()
  {
    if (!this->Path.empty())
    {
      vtksys::SystemTools::RemoveADirectory(this->Path);
    }
  }
  AcuvaneTempDir(const AcuvaneTempDir&) = delete;
  AcuvaneTempDir& operator=(const AcuvaneTempDir&) = delete;
  std::string Path;
};

// The bytes of a file; "" when it cannot be read.
inline std::string AcuvaneReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the file's bytes with `bytes`; returns the path.
inline std::string AcuvaneWriteFile(const std::string& path, const std::string& bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// The folder `name` of the real scanner data in ../shared/data (ACUVANE_SHARED_DATA), or empty
// when it is not there; a test of it then skips, saying which folder is missing.
inline std::string AcuvaneSharedData(const std::string& name)
{
  const char* shared = std::getenv("ACUVANE_SHARED_DATA");
  const std::string folder = std::string(shared ? shared : "") + "/" + name;
  return shared && vtksys::SystemTools::FileIsDirectory(folder) ? folder : std::string();
}

// EXPECT_TRUE(AcuvaneIsIdentity(m)) prints the matrix when it is not the identity.
inline ::testing::AssertionResult AcuvaneIsIdentity(vtkMatrix4x4* m)
{
  bool identity = true;
  std::ostringstream rows;
  for (int i = 0; i < 16; ++i)
  {
    identity &= m->GetElement(i / 4, i % 4) == (i / 4 == i % 4 ? 1.0 : 0.0);
    rows << m->GetElement(i / 4, i % 4) << (i % 4 == 3 ? "\n" : " ");
  }
  if (identity)
  {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not the identity:\n" << rows.str();
}

#endif
