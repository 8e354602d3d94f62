/*
 * Files a procedure's pictures and summary with a DICOM destination through a vtkDICOMSender.
 * SendRecord copies the images out of VTK, draws the summary as one more picture and queues the
 * record; Retry queues files of the Outbox again. Both first call Configure, which carries the
 * registry's settings into the sender, and then start a Tk timer. While the sender is busy the
 * timer keeps calling Poll, which turns outcomes into messages and one event. The settings are
 * read afresh for each send, so a change needs no restart.
 */
#include "vtkLumoraDICOMSenderGUI.h"

#include "vtkKWApplication.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraDICOMReceiverGUI.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTextProperty.h>
#include <vtkStdString.h>
#include <vtkTextRenderer.h>

#include <algorithm>

vtkObjectFactoryNewMacro(vtkLumoraDICOMSenderGUI);

namespace
{
// The receiver's source has an AETitleKey and a PortKey as well; the unnamed namespace keeps the
// two sets apart.
const char* const AETitleKey = "DICOMDestinationAETitle";
const char* const HostKey = "DICOMDestinationHost";
const char* const PortKey = "DICOMDestinationPort";
const char* const UIDRootKey = "DICOMUIDRoot";

// A letter page at 100 pixels an inch: one page of summary.
const int PageWidth = 850;
const int PageHeight = 1100;

// The picture's rows top first, as a DICOM image holds them.
vtkDICOMSecondaryCapture::Picture Copy(const vtkLumoraDICOMSenderGUI::Picture& from)
{
  vtkDICOMSecondaryCapture::Picture picture;
  picture.Title = from.Title;
  vtkImageData* image = from.Image;
  // Only 8-bit images are taken. For anything else the result carries the title alone, with no
  // size or pixels filled in.
  if (!image || image->GetScalarType() != VTK_UNSIGNED_CHAR || !image->GetPointData() ||
    !image->GetScalarPointer())
  {
    return picture;
  }
  int dimensions[3];
  image->GetDimensions(dimensions);
  picture.Width = dimensions[0];
  picture.Height = dimensions[1];
  picture.Components = image->GetNumberOfScalarComponents();
  // Bytes in a row: 850 pixels of 3 components make 2550. The size_t cast comes first so that the
  // product is not worked out in int.
  const size_t row = size_t(picture.Width) * picture.Components;
  const auto* pixels = static_cast<const std::uint8_t*>(image->GetScalarPointer());
  picture.Pixels.resize(row * picture.Height);
  for (int y = 0; y < picture.Height; ++y)
  {
    // VTK stores the bottom row first, so the order is turned round: in a picture 1100 high,
    // target row 0 comes from source row 1099. Components lie side by side, so a row is copied
    // whole.
    std::copy_n(pixels + size_t(picture.Height - 1 - y) * row, row, &picture.Pixels[y * row]);
  }
  return picture;
}
}

vtkLumoraDICOMSenderGUI::vtkLumoraDICOMSenderGUI()
  : Sender(vtkSmartPointer<vtkDICOMSender>::New())
{
}

vtkLumoraDICOMSenderGUI::~vtkLumoraDICOMSenderGUI()
{
  // The pending script names this object's command and must not outlive it.
  this->CancelTimer();
}

void vtkLumoraDICOMSenderGUI::SetApplicationGUI(vtkLumoraApplicationGUI* gui)
{
  this->ApplicationGUI = gui;
}

// An empty title or host keeps the default, and ReadPort keeps the default port when the stored
// text is no port. The UID root has no such fallback, as empty is a choice of its own.
vtkLumoraDICOMSenderGUI::Settings vtkLumoraDICOMSenderGUI::GetSettings()
{
  Settings settings;
  vtkKWApplication* app = this->GetApplication();
  if (!app)
  {
    return settings;
  }
  const std::string title = app->GetRegistryValue(AETitleKey);
  settings.AETitle = title.empty() ? settings.AETitle : title;
  const std::string host = app->GetRegistryValue(HostKey);
  settings.Host = host.empty() ? settings.Host : host;
  vtkLumoraDICOMReceiverGUI::ReadPort(app->GetRegistryValue(PortKey), settings.Port);
  settings.UIDRoot = app->GetRegistryValue(UIDRootKey);
  return settings;
}

// The checks form a chain, so the operator is told the first one that fails. The registry is
// written only after all have passed; a refusal leaves the old destination whole.
int vtkLumoraDICOMSenderGUI::SetSettings(const Settings& settings)
{
  vtkKWApplication* app = this->GetApplication();
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  std::string error;
  if (!vtkDICOMSender::IsAETitle(settings.AETitle))
  {
    error = "the AE title \"" + settings.AETitle + "\" is not 1 to 16 plain characters";
  }
  else if (!vtkDICOMSender::IsHostName(settings.Host))
  {
    error = "\"" + settings.Host + "\" is no host name or address";
  }
  else if (!settings.UIDRoot.empty())
  {
    // Called for its error text alone: a trial UID shows whether the root can be used, and the UID
    // itself is dropped. An empty root skips this.
    vtkDICOMSecondaryCapture::NewUID(settings.UIDRoot, error);
  }
  if (!app || !error.empty())
  {
    messages->ErrorMessage(("DICOM destination: " + (app ? error : "no application")).c_str());
    return 0;
  }
  app->SetRegistryValue(AETitleKey, settings.AETitle.c_str());
  app->SetRegistryValue(HostKey, settings.Host.c_str());
  app->SetRegistryValue(PortKey, std::to_string(settings.Port).c_str());
  app->SetRegistryValue(UIDRootKey, settings.UIDRoot.c_str());
  return 1;
}

// Must run before the sender is given work, since it sets the destination, the UID root and the
// Outbox folder.
void vtkLumoraDICOMSenderGUI::Configure()
{
  const Settings settings = this->GetSettings();
  this->Sender->SetAETitle(settings.AETitle.c_str());
  this->Sender->SetHost(settings.Host.c_str());
  this->Sender->SetPort(settings.Port);
  this->Sender->SetUIDRoot(settings.UIDRoot.c_str());
  vtkLumoraDICOMReceiverGUI* receiver =
    this->ApplicationGUI ? this->ApplicationGUI->GetDICOMReceiverGUI() : nullptr;
  // The receiver's own AE title is the calling title, so the host goes by one name in both
  // directions. GetSettings returns a temporary, which lives until this call ends; its c_str must
  // not be kept beyond it.
  this->Sender->SetCallingAETitle(
    receiver ? receiver->GetSettings().AETitle.c_str() : "ACUVANE");
  this->Sender->SetOutboxFolder(vtkDICOMSender::GetDefaultOutboxFolder().c_str());
}

std::string vtkLumoraDICOMSenderGUI::GetDestinationText()
{
  const Settings settings = this->GetSettings();
  return settings.AETitle + " at " + settings.Host + ":" + std::to_string(settings.Port);
}

// Returns how many images were queued, the summary page included: three pictures and a summary
// give 4. That is no sign of delivery, which Poll reports later. 0 means that nothing was queued
// and the operator was told why.
int vtkLumoraDICOMSenderGUI::SendRecord(const std::string& studyFile,
  const std::vector<Picture>& pictures, const std::string& summary)
{
  vtkDICOMSender::Record record;
  record.StudyFile = studyFile;
  for (const Picture& picture : pictures)
  {
    record.Pictures.push_back(Copy(picture));
  }
  if (!summary.empty())
  {
    vtkNew<vtkImageData> page;
    DrawPage(summary, PageWidth, PageHeight, page);
    // Copy moves the pixels into a buffer of the record's own, so `page` can be freed at the end
    // of this block.
    record.Pictures.push_back(Copy({ "Summary", page }));
  }
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  // Checked after the summary has been added, so a summary without pictures is enough to send.
  if (studyFile.empty() || record.Pictures.empty())
  {
    messages->ErrorMessage(studyFile.empty() ? "Nothing sent: no planning scan to file it with"
                                             : "Nothing sent: no pictures");
    return 0;
  }
  // Counted now because the record is moved into the sender below.
  const int count = static_cast<int>(record.Pictures.size());
  this->Configure();
  this->Sender->SendRecord(std::move(record));
  messages->InformationMessage(("Sending " + std::to_string(count) + " images to " +
    this->GetDestinationText() + "...").c_str());
  // A timer may still be pending from an earlier send; replacing it keeps a single chain of polls.
  this->CancelTimer();
  this->Schedule();
  return count;
}

void vtkLumoraDICOMSenderGUI::Retry(const std::vector<std::string>& files)
{
  this->Configure();
  this->Sender->Retry(files);
  vtkLumoraApplication::GetInstance()->InformationMessage(
    ("Sending the Outbox to " + this->GetDestinationText() + "...").c_str());
  this->CancelTimer();
  this->Schedule();
}

std::vector<vtkDICOMSender::OutboxEntry> vtkLumoraDICOMSenderGUI::GetOutbox()
{
  // The list can be asked for before anything was sent, when Configure has not yet set the folder.
  this->Sender->SetOutboxFolder(vtkDICOMSender::GetDefaultOutboxFolder().c_str());
  return this->Sender->ListOutbox();
}

// The page is allocated and painted white before any text is drawn, so empty text or a failed
// rendering still gives a valid blank page.
void vtkLumoraDICOMSenderGUI::DrawPage(
  const std::string& text, int width, int height, vtkImageData* page)
{
  page->SetDimensions(width, height, 1);
  page->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto* pixels = static_cast<unsigned char*>(page->GetScalarPointer());
  std::fill_n(pixels, size_t(width) * height * 3, 255);
  vtkNew<vtkTextProperty> property;
  property->SetFontFamilyToCourier();
  property->SetFontSize(14);
  property->SetColor(0.0, 0.0, 0.0);
  property->SetJustificationToLeft();
  property->SetVerticalJustificationToTop();
  vtkNew<vtkImageData> lines;
  vtkTextRenderer* renderer = vtkTextRenderer::GetInstance();
  // The text fills the lower left `size` of an image that may be larger (whole powers of two).
  int size[2] = { 0, 0 };
  if (!renderer || text.empty() ||
    !renderer->RenderString(property, vtkStdString(text), lines, size, 100))
  {
    return;
  }
  // Both images count rows from the bottom: the text's top row goes under the top margin.
  const int margin = 50;
  int allocated[3];
  lines->GetDimensions(allocated);
  // Limits the text's size to the image really allocated, so the loops below cannot read past it.
  size[0] = std::min(size[0], allocated[0]);
  size[1] = std::min(size[1], allocated[1]);
  const auto* drawn = static_cast<const unsigned char*>(lines->GetScalarPointer());
  const int components = lines->GetNumberOfScalarComponents();
  for (int y = 0; y < size[1]; ++y)
  {
    // With height 1100 and text 200 high, y runs from row 850 to 1049 and leaves 50 rows of margin
    // above. Text 1200 high begins at row -150; those lowest 150 rows, the end of the text, are
    // skipped.
    const int row = height - margin - size[1] + y;
    // The page's bounds are part of the loop condition: a row off the page draws nothing, and a
    // line too long is cut at the right edge, 800 pixels in on a page 850 wide.
    for (int x = 0; x < size[0] && row >= 0 && row < height && margin + x < width; ++x)
    {
      // Rows are allocated[0] pixels apart, not size[0], because the text may fill just part of
      // its image.
      const unsigned char* from = drawn + (size_t(y) * allocated[0] + x) * components;
      const double alpha = components == 4 ? from[3] / 255.0 : 1.0;
      unsigned char* to = pixels + (size_t(row) * width + margin + x) * 3;
      for (int c = 0; c < 3; ++c)
      {
        // Blends the text over the page by its opacity; 0.5 rounds to the nearest value. Black at
        // opacity 128 over white gives 255 * 127 / 255 = 127. This keeps the letters' edges
        // smooth.
        to[c] = static_cast<unsigned char>(to[c] * (1.0 - alpha) + from[c] * alpha + 0.5);
      }
    }
  }
}

int vtkLumoraDICOMSenderGUI::Poll()
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  const std::vector<vtkDICOMSender::Outcome> outcomes = this->Sender->TakeOutcomes();
  for (const vtkDICOMSender::Outcome& outcome : outcomes)
  {
    if (outcome.Sent)
    {
      messages->InformationMessage(outcome.Message.c_str());
    }
    else
    {
      messages->ErrorMessage(outcome.Message.c_str());
    }
  }
  // One event for the whole batch, after its messages, so a list of the Outbox is refreshed once
  // and not for each outcome.
  if (!outcomes.empty())
  {
    this->InvokeEvent(OutboxChangedEvent);
  }
  return static_cast<int>(outcomes.size());
}

// Sets a single shot of Tk's `after`; HandleCallback renews it while there is work.
void vtkLumoraDICOMSenderGUI::Schedule()
{
  if (this->GetApplication())
  {
    // Our own command's name, no outside text.
    this->TimerId =
      this->Script("after %d {%s Poll}", this->PollInterval, this->GetCallbackCommandName());
  }
}

void vtkLumoraDICOMSenderGUI::CancelTimer()
{
  if (!this->TimerId.empty() && this->GetApplication())
  {
    this->Script("after cancel %s", this->TimerId.c_str());
  }
  // Cleared even when there was nothing to cancel, so calling this twice does no harm.
  this->TimerId.clear();
}

int vtkLumoraDICOMSenderGUI::HandleCallback(int, Tcl_Obj* const[])
{
  this->TimerId.clear();
  // Busy first: outcomes told after the sender went idle are all there is.
  const bool busy = this->Sender->IsBusy();
  this->Poll();
  // If the sender finishes between the two calls above, `busy` is still true and one more round
  // collects what is left. When idle the chain ends, until SendRecord or Retry starts it again.
  if (busy)
  {
    this->Schedule();
  }
  return 0;
}

void vtkLumoraDICOMSenderGUI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Destination: " << this->GetDestinationText() << "\n";
  os << indent << "PollInterval: " << this->PollInterval << "\n";
}
