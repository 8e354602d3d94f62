#include "vtkKWApplication.h"

#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

#include <tcl.h>
#include <tk.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>

vtkObjectFactoryNewMacro(vtkKWApplication);

namespace
{
// Support procedures shared by the kit's widgets. The balloon text is kept in an array indexed
// by widget path, so it is never part of a script.
const char* const KitScripts = R"tcl(
if {[lsearch -exact [font names] KWBoldFont] < 0} {
  font create KWBoldFont {*}[font actual TkDefaultFont] -weight bold
}
namespace eval ::kw {
  variable balloonText
  array set balloonText {}
  variable balloonAfter ""
  proc balloonEnter {w} {
    variable balloonAfter
    balloonLeave
    set balloonAfter [after 600 [list ::kw::balloonShow $w]]
  }
  proc balloonLeave {} {
    variable balloonAfter
    if {$balloonAfter ne ""} { after cancel $balloonAfter; set balloonAfter "" }
    if {[winfo exists .kwBalloon]} { wm withdraw .kwBalloon }
  }
  proc balloonShow {w} {
    variable balloonText
    variable balloonAfter
    set balloonAfter ""
    if {![winfo exists $w] || ![info exists balloonText($w)] || $balloonText($w) eq ""} { return }
    if {![winfo exists .kwBalloon]} {
      toplevel .kwBalloon -background black -borderwidth 1
      wm overrideredirect .kwBalloon 1
      wm withdraw .kwBalloon
      label .kwBalloon.l -background #ffffe0 -justify left -wraplength 400
      pack .kwBalloon.l
    }
    .kwBalloon.l configure -text $balloonText($w)
    wm geometry .kwBalloon +[expr {[winfo pointerx $w] + 12}]+[expr {[winfo pointery $w] + 16}]
    wm deiconify .kwBalloon
    raise .kwBalloon
  }
}
)tcl";

std::string Escape(const std::string& text)
{
  std::string out;
  for (char c : text)
  {
    switch (c)
    {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == '\\' && i + 1 < text.size())
    {
      char n = text[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    else
    {
      out += text[i];
    }
  }
  return out;
}

bool ValidKey(const char* key)
{
  if (!key || !*key)
  {
    return false;
  }
  for (const char* c = key; *c; ++c)
  {
    if (*c == '=' || *c == '\n' || *c == '\r')
    {
      return false;
    }
  }
  return true;
}
}

vtkKWApplication::vtkKWApplication() = default;

vtkKWApplication::~vtkKWApplication()
{
  if (this->MainInterp)
  {
    Tcl_DontCallWhenDeleted(this->MainInterp, &vtkKWApplication::InterpDeleted, this);
    if (this->OwnsInterp)
    {
      Tcl_DeleteInterp(this->MainInterp);
    }
  }
}

void vtkKWApplication::InterpDeleted(void* clientData, Tcl_Interp*)
{
  static_cast<vtkKWApplication*>(clientData)->MainInterp = nullptr;
}

void vtkKWApplication::SetMainInterp(Tcl_Interp* interp)
{
  if (this->MainInterp)
  {
    vtkErrorMacro("SetMainInterp: the application already has an interpreter");
    return;
  }
  if (!interp)
  {
    return;
  }
  this->MainInterp = interp;
  this->OwnsInterp = false;
  Tcl_CallWhenDeleted(interp, &vtkKWApplication::InterpDeleted, this);
  this->InitializeKitScripts();
  this->Modified();
}

Tcl_Interp* vtkKWApplication::GetMainInterp()
{
  if (this->MainInterp || this->InitializationFailed)
  {
    return this->MainInterp;
  }
  static bool executableFound = false;
  if (!executableFound)
  {
    Tcl_FindExecutable(nullptr);
    executableFound = true;
  }
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK)
  {
    vtkErrorMacro("Cannot initialise Tcl/Tk: " << Tcl_GetStringResult(interp));
    Tcl_DeleteInterp(interp);
    this->InitializationFailed = true;
    return nullptr;
  }
  this->MainInterp = interp;
  this->OwnsInterp = true;
  Tcl_CallWhenDeleted(interp, &vtkKWApplication::InterpDeleted, this);
  this->InitializeKitScripts();
  return this->MainInterp;
}

int vtkKWApplication::InitializeKitScripts()
{
  if (Tcl_EvalEx(this->MainInterp, KitScripts, -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkErrorMacro("Cannot define the widget kit procedures: "
                  << Tcl_GetStringResult(this->MainInterp));
    return 0;
  }
  return 1;
}

std::string vtkKWApplication::FormatScript(const char* format, va_list arguments)
{
  va_list copy;
  va_copy(copy, arguments);
  const int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string script(length > 0 ? length : 0, '\0');
  if (length > 0)
  {
    vsnprintf(&script[0], script.size() + 1, format, arguments);
  }
  return script;
}

const char* vtkKWApplication::Script(const char* format, ...)
{
  if (!format)
  {
    this->ScriptResult.clear();
    return this->ScriptResult.c_str();
  }
  va_list ap;
  va_start(ap, format);
  const std::string script = FormatScript(format, ap);
  va_end(ap);
  return this->EvalScript(script);
}

const char* vtkKWApplication::EvalScript(const std::string& script)
{
  this->ScriptResult.clear();
  Tcl_Interp* interp = this->GetMainInterp();
  if (!interp)
  {
    return this->ScriptResult.c_str();
  }
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkErrorMacro("Script failed: " << script << "\n" << Tcl_GetStringResult(interp));
    return this->ScriptResult.c_str();
  }
  this->ScriptResult = Tcl_GetStringResult(interp);
  return this->ScriptResult.c_str();
}

int vtkKWApplication::EvalWords(const std::vector<std::string>& words, std::string* result,
                                bool quiet)
{
  Tcl_Interp* interp = this->GetMainInterp();
  if (!interp || words.empty())
  {
    return TCL_ERROR;
  }
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const std::string& word : words)
  {
    Tcl_Obj* obj = Tcl_NewStringObj(word.data(), static_cast<int>(word.size()));
    Tcl_IncrRefCount(obj);
    objv.push_back(obj);
  }
  int code = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  for (Tcl_Obj* obj : objv)
  {
    Tcl_DecrRefCount(obj);
  }
  if (result)
  {
    *result = Tcl_GetStringResult(interp);
  }
  if (code != TCL_OK && !quiet)
  {
    vtkErrorMacro("Command " << words[0] << " " << (words.size() > 1 ? words[1] : "")
                             << " failed: " << Tcl_GetStringResult(interp));
  }
  return code;
}

void vtkKWApplication::ProcessPendingEvents()
{
  if (!this->GetMainInterp())
  {
    return;
  }
  while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT))
  {
  }
}

std::string vtkKWApplication::GetRegistryFileName()
{
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && *config)
  {
    folder = config;
  }
  else
  {
    const char* home = getenv("HOME");
    folder = std::string(home ? home : "") + "/.config";
  }
  return folder + "/lumora/registry";
}

std::vector<std::pair<std::string, std::string>> vtkKWApplication::ReadRegistry()
{
  std::vector<std::pair<std::string, std::string>> entries;
  std::ifstream in(GetRegistryFileName().c_str());
  std::string line;
  while (std::getline(in, line))
  {
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0)
    {
      continue;
    }
    entries.emplace_back(line.substr(0, eq), Unescape(line.substr(eq + 1)));
  }
  return entries;
}

int vtkKWApplication::WriteRegistry(
  const std::vector<std::pair<std::string, std::string>>& entries)
{
  std::string file = GetRegistryFileName();
  std::string folder = vtksys::SystemTools::GetFilenamePath(file);
  if (!vtksys::SystemTools::MakeDirectory(folder).IsSuccess())
  {
    vtkErrorMacro("Cannot create the registry folder " << folder);
    return 0;
  }
  // Write a sibling file and rename it over the old one, so a crash never leaves half a file.
  std::string temporary = file + ".new";
  {
    std::ofstream out(temporary.c_str(), std::ios::trunc);
    for (const auto& entry : entries)
    {
      out << entry.first << '=' << Escape(entry.second) << '\n';
    }
    out.flush();
    if (!out)
    {
      vtkErrorMacro("Cannot write the registry file " << temporary);
      return 0;
    }
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0)
  {
    vtkErrorMacro("Cannot replace the registry file " << file);
    return 0;
  }
  return 1;
}

int vtkKWApplication::SetRegistryValue(const char* key, const char* value)
{
  if (!ValidKey(key))
  {
    vtkErrorMacro("SetRegistryValue: invalid key");
    return 0;
  }
  auto entries = this->ReadRegistry();
  bool found = false;
  for (auto& entry : entries)
  {
    if (entry.first == key)
    {
      entry.second = value ? value : "";
      found = true;
    }
  }
  if (!found)
  {
    entries.emplace_back(key, value ? value : "");
  }
  return this->WriteRegistry(entries);
}

std::string vtkKWApplication::GetRegistryValue(const char* key)
{
  if (!ValidKey(key))
  {
    return std::string();
  }
  for (const auto& entry : this->ReadRegistry())
  {
    if (entry.first == key)
    {
      return entry.second;
    }
  }
  return std::string();
}

int vtkKWApplication::HasRegistryValue(const char* key)
{
  if (!ValidKey(key))
  {
    return 0;
  }
  for (const auto& entry : this->ReadRegistry())
  {
    if (entry.first == key)
    {
      return 1;
    }
  }
  return 0;
}

int vtkKWApplication::DeleteRegistryValue(const char* key)
{
  auto entries = this->ReadRegistry();
  size_t before = entries.size();
  for (auto it = entries.begin(); it != entries.end();)
  {
    it = it->first == (key ? key : "") ? entries.erase(it) : it + 1;
  }
  return entries.size() == before ? 0 : this->WriteRegistry(entries);
}

void vtkKWApplication::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MainInterp: " << this->MainInterp << "\n";
  os << indent << "OwnsInterp: " << this->OwnsInterp << "\n";
  os << indent << "RegistryFile: " << GetRegistryFileName() << "\n";
}
