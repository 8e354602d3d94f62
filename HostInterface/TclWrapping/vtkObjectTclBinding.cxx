/*
 * Binds vtkObject's debugging, modification time and observers to scripts. Events arrive as text,
 * and the entries that take one turn it into VTK's number through EventId, which throws on an
 * unknown event before the object is touched. Observer scripts are wrapped in a command object
 * that VTK then calls.
 */
#include "vtkObjectTclBinding.h"

#include "vtkTclScriptCommand.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObject.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
// Accepts a decimal number or a VTK event name: "12" gives 12 and "ModifiedEvent" its id. "-1" is
// not all digits, so it is looked up as a name and refused.
unsigned long EventId(const char* text)
{
  bool digits = *text != '\0';
  for (const char* c = text; *c; ++c)
  {
    digits = digits && std::isdigit(static_cast<unsigned char>(*c));
  }
  if (digits)
  {
    // strtoul reports overflow through errno and leaves it alone on success, so it must be cleared
    // first. A number too large falls through to the throw.
    errno = 0;
    unsigned long id = std::strtoul(text, nullptr, 10);
    if (errno == 0)
    {
      return id;
    }
  }
  else
  {
    unsigned long id = vtkCommand::GetEventIdFromString(text);
    // VTK answers NoEvent for a name it does not know, so that id counts as valid just when the
    // text really is "NoEvent".
    if (id != vtkCommand::NoEvent || std::string(text) == "NoEvent")
    {
      return id;
    }
  }
  throw std::invalid_argument(std::string("unknown event \"") + text + "\"");
}

// DeleteEvent tells the runtime that the object is being destroyed, and it then lets the
// object's command go: a script raising it would leave the object alive and its command gone.
int InvokeScriptEvent(vtkObject* self, const char* event)
{
  const unsigned long id = EventId(event);
  // Compared by id, so the event's number is refused as well as its name.
  if (id == vtkCommand::DeleteEvent)
  {
    throw std::invalid_argument("DeleteEvent is raised by the object's destruction alone");
  }
  return self->InvokeEvent(id);
}

unsigned long AddScriptObserver(
  vtkObject* self, Tcl_Interp* interp, const char* event, const char* script, float priority)
{
  // Resolved first, so that a bad event throws before any command is made or attached.
  unsigned long id = EventId(event);
  vtkNew<vtkTclScriptCommand> command;
  command->SetScript(interp, script);
  // The object's observer list keeps its own reference to the command, which therefore outlives
  // the local one. The returned tag is what RemoveObserver takes.
  return self->AddObserver(id, command, priority);
}

// AddObserver has two entries because the priority may be left out; the shorter form passes 0.0.
const std::vector<vtkTclMethodEntry> vtkObjectMethods = {
  vtkTclMethod<vtkObject>("DebugOn", &vtkObject::DebugOn, "virtual void DebugOn ();"),
  vtkTclMethod<vtkObject>("DebugOff", &vtkObject::DebugOff, "virtual void DebugOff ();"),
  vtkTclMethod<vtkObject>("GetDebug", &vtkObject::GetDebug, "bool GetDebug ();"),
  vtkTclMethod<vtkObject>("Modified", &vtkObject::Modified, "virtual void Modified ();"),
  vtkTclMethod<vtkObject>("GetMTime", &vtkObject::GetMTime, "virtual vtkMTimeType GetMTime ();"),
  vtkTclMethod<vtkObject>("AddObserver",
    [](vtkObject* self, Tcl_Interp* interp, const char* event, const char* script) {
      return AddScriptObserver(self, interp, event, script, 0.0f);
    },
    "unsigned long AddObserver (const char *event, vtkCommand *, float priority = 0.0f);"),
  vtkTclMethod<vtkObject>("AddObserver",
    [](vtkObject* self, Tcl_Interp* interp, const char* event, const char* script,
      float priority) { return AddScriptObserver(self, interp, event, script, priority); },
    "unsigned long AddObserver (const char *event, vtkCommand *, float priority = 0.0f);"),
  vtkTclMethod<vtkObject>("RemoveObserver",
    [](vtkObject* self, unsigned long tag) { self->RemoveObserver(tag); },
    "void RemoveObserver (unsigned long tag);"),
  vtkTclMethod<vtkObject>("RemoveObservers",
    [](vtkObject* self, const char* event) { self->RemoveObservers(EventId(event)); },
    "void RemoveObservers (const char *event);"),
  vtkTclMethod<vtkObject>("HasObserver",
    [](vtkObject* self, const char* event) { return self->HasObserver(EventId(event)); },
    "vtkTypeBool HasObserver (const char *event);"),
  vtkTclMethod<vtkObject>("InvokeEvent",
    [](vtkObject* self, const char* event) { return InvokeScriptEvent(self, event); },
    "int InvokeEvent (const char *event);"),
};
}

vtkTclClassBindingMacro(vtkObject, vtkObjectBase, vtkObjectMethods);
