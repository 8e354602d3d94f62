/*
 * Works through a queue of jobs on one worker thread. Submit copies the settings into a job and
 * starts the thread for the first one; Run takes jobs from the front, has Write turn a record's
 * pictures into files or uses the files Retry listed, and hands those that exist to Send, which
 * stores them over one association and deletes what the destination accepted. The queue, the
 * Running and Stopping flags and the outcomes are shared under Mutex. Tell locks Mutex itself, so
 * it must not be called with the lock held.
 */
#include "vtkDICOMSender.h"

#include "vtkDICOMStore.h"

#include <vtkObjectFactory.h>

#include <dcmtk/config/osconfig.h> // before any other DCMTK header
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

vtkObjectFactoryNewMacro(vtkDICOMSender);

namespace
{
// DICOM pads values to an even length, text with a space and UIDs with a NUL, so both are cut from
// the end: "1.2.3\0" gives "1.2.3". The set is built with its length, 2, because as a plain C
// string it would end before the NUL. Leading spaces stay.
std::string Trimmed(const OFString& value)
{
  std::string text(value.c_str(), value.length());
  const size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The title an image was written with, else its file's name.
std::string TitleOf(DcmDataset* dataset, const std::string& file)
{
  // A null dataset (a file that did not load), a missing value and one of blanks alone all fall
  // through to the file name, so that the outcome still has something to call the image.
  OFString title;
  if (dataset && dataset->findAndGetOFString(DCM_DerivationDescription, title).good() &&
    !Trimmed(title).empty())
  {
    return Trimmed(title);
  }
  return fs::path(file).filename().string();
}

// Send deletes the file on these statuses, so a status may be added only if it means that the
// destination kept the image.
bool IsSuccess(Uint16 status)
{
  // Success, and the warnings that still store: coercion, elements discarded, mismatch.
  return status == STATUS_Success || status == STATUS_STORE_Warning_CoercionOfDataElements ||
    status == STATUS_STORE_Warning_ElementsDiscarded ||
    status == STATUS_STORE_Warning_DataSetDoesNotMatchSOPClass;
}

std::string Hex(Uint16 status)
{
  // Uint16 prints as a number, without leading zeros: 0xA700 gives "0xA700", 0x0110 gives "0x110".
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << status;
  return text.str();
}
}

vtkDICOMSender::vtkDICOMSender()
  : OutboxFolder(GetDefaultOutboxFolder())
{
  // DCMTK's own log would print every failure; the operator gets each as an outcome. Set here,
  // on the thread that makes the sender, not beside a receiver's threads.
  OFLog::configure(OFLogger::FATAL_LOG_LEVEL);
}

vtkDICOMSender::~vtkDICOMSender()
{
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    // Set under the mutex, so that the worker cannot miss it between testing its wait condition
    // and falling asleep.
    this->Stopping = true;
    // Jobs not begun stay in the Outbox as they are: a record not yet written is lost with
    // the program, as its pictures are.
    this->Jobs.clear();
  }
  this->Wake.notify_all();
  // Without a job there was never a thread to join. Run tests Stopping only between jobs, so a job
  // in progress is finished first.
  if (this->Thread.joinable())
  {
    this->Thread.join();
  }
}

std::string vtkDICOMSender::GetDefaultOutboxFolder()
{
  return vtkDICOMStore::GetDataFolder("outbox");
}

bool vtkDICOMSender::IsAETitle(const std::string& title)
{
  // A char above 0x7e fails the range test whether char is signed (negative, below 0x20) or not.
  // Sixteen characters pass, seventeen do not.
  return !title.empty() && title.size() <= 16 &&
    title.find_first_not_of(' ') != std::string::npos &&
    std::all_of(
      title.begin(), title.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '\\'; });
}

bool vtkDICOMSender::IsHostName(const std::string& host)
{
  // A colon is refused too, which matters because Send joins host and port as "host:port".
  return !host.empty() && host.size() <= 253 &&
    std::all_of(host.begin(), host.end(),
      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; });
}

void vtkDICOMSender::SendRecord(Record record)
{
  std::unique_ptr<Job> job(new Job);
  // A job with Written set still has its files to make; Run tells the two kinds of job apart by
  // this pointer. The record is moved, so its pixels are not copied again.
  job->Written.reset(new Record(std::move(record)));
  this->Submit(std::move(job));
}

void vtkDICOMSender::Retry(const std::vector<std::string>& files)
{
  std::unique_ptr<Job> job(new Job);
  job->Files = files;
  // The Outbox is listed here, on the caller's thread, so files that arrive later are not part of
  // this job. An empty Outbox gives a job without files, which Run passes over without an outcome.
  if (files.empty())
  {
    for (const OutboxEntry& entry : this->ListOutbox())
    {
      job->Files.push_back(entry.File);
    }
  }
  this->Submit(std::move(job));
}

void vtkDICOMSender::Submit(std::unique_ptr<Job> job)
{
  // The settings are read here, on the caller's thread and before the lock, so that the worker
  // sees only the job's copies and never the members a setter may be changing.
  job->To = { this->AETitle, this->Host, this->Port, this->CallingAETitle, this->Timeout };
  job->UIDRoot = this->UIDRoot;
  job->Outbox = this->OutboxFolder;
  std::lock_guard<std::mutex> lock(this->Mutex);
  this->Jobs.push_back(std::move(job));
  // A thread started here blocks on Mutex in Run until this method returns, and then finds the job
  // already queued.
  if (!this->Thread.joinable())
  {
    this->Thread = std::thread(&vtkDICOMSender::Run, this);
  }
  // WaitIdle sleeps on the same condition variable, so waking just one thread could wake it
  // instead of the worker.
  this->Wake.notify_all();
}

void vtkDICOMSender::Run()
{
  while (true)
  {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(this->Mutex);
      // Reached at the start and after each job. The job's outcomes have been told by now, so a
      // caller that WaitIdle releases finds them all in TakeOutcomes.
      this->Running = false;
      this->Wake.notify_all();
      this->Wake.wait(lock, [this] { return this->Stopping || !this->Jobs.empty(); });
      // Tested before the queue is touched, since the destructor empties it and front() on an
      // empty deque is undefined.
      if (this->Stopping)
      {
        return;
      }
      job = std::move(this->Jobs.front());
      this->Jobs.pop_front();
      // Set under the same lock as the pop, so that IsBusy sees no moment in which the job is
      // neither queued nor running.
      this->Running = true;
    }
    std::vector<std::string> files = job->Written ? this->Write(*job) : job->Files;
    // Two jobs can name the same file, for example when Retry is called twice in a row; the first
    // one sends and deletes it, and the second drops it here.
    files.erase(std::remove_if(files.begin(), files.end(),
                  [](const std::string& file) {
                    std::error_code error;
                    return !fs::is_regular_file(file, error);
                  }),
      files.end());
    if (!files.empty())
    {
      this->Send(*job, files);
    }
  }
}

std::vector<std::string> vtkDICOMSender::Write(const Job& job)
{
  const Record& record = *job.Written;
  std::vector<std::string> files;
  // No file exists for these pictures, so the outcome's File stays empty.
  auto fail = [this](const std::string& title, const std::string& why) {
    this->Tell({ std::string(), title, false, "'" + title + "' cannot be written: " + why });
  };
  vtkDICOMSecondaryCapture capture;
  std::string error;
  vtkDICOMSecondaryCapture::Series series;
  series.Description = record.SeriesDescription;
  // One series UID serves the whole record, so its images form a single new series; each picture
  // gets its own instance UID below.
  series.SeriesUID = vtkDICOMSecondaryCapture::NewUID(job.UIDRoot, error);
  std::error_code made;
  fs::create_directories(job.Outbox, made);
  if (!capture.ReadStudy(record.StudyFile, error) || series.SeriesUID.empty() || made)
  {
    error = made ? "cannot make " + job.Outbox + ": " + made.message() : error;
    // Without a study, a series UID or a folder no picture can be written, yet each still gets its
    // outcome.
    for (const auto& picture : record.Pictures)
    {
      fail(picture.Title, error);
    }
    return files;
  }
  int instance = 0;
  for (const auto& picture : record.Pictures)
  {
    const std::string uid = vtkDICOMSecondaryCapture::NewUID(job.UIDRoot, error);
    const std::string file = (fs::path(job.Outbox) / (uid + ".dcm")).string();
    // The number goes up only once a UID exists, and a failed write uses it up: if the second of
    // three pictures fails in Write, the others are numbered 1 and 3.
    if (uid.empty() || !capture.Write(picture, series, ++instance, uid, file, error))
    {
      fail(picture.Title, error);
      continue;
    }
    files.push_back(file);
  }
  return files;
}

void vtkDICOMSender::Send(const Job& job, const std::vector<std::string>& files)
{
  const Destination& to = job.To;
  const std::string where =
    to.AETitle + " at " + to.Host + ":" + std::to_string(to.Port);
  std::vector<std::string> titles;
  // files, titles and images share one index. A file that does not load leaves a null image in its
  // place, so the indexes stay aligned and the loop below can report it.
  std::vector<std::unique_ptr<DcmFileFormat>> images;
  for (const std::string& file : files)
  {
    std::unique_ptr<DcmFileFormat> image(new DcmFileFormat);
    if (image->loadFile(file.c_str()).bad())
    {
      image.reset();
    }
    titles.push_back(TitleOf(image ? image->getDataset() : nullptr, file));
    images.push_back(std::move(image));
  }
  auto keep = [&](size_t i, const std::string& why) {
    this->Tell({ files[i], titles[i], false,
      "'" + titles[i] + "' not sent to " + where + ": " + why + "; kept in the Outbox" });
  };
  auto failAll = [&](const std::string& why) {
    for (size_t i = 0; i < files.size(); ++i)
    {
      keep(i, why);
    }
  };
  // The setters take any text, so the titles are checked here, and a bad one reaches the operator
  // as an outcome of every image. Nothing is allocated yet, so returning needs no cleanup.
  if (!IsAETitle(to.AETitle) || !IsAETitle(to.CallingAETitle))
  {
    failAll("the AE titles \"" + to.AETitle + "\" and \"" + to.CallingAETitle +
      "\" are not both 1 to 16 plain characters");
    return;
  }
  if (!IsHostName(to.Host))
  {
    failAll("\"" + to.Host + "\" is no host name");
    return;
  }
  // This is a setting of the whole process in DCMTK, so it is set again for each job.
  dcmConnectionTimeout.set(to.Timeout);
  T_ASC_Network* network = nullptr;
  if (ASC_initializeNetwork(NET_REQUESTOR, 0, to.Timeout, &network).bad())
  {
    failAll("no network");
    return;
  }
  T_ASC_Parameters* params = nullptr;
  ASC_createAssociationParameters(&params, ASC_DEFAULTMAXPDU);
  ASC_setAPTitles(params, to.CallingAETitle.c_str(), to.AETitle.c_str(), nullptr);
  const std::string peer = to.Host + ":" + std::to_string(to.Port);
  ASC_setPresentationAddresses(params, "localhost", peer.c_str());
  const char* syntaxes[] = { UID_LittleEndianExplicitTransferSyntax,
    UID_LittleEndianImplicitTransferSyntax };
  // Presentation context IDs must be odd. Both uncompressed little endian syntaxes are offered,
  // explicit first, and the destination picks one.
  ASC_addPresentationContext(params, 1, UID_SecondaryCaptureImageStorage, syntaxes, 2);
  T_ASC_Association* assoc = nullptr;
  const OFCondition requested = ASC_requestAssociation(network, params, &assoc);
  if (requested.bad())
  {
    std::string why = requested.text();
    if (requested == DUL_ASSOCIATIONREJECTED)
    {
      T_ASC_RejectParameters reject;
      ASC_getRejectParameters(params, &reject);
      OFString text;
      why = std::string("the destination refused the association (") +
        ASC_printRejectParameters(text, &reject).c_str() + ")";
    }
    failAll(why);
    // An association owns its parameters and frees them with itself; only when none was made are
    // they freed directly.
    if (assoc)
    {
      ASC_destroyAssociation(&assoc);
    }
    else
    {
      ASC_destroyAssociationParameters(&params);
    }
    ASC_dropNetwork(&network);
    return;
  }
  const T_ASC_PresentationContextID context =
    ASC_findAcceptedPresentationContextID(assoc, UID_SecondaryCaptureImageStorage);
  // Context 0 means that the association stands but the image class was not accepted. The loop is
  // then skipped and the connection aborted at the end.
  bool going = context != 0;
  if (!going)
  {
    failAll("the destination takes no secondary-capture images");
  }
  for (size_t i = 0; going && i < files.size(); ++i)
  {
    DcmDataset* dataset = images[i] ? images[i]->getDataset() : nullptr;
    OFString sopClass, sopInstance;
    if (!dataset || dataset->findAndGetOFString(DCM_SOPClassUID, sopClass).bad() ||
      dataset->findAndGetOFString(DCM_SOPInstanceUID, sopInstance).bad() ||
      Trimmed(sopClass) != UID_SecondaryCaptureImageStorage)
    {
      keep(i, "the file is no secondary-capture image that can be read");
      continue;
    }
    T_DIMSE_C_StoreRQ request;
    std::memset(&request, 0, sizeof(request));
    request.MessageID = assoc->nextMsgID++;
    OFStandard::strlcpy(request.AffectedSOPClassUID, UID_SecondaryCaptureImageStorage,
      sizeof(request.AffectedSOPClassUID));
    OFStandard::strlcpy(request.AffectedSOPInstanceUID, Trimmed(sopInstance).c_str(),
      sizeof(request.AffectedSOPInstanceUID));
    request.DataSetType = DIMSE_DATASET_PRESENT;
    request.Priority = DIMSE_PRIORITY_MEDIUM;
    T_DIMSE_C_StoreRSP response;
    std::memset(&response, 0, sizeof(response));
    DcmDataset* detail = nullptr;
    // Non-blocking with a timeout bounds the wait for an answer, so a silent peer cannot hold the
    // worker for good. The status detail, when one comes, belongs to the caller.
    const OFCondition stored = DIMSE_storeUser(assoc, context, &request, nullptr, dataset,
      nullptr, nullptr, DIMSE_NONBLOCKING, to.Timeout, &response, &detail);
    delete detail;
    // A failed exchange leaves the association unusable, so the rest of the job is kept without
    // trying. A refusal status, below, concerns one image, and the next is still sent.
    if (stored.bad())
    {
      keep(i, std::string("the connection failed (") + stored.text() + ")");
      going = false;
      // The rest of the job stays too.
      for (size_t j = i + 1; j < files.size(); ++j)
      {
        keep(j, "the connection failed");
      }
      break;
    }
    if (!IsSuccess(response.DimseStatus))
    {
      keep(i, "refused with status " + Hex(response.DimseStatus));
      continue;
    }
    std::error_code removed;
    // The file goes only after the answer. If the connection drops before that, the image stays
    // and is later sent again under the same SOP Instance UID.
    fs::remove(files[i], removed);
    this->Tell({ files[i], titles[i], true, "Sent '" + titles[i] + "' to " + where });
  }
  // An orderly release is a further exchange with the peer, so it is used only while the
  // connection works; otherwise it is aborted.
  if (going)
  {
    ASC_releaseAssociation(assoc);
  }
  else
  {
    ASC_abortAssociation(assoc);
  }
  ASC_destroyAssociation(&assoc);
  ASC_dropNetwork(&network);
}

void vtkDICOMSender::Tell(const Outcome& outcome)
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  this->Outcomes.push_back(outcome);
}

std::vector<vtkDICOMSender::Outcome> vtkDICOMSender::TakeOutcomes()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  std::vector<Outcome> taken;
  // The swap leaves the member empty, so each outcome is handed out once, and the lock is held
  // only briefly.
  taken.swap(this->Outcomes);
  return taken;
}

bool vtkDICOMSender::IsBusy()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->Running || !this->Jobs.empty();
}

bool vtkDICOMSender::WaitIdle(double seconds)
{
  std::unique_lock<std::mutex> lock(this->Mutex);
  return this->Wake.wait_for(lock, std::chrono::duration<double>(seconds),
    [this] { return !this->Running && this->Jobs.empty(); });
}

std::vector<vtkDICOMSender::OutboxEntry> vtkDICOMSender::ListOutbox()
{
  std::vector<std::pair<fs::file_time_type, OutboxEntry>> entries;
  std::error_code error;
  for (fs::directory_iterator entry(this->OutboxFolder, error), end; !error && entry != end;
       entry.increment(error))
  {
    std::error_code kind;
    const std::string name = entry->path().filename().string();
    // is_regular_file follows links, hence the separate link test. The name must be a UID with
    // ".dcm", as Write makes it, so other files in the folder are neither listed nor sent by
    // Retry.
    if (!entry->is_regular_file(kind) || entry->is_symlink(kind) ||
      entry->path().extension() != ".dcm" || !vtkDICOMStore::IsUID(entry->path().stem().string()))
    {
      continue;
    }
    // Only the title is wanted: the pixels stay on disk.
    DcmFileFormat image;
    const bool read =
      image.loadFile(entry->path().c_str(), EXS_Unknown, EGL_noChange, 256).good();
    const std::string file = entry->path().string();
    entries.push_back({ entry->last_write_time(kind),
      { file, TitleOf(read ? image.getDataset() : nullptr, file) } });
  }
  // Equal times are settled by file name, so the order does not depend on how the folder is read.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.File < b.second.File;
  });
  std::vector<OutboxEntry> list;
  for (auto& entry : entries)
  {
    list.push_back(entry.second);
  }
  return list;
}

void vtkDICOMSender::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Destination: " << this->AETitle << " at " << this->Host << ":" << this->Port
     << "\n";
  os << indent << "CallingAETitle: " << this->CallingAETitle << "\n";
  os << indent << "Timeout: " << this->Timeout << "\n";
  os << indent << "UIDRoot: " << this->UIDRoot << "\n";
  os << indent << "OutboxFolder: " << this->OutboxFolder << "\n";
}
