/// vtkLumoraDICOMReceiverGUI is the GUI thread's side of the host's DICOM receiver
/// (vtkDICOMReceiver): its settings in the registry, starting and stopping it, and the series
/// that arrive. The application GUI owns one; File > "DICOM receiver..." edits its settings and
/// File > "Received" lists what arrived.
///
/// Contracts:
/// - Settings persist in the registry: DICOMReceiver ("1" on; off by default), DICOMReceiverAETitle
///   (ACUVANE), DICOMReceiverPort (11112), DICOMReceiverAddress (127.0.0.1) and
///   DICOMReceiverCallingAETitles (the accepted calling AE titles parted by commas; none by
///   default). ApplySettings (re)starts or stops the receiver as they say (settings as it
///   runs leave it running; a stop aborts the transfers in progress, and what they stored is
///   still told); a receiver that cannot start is told to the operator ("The DICOM receiver
///   cannot start: why").
/// - While it runs, a Tk timer (PollInterval ms) takes what the network thread handed over:
///   each notice goes to the operator as a warning; each series that arrived is told
///   ("Received CT 'Abdomen 1.25 mm' (300 images) from SCANNER"), put first in the received
///   list (a series that arrives again replaces its line) and raised as SeriesReceivedEvent
///   (call data: the arrival, const vtkDICOMReceiver::Arrival*). Nothing of Tk or VTK runs on
///   the network thread.
/// - The studies of the volumes in the scene are in use: the store's quota never prunes them.
/// - LoadReceived reads a series through the application GUI's LoadVolume (the volume loader),
///   as File > Open reads a folder.
#ifndef vtkLumoraDICOMReceiverGUI_h
#define vtkLumoraDICOMReceiverGUI_h

#include "vtkKWObject.h"

#include "vtkDICOMReceiver.h" // for the arrivals

#include <vtkCommand.h>      // for vtkCommand::UserEvent
#include <vtkSmartPointer.h> // for the receiver
#include <vtkWeakPointer.h>  // for the application GUI

#include <string>
#include <vector>

class vtkLumoraApplicationGUI;
class vtkSCNXScalarVolumeNode;

class vtkLumoraDICOMReceiverGUI : public vtkKWObject
{
public:
  static vtkLumoraDICOMReceiverGUI* New();
  vtkTypeMacro(vtkLumoraDICOMReceiverGUI, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    /// A series arrived; the received list changed.
    SeriesReceivedEvent = vtkCommand::UserEvent + 7200
  };

  /// The receiver's settings as the registry keeps them.
  struct Settings
  {
    bool Enabled = false;
    std::string AETitle = "ACUVANE";
    int Port = 11112;
    std::string Address = "127.0.0.1";
    /// Parted by commas: "SCANNER, CT2".
    std::string CallingAETitles;
  };

  /// The main window whose LoadVolume reads received series; held weakly (it owns this).
  void SetApplicationGUI(vtkLumoraApplicationGUI* gui);

  /// The settings in the registry, defaults where none.
  Settings GetSettings();
  /// Stores the settings and applies them. Returns 1 when the receiver is as they ask.
  int SetSettings(const Settings& settings);
  /// Starts, restarts or stops the receiver as the registry says; 1 when it is as asked.
  int ApplySettings();
  /// Starts the receiver for this session only, on 127.0.0.1 with the registry's AE title and
  /// port, accepting `callingAETitles` (parted by commas); the registry is left as it is.
  /// Returns 1 when it listens.
  int StartForSession(const std::string& callingAETitles);

  /// The receiver (owned). Its store folder is vtkDICOMStore::GetDefaultFolder().
  vtkDICOMReceiver* GetReceiver() { return this->Receiver; }
  /// "Listening on 127.0.0.1:11112 as ACUVANE", or "Off".
  std::string GetStatusText();

  /// Takes what arrived now (the timer calls it); returns the number of series that arrived.
  int Poll();

  /// The series received in this session, newest first.
  const std::vector<vtkDICOMReceiver::Arrival>& GetReceived() { return this->Received; }
  /// The port `text` names: a whole number from 1 to 65535; false (and `port` as it was)
  /// for anything else.
  static bool ReadPort(const std::string& text, int& port);
  /// "CT 'Abdomen 1.25 mm' (300 images) from SCANNER".
  static std::string Describe(const vtkDICOMReceiver::Arrival& arrival);
  /// Loads the n-th received series; null (told) when it cannot be read.
  vtkSCNXScalarVolumeNode* LoadReceived(int n);

  ///@{
  /// Milliseconds between polls; default 100.
  vtkSetClampMacro(PollInterval, int, 10, 10000);
  vtkGetMacro(PollInterval, int);
  ///@}

protected:
  vtkLumoraDICOMReceiverGUI();
  ~vtkLumoraDICOMReceiverGUI() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkLumoraDICOMReceiverGUI(const vtkLumoraDICOMReceiverGUI&) = delete;
  void operator=(const vtkLumoraDICOMReceiverGUI&) = delete;

  /// Starts (or only stops, when not enabled) the receiver as `settings` say.
  int Start(const Settings& settings);
  void Schedule();
  void CancelTimer();
  /// Tells the receiver the studies of the scene's volumes.
  void UpdateStudiesInUse();

  vtkSmartPointer<vtkDICOMReceiver> Receiver;
  vtkWeakPointer<vtkLumoraApplicationGUI> ApplicationGUI;
  std::vector<vtkDICOMReceiver::Arrival> Received;
  std::string TimerId;
  int PollInterval = 100;
};

#endif
