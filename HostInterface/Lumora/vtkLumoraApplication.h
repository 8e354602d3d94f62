/// vtkLumoraApplication is the host application's single instance: the one place through which
/// any part of the host or of a loaded module tells the operator something. Each message is kept
/// in a log (readable and clearable, for tests and for a status line's history), written to
/// standard error and announced by an event the GUI listens to.
///
/// Contracts:
/// - GetInstance returns the same object to the host executable and to every module opened with
///   dlopen: it lives in the shared library Lumora. It is destroyed at process exit.
/// - ErrorMessageEvent and InformationMessageEvent carry the message text (const char*) as call
///   data, raised after the message is in the log.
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
    InformationMessageEvent
  };

  enum MessageKind
  {
    Error = 0,
    Information
  };

  struct Message
  {
    MessageKind Kind;
    std::string Text;
  };

  ///@{
  /// Logs the text (null counts as empty), writes it to standard error and raises the event.
  void ErrorMessage(const char* message);
  void InformationMessage(const char* message);
  ///@}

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
  /// 1: messages are also written to standard error. Default 1.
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
