/*
 * Ties a C++ object to one Tk window path and keeps the two in step. Setters store their value in
 * the object and touch Tk only while the window exists; Create assigns the path, lets the virtual
 * CreateWidget make the window, then applies the stored look, tooltip and enabled state. A parent
 * must be created before its children, because a child's path extends the parent's. IsCreated asks
 * Tk each time instead of trusting the stored flag, since a window can vanish with its ancestor.
 * Created widgets are also listed process-wide for lookup by path.
 */
#include "vtkKWWidget.h"

#include "vtkKWApplication.h"

#include <vtkObjectFactory.h>

#include <tcl.h>
#include <tk.h>

#include <algorithm>
#include <cstdio>

vtkObjectFactoryNewMacro(vtkKWWidget);

namespace
{
// Incremented before use, so the first widget gets number 1; a number is not given out again, even
// after its widget is gone or its creation failed.
unsigned long NextWidgetId = 0;

// Every created widget, oldest first; Tk paths are unique in the process (NextWidgetId).
std::vector<vtkKWWidget*>& CreatedWidgets()
{
  static std::vector<vtkKWWidget*> widgets;
  return widgets;
}

// The order must follow ReliefType, whose values index this table. The initial relief of -1 gives
// null, which ApplyLook reads as "leave Tk's default".
const char* ReliefName(int relief)
{
  static const char* const names[] = { "flat", "groove", "raised", "ridge", "solid", "sunken" };
  return relief >= 0 && relief <= 5 ? names[relief] : nullptr;
}
}

vtkKWWidget::vtkKWWidget() = default;

vtkKWWidget::~vtkKWWidget()
{
  // Destroying a focused widget makes Tk send it FocusOut: no callback may reach us now.
  this->ReleaseCallbackCommand();
  auto& widgets = CreatedWidgets();
  widgets.erase(std::remove(widgets.begin(), widgets.end(), this), widgets.end());
  // A nonzero answer also proves that the application and its interpreter exist, so neither is
  // tested again below.
  if (this->IsCreated())
  {
    vtkKWApplication* app = this->GetApplication();
    // The tooltip text sits in a global Tcl array keyed by path and would outlive the window if it
    // were not removed here.
    app->EvalWords({ "array", "unset", "::kw::balloonText", this->WidgetName }, nullptr, true);
    app->EvalWords({ "destroy", this->WidgetName }, nullptr, true);
  }
}

void vtkKWWidget::SetParent(vtkKWWidget* parent)
{
  if (this->Parent == parent)
  {
    return;
  }
  // A Tk path contains the parent's path and cannot be changed afterwards, so only clearing the
  // link is allowed once created.
  if (parent && this->Created)
  {
    vtkErrorMacro("SetParent: a created widget cannot move to another parent");
    return;
  }
  this->Parent = parent;
  // The base class version is called on purpose: it reports only this widget's own application,
  // while the override would already search the parent just stored.
  if (parent && !vtkKWObject::GetApplication() && parent->GetApplication())
  {
    this->SetApplication(parent->GetApplication());
  }
  this->Modified();
}

vtkKWWidget* vtkKWWidget::GetParent()
{
  return this->Parent;
}

vtkKWApplication* vtkKWWidget::GetApplication()
{
  vtkKWApplication* app = vtkKWObject::GetApplication();
  if (!app && this->Parent)
  {
    app = this->Parent->GetApplication();
    if (app)
    {
      // The application found through the parent is kept, so it survives a later
      // SetParent(nullptr). IsCreated relies on this, as it looks only at the widget's own
      // application.
      this->SetApplication(app);
    }
  }
  return app;
}

std::string vtkKWWidget::MakeChildName()
{
  // The main window's path "." is dropped to avoid a double dot: number 7 becomes ".kw7" there,
  // but ".kw3.kw7" under ".kw3".
  std::string base = this->WidgetName == "." ? "" : this->WidgetName;
  return base + ".kw" + std::to_string(++NextWidgetId);
}

void vtkKWWidget::Create()
{
  if (this->Created)
  {
    return;
  }
  vtkKWApplication* app = this->GetApplication();
  if (!app || !app->GetMainInterp())
  {
    vtkErrorMacro("Create: the widget has no application with an interpreter");
    return;
  }
  if (this->Parent)
  {
    if (!this->Parent->IsCreated())
    {
      vtkErrorMacro("Create: the parent widget is not created");
      return;
    }
    this->WidgetName = this->Parent->MakeChildName();
  }
  else
  {
    this->WidgetName = ".kw" + std::to_string(++NextWidgetId);
  }
  // Set before CreateWidget runs, because composites create their parts inside it and each part's
  // Create requires this widget to report itself as created.
  this->Created = true;
  this->CreateWidget();
  // CreateWidget returns nothing, so success is judged by whether Tk now knows the path. On
  // failure the flag and name are rolled back, and another Create starts with a fresh number.
  if (!this->IsCreated())
  {
    vtkErrorMacro("Create: Tk refused the widget " << this->WidgetName);
    this->Created = false;
    this->WidgetName.clear();
    return;
  }
  // The list holds plain pointers and no references; the destructor takes the entry out again.
  CreatedWidgets().push_back(this);
  this->ApplyLook();
  this->ApplyBalloonHelp();
  // Comes last and is virtual, so composites can pass the state on to the parts made in
  // CreateWidget.
  this->UpdateEnableState();
}

int vtkKWWidget::IsCreated()
{
  if (!this->Created)
  {
    return 0;
  }
  vtkKWApplication* app = vtkKWObject::GetApplication();
  Tcl_Interp* interp = app ? app->GetMainInterp() : nullptr;
  if (!interp || !Tk_MainWindow(interp))
  {
    return 0;
  }
  // Tk destroys our window with an ancestor; the C++ object may outlive it.
  Tcl_Obj* saved = Tcl_GetObjResult(interp);
  // Tk_NameToWindow replaces the interpreter's result with an error message when the path is
  // unknown. The extra reference keeps the old result alive until it is put back, so this check
  // can run between other commands unnoticed.
  Tcl_IncrRefCount(saved);
  Tk_Window window = Tk_NameToWindow(interp, this->WidgetName.c_str(), Tk_MainWindow(interp));
  Tcl_SetObjResult(interp, saved);
  Tcl_DecrRefCount(saved);
  return window ? 1 : 0;
}

const char* vtkKWWidget::GetWidgetName()
{
  return this->Created ? this->WidgetName.c_str() : nullptr;
}

vtkKWWidget* vtkKWWidget::FindWidget(const char* widgetName)
{
  for (vtkKWWidget* widget : CreatedWidgets())
  {
    if (widgetName && widget->WidgetName == widgetName)
    {
      return widget;
    }
  }
  return nullptr;
}

std::vector<vtkKWWidget*> vtkKWWidget::GetCreatedWidgets()
{
  // Returned by value, so the caller can loop over it while widgets are added or removed; the
  // pointers in it keep no widget alive.
  return CreatedWidgets();
}

void vtkKWWidget::CreateWidget()
{
  this->CreateTkWidget("frame");
}

int vtkKWWidget::CreateTkWidget(const char* type, const std::vector<std::string>& options)
{
  std::vector<std::string> words = { type, this->WidgetName };
  words.insert(words.end(), options.begin(), options.end());
  return this->EvalWords(words) == TCL_OK;
}

int vtkKWWidget::HasConfigurationOption(const char* option)
{
  if (!this->IsCreated() || !option)
  {
    return 0;
  }
  // "configure" with an option and no value only queries it, and fails when this kind of Tk widget
  // lacks the option.
  return this->EvalWords({ this->WidgetName, "configure", option }, nullptr, true) == TCL_OK;
}

int vtkKWWidget::SetConfigurationOption(const char* option, const char* value)
{
  if (!this->IsCreated() || !option)
  {
    vtkErrorMacro("SetConfigurationOption: widget not created");
    return 0;
  }
  return this->EvalWords({ this->WidgetName, "configure", option, value ? value : "" }) == TCL_OK;
}

std::string vtkKWWidget::GetConfigurationOption(const char* option)
{
  std::string result;
  if (!this->IsCreated() || !option ||
      this->EvalWords({ this->WidgetName, "cget", option }, &result) != TCL_OK)
  {
    return std::string();
  }
  return result;
}

int vtkKWWidget::SetOptionIfPresent(const char* option, const std::string& value)
{
  if (!this->HasConfigurationOption(option))
  {
    return 0;
  }
  return this->SetConfigurationOption(option, value.c_str());
}

std::string vtkKWWidget::ColorText(double r, double g, double b)
{
  // Clamps to [0, 1] and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, written "80",
  // and 1.0 gives 255.5, cut to 255, written "ff".
  auto channel = [](double v) {
    return static_cast<int>(std::min(1.0, std::max(0.0, v)) * 255.0 + 0.5);
  };
  char text[16];
  snprintf(text, sizeof(text), "#%02x%02x%02x", channel(r), channel(g), channel(b));
  return text;
}

void vtkKWWidget::ApplyLook()
{
  // An empty colour or a negative number means the setting was not chosen, and Tk's own default
  // stays in place.
  if (!this->BackgroundColor.empty())
  {
    this->SetOptionIfPresent("-background", this->BackgroundColor);
  }
  if (!this->ActiveBackgroundColor.empty())
  {
    this->SetOptionIfPresent("-activebackground", this->ActiveBackgroundColor);
  }
  if (ReliefName(this->Relief))
  {
    this->SetOptionIfPresent("-relief", ReliefName(this->Relief));
  }
  if (this->BorderWidth >= 0)
  {
    this->SetOptionIfPresent("-borderwidth", std::to_string(this->BorderWidth));
  }
  if (this->HighlightThickness >= 0)
  {
    this->SetOptionIfPresent("-highlightthickness", std::to_string(this->HighlightThickness));
  }
}

void vtkKWWidget::ApplyBalloonHelp()
{
  if (!this->IsCreated())
  {
    return;
  }
  const std::string& w = this->WidgetName;
  if (this->BalloonHelpString.empty())
  {
    this->EvalWords({ "array", "unset", "::kw::balloonText", w }, nullptr, true);
    // Binding an empty script removes the binding, so a widget without a tooltip runs nothing on
    // these events.
    this->EvalWords({ "bind", w, "<Enter>", "" });
    this->EvalWords({ "bind", w, "<Leave>", "" });
    this->EvalWords({ "bind", w, "<ButtonPress>", "" });
    return;
  }
  this->EvalWords({ "set", "::kw::balloonText(" + w + ")", this->BalloonHelpString });
  // %W is substituted by Tk with our own widget path; the text stays in the array.
  this->EvalWords({ "bind", w, "<Enter>", "::kw::balloonEnter %W" });
  this->EvalWords({ "bind", w, "<Leave>", "::kw::balloonLeave" });
  this->EvalWords({ "bind", w, "<ButtonPress>", "::kw::balloonLeave" });
}

void vtkKWWidget::SetEnabled(int enabled)
{
  // Reduced to 0 or 1 first, so that 5 after 1 is seen as no change.
  enabled = enabled ? 1 : 0;
  if (this->Enabled == enabled)
  {
    return;
  }
  this->Enabled = enabled;
  this->UpdateEnableState();
  this->Modified();
}

void vtkKWWidget::UpdateEnableState()
{
  if (this->IsCreated())
  {
    this->SetOptionIfPresent("-state", this->Enabled ? "normal" : "disabled");
  }
}

void vtkKWWidget::SetBalloonHelpString(const char* text)
{
  std::string value = text ? text : "";
  if (value == this->BalloonHelpString)
  {
    return;
  }
  this->BalloonHelpString = value;
  this->ApplyBalloonHelp();
  this->Modified();
}

void vtkKWWidget::SetBackgroundColor(double r, double g, double b)
{
  this->BackgroundColor = ColorText(r, g, b);
  if (this->IsCreated())
  {
    this->SetOptionIfPresent("-background", this->BackgroundColor);
  }
}

void vtkKWWidget::SetActiveBackgroundColor(double r, double g, double b)
{
  this->ActiveBackgroundColor = ColorText(r, g, b);
  if (this->IsCreated())
  {
    this->SetOptionIfPresent("-activebackground", this->ActiveBackgroundColor);
  }
}

void vtkKWWidget::SetRelief(int relief)
{
  if (!ReliefName(relief))
  {
    vtkErrorMacro("SetRelief: unknown relief " << relief);
    return;
  }
  this->Relief = relief;
  if (this->IsCreated())
  {
    this->SetOptionIfPresent("-relief", ReliefName(relief));
  }
}

void vtkKWWidget::SetBorderWidth(int width)
{
  // Negative widths become 0, because a negative member is the mark for "not set" that ApplyLook
  // skips.
  this->BorderWidth = std::max(0, width);
  if (this->IsCreated())
  {
    this->SetOptionIfPresent("-borderwidth", std::to_string(this->BorderWidth));
  }
}

void vtkKWWidget::SetHighlightThickness(int thickness)
{
  this->HighlightThickness = std::max(0, thickness);
  if (this->IsCreated())
  {
    this->SetOptionIfPresent("-highlightthickness", std::to_string(this->HighlightThickness));
  }
}

void vtkKWWidget::Unpack()
{
  if (!this->IsCreated())
  {
    return;
  }
  // The widget is managed by at most one of them; forgetting with the other is harmless.
  this->EvalWords({ "pack", "forget", this->WidgetName });
  this->EvalWords({ "grid", "forget", this->WidgetName });
}

void vtkKWWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "WidgetName: " << (this->Created ? this->WidgetName : "(none)") << "\n";
  os << indent << "Parent: " << this->Parent.GetPointer() << "\n";
  os << indent << "Enabled: " << this->Enabled << "\n";
  os << indent << "BalloonHelpString: " << this->BalloonHelpString << "\n";
}

void vtkKWWidget::SetStoredOption(std::string& member, const char* option, const char* value)
{
  const std::string text = value ? value : "";
  if (text == member)
  {
    return;
  }
  // Before creation only the member changes. ApplyLook does not know these members, so a subclass
  // has to pass them on itself when it makes its Tk widget.
  member = text;
  if (this->IsCreated())
  {
    this->SetConfigurationOption(option, member.c_str());
  }
  this->Modified();
}

void vtkKWWidget::SetStoredOption(int& member, const char* option, int value)
{
  if (value == member)
  {
    return;
  }
  member = value;
  if (this->IsCreated())
  {
    this->SetConfigurationOption(option, std::to_string(value).c_str());
  }
  this->Modified();
}
