/// vtkLumoraDICOMReceiverDialog is File > "DICOM receiver...": a Tk toplevel with "Receive
/// scans", the AE title, port, listening address and accepted calling AE titles, the
/// receiver's state; under "Send to PACS" the destination's AE title, host and port and the
/// root of the UIDs made; and OK and Cancel. `Invoke` shows it with the settings given
/// (SetSettings, SetDestination) and waits; on OK, GetSettings and GetDestination hold what the
/// operator entered.
///
/// Contracts:
/// - The fields' texts reach Tk as words of their own (Tcl variables set and read), never as
///   script; a port that is no number from 1 to 65535 is kept as it was.
/// - It raises DialogClosedEvent (5501) when it closes, with call data int* 1 for OK, null
///   for Cancel.
#ifndef vtkLumoraDICOMReceiverDialog_h
#define vtkLumoraDICOMReceiverDialog_h

#include "vtkKWWidget.h"

#include "vtkLumoraDICOMReceiverGUI.h" // for its Settings
#include "vtkLumoraDICOMSenderGUI.h"   // for its Settings

#include <string>

class vtkLumoraDICOMReceiverDialog : public vtkKWWidget
{
public:
  static vtkLumoraDICOMReceiverDialog* New();
  vtkTypeMacro(vtkLumoraDICOMReceiverDialog, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    DialogClosedEvent = 5501
  };

  ///@{
  /// The settings shown, and after OK those entered.
  void SetSettings(const vtkLumoraDICOMReceiverGUI::Settings& settings);
  const vtkLumoraDICOMReceiverGUI::Settings& GetSettings() { return this->Values; }
  ///@}
  ///@{
  /// The destination shown, and after OK that entered.
  void SetDestination(const vtkLumoraDICOMSenderGUI::Settings& destination);
  const vtkLumoraDICOMSenderGUI::Settings& GetDestination() { return this->Destination; }
  ///@}
  /// The receiver's state shown under the fields ("Listening on 127.0.0.1:11112 as ACUVANE").
  vtkSetStdStringFromCharMacro(StatusText);
  vtkGetCharFromStdStringMacro(StatusText);

  /// Shows the dialog and waits: 1 for OK, 0 for Cancel.
  int Invoke();

  /// An entry of the dialog: its Tcl variable's and widgets' name, and its label.
  struct Field
  {
    const char* Name;
    const char* Label;
  };

protected:
  vtkLumoraDICOMReceiverDialog() = default;
  ~vtkLumoraDICOMReceiverDialog() override;
  void CreateWidget() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkLumoraDICOMReceiverDialog(const vtkLumoraDICOMReceiverDialog&) = delete;
  void operator=(const vtkLumoraDICOMReceiverDialog&) = delete;

  /// Labels and entries of `fields` from grid row `row`; returns the row after them.
  template <size_t N>
  int AddFields(const Field (&fields)[N], int row);
  /// The Tcl variable of a field.
  std::string Variable(const char* field);
  std::string Read(const char* field);

  vtkLumoraDICOMReceiverGUI::Settings Values;
  vtkLumoraDICOMSenderGUI::Settings Destination;
  std::string StatusText;
};

#endif
