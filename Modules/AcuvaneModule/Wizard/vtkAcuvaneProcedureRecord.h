/// vtkAcuvaneProcedureRecord is what "Send to PACS" sends: the main window's and the overlay's
/// pictures of each step, taken as the operator moves on from it (TakePictures), and a
/// one-page summary of the experiment (Summarize: plan, validation, errors, times). Send hands
/// them to the host (vtkLumoraApplicationGUI::SendRecord), which files them in the planning
/// scan's study and sends them off the GUI thread; the panel owns one.
///
/// Contracts:
/// - Pictures are kept per step name, in the order the steps were first taken; a step taken
///   again replaces its pictures. A window that cannot be read (not shown) gives no picture.
/// - Send returns the number of images sent off; 0 (the operator told) without a planning
///   volume read from a file, or without a host.
#ifndef vtkAcuvaneProcedureRecord_h
#define vtkAcuvaneProcedureRecord_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the pictures

#include <string>
#include <vector>

class vtkImageData;
class vtkLumoraApplicationGUI;
class vtkRenderWindow;
class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneProcedureRecord : public vtkObject
{
public:
  static vtkAcuvaneProcedureRecord* New();
  vtkTypeMacro(vtkAcuvaneProcedureRecord, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Takes the pictures of step `step` ("Plan"): the main window of `gui` and `overlay` (may
  /// be null). Returns how many were taken.
  int TakePictures(const std::string& step, vtkLumoraApplicationGUI* gui, vtkRenderWindow* overlay);
  /// The pictures kept: 2 a step at most.
  int GetNumberOfPictures();
  /// Forgets every picture (a new experiment).
  void Clear();

  /// The summary page's text: lines parted by newlines.
  static std::string Summarize(vtkSCNXAcuvaneModuleNode* node);

  /// Sends the pictures kept and the summary of `node` through `gui`. See the class comment.
  int Send(vtkLumoraApplicationGUI* gui, vtkSCNXAcuvaneModuleNode* node);

protected:
  vtkAcuvaneProcedureRecord() = default;
  ~vtkAcuvaneProcedureRecord() override = default;

private:
  vtkAcuvaneProcedureRecord(const vtkAcuvaneProcedureRecord&) = delete;
  void operator=(const vtkAcuvaneProcedureRecord&) = delete;

  struct Picture
  {
    std::string Title;
    vtkSmartPointer<vtkImageData> Image;
  };
  struct Step
  {
    std::string Name;
    std::vector<Picture> Pictures;
  };
  std::vector<Step> Steps;
};

#endif
