// ITK first: its headers before anything that may pull in X11's.
#include <itkMacro.h>
#include <itkOutputWindow.h>

#include "AcuvaneOperatorMessages.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraITKOutputWindow.h"
#include "vtkLumoraOutputWindow.h"

#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>
#include <vtkOutputWindow.h>
#include <vtkTimerLog.h>

#include <gtest/gtest.h>

#include <string>

// Both libraries' reports become one operator message each, and standard error gets the
// message's one plain line, never the library's own text or the logger's colour codes.
TEST(LumoraOutputWindow, LibraryReportsBecomeOperatorMessages)
{
  AcuvaneOperatorMessages messages;
  // Holding smart pointers keeps both previous windows alive while the Lumora ones replace them,
  // so they can be put back below.
  vtkSmartPointer<vtkOutputWindow> vtkBefore = vtkOutputWindow::GetInstance();
  itk::OutputWindow::Pointer itkBefore = itk::OutputWindow::GetInstance();
  vtkLumoraOutputWindow::Install();
  vtkLumoraITKOutputWindow::Install();
  messages.App->PrintToStandardErrorOn();

  const double before = vtkTimerLog::GetUniversalTime();
  ::testing::internal::CaptureStderr();
  vtkGenericWarningMacro("the VTK warning");
  vtkNew<vtkObject> object;
  vtkErrorWithObjectMacro(object, "the VTK error");
  // These two texts are handed over already formatted: a location line, then the class and
  // address, then the message. Only the part after "(0x1): " is expected in the log, without the
  // trailing newlines.
  itk::OutputWindowDisplayWarningText("WARNING: In x.hxx, line 3\nReader (0x1): the ITK warning\n\n");
  itk::OutputWindowDisplayErrorText("ERROR: In x.hxx, line 4\nReader (0x1): the ITK error\n\n");
  const std::string err = ::testing::internal::GetCapturedStderr();

  // Put back before the first assertion, because a failed ASSERT returns at once and would leave
  // the replaced windows in place for later tests.
  vtkOutputWindow::SetInstance(vtkBefore);
  itk::OutputWindow::SetInstance(itkBefore);

  const struct
  {
    vtkLumoraApplication::MessageKind Kind;
    const char* Text;
  } expected[] = { { vtkLumoraApplication::Warning, "the VTK warning" },
    { vtkLumoraApplication::Error, "the VTK error" },
    { vtkLumoraApplication::Warning, "the ITK warning" },
    { vtkLumoraApplication::Error, "the ITK error" } };
  // The kinds and texts are compared by position, so the count has to be right before the loop
  // indexes the log.
  ASSERT_EQ(messages.App->GetNumberOfMessages(), 4) << err;
  for (int n = 0; n < 4; ++n)
  {
    const vtkLumoraApplication::Message message = messages.App->GetNthMessage(n);
    EXPECT_EQ(message.Kind, expected[n].Kind) << n;
    EXPECT_EQ(message.Text, expected[n].Text) << n;
    EXPECT_GE(message.Time, before) << n;
  }
  // Compared whole, not searched, so a single extra line or colour code fails the test.
  EXPECT_EQ(err,
    "Warning: the VTK warning\nError: the VTK error\nWarning: the ITK warning\n"
    "Error: the ITK error\n");
}
