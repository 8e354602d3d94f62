// The receiver against the reference tools on loopback: storescu sends the real series and it
// loads as the folder opened from disk does; what must be refused is, and the receiver and its
// store come through cuts and floods intact. Every tool run is bounded in time.
#include "vtkDICOMReceiver.h"

#include "AcuvaneDICOMTools.h"
#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"
#include "vtkLumoraVolumeLoader.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkDataArray.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// The real series of the shared data, or the test skips.
#define ACUVANE_NEED_SERIES(variable)                                                          \
  const std::string variable = AcuvaneSharedData("real-ct-phantom");                            \
  if (variable.empty())                                                                        \
  {                                                                                            \
    GTEST_SKIP() << "no shared data real-ct-phantom";                                          \
  }

// A receiver on a free loopback port that accepts SCANNER, its store in a fresh folder.
struct Receiver
{
  // Declared before Service and so destroyed after it: the receiver is gone before the folder
  // object its store lies in.
  AcuvaneTempDir Folder{ "dicom-receiver" };
  vtkNew<vtkDICOMReceiver> Service;
  // Empty until Start, and set again by each Start, as the system may then choose another port.
  std::string Port;

  Receiver()
  {
    // Port 0 lets the system choose a free one, so tests can run side by side; Start asks which it
    // was.
    this->Service->SetPort(0);
    this->Service->SetAcceptedCallingAETitles({ "SCANNER" });
    this->Service->SetStoreFolder(this->Folder.Path + "/incoming");
    // Without a reserve the free space of the machine's disk does not decide a test; the refusal
    // test raises it on purpose.
    this->Service->GetStore().SetDiskReserve(0);
    this->Service->SetQuietTime(0.5);
  }
  // A failure is recorded with the receiver's own error text, but only the caller's ASSERT_TRUE
  // ends the test.
  bool Start()
  {
    std::string error;
    const bool started = this->Service->Start(error);
    EXPECT_TRUE(started) << error;
    this->Port = std::to_string(this->Service->GetListeningPort());
    return started;
  }
  std::string Store() { return this->Folder.Path + "/incoming"; }

  // The arrivals until one shows, for at most `seconds`.
  std::vector<vtkDICOMReceiver::Arrival> WaitForArrivals(double seconds = 30)
  {
    // The steady clock, so that a change of the system time neither shortens nor stretches the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<vtkDICOMReceiver::Arrival> arrivals;
    // Ends with the first poll that brings anything; a series that arrives later needs another
    // call. After the time limit the list is empty, which callers catch by asserting its size.
    while (arrivals.empty() && std::chrono::steady_clock::now() < end)
    {
      arrivals = this->Service->TakeArrivals();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return arrivals;
  }

  // echoscu as SCANNER (or `caller`): its exit status.
  int Echo(const std::string& echoscu, const std::string& caller = "SCANNER",
    const std::string& called = "ACUVANE")
  {
    // -aet is the title the tool calls itself, -aec the one it asks for. A status of 0 means the
    // echo was answered.
    return AcuvaneRunDICOMTool(
      echoscu, { "-aet", caller, "-aec", called, "127.0.0.1", this->Port }, 30);
  }
};

// Every .dcm file of the store (its staging folder included), relative to it.
std::vector<std::string> StoredFiles(const std::string& store)
{
  std::vector<std::string> files;
  // With an error code the iterator does not throw: a store folder that does not exist gives an
  // empty list. No extension is tested, so any regular file left behind, a partial one too, is
  // counted.
  std::error_code error;
  for (fs::recursive_directory_iterator entry(store, error), end; !error && entry != end;
       entry.increment(error))
  {
    if (entry->is_regular_file())
    {
      files.push_back(fs::relative(entry->path(), store).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The images are the files whose names begin with 'I', the same choice as the pattern "I*" given
// to storescu. Sorted, because a directory is listed in no fixed order and CopyImages must take
// the same first images each run.
std::vector<std::string> SeriesFiles(const std::string& folder)
{
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
  {
    if (entry.path().filename().string()[0] == 'I')
    {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The first `count` images of the real series copied into `folder`, with their SOP class set to
// `sopClass` (and the meta header's to match) when given.
std::vector<std::string> CopyImages(const std::string& from, const std::string& folder,
  size_t count, const char* sopClass = nullptr)
{
  std::vector<std::string> copies;
  fs::create_directories(folder);
  for (const std::string& file : SeriesFiles(from))
  {
    // Reached only when the series has more than `count` images; a shorter series gives fewer
    // copies and no failure here.
    if (copies.size() == count)
    {
      break;
    }
    DcmFileFormat image;
    EXPECT_TRUE(image.loadFile(file.c_str()).good()) << file;
    if (sopClass)
    {
      image.getDataset()->putAndInsertString(DCM_SOPClassUID, sopClass);
      image.getMetaInfo()->putAndInsertString(DCM_MediaStorageSOPClassUID, sopClass);
    }
    copies.push_back(folder + "/" + fs::path(file).filename().string());
    EXPECT_TRUE(image.saveFile(copies.back().c_str()).good());
  }
  return copies;
}

// Loads `folder` into `scene` and returns the volume's node. The loader is gone when this returns,
// so callers depend on the scene to keep the node alive. A failed load is recorded but does not
// stop the test, which is why callers assert the pointer before using it.
vtkSCNXScalarVolumeNode* Load(vtkSCNXScene* scene, const std::string& folder)
{
  vtkNew<vtkLumoraVolumeLoader> loader;
  EXPECT_EQ(loader->Load(scene, folder.c_str(), "volume"), vtkLumoraVolumeLoader::Loaded)
    << folder << ": " << loader->GetErrorText();
  return loader->GetVolumeNode();
}

// Forwards one connection at a time to the receiver, cutting it after `limit` bytes sent
// towards the receiver: a cable pulled mid-image.
class CuttingProxy
{
public:
  CuttingProxy(int target, size_t limit)
    : Target(target)
    , Limit(limit)
  {
    this->Listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(this->Listening, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(this->Listening, 4);
    // The zeroed address asked for port 0, so the system chose one; getsockname writes it back,
    // and Port is given in host byte order for the sender's command line.
    socklen_t length = sizeof(address);
    ::getsockname(this->Listening, reinterpret_cast<sockaddr*>(&address), &length);
    this->Port = ntohs(address.sin_port);
    // Started last, as Run uses the listening socket at once.
    this->Thread = std::thread([this] { this->Run(); });
  }
  ~CuttingProxy()
  {
    // Run sees the flag within one poll of 100 ms. The thread is joined before the listening
    // socket is closed, so that it never polls a closed descriptor.
    this->Stopping = true;
    this->Thread.join();
    ::close(this->Listening);
  }
  int Port = 0;

private:
  // Serves a single connection and returns; a second one would stay in the listen queue
  // unanswered.
  void Run()
  {
    // Waits in steps of 100 ms, so that a proxy nobody connects to can still be destroyed.
    pollfd waiting = { this->Listening, POLLIN, 0 };
    while (!this->Stopping && ::poll(&waiting, 1, 100) <= 0)
    {
    }
    if (this->Stopping)
    {
      return;
    }
    const int client = ::accept(this->Listening, nullptr, nullptr);
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(this->Target));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // Counts only what goes towards the receiver; its replies pass without using up the limit.
    size_t sent = 0;
    char buffer[8192];
    pollfd both[2] = { { client, POLLIN, 0 }, { server, POLLIN, 0 } };
    while (!this->Stopping && sent < this->Limit)
    {
      if (::poll(both, 2, 100) <= 0)
      {
        continue;
      }
      // Any event counts, a hang-up included: the read then gives 0 or fails, and the loop ends.
      if (both[0].revents)
      {
        // Never reads more than is left of the limit: with 3000 bytes to go, at most 3000 are
        // taken from the sender, so the cut falls at the limit and not up to a buffer later.
        const ssize_t n = ::read(client, buffer, std::min(sizeof(buffer), this->Limit - sent));
        if (n <= 0 || ::write(server, buffer, n) != n)
        {
          break;
        }
        sent += static_cast<size_t>(n);
      }
      if (both[1].revents)
      {
        const ssize_t n = ::read(server, buffer, sizeof(buffer));
        if (n <= 0 || ::write(client, buffer, n) != n)
        {
          break;
        }
      }
    }
    ::close(client);
    ::close(server);
  }

  int Target;
  size_t Limit;
  int Listening = -1;
  // Atomic because the destructor sets it while Run reads it on the other thread.
  std::atomic<bool> Stopping{ false };
  std::thread Thread;
};

// Counts the entries of /proc/self/fd. The descriptor the listing itself opens is among them each
// time, so two counts can be compared with each other.
int OpenDescriptors()
{
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
  {
    (void)entry;
    ++count;
  }
  return count;
}
}

// A new receiver is closed to others: it listens on loopback only, accepts no calling title and
// does not run until started.
TEST(DICOMReceiver, Defaults)
{
  vtkNew<vtkDICOMReceiver> receiver;
  EXPECT_STREQ(receiver->GetAETitle(), "ACUVANE");
  EXPECT_EQ(receiver->GetPort(), 11112);
  EXPECT_STREQ(receiver->GetAddress(), "127.0.0.1");
  EXPECT_TRUE(receiver->GetAcceptedCallingAETitles().empty());
  EXPECT_FALSE(receiver->IsRunning());
  std::ostringstream printed;
  receiver->Print(printed);
  EXPECT_NE(printed.str().find("ACUVANE"), std::string::npos);
}

TEST(DICOMReceiver, RefusesBadSettingsAndABusyPort)
{
  // Has to stay running through the loop, as the last case asks for the very port it holds.
  Receiver first;
  ASSERT_TRUE(first.Start());
  // Each case spoils one setting and names words its error must contain. "SEVENTEEN-LETTERS" has
  // 17 characters, one more than a DICOM AE title may have.
  const struct
  {
    const char* Title;
    const char* Address;
    int Port;
    const char* Says;
  } cases[] = {
    { "", "127.0.0.1", 0, "AE title" },
    { "A\\B", "127.0.0.1", 0, "AE title" },
    { "SEVENTEEN-LETTERS", "127.0.0.1", 0, "AE title" },
    { "ACUVANE", "localhost; rm -rf /", 0, "no IPv4 address" },
    { "ACUVANE", "127.0.0.1", first.Service->GetListeningPort(), "Address already in use" },
  };
  for (const auto& c : cases)
  {
    vtkNew<vtkDICOMReceiver> receiver;
    receiver->SetAETitle(c.Title);
    receiver->SetAddress(c.Address);
    receiver->SetPort(c.Port);
    std::string error;
    EXPECT_FALSE(receiver->Start(error)) << c.Title << " " << c.Address;
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    EXPECT_FALSE(receiver->IsRunning());
  }
}

TEST(DICOMReceiver, StoresTheRealSeriesAsTheFolderOpenedFromDisk)
{
  ACUVANE_NEED_TOOL(storescu, "storescu");
  ACUVANE_NEED_SERIES(series);
  const AcuvaneWatchdog watchdog("receiving the real series", 120);
  Receiver receiver;
  ASSERT_TRUE(receiver.Start());
  // +sd sends the files of a folder and +sp keeps only the names matching "I*", so other files
  // beside the images are not sent.
  ASSERT_EQ(AcuvaneRunDICOMTool(storescu, { "-aet", "SCANNER", "-aec", "ACUVANE", "127.0.0.1",
                                            receiver.Port, "+sd", "+sp", "I*", series },
              60),
    0);
  const auto arrivals = receiver.WaitForArrivals();
  ASSERT_EQ(arrivals.size(), 1u);
  const auto& arrival = arrivals[0];
  EXPECT_EQ(arrival.CallingAETitle, "SCANNER");
  EXPECT_EQ(arrival.Modality, "CT");
  EXPECT_EQ(arrival.SeriesDescription, "STD BRAIN 5MM");
  EXPECT_EQ(arrival.NumberOfImages, 28);
  // The series folder lies two levels below the store.
  EXPECT_EQ(fs::path(arrival.Folder).parent_path().parent_path(), fs::path(receiver.Store()));
  EXPECT_EQ(receiver.Service->GetCounts().StoredImages, 28u);

  vtkNew<vtkSCNXScene> scene;
  vtkSCNXScalarVolumeNode* received = Load(scene, arrival.Folder);
  vtkSCNXScalarVolumeNode* opened = Load(scene, series);
  // Asserted, since everything below goes through these pointers.
  ASSERT_TRUE(received && opened && received->GetImageData() && opened->GetImageData());
  vtkNew<vtkMatrix4x4> a, b;
  received->GetIJKToRASMatrix(a);
  opened->GetIJKToRASMatrix(b);
  for (int i = 0; i < 16; ++i)
  {
    // Row i / 4, column i % 4: i = 7 is row 1, column 3. Compared without a tolerance, because
    // both volumes come from the same loader and the same headers must give the same numbers.
    EXPECT_EQ(a->GetElement(i / 4, i % 4), b->GetElement(i / 4, i % 4)) << "element " << i;
  }
  vtkImageData* x = received->GetImageData();
  vtkImageData* y = opened->GetImageData();
  int ex[6], ey[6];
  x->GetExtent(ex);
  y->GetExtent(ey);
  EXPECT_TRUE(std::equal(ex, ex + 6, ey));
  ASSERT_EQ(x->GetScalarType(), y->GetScalarType());
  // GetDataSize counts values, not bytes, hence the product with the size of one value. The sizes
  // are asserted equal first, or memcmp could read past the shorter volume.
  const size_t bytes = x->GetPointData()->GetScalars()->GetDataSize() *
    x->GetPointData()->GetScalars()->GetDataTypeSize();
  ASSERT_EQ(bytes, static_cast<size_t>(y->GetPointData()->GetScalars()->GetDataSize() *
                     y->GetPointData()->GetScalars()->GetDataTypeSize()));
  EXPECT_EQ(std::memcmp(x->GetScalarPointer(), y->GetScalarPointer(), bytes), 0);
}

TEST(DICOMReceiver, AnswersEchoAndRefusesStrangers)
{
  ACUVANE_NEED_TOOL(echoscu, "echoscu");
  const AcuvaneWatchdog watchdog("echoes", 120);
  Receiver receiver;
  ASSERT_TRUE(receiver.Start());
  EXPECT_EQ(receiver.Echo(echoscu), 0);
  // One stranger calling, then a known caller asking for another title: both titles must fit, and
  // each misfit is one rejected association in the counts below.
  EXPECT_NE(receiver.Echo(echoscu, "STRANGER"), 0);
  EXPECT_NE(receiver.Echo(echoscu, "SCANNER", "OTHER"), 0);
  const auto counts = receiver.Service->GetCounts();
  EXPECT_EQ(counts.Echoes, 1u);
  EXPECT_EQ(counts.RejectedAssociations, 2u);
  const auto notices = receiver.Service->TakeNotices();
  ASSERT_EQ(notices.size(), 2u);
  // rfind with position 0 tests that the notice begins with this text. The notices are expected in
  // the order of the attempts.
  EXPECT_EQ(notices[0].rfind("Refused a connection from 'STRANGER' (127.0.0.1)", 0), 0u)
    << notices[0];
  EXPECT_NE(notices[1].find("called 'OTHER'"), std::string::npos) << notices[1];

  // No calling AE title accepted: nobody is.
  receiver.Service->SetAcceptedCallingAETitles({});
  // Started again so that the emptied list holds and Port is read afresh. SCANNER, answered above,
  // is now refused.
  ASSERT_TRUE(receiver.Start());
  EXPECT_NE(receiver.Echo(echoscu), 0);
}

TEST(DICOMReceiver, RefusesWhatItDoesNotTakeAndStaysUp)
{
  ACUVANE_NEED_TOOL(storescu, "storescu");
  ACUVANE_NEED_TOOL(echoscu, "echoscu");
  ACUVANE_NEED_SERIES(series);
  const AcuvaneWatchdog watchdog("refusals", 180);
  Receiver receiver;
  const std::string plans = receiver.Folder.Path + "/plans";
  // CT images relabelled as RT plans: whatever is refused is refused for its class and not for a
  // damaged file.
  CopyImages(series, plans, 2, UID_RTPlanStorage);
  const std::string two = receiver.Folder.Path + "/two";
  CopyImages(series, two, 2);
  ASSERT_TRUE(receiver.Start());
  // Takes the receiver by reference, so each call uses the port of the latest Start. -v makes
  // storescu write the status it was answered, which the checks below look for in the log.
  auto send = [&](const std::string& folder, const std::string& log) {
    return AcuvaneRunDICOMTool(storescu,
      { "-v", "-aet", "SCANNER", "-aec", "ACUVANE", "127.0.0.1", receiver.Port, "+sd", folder },
      60, receiver.Folder.Path + "/" + log);
  };
  // A SOP class not taken is refused at negotiation: nothing is sent.
  EXPECT_NE(send(plans, "plans.log"), 0);
  EXPECT_NE(AcuvaneReadFile(receiver.Folder.Path + "/plans.log").find("presentation context"),
    std::string::npos)
    << AcuvaneReadFile(receiver.Folder.Path + "/plans.log");

  // Over the size limit, with the disk short, with the quota reached: the sender reads Out of
  // Resources.
  // The limits are set while it is stopped, as the store is the network thread's.
  receiver.Service->Stop();
  // Images of about 532 kB are well over these 100000 bytes.
  receiver.Service->GetStore().SetMaximumImageSize(100000);
  ASSERT_TRUE(receiver.Start());
  send(two, "large.log");
  receiver.Service->Stop();
  // Each limit is put back before the next is set, so that each run can be refused for one reason
  // only. No disk has 2^62 bytes free, so the reserve can't be met.
  receiver.Service->GetStore().SetMaximumImageSize(std::uint64_t(1) << 30);
  receiver.Service->GetStore().SetDiskReserve(std::uint64_t(1) << 62);
  ASSERT_TRUE(receiver.Start());
  send(two, "short.log");
  // A store whose quota one image exceeds, with nothing it may prune.
  receiver.Service->Stop();
  receiver.Service->GetStore().SetDiskReserve(0);
  // 1000 bytes, less than a single image.
  receiver.Service->GetStore().SetQuota(1000);
  ASSERT_TRUE(receiver.Start());
  send(two, "full.log");
  receiver.Service->Stop();
  receiver.Service->GetStore().SetQuota(std::uint64_t(1) << 40);
  for (const char* log : { "large.log", "short.log", "full.log" })
  {
    const std::string text = AcuvaneReadFile(receiver.Folder.Path + "/" + log);
    EXPECT_NE(text.find("Refused: OutOfResources"), std::string::npos) << log << ":\n" << text;
  }
  // storescu stops at the first refusal.
  EXPECT_EQ(receiver.Service->GetCounts().RefusedImages, 3u);
  // One notice for each of the three runs, in the order sent, although the receiver was stopped
  // and started between them. The plans add none, as no image of theirs was sent.
  const auto notices = receiver.Service->TakeNotices();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_NE(notices[0].find("over the limit"), std::string::npos) << notices[0];
  EXPECT_NE(notices[1].find("short of space"), std::string::npos) << notices[1];
  EXPECT_NE(notices[2].find("the store is full"), std::string::npos) << notices[2];
  // The staging folder is searched too, so a refused image may not leave a partial file either.
  EXPECT_EQ(StoredFiles(receiver.Store()), std::vector<std::string>());
  EXPECT_TRUE(receiver.Service->TakeArrivals().empty());

  ASSERT_TRUE(receiver.Start());
  EXPECT_EQ(receiver.Echo(echoscu), 0);
  // The same two images that were refused three times are now taken: only the limits stood in the
  // way, and the refusals left nothing that blocks them.
  EXPECT_EQ(send(two, "fine.log"), 0);
  EXPECT_EQ(StoredFiles(receiver.Store()).size(), 2u);
}

TEST(DICOMReceiver, SurvivesAConnectionCutMidImage)
{
  ACUVANE_NEED_TOOL(storescu, "storescu");
  ACUVANE_NEED_TOOL(echoscu, "echoscu");
  ACUVANE_NEED_SERIES(series);
  const AcuvaneWatchdog watchdog("a cut connection", 120);
  Receiver receiver;
  const std::string three = receiver.Folder.Path + "/three";
  CopyImages(series, three, 3);
  ASSERT_TRUE(receiver.Start());
  {
    // Images are 532 kB: the cut falls inside the second.
    CuttingProxy proxy(receiver.Service->GetListeningPort(), 800000);
    // Of the 800000 bytes let through, the first image takes about 532000, which leaves about
    // 268000 for the second. The sender must notice the cut and fail. The proxy ends with this
    // block, its thread joined, before the store is looked at.
    EXPECT_NE(AcuvaneRunDICOMTool(storescu, { "-aet", "SCANNER", "-aec", "ACUVANE",
                                              "127.0.0.1", std::to_string(proxy.Port), "+sd", three },
                30),
      0);
  }
  // The image that came whole is stored and arrives; nothing of the cut one is left.
  const auto arrivals = receiver.WaitForArrivals();
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].NumberOfImages, 1);
  // Staging files count as well, so one file in all means the half image was removed.
  const auto files = StoredFiles(receiver.Store());
  EXPECT_EQ(files.size(), 1u);
  EXPECT_EQ(receiver.Echo(echoscu), 0);
}

TEST(DICOMReceiver, SurvivesAFloodOfAssociations)
{
  ACUVANE_NEED_TOOL(storescu, "storescu");
  ACUVANE_NEED_TOOL(echoscu, "echoscu");
  ACUVANE_NEED_SERIES(series);
  const AcuvaneWatchdog watchdog("a flood of associations", 240);
  Receiver receiver;
  receiver.Service->SetDataTimeout(2);
  ASSERT_TRUE(receiver.Start());
  // Taken after Start, so the listening socket is included, and before any peer connects: the
  // level to which the count must return at the end.
  const int descriptors = OpenDescriptors();
  // A series being sent while echoes, strangers, garbage and silent peers come all at once.
  AcuvaneDICOMToolProcess sending;
  ASSERT_TRUE(sending.Start(storescu, { "-aet", "SCANNER", "-aec", "ACUVANE", "127.0.0.1",
                                        receiver.Port, "+sd", "+sp", "I*", series }));
  // Every third one, from 0, calls as STRANGER: 8 of the 24, the other 16 as SCANNER.
  std::vector<AcuvaneDICOMToolProcess> echoes(24);
  for (size_t i = 0; i < echoes.size(); ++i)
  {
    // Returns without waiting, so that all the tools run at once; each has its own log.
    echoes[i].Start(echoscu,
      { "-aet", i % 3 ? "SCANNER" : "STRANGER", "-aec", "ACUVANE", "127.0.0.1", receiver.Port },
      receiver.Folder.Path + "/echo" + std::to_string(i) + ".log");
  }
  std::vector<int> peers;
  // i % 3 chooses the kind, so there are four peers of each. The PDU header is built with its
  // length, 6, because it contains a zero byte at which a plain C string would end.
  for (int i = 0; i < 12; ++i)
  {
    const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(receiver.Service->GetListeningPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Garbage, a PDU claiming 4 GB, or nothing at all.
    const std::string garbage = i % 3 == 0 ? std::string(4000, 'x')
      : i % 3 == 1                        ? std::string("\x01\x00\xff\xff\xff\xff", 6)
                                          : std::string();
    if (!garbage.empty())
    {
      EXPECT_GT(::write(peer, garbage.data(), garbage.size()), 0);
    }
    // Kept open until the echoes and the series are through, so that these peers hold their
    // connections during the whole flood.
    peers.push_back(peer);
  }
  // Each echo is answered, or refused when too many come at once; none waits for ever, and no
  // stranger is answered.
  int succeeded = 0;
  for (size_t i = 0; i < echoes.size(); ++i)
  {
    const int status = echoes[i].Wait(120);
    EXPECT_NE(status, -1) << "echo " << i << " hung";
    if (i % 3 == 0)
    {
      EXPECT_NE(status, 0) << "stranger " << i << " answered";
    }
    // Adds 1 for a status of 0. At most the 16 known callers can count, and some of them may be
    // turned away, so the test asks only for more than none.
    succeeded += status == 0;
  }
  // The series sent during the flood must go through without one failed image.
  EXPECT_EQ(sending.Wait(120), 0);
  for (int peer : peers)
  {
    ::close(peer);
  }
  EXPECT_GT(succeeded, 0);
  // The series is whole, and the receiver serves as before, holding no connection more.
  std::vector<vtkDICOMReceiver::Arrival> arrivals = receiver.WaitForArrivals();
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].NumberOfImages, 28);
  EXPECT_EQ(receiver.Echo(echoscu), 0);
  // The receiver may need a moment to let go of the last connections, so the count is polled for
  // up to 20 seconds; the check after the loop fails if it has not come down by then.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (OpenDescriptors() > descriptors && std::chrono::steady_clock::now() < end)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LE(OpenDescriptors(), descriptors);
}

TEST(DICOMReceiver, StoresCompressedImagesAsSentAndTheyLoadAsTheOriginals)
{
  ACUVANE_NEED_TOOL(storescu, "storescu");
  ACUVANE_NEED_TOOL(dcmcjpeg, "dcmcjpeg");
  ACUVANE_NEED_TOOL(dcmcrle, "dcmcrle");
  ACUVANE_NEED_SERIES(series);
  const AcuvaneWatchdog watchdog("compressed images", 120);
  Receiver receiver;
  ASSERT_TRUE(receiver.Start());
  // Beside the store, not in it, so the copies are never taken for received files.
  const std::string originals = receiver.Folder.Path + "/originals";
  const std::vector<std::string> images = CopyImages(series, originals, 3);
  vtkNew<vtkSCNXScene> scene;
  // Loaded once, from the uncompressed copies, as the reference for both syntaxes.
  vtkSCNXScalarVolumeNode* original = Load(scene, originals);
  ASSERT_TRUE(original && original->GetImageData());
  // The tool that compresses, its option, storescu's option proposing that syntax first, and
  // the syntax the files must be stored in.
  const struct
  {
    const std::string* Tool;
    const char* Option;
    const char* Propose;
    const char* Syntax;
  } syntaxes[] = {
    { &dcmcjpeg, "+e1", "-xs", UID_JPEGProcess14SV1TransferSyntax },
    { &dcmcrle, "+un", "-xr", UID_RLELosslessTransferSyntax },
  };
  for (const auto& s : syntaxes)
  {
    const std::string folder = receiver.Folder.Path + "/" + s.Propose;
    fs::create_directories(folder);
    for (const std::string& image : images)
    {
      // The file name is kept, so each compressed file stands for the original of the same name.
      ASSERT_EQ(AcuvaneRunDICOMTool(*s.Tool,
                  { s.Option, image, folder + "/" + fs::path(image).filename().string() }, 30),
        0);
    }
    ASSERT_EQ(AcuvaneRunDICOMTool(storescu, { s.Propose, "-aet", "SCANNER", "-aec", "ACUVANE",
                                              "127.0.0.1", receiver.Port, "+sd", folder },
                60),
      0)
      << s.Syntax;
    // The same instances each time: the series' files are replaced by those just sent.
    const auto arrivals = receiver.WaitForArrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    // Three in the second round too, not six.
    ASSERT_EQ(arrivals[0].NumberOfImages, 3);
    for (const auto& entry : fs::directory_iterator(arrivals[0].Folder))
    {
      DcmFileFormat file;
      ASSERT_TRUE(file.loadFile(entry.path().c_str()).good());
      OFString syntax;
      // Read from the meta header, where a DICOM file states how its dataset is encoded. Every
      // file in the folder is looked at, so one that was unpacked or recoded on the way in would
      // show.
      file.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, syntax);
      EXPECT_STREQ(syntax.c_str(), s.Syntax) << entry.path();
    }
    vtkSCNXScalarVolumeNode* received = Load(scene, arrivals[0].Folder);
    ASSERT_TRUE(received && received->GetImageData());
    vtkImageData* x = received->GetImageData();
    vtkImageData* y = original->GetImageData();
    ASSERT_EQ(x->GetPointData()->GetScalars()->GetDataSize(),
      y->GetPointData()->GetScalars()->GetDataSize());
    const size_t bytes = static_cast<size_t>(y->GetPointData()->GetScalars()->GetDataSize() *
      y->GetPointData()->GetScalars()->GetDataTypeSize());
    // Both syntaxes are lossless, so the decoded volume must match the original byte for byte.
    EXPECT_EQ(std::memcmp(x->GetScalarPointer(), y->GetScalarPointer(), bytes), 0) << s.Syntax;
  }
}
