/// vtkLumoraDICOMSenderGUI is the GUI thread's side of the host's DICOM sender
/// (vtkDICOMSender): the destination's settings in the registry, the records modules send
/// (vtkLumoraApplicationGUI::SendRecord), the Outbox and the outcome of every image. The
/// application GUI owns one; File > "DICOM receiver..." edits the destination beside the
/// receiver and File > "Outbox" lists and retries what was not sent.
///
/// Contracts:
/// - Settings persist in the registry: DICOMDestinationAETitle (PACS), DICOMDestinationHost
///   (127.0.0.1), DICOMDestinationPort (104) and DICOMUIDRoot (none: UUID-derived UIDs). The
///   host calls with the receiver's AE title (DICOMReceiverAETitle, ACUVANE). They are read
///   anew for every send.
/// - SendRecord and Retry return at once: the pictures are copied (rows top first) and the
///   summary drawn as a page on the GUI thread; writing and sending run on the sender's thread.
///   While it works, a Tk timer (PollInterval ms) takes its outcomes: each goes to the operator
///   (sent as information, not sent as an error), and OutboxChangedEvent follows. Nothing of Tk
///   or VTK runs on the sender's thread.
#ifndef vtkLumoraDICOMSenderGUI_h
#define vtkLumoraDICOMSenderGUI_h

#include "vtkKWObject.h"

#include "vtkDICOMSender.h"          // for the Outbox entries
#include "vtkLumoraApplicationGUI.h" // for its RecordPicture

#include <vtkCommand.h>      // for vtkCommand::UserEvent
#include <vtkSmartPointer.h> // for the sender
#include <vtkWeakPointer.h>  // for the application GUI

#include <string>
#include <vector>

class vtkImageData;

class vtkLumoraDICOMSenderGUI : public vtkKWObject
{
public:
  static vtkLumoraDICOMSenderGUI* New();
  vtkTypeMacro(vtkLumoraDICOMSenderGUI, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    /// Outcomes came in: the Outbox may have changed.
    OutboxChangedEvent = vtkCommand::UserEvent + 7210
  };

  /// The destination as the registry keeps it.
  struct Settings
  {
    std::string AETitle = "PACS";
    std::string Host = "127.0.0.1";
    int Port = 104;
    std::string UIDRoot;
  };
  /// The settings in the registry, defaults where none.
  Settings GetSettings();
  /// Stores the settings; 0 (told) for an AE title, host or UID root that cannot be used.
  int SetSettings(const Settings& settings);

  /// The main window, whose receiver's AE title is ours; held weakly (it owns this).
  void SetApplicationGUI(vtkLumoraApplicationGUI* gui);

  using Picture = vtkLumoraApplicationGUI::RecordPicture;
  /// Sends `pictures` and, when `summary` is not empty, a page of its text titled "Summary",
  /// as a new series of the study of `studyFile`. Returns the number of images sent off; 0
  /// (told) when there is nothing to send.
  int SendRecord(const std::string& studyFile, const std::vector<Picture>& pictures,
    const std::string& summary);
  /// Sends the Outbox files named again, or all of them when none.
  void Retry(const std::vector<std::string>& files = {});
  std::vector<vtkDICOMSender::OutboxEntry> GetOutbox();

  /// The sender (owned); its Outbox is vtkDICOMSender::GetDefaultOutboxFolder().
  vtkDICOMSender* GetSender() { return this->Sender; }
  /// "PACS at 127.0.0.1:104".
  std::string GetDestinationText();

  /// Draws `text` (lines parted by newlines) in black on a white page of `width` x `height`
  /// pixels; RGB.
  static void DrawPage(const std::string& text, int width, int height, vtkImageData* page);

  /// Takes the outcomes now (the timer calls it); returns how many came.
  int Poll();

  ///@{
  /// Milliseconds between polls while sending; default 100.
  vtkSetClampMacro(PollInterval, int, 10, 10000);
  vtkGetMacro(PollInterval, int);
  ///@}

protected:
  vtkLumoraDICOMSenderGUI();
  ~vtkLumoraDICOMSenderGUI() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkLumoraDICOMSenderGUI(const vtkLumoraDICOMSenderGUI&) = delete;
  void operator=(const vtkLumoraDICOMSenderGUI&) = delete;

  /// The registry's destination and our AE title into the sender.
  void Configure();
  void Schedule();
  void CancelTimer();

  vtkSmartPointer<vtkDICOMSender> Sender;
  vtkWeakPointer<vtkLumoraApplicationGUI> ApplicationGUI;
  std::string TimerId;
  int PollInterval = 100;
};

#endif
