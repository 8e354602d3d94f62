/// vtkLumoraWidgetDriver works the panel's controls for scripts the way an operator would: it
/// finds a kit widget by its Tk path or its script command, and presses, types, checks, picks
/// or answers a file dialog through the widget's own user path, so the widget raises the events
/// a person's input raises (10000, 10001, 10005, 5501).
///
/// A labelled control (entry, check button or menu button with a label) is driven through the
/// control inside it. Node selectors are driven by `lumora select`. Each action returns an empty
/// text on success, else why it was refused (unknown kind, disabled widget, no such entry).
#ifndef vtkLumoraWidgetDriver_h
#define vtkLumoraWidgetDriver_h

#include <vtkObject.h>

#include <string>
#include <vector>

class vtkKWWidget;
struct Tcl_Interp;

class vtkLumoraWidgetDriver : public vtkObject
{
public:
  static vtkLumoraWidgetDriver* New();
  vtkTypeMacro(vtkLumoraWidgetDriver, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The created kit widget named by a Tk path (".kw3.kw7") or by its script command in `interp`
  /// (paths only without an interpreter); null when neither names one.
  static vtkKWWidget* Find(Tcl_Interp* interp, const std::string& word);

  /// The Tk paths of the created widgets whose caption is `caption`, oldest first: a button's
  /// or check button's text, a labelled widget's label (a trailing colon ignored on both sides).
  static std::vector<std::string> FindByCaption(const std::string& caption);

  ///@{
  /// The operator's actions; see the class comment for the result.
  /// Press: a push button (not a load/save button, whose dialog would wait) or a check button
  /// (toggles it).
  static std::string Press(vtkKWWidget* widget);
  /// Type: an entry or a scale's entry, committed as Return does.
  static std::string Type(vtkKWWidget* widget, const std::string& text);
  /// Check: a check button to 0 or 1, clicked only when it differs.
  static std::string Check(vtkKWWidget* widget, int state);
  /// Pick: the menu button's entry with that label.
  static std::string Pick(vtkKWWidget* widget, const std::string& label);
  /// ChooseFile: a load/save button's dialog answered with the file, without showing it.
  static std::string ChooseFile(vtkKWWidget* widget, const std::string& fileName);
  ///@}

  /// What the widget shows: an entry's or scale's value, a check button's state, a menu
  /// button's value, a load/save button's file, a button's or label's text.
  static std::string GetValue(vtkKWWidget* widget);

protected:
  vtkLumoraWidgetDriver() = default;
  ~vtkLumoraWidgetDriver() override = default;

private:
  vtkLumoraWidgetDriver(const vtkLumoraWidgetDriver&) = delete;
  void operator=(const vtkLumoraWidgetDriver&) = delete;
};

#endif
