/*
 * Turns incoming DICOM associations into stored images and a list of arrived series. Start binds
 * the listening socket and launches Run, which accepts connections and gives each its own thread,
 * where an Association negotiates, answers echoes and passes images to the store. Stored series
 * gather in the association's Pending map without a lock, since one thread owns it, and Publish
 * moves them to the shared Arrivals list. Notices, arrivals, counts, studies in use and open
 * connections are shared under Mutex, which is not recursive, so Notice and Publish must be called
 * without holding it. Stop sets Stopping, wakes the waiting threads and joins them through Run.
 */
#include "vtkDICOMReceiver.h"

#include "vtkDICOMSender.h" // for IsAETitle

#include <vtkObjectFactory.h>

#include <dcmtk/config/osconfig.h> // before any other DCMTK header
#include <dcmtk/dcmdata/dcostrma.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

vtkObjectFactoryNewMacro(vtkDICOMReceiver);

namespace
{
using Clock = std::chrono::steady_clock;

// Keeps what an image's data set brings up to a limit; past it only counts, so that the
// sender's image is read to its end and can be answered.
class BoundedConsumer : public DcmConsumer
{
public:
  // Holds a reference to the caller's string, which must outlive the consumer.
  BoundedConsumer(std::string& bytes, std::uint64_t limit)
    : Bytes(bytes)
    , Limit(limit)
  {
  }
  OFBool good() const override { return OFTrue; }
  OFCondition status() const override { return EC_Normal; }
  OFBool isFlushed() const override { return OFTrue; }
  // The room reported is a constant, whatever has been received, so the stream has no reason to
  // hold data back.
  offile_off_t avail() const override { return 1 << 30; }
  // Takes a chunk and reports all of it as consumed, even when it is dropped; a smaller number
  // would tell DCMTK that the sink is full. With a limit of 100 and chunks of 60 and 60, the first
  // is kept, the second brings Total to 120 and empties Bytes, and GetTotal then tells the caller
  // that the image was too large.
  offile_off_t write(const void* buf, offile_off_t buflen) override
  {
    this->Total += static_cast<std::uint64_t>(buflen);
    if (this->Total <= this->Limit)
    {
      this->Bytes.append(static_cast<const char*>(buf), static_cast<size_t>(buflen));
    }
    else if (!this->Bytes.empty())
    {
      // Swapping with a temporary gives the memory back at once, which clear() would not promise.
      // Total never falls, so nothing is appended after this.
      std::string().swap(this->Bytes);
    }
    return buflen;
  }
  void flush() override {}
  std::uint64_t GetTotal() const { return this->Total; }

private:
  std::string& Bytes;
  std::uint64_t Limit;
  std::uint64_t Total = 0;
};

// Exists to make a DCMTK output stream over our own consumer, since DcmOutputStream's constructor
// is for derived classes.
class BoundedStream : public DcmOutputStream
{
public:
  explicit BoundedStream(BoundedConsumer* consumer)
    : DcmOutputStream(consumer)
  {
  }
};

// Strips the spaces that pad AE titles, at both ends but not inside. For " AB " start is 1 and end
// is 2, so two characters are kept; null, empty or all-blank text gives an empty string.
std::string Trimmed(const char* text)
{
  std::string value(text ? text : "");
  const size_t end = value.find_last_not_of(' ');
  const size_t start = value.find_first_not_of(' ');
  return end == std::string::npos ? std::string() : value.substr(start, end - start + 1);
}
}

// One association on the network thread: negotiation, then its messages until it ends.
class vtkDICOMReceiver::Association
{
public:
  // Takes over the accepted socket: Serve closes it, directly or by way of DCMTK. The peer text is
  // used only in notices.
  Association(vtkDICOMReceiver* receiver, T_ASC_Network* network, int socket,
    const std::string& peer)
    : Receiver(receiver)
    , Network(network)
    , Socket(socket)
    , Peer(peer)
  {
  }

  // Runs the association from first byte to last on the calling thread. However the message loop
  // ends, the series still pending are published afterwards.
  void Serve()
  {
    // A peer that connects and says nothing holds only its own thread.
    pollfd waiting = { this->Socket, POLLIN, 0 };
    // The timeout is in seconds and poll wants milliseconds. Stop shuts the socket down, which
    // also ends this wait, so Stopping is looked at before any negotiation begins.
    if (::poll(&waiting, 1, this->Receiver->DataTimeout * 1000) <= 0 || this->Receiver->Stopping)
    {
      ::close(this->Socket);
      return;
    }
    OFCondition cond;
    {
      // DCMTK takes the connection we accepted ourselves, so that we choose the address
      // listened on; it reads the handle from a global, one association at a time.
      std::lock_guard<std::mutex> lock(this->Receiver->NegotiationMutex);
      dcmExternalSocketHandle.set(this->Socket);
      cond = ASC_receiveAssociation(this->Network, &this->Assoc, ASC_MAXIMUMPDUSIZE, nullptr,
        nullptr, OFFalse, DUL_NOBLOCK, this->Receiver->DataTimeout);
      // Cleared before the lock is released, so that the next negotiation does not find this
      // connection's handle.
      dcmExternalSocketHandle.set(DCMNET_INVALID_SOCKET);
    }
    // Without an association object DCMTK has nothing to drop, so the socket is closed here. Past
    // this point the association owns it and it must not be closed a second time.
    if (!this->Assoc)
    {
      ::close(this->Socket);
      return;
    }
    if (cond.good() && this->Negotiate())
    {
      this->ReceiveMessages();
    }
    ASC_dropSCPAssociation(this->Assoc);
    ASC_destroyAssociation(&this->Assoc);
    this->Receiver->Publish(this->Pending);
  }

private:
  // Checks the called title first, then the calling one, so a peer wrong in both is told about the
  // called title. Returns true only once the acceptance has been sent.
  bool Negotiate()
  {
    char calling[64] = "";
    char called[64] = "";
    ASC_getAPTitles(this->Assoc->params, calling, sizeof(calling), called, sizeof(called),
      nullptr, 0);
    this->CallingAETitle = Trimmed(calling);
    const auto& accepted = this->Receiver->CallingAETitles;
    T_ASC_RejectParameters reject = { ASC_RESULT_REJECTEDPERMANENT, ASC_SOURCE_SERVICEUSER,
      ASC_REASON_SU_NOREASON };
    std::string why;
    if (Trimmed(called) != this->Receiver->AETitle)
    {
      reject.reason = ASC_REASON_SU_CALLEDAETITLENOTRECOGNIZED;
      why = "it called '" + Trimmed(called) + "', not '" + this->Receiver->AETitle + "'";
    }
    else if (std::find(accepted.begin(), accepted.end(), this->CallingAETitle) == accepted.end())
    {
      reject.reason = ASC_REASON_SU_CALLINGAETITLENOTRECOGNIZED;
      why = "its AE title is not among those accepted";
    }
    if (!why.empty())
    {
      // Told and counted before the peer hears it: who sees the refusal finds it counted.
      this->Receiver->Notice("Refused a connection from '" + this->CallingAETitle + "' (" +
        this->Peer + "): " + why);
      {
        // Notice has taken and released this same mutex by now; calling it inside this block would
        // deadlock.
        std::lock_guard<std::mutex> lock(this->Receiver->Mutex);
        ++this->Receiver->Count.RejectedAssociations;
      }
      ASC_rejectAssociation(this->Assoc, &reject);
      return false;
    }
    this->AcceptContexts();
    if (ASC_acknowledgeAssociation(this->Assoc).bad())
    {
      return false;
    }
    std::lock_guard<std::mutex> lock(this->Receiver->Mutex);
    // Counted after the acknowledgement went out, so an association whose peer vanished during
    // negotiation is not included.
    ++this->Receiver->Count.Associations;
    return true;
  }

  // Each context of a class taken gets the first syntax its sender lists that is taken: a
  // scanner's compressed images arrive as they are, with nothing for it to convert.
  void AcceptContexts()
  {
    const auto& classes = vtkDICOMStore::GetSOPClasses();
    const auto& syntaxes = vtkDICOMStore::GetTransferSyntaxes();
    T_ASC_Parameters* params = this->Assoc->params;
    for (int i = 0; i < ASC_countPresentationContexts(params); ++i)
    {
      // A copy of the proposal, refilled on each turn; chosen points into it and so must be used
      // before the turn ends.
      T_ASC_PresentationContext context;
      ASC_getPresentationContext(params, i, &context);
      const std::string abstract = context.abstractSyntax;
      const bool verification = abstract == UID_VerificationSOPClass;
      if (!verification && std::find(classes.begin(), classes.end(), abstract) == classes.end())
      {
        ASC_refusePresentationContext(
          params, context.presentationContextID, ASC_P_ABSTRACTSYNTAXNOTSUPPORTED);
        continue;
      }
      const char* chosen = nullptr;
      // Walks the sender's order, not the store's. If it proposes A, B, C and the store takes C
      // and B, B is chosen and the loop stops there.
      for (int s = 0; s < context.transferSyntaxCount && !chosen; ++s)
      {
        const std::string proposed = context.proposedTransferSyntaxes[s];
        // Verification carries no data set: any uncompressed syntax does.
        const bool taken = verification
          ? proposed == UID_LittleEndianImplicitTransferSyntax ||
            proposed == UID_LittleEndianExplicitTransferSyntax
          : std::find(syntaxes.begin(), syntaxes.end(), proposed) != syntaxes.end();
        chosen = taken ? context.proposedTransferSyntaxes[s] : nullptr;
      }
      if (chosen)
      {
        ASC_acceptPresentationContext(params, context.presentationContextID, chosen);
      }
      else
      {
        ASC_refusePresentationContext(
          params, context.presentationContextID, ASC_P_TRANSFERSYNTAXESNOTSUPPORTED);
      }
    }
  }

  // Handles one command after another until the peer releases, something fails, the silence lasts
  // too long or a stop is asked for. All but an orderly release end in an abort.
  void ReceiveMessages()
  {
    auto lastMessage = Clock::now();
    while (true)
    {
      if (this->Receiver->Stopping)
      {
        ASC_abortAssociation(this->Assoc);
        return;
      }
      T_ASC_PresentationContextID context = 0;
      T_DIMSE_Message message;
      DcmDataset* detail = nullptr;
      // One second at a time: a stop, or the quiet time, is noticed between messages.
      const OFCondition cond =
        DIMSE_receiveCommand(this->Assoc, DIMSE_NONBLOCKING, 1, &context, &message, &detail);
      // The status detail belongs to the caller and is not used here; deleting null is harmless.
      delete detail;
      const auto now = Clock::now();
      if (cond == DIMSE_NODATAAVAILABLE)
      {
        // Measured from the last image, whereas the timeout below runs from the last command of
        // any kind. With the defaults, a sender that falls silent has its series published after
        // about 10 seconds and is aborted after about 30. Echoes put off the abort but not the age
        // of the last image.
        const double quiet = std::chrono::duration<double>(now - this->LastImage).count();
        if (!this->Pending.empty() && quiet >= this->Receiver->QuietTime)
        {
          // Pending is emptied, so a later image of the same series starts a new entry, and the
          // series is then published again with a fresh count of its folder.
          this->Receiver->Publish(this->Pending);
        }
        if (std::chrono::duration<double>(now - lastMessage).count() >=
          this->Receiver->DataTimeout)
        {
          ASC_abortAssociation(this->Assoc);
          return;
        }
        continue;
      }
      lastMessage = now;
      if (cond == DUL_PEERREQUESTEDRELEASE)
      {
        ASC_acknowledgeRelease(this->Assoc);
        return;
      }
      if (cond.bad())
      {
        // Aborted or cut: what was stored stays.
        ASC_abortAssociation(this->Assoc);
        return;
      }
      // Stays false for any command other than an echo or a store, so an unexpected message ends
      // the association.
      bool going = false;
      if (message.CommandField == DIMSE_C_ECHO_RQ)
      {
        going = DIMSE_sendEchoResponse(
          this->Assoc, context, &message.msg.CEchoRQ, STATUS_Success, nullptr).good();
        std::lock_guard<std::mutex> lock(this->Receiver->Mutex);
        ++this->Receiver->Count.Echoes;
      }
      else if (message.CommandField == DIMSE_C_STORE_RQ)
      {
        going = this->ReceiveImage(context, message.msg.CStoreRQ);
        // Set after the image was received, stored and answered, so the time spent on a slow image
        // does not count as quiet.
        this->LastImage = Clock::now();
      }
      if (!going)
      {
        ASC_abortAssociation(this->Assoc);
        return;
      }
    }
  }

  // Receives one data set, stores it and answers it. False means the association can't go on; an
  // image the store refuses still gives true once its answer is sent, so the sender can continue
  // with the next.
  bool ReceiveImage(T_ASC_PresentationContextID context, T_DIMSE_C_StoreRQ& request)
  {
    T_ASC_PresentationContext accepted;
    // A store request must announce a data set and use a negotiated context, because that context
    // tells in which transfer syntax the bytes are to be read.
    if (request.DataSetType == DIMSE_DATASET_NULL ||
      ASC_findAcceptedPresentationContext(this->Assoc->params, context, &accepted).bad())
    {
      return false;
    }
    vtkDICOMStore& store = *this->Receiver->Store;
    std::string bytes;
    BoundedConsumer consumer(bytes, store.GetMaximumImageSize());
    BoundedStream stream(&consumer);
    T_ASC_PresentationContextID dataContext = context;
    // The data set must arrive in the same context as its command, or the transfer syntax found
    // above would not apply to it.
    if (DIMSE_receiveDataSetInFile(this->Assoc, DIMSE_NONBLOCKING, this->Receiver->DataTimeout,
          &dataContext, &stream, nullptr, nullptr)
          .bad() ||
      dataContext != context)
    {
      return false;
    }
    // Studies the store must spare when it makes room: those open in the host, and those this
    // association has stored into but not yet published, which the host cannot know of yet.
    std::set<std::string> keep = this->Receiver->GetStudiesInUse();
    for (const auto& series : this->Pending)
    {
      keep.insert(series.second.StudyUID);
    }
    vtkDICOMStore::Result result;
    // Held for the store call alone. Receiving before it and answering after it depend on the
    // peer's speed, and a slow peer would otherwise hold up the other associations.
    std::unique_lock<std::mutex> storing(this->Receiver->StoreMutex);
    if (consumer.GetTotal() > store.GetMaximumImageSize())
    {
      // Its size is all the store need know.
      result = store.Store(nullptr, consumer.GetTotal(), accepted.acceptedTransferSyntax,
        request.AffectedSOPClassUID, request.AffectedSOPInstanceUID, keep);
    }
    else
    {
      result = store.Store(bytes.data(), bytes.size(), accepted.acceptedTransferSyntax,
        request.AffectedSOPClassUID, request.AffectedSOPInstanceUID, keep);
    }
    storing.unlock();
    this->Count(result);

    T_DIMSE_C_StoreRSP response;
    // Zeroed first, so that the fields not set below have defined values.
    std::memset(&response, 0, sizeof(response));
    response.MessageIDBeingRespondedTo = request.MessageID;
    response.DimseStatus = result.DIMSEStatus;
    response.DataSetType = DIMSE_DATASET_NULL;
    OFStandard::strlcpy(
      response.AffectedSOPClassUID, request.AffectedSOPClassUID, sizeof(response.AffectedSOPClassUID));
    OFStandard::strlcpy(response.AffectedSOPInstanceUID, request.AffectedSOPInstanceUID,
      sizeof(response.AffectedSOPInstanceUID));
    // Marks the two optional UID fields as present, so that DCMTK includes them in the answer.
    response.opts = O_STORE_AFFECTEDSOPCLASSUID | O_STORE_AFFECTEDSOPINSTANCEUID;
    return DIMSE_sendStoreResponse(this->Assoc, context, &request, &response, nullptr).good();
  }

  // Records the store's verdict: a refusal becomes a notice and a count, a stored image adds to or
  // refreshes its series in Pending.
  void Count(const vtkDICOMStore::Result& result)
  {
    if (result.DIMSEStatus != vtkDICOMStore::Stored)
    {
      this->Receiver->Notice("Refused an image from '" + this->CallingAETitle + "': " +
        result.Error);
      std::lock_guard<std::mutex> lock(this->Receiver->Mutex);
      ++this->Receiver->Count.RefusedImages;
      return;
    }
    // Creates the entry on the first image of a series; later images overwrite it with the same
    // UID and their own description. NumberOfImages stays 0 until Publish counts the folder.
    Arrival& series = this->Pending[result.SeriesUID];
    series.CallingAETitle = this->CallingAETitle;
    series.Modality = result.Modality;
    series.SeriesDescription = result.SeriesDescription;
    series.StudyUID = result.StudyUID;
    series.SeriesUID = result.SeriesUID;
    series.Folder = std::filesystem::path(result.File).parent_path().string();
    std::lock_guard<std::mutex> lock(this->Receiver->Mutex);
    ++this->Receiver->Count.StoredImages;
  }

  vtkDICOMReceiver* Receiver;
  T_ASC_Network* Network;
  // Null until DCMTK has received an association; Serve relies on that to decide who closes the
  // socket.
  T_ASC_Association* Assoc = nullptr;
  int Socket;
  std::string Peer;
  std::string CallingAETitle;
  // Starts at construction, but matters only when Pending holds something, which means an image
  // has set it since.
  Clock::time_point LastImage = Clock::now();
  /// The series of this association not yet published, by Series Instance UID.
  std::map<std::string, Arrival> Pending;
  friend class vtkDICOMReceiver;
};

vtkDICOMReceiver::vtkDICOMReceiver()
  : Store(new vtkDICOMStore(vtkDICOMStore::GetDefaultFolder()))
{
}

// The thread must be joined before the members it uses go away; destroying a joinable std::thread
// would also terminate the program.
vtkDICOMReceiver::~vtkDICOMReceiver()
{
  this->Stop();
}

void vtkDICOMReceiver::SetAcceptedCallingAETitles(const std::vector<std::string>& titles)
{
  if (titles != this->CallingAETitles)
  {
    this->CallingAETitles = titles;
    this->Modified();
  }
}

// Replaces the store and carries its limits over. Does nothing while running, since the network
// threads use the store without owning it. A reference obtained earlier from GetStore is no longer
// valid after a change.
void vtkDICOMReceiver::SetStoreFolder(const std::string& folder)
{
  if (this->IsRunning() || folder == this->Store->GetFolder())
  {
    return;
  }
  std::unique_ptr<vtkDICOMStore> store(new vtkDICOMStore(folder));
  store->SetMaximumImageSize(this->Store->GetMaximumImageSize());
  store->SetQuota(this->Store->GetQuota());
  store->SetDiskReserve(this->Store->GetDiskReserve());
  this->Store = std::move(store);
}

bool vtkDICOMReceiver::Start(std::string& error)
{
  // Comes before the checks, so a failed Start leaves no earlier receiver running.
  this->Stop();
  const std::string where = this->Address + ":" + std::to_string(this->Port);
  if (!vtkDICOMSender::IsAETitle(this->AETitle))
  {
    error = "the AE title \"" + this->AETitle + "\" is not 1 to 16 plain characters";
    return false;
  }
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(this->Port));
  if (::inet_pton(AF_INET, this->Address.c_str(), &address.sin_addr) != 1)
  {
    error = "\"" + this->Address + "\" is no IPv4 address";
    return false;
  }
  const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  // Evaluated left to right and stopped at the first failure, so errno belongs to the call that
  // failed.
  if (listening < 0 ||
    ::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
    ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
    ::listen(listening, 64) != 0)
  {
    // Read before close, which may overwrite errno.
    error = where + ": " + std::strerror(errno);
    if (listening >= 0)
    {
      ::close(listening);
    }
    return false;
  }
  // Asks the system for the bound address, because with Port 0 the actual port is known only after
  // bind.
  socklen_t length = sizeof(address);
  ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
  this->ListeningSocket = listening;
  this->ListeningPort = ntohs(address.sin_port);
  // DCMTK's own log would print every damaged data set a peer sends; what matters reaches the
  // operator as a notice.
  OFLog::configure(OFLogger::FATAL_LOG_LEVEL);
  // Stop leaves this true, so it must be cleared before the thread exists, or Run would leave its
  // loop at once. The socket is likewise set before, because Run reads it.
  this->Stopping = false;
  this->Thread = std::thread(&vtkDICOMReceiver::Run, this);
  return true;
}

// Returns only when Run and the association threads it joins have ended. Calling it when nothing
// runs does nothing.
void vtkDICOMReceiver::Stop()
{
  if (!this->Thread.joinable())
  {
    return;
  }
  // Set before the shutdowns, so that a thread woken by one of them already sees the stop.
  this->Stopping = true;
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    // Shut down but not closed: the thread serving a connection still uses the descriptor and
    // closes it itself.
    for (int connection : this->Connections)
    {
      ::shutdown(connection, SHUT_RDWR);
    }
  }
  // The listening socket is closed only after this, because Run polls and accepts on it until it
  // ends.
  this->Thread.join();
  ::close(this->ListeningSocket);
  this->ListeningSocket = -1;
  this->ListeningPort = 0;
}

void vtkDICOMReceiver::Run()
{
  T_ASC_Network* network = nullptr;
  // With a connection of ours in hand, DCMTK's network binds nothing itself.
  dcmExternalSocketHandle.set(this->ListeningSocket);
  const OFCondition made = ASC_initializeNetwork(NET_ACCEPTOR, 0, this->DataTimeout, &network);
  dcmExternalSocketHandle.set(DCMNET_INVALID_SOCKET);
  if (made.bad())
  {
    this->Notice(std::string("The DICOM receiver cannot start: ") + made.text());
    return;
  }
  struct Worker
  {
    std::thread Thread;
    // Shared between the thread and this list, so the flag stays put when the vector moves its
    // workers.
    std::shared_ptr<std::atomic<bool>> Done;
  };
  std::vector<Worker> workers;
  while (!this->Stopping)
  {
    pollfd waiting = { this->ListeningSocket, POLLIN, 0 };
    // Waits at most 200 milliseconds, which bounds how long a stop goes unnoticed here.
    if (::poll(&waiting, 1, 200) <= 0)
    {
      continue;
    }
    sockaddr_in peer;
    socklen_t length = sizeof(peer);
    const int connection = ::accept4(
      this->ListeningSocket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (connection < 0)
    {
      continue;
    }
    std::unique_lock<std::mutex> lock(this->Mutex);
    // With 16 connections being served, the next one is closed without negotiation; the sender
    // sees a dropped connection, not a DICOM rejection.
    if (static_cast<int>(this->Connections.size()) >= MaximumAssociations)
    {
      lock.unlock();
      ::close(connection);
      continue;
    }
    // Registered before its thread starts, so that Stop can find the connection from the outset.
    this->Connections.insert(connection);
    lock.unlock();
    char text[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
    // Threads of associations that ended are joined as others come.
    for (auto worker = workers.begin(); worker != workers.end();)
    {
      // Joins only workers whose flag is set, which is the last thing a thread does, so the accept
      // loop hardly waits. erase returns the following worker, so none is skipped.
      worker = *worker->Done ? (worker->Thread.join(), workers.erase(worker)) : worker + 1;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Captures its values by copy, since the loop's own variables change or vanish while the
    // thread runs.
    workers.push_back({ std::thread([this, network, connection, done, peer = std::string(text)] {
      Association(this, network, connection, peer).Serve();
      std::lock_guard<std::mutex> served(this->Mutex);
      this->Connections.erase(connection);
      *done = true;
    }),
      done });
  }
  for (Worker& worker : workers)
  {
    // The associations use the network object, so every worker must have ended before it is
    // dropped.
    worker.Thread.join();
  }
  ASC_dropNetwork(&network);
}

void vtkDICOMReceiver::Notice(const std::string& text)
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  this->Notices.push_back(text);
}

// Counts the files of each series on disk and then appends the series to Arrivals. The folders are
// read before Mutex is taken, so the GUI thread does not wait for the disk. An empty map adds
// nothing.
void vtkDICOMReceiver::Publish(std::map<std::string, Arrival>& pending)
{
  std::vector<Arrival> arrived;
  for (auto& series : pending)
  {
    Arrival arrival = series.second;
    // The error code keeps an unreadable folder from throwing on a network thread; the count is
    // then what was reached, 0 if it could not be opened.
    std::error_code error;
    for (std::filesystem::directory_iterator file(arrival.Folder, error), end;
         !error && file != end; file.increment(error))
    {
      arrival.NumberOfImages += file->path().extension() == ".dcm" ? 1 : 0;
    }
    arrived.push_back(arrival);
  }
  pending.clear();
  std::lock_guard<std::mutex> lock(this->Mutex);
  this->Arrivals.insert(this->Arrivals.end(), arrived.begin(), arrived.end());
}

// Returns a copy, so the caller can work on it without the lock.
std::set<std::string> vtkDICOMReceiver::GetStudiesInUse()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->StudiesInUse;
}

void vtkDICOMReceiver::SetStudiesInUse(const std::set<std::string>& studies)
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  this->StudiesInUse = studies;
}

std::vector<vtkDICOMReceiver::Arrival> vtkDICOMReceiver::TakeArrivals()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  std::vector<Arrival> taken;
  // Swapping empties the shared list while the lock is held, so each arrival is handed out exactly
  // once.
  taken.swap(this->Arrivals);
  return taken;
}

std::vector<std::string> vtkDICOMReceiver::TakeNotices()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  std::vector<std::string> taken;
  taken.swap(this->Notices);
  return taken;
}

vtkDICOMReceiver::Counts vtkDICOMReceiver::GetCounts()
{
  // One lock for the whole copy, so the counters belong to the same moment.
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->Count;
}

void vtkDICOMReceiver::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "AETitle: " << this->AETitle << "\n";
  // Prints the port as set, which is 0 when a free one was asked for; GetListeningPort has the
  // real one.
  os << indent << "Address: " << this->Address << ":" << this->Port << "\n";
  os << indent << "AcceptedCallingAETitles:";
  for (const std::string& title : this->CallingAETitles)
  {
    os << " " << title;
  }
  os << "\n" << indent << "QuietTime: " << this->QuietTime << "\n";
  os << indent << "DataTimeout: " << this->DataTimeout << "\n";
  os << indent << "Store: " << this->Store->GetFolder() << "\n";
  os << indent << "Running: " << this->IsRunning() << "\n";
}
