// The host's operator messages during one test: cleared when the object is made and when it
// goes, and kept off standard error meanwhile, so that a test reads only the messages it caused.
// Programs that include it link Lumora, where the application lives.
#ifndef AcuvaneOperatorMessages_h
#define AcuvaneOperatorMessages_h

#include "vtkLumoraApplication.h"

#include <string>

class AcuvaneOperatorMessages
{
public:
  AcuvaneOperatorMessages()
  {
    this->App->PrintToStandardErrorOff();
    this->App->ClearMessages();
  }
  ~AcuvaneOperatorMessages()
  {
    this->App->ClearMessages();
    this->App->PrintToStandardErrorOn();
  }
  AcuvaneOperatorMessages(const AcuvaneOperatorMessages&) = delete;
  AcuvaneOperatorMessages& operator=(const AcuvaneOperatorMessages&) = delete;

  // Whether one of the messages is exactly `text`.
  bool Has(const std::string& text) const
  {
    for (int i = 0; i < this->App->GetNumberOfMessages(); ++i)
    {
      if (this->App->GetNthMessage(i).Text == text)
      {
        return true;
      }
    }
    return false;
  }

  // The newest message's text when it is of that kind.
  std::string Last(vtkLumoraApplication::MessageKind kind) const
  {
    const int n = this->App->GetNumberOfMessages();
    if (n == 0 || this->App->GetNthMessage(n - 1).Kind != kind)
    {
      return "(none of that kind)";
    }
    return this->App->GetNthMessage(n - 1).Text;
  }

  vtkLumoraApplication* const App = vtkLumoraApplication::GetInstance();
};

#endif
