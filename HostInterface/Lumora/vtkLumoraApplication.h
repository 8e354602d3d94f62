/// vtkLumoraApplication is the host application's single instance: the one place through which
/// any part of the host or of a loaded module tells the operator something. Each message is kept
/// in a log (readable and clearable, for tests and for a status line's history), written to
/// standard error (details excepted: they are for the log) and announced by an event the GUI
/// listens to.
///
/// Contracts:
/// - GetInstance returns the same object to the host executable and to every module opened with
///   dlopen: it lives in the shared library Lumora. It is destroyed at process exit.
/// - ErrorMessageEvent, InformationMessageEvent, WarningMessageEvent and DetailMessageEvent carry
///   the message text (const char*) as call data, raised after the message is in the log.
/// - VTK's and ITK's own warnings and errors reach it through vtkLumoraOutputWindow and
///   vtkLumoraITKOutputWindow once the program installs them; vtkLibraryMessageText (Common)
///   makes one plain line of such a text.
/// - The log keeps the newest MaximumNumberOfMessages entries; older ones are dropped.
#ifndef vtkLumoraApplication_h
#define vtkLumoraApplication_h

#include <vtkCommand.h> // for vtkCommand::UserEvent
#include <vtkObject.h>

#include <deque>
#include <string>

class vtkLumoraApplication : public vtkObject
{
public:
  vtkTypeMacro(vtkLumoraApplication, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The application; made on first use. The caller does not own it.
  static vtkLumoraApplication* GetInstance();

  enum MessageEvents
  {
    ErrorMessageEvent = vtkCommand::UserEvent + 7000,
    InformationMessageEvent,
    WarningMessageEvent,
    DetailMessageEvent
  };

  enum MessageKind
  {
    Error = 0,
    Information,
    Warning,
    /// For the log and the message window only, never the status line: state dumps and other
    /// texts the operator may look up but need not read.
    Detail
  };

  struct Message
  {
    MessageKind Kind;
    std::string Text;
    /// When it was told: seconds since 1970 (UTC).
    double Time = 0.0;
  };

  ///@{
  /// Logs the text (null counts as empty), writes it to standard error and raises the event.
  void ErrorMessage(const char* message);
  void InformationMessage(const char* message);
  void WarningMessage(const char* message);
  void DetailMessage(const char* message);
  ///@}

  /// Tells a library's report as a message of that kind, its text vtkLibraryMessageText's.
  void LibraryMessage(MessageKind kind, const char* report);

  /// The kind's word for the operator: "Error", "Information", "Warning" or "Detail".
  static const char* GetKindName(MessageKind kind);

  int GetNumberOfMessages() const { return static_cast<int>(this->Messages.size()); }
  /// The n-th message, oldest first; n outside the log gives an empty information message.
  Message GetNthMessage(int n) const;
  /// Text of the newest message, or "" when the log is empty.
  std::string GetLastMessageText() const;
  void ClearMessages();

  ///@{
  /// Oldest messages are dropped beyond this count. Default 1000, at least 1.
  vtkSetClampMacro(MaximumNumberOfMessages, int, 1, VTK_INT_MAX);
  vtkGetMacro(MaximumNumberOfMessages, int);
  ///@}

  ///@{
  /// 1: messages other than details are also written to standard error. Default 1.
  vtkSetMacro(PrintToStandardError, int);
  vtkGetMacro(PrintToStandardError, int);
  vtkBooleanMacro(PrintToStandardError, int);
  ///@}

protected:
  vtkLumoraApplication();
  ~vtkLumoraApplication() override;

private:
  vtkLumoraApplication(const vtkLumoraApplication&) = delete;
  void operator=(const vtkLumoraApplication&) = delete;

  static vtkLumoraApplication* New();
  void AddMessage(MessageKind kind, const char* message);

  std::deque<Message> Messages;
  int MaximumNumberOfMessages = 1000;
  int PrintToStandardError = 1;
};

#endif
