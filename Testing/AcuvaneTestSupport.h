// Small pieces every test program may use: a counter of one event of one object, and a
// temporary folder removed with the object.
#ifndef AcuvaneTestSupport_h
#define AcuvaneTestSupport_h

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtksys/SystemTools.hxx>

#include <cstdlib>
#include <string>

// Counts the `event`s (default ModifiedEvent) `object` raises while the counter lives on.
struct AcuvaneEventCounter
{
  explicit AcuvaneEventCounter(vtkObject* object, unsigned long event = vtkCommand::ModifiedEvent)
  {
    this->Command->SetClientData(&this->Count);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*) { ++*static_cast<int*>(clientData); });
    object->AddObserver(event, this->Command);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Command;
};

// A fresh folder /tmp/<prefix>-XXXXXX; Path is empty if it could not be made.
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

#endif
