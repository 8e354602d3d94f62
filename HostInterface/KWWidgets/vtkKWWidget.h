/// vtkKWWidget is the base of every widget of the kit: one Tk widget (or a frame holding a few)
/// created under the Tk widget of its parent. Set the parent (or, for a widget directly under the
/// main window, the application), call `Create` once, then place it with "pack"/"grid" run
/// through `Script` with `GetWidgetName()`.
///
/// Look settings (colours, relief, border, highlight, balloon help, enabled state) may be set
/// before or after `Create`; they are applied when the Tk widget exists. Options a Tk widget does
/// not have are skipped. Every text reaches Tk as its own word, never inside a script.
///
/// The parent is held weakly: widgets own their children (by smart pointer) and never the other
/// way round. Deleting a created widget destroys its Tk widget and the Tk widgets under it.
#ifndef vtkKWWidget_h
#define vtkKWWidget_h

#include "vtkKWObject.h"

#include <vtkWeakPointer.h> // for the parent

#include <string>
#include <vector>

class vtkKWWidget : public vtkKWObject
{
public:
  static vtkKWWidget* New();
  vtkTypeMacro(vtkKWWidget, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum ReliefType
  {
    ReliefFlat = 0,
    ReliefGroove,
    ReliefRaised,
    ReliefRidge,
    ReliefSolid,
    ReliefSunken
  };

  ///@{
  /// The widget this one is created in. Setting a parent also gives this widget the parent's
  /// application when it has none. Clearing it is allowed at any time (it only drops the link).
  virtual void SetParent(vtkKWWidget* parent);
  vtkKWWidget* GetParent();
  ///@}

  /// The application of this widget, else of its parent.
  vtkKWApplication* GetApplication() override;

  /// Creates the Tk widget once; a second call does nothing. Needs an application.
  virtual void Create();
  int IsCreated();

  /// The Tk path of the widget (e.g. ".kw3.kw7"), assigned by `Create`; null before.
  const char* GetWidgetName();

  ///@{
  /// The live widget created with that Tk path, or null; every live created widget, oldest
  /// first. For scripts and tests that reach widgets by path.
  static vtkKWWidget* FindWidget(const char* widgetName);
  static std::vector<vtkKWWidget*> GetCreatedWidgets();
  ///@}

  ///@{
  /// Enabled state, default on; a disabled widget (and its parts) ignores the user.
  virtual void SetEnabled(int enabled);
  vtkGetMacro(Enabled, int);
  vtkBooleanMacro(Enabled, int);
  ///@}

  ///@{
  /// Tooltip text shown when the pointer rests on the widget; empty for none.
  void SetBalloonHelpString(const char* text);
  const char* GetBalloonHelpString() { return this->BalloonHelpString.c_str(); }
  ///@}

  ///@{
  /// Colours as RGB in [0, 1]; the active background is the colour under the pointer.
  void SetBackgroundColor(double r, double g, double b);
  void SetActiveBackgroundColor(double r, double g, double b);
  ///@}

  ///@{
  /// Relief, border width and highlight thickness (Tk's -relief, -bd, -highlightthickness).
  void SetRelief(int relief);
  vtkGetMacro(Relief, int);
  void SetReliefToFlat() { this->SetRelief(ReliefFlat); }
  void SetReliefToGroove() { this->SetRelief(ReliefGroove); }
  void SetReliefToRaised() { this->SetRelief(ReliefRaised); }
  void SetReliefToRidge() { this->SetRelief(ReliefRidge); }
  void SetReliefToSolid() { this->SetRelief(ReliefSolid); }
  void SetReliefToSunken() { this->SetRelief(ReliefSunken); }
  void SetBorderWidth(int width);
  void SetHighlightThickness(int thickness);
  ///@}

  /// Removes the widget from its geometry manager (pack or grid); it stays created.
  void Unpack();

  ///@{
  /// Sets or reads one Tk option of the main Tk widget, the value passed as its own word.
  /// `SetConfigurationOption` returns 1 on success.
  int SetConfigurationOption(const char* option, const char* value);
  std::string GetConfigurationOption(const char* option);
  int HasConfigurationOption(const char* option);
  ///@}

protected:
  ///@{
  /// Keeps `value` in `member` and, once the widget exists, in its Tk `option`; calls Modified
  /// when the value changes.
  void SetStoredOption(std::string& member, const char* option, const char* value);
  void SetStoredOption(int& member, const char* option, int value);
  ///@}

  vtkKWWidget();
  ~vtkKWWidget() override;

  /// Makes the Tk widget(s); the base makes a plain frame. WidgetName is already assigned.
  virtual void CreateWidget();

  /// Applies Enabled to the Tk widgets of this widget; composites also pass it to their parts.
  virtual void UpdateEnableState();

  /// Runs `<type> <widget name> options...`, each option word passed unparsed.
  int CreateTkWidget(const char* type, const std::vector<std::string>& options = {});

  /// Sets an option only when the Tk widget has it; returns 1 when set.
  int SetOptionIfPresent(const char* option, const std::string& value);

  /// The name a child widget gets under this one.
  std::string MakeChildName();

  /// Tk colour text "#rrggbb" for RGB in [0, 1].
  static std::string ColorText(double r, double g, double b);

  int Enabled = 1;

private:
  vtkKWWidget(const vtkKWWidget&) = delete;
  void operator=(const vtkKWWidget&) = delete;

  void ApplyLook();
  void ApplyBalloonHelp();

  vtkWeakPointer<vtkKWWidget> Parent;
  std::string WidgetName;
  bool Created = false;
  std::string BalloonHelpString;
  std::string BackgroundColor;
  std::string ActiveBackgroundColor;
  int Relief = -1;
  int BorderWidth = -1;
  int HighlightThickness = -1;
};

#endif
