// Builds a sample wizard page, reads the window back and writes it as a PNG for a person to
// look at (path in ACUVANE_BINARY_DIR/Testing/Temporary), checking what must be visible.
#include "AcuvanePicture.h"
#include "AcuvaneWindowGrab.h"
#include "KWTestFixture.h"
#include "vtkKWWindowImage.h"

#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWWizardStep.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"

#include <vtkImageData.h>
#include <vtkPNGReader.h>
#include <vtksys/SystemTools.hxx>

namespace
{
// The parent is set before Create because a Tk path is built from the parent's path. The returned
// smart pointer holds a reference for the caller, and the widget stays invisible until a script
// packs or grids it.
template <class T>
vtkSmartPointer<T> Child(vtkKWWidget* parent)
{
  auto widget = vtkSmartPointer<T>::New();
  widget->SetParent(parent);
  widget->Create();
  return widget;
}
}

// Everything is built and laid out first, then the window is grabbed once, and all later checks
// work on that picture or on positions Tk reports for the same layout. Nothing may move or resize
// the window between the grab and the last pixel check.
TEST_F(KWTest, SampleWizardPageScreenshot)
{
  auto wizard = this->Make<vtkKWWizardWidget>("-side top -fill both -expand y");
  wizard->SetClientAreaMinimumHeight(320);
  vtkNew<vtkKWWizardStep> calibrate, plan;
  calibrate->SetName("1/4. Calibrate");
  calibrate->SetDescription("Do image overlay system calibration");
  plan->SetName("2/4. Plan");
  wizard->GetWizardWorkflow()->AddNextStep(calibrate);
  wizard->GetWizardWorkflow()->AddNextStep(plan);
  wizard->GetWizardWorkflow()->SetFinishStep(plan);
  wizard->GetWizardWorkflow()->SetInitialStep(calibrate);
  wizard->GetCancelButton()->SetEnabled(0);

  vtkKWFrame* page = wizard->GetClientArea();
  auto table = Child<vtkKWFrameWithLabel>(page);
  table->SetLabelText("Table calibration");
  // The widget path is the only text put into this script. The caption goes through its setter
  // instead, since spaces, brackets or dollar signs would be parsed here.
  this->App->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2", table->GetWidgetName());
  auto scannerLabel = Child<vtkKWLabel>(table->GetFrame());
  scannerLabel->SetText("Calibration at scanner laser (mm):");
  auto scannerEntry = Child<vtkKWEntry>(table->GetFrame());
  scannerEntry->SetWidth(6);
  scannerEntry->SetValueAsDouble(-12.5);
  scannerEntry->SetBalloonHelpString(
    "Value displayed on the scanner, when calibration object is under the scanner laser.");
  auto update = Child<vtkKWPushButton>(table->GetFrame());
  update->SetText("Update");
  update->SetBackgroundColor(1, 0.8, 0.8);
  // These three children are gridded in the group's inner frame, while the group itself is packed
  // into the page. Tk does not let grid and pack manage the same master, so any further child of
  // this inner frame has to use grid too.
  this->App->Script("grid %s -row 0 -column 0 -sticky w", scannerLabel->GetWidgetName());
  this->App->Script("grid %s -row 0 -column 1 -sticky w", scannerEntry->GetWidgetName());
  this->App->Script("grid %s -row 0 -column 2 -sticky e", update->GetWidgetName());

  auto hardware = Child<vtkKWFrameWithLabel>(page);
  hardware->SetLabelText("Overlay hardware");
  this->App->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2",
    hardware->GetWidgetName());
  auto menu = Child<vtkKWMenuButtonWithLabel>(hardware->GetFrame());
  menu->SetLabelText("Monitor:");
  menu->GetWidget()->SetWidth(22);
  menu->GetWidget()->GetMenu()->AddRadioButton("Acuvane ViewSonic");
  menu->GetWidget()->SetValue("Acuvane ViewSonic");
  this->App->Script("pack %s -side left", menu->GetWidgetName());

  auto flips = Child<vtkKWFrameWithLabel>(page);
  flips->SetLabelText("Hardware calibration");
  this->App->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2", flips->GetWidgetName());
  auto vertical = Child<vtkKWCheckButtonWithLabel>(flips->GetFrame());
  vertical->SetLabelText("Vertical Flip:");
  vertical->GetWidget()->SetSelectedState(1);
  auto size = Child<vtkKWEntrySet>(flips->GetFrame());
  size->PackHorizontallyOn();
  // The ids passed to AddWidget are the keys GetWidget takes below, so both places must use 0 and
  // 1.
  for (int id = 0; id < 2; ++id)
  {
    size->AddWidget(id)->SetWidth(7);
  }
  size->GetWidget(0)->SetValueAsDouble(473.8);
  size->GetWidget(1)->SetValueAsDouble(296.1);
  this->App->Script("pack %s %s -side left -padx 4", vertical->GetWidgetName(),
    size->GetWidgetName());

  auto files = Child<vtkKWFrame>(page);
  this->App->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2", files->GetWidgetName());
  auto load = Child<vtkKWLoadSaveButton>(files);
  load->SetText("Load calibration");
  auto depth = Child<vtkKWEntryWithLabel>(files);
  depth->SetLabelText("Insertion depth (in mm):");
  depth->GetWidget()->SetValueAsDouble(87.25);
  depth->GetWidget()->ReadOnlyOn();
  this->App->Script("pack %s %s -side left -padx 2", load->GetWidgetName(), depth->GetWidgetName());
  wizard->SetMessageText("Please note that the order of the clicks on image is important.");
  // A fixed geometry overrides the size the packed children ask for. The dimension checks on the
  // grab and on the PNG both rely on these numbers.
  this->App->Script("wm geometry . 560x560+0+0");
  // Tk computes layout in idle callbacks, so pending work has to run before positions and pixels
  // mean anything.
  this->Settle();

  vtkNew<vtkImageData> image;
  std::string error;
  // This is an assertion because every later check needs the picture; the size checks after it let
  // the test go on.
  ASSERT_TRUE(vtkKWWindowImage::Grab(this->App->GetMainInterp(), ".", image, error)) << error;
  EXPECT_EQ(image->GetDimensions()[0], 560);
  EXPECT_EQ(image->GetDimensions()[1], 560);

  // Layout as packed: the title above the page, the groups top to bottom, buttons last.
  auto y = [this](vtkKWWidget* w) {
    // The number is parsed at once because Script returns a buffer that the next call overwrites,
    // and each comparison below calls this twice.
    return std::stoi(this->App->Script("winfo rooty %s", w->GetWidgetName()));
  };
  EXPECT_LT(y(wizard->GetTitleLabel()), y(table));
  EXPECT_LT(y(table), y(hardware));
  EXPECT_LT(y(hardware), y(flips));
  EXPECT_LT(y(flips), y(files));
  EXPECT_LT(y(files), y(wizard->GetNextButton()));
  // Text is drawn dark on light: the title label and the entry hold dark pixels. Tk counts
  // rows from the top, the picture from the bottom.
  const AcuvanePicture picture(image);
  auto darkPixelsIn = [&](vtkKWWidget* w) {
    // Screen coordinates are used directly as picture coordinates, which relies on the window
    // lying at the screen origin. Placed elsewhere, the window's own rootx and rooty would have to
    // be subtracted.
    const int x0 = std::stoi(this->App->Script("winfo rootx %s", w->GetWidgetName()));
    const int width = std::stoi(this->App->Script("winfo width %s", w->GetWidgetName()));
    const int height = std::stoi(this->App->Script("winfo height %s", w->GetWidgetName()));
    // In a picture 560 rows high, a widget starting at Tk row 10 has its top at 560 - 1 - 10 =
    // 549. If it is 20 high, its lowest row is 549 - 20 + 1 = 530, so both ends of the rectangle
    // belong to the widget.
    const int top = picture.GetHeight() - 1 - y(w);
    return picture.Count([](const AcuvaneRGB& c) { return c.Luminance() < 80; },
      { x0, top - height + 1, x0 + width - 1, top });
  };
  // One dark pixel is enough, so these checks do not depend on the font or on exact glyph shapes.
  EXPECT_GT(darkPixelsIn(wizard->GetTitleLabel()), 0);
  EXPECT_GT(darkPixelsIn(scannerEntry), 0);
  EXPECT_GT(darkPixelsIn(menu->GetWidget()), 0);

  const char* binary = getenv("ACUVANE_BINARY_DIR");
  // Without the environment variable the picture goes below the fixture's temporary directory,
  // where the Testing folders may not exist until MakeDirectory creates them.
  const std::string folder = (binary ? binary : this->TempDir.Path) + "/Testing/Temporary";
  vtksys::SystemTools::MakeDirectory(folder);
  const std::string png = folder + "/KWWizardPage.png";
  ASSERT_TRUE(AcuvaneWritePNG(image, png)) << png;
  // Reading the file back shows that it decodes to the same size, which a successful return from
  // the writer alone would not.
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName(png.c_str());
  reader->Update();
  int* dims = reader->GetOutput()->GetDimensions();
  EXPECT_EQ(dims[0], 560);
  EXPECT_EQ(dims[1], 560);
  std::cout << "screenshot: " << png << std::endl;
}
