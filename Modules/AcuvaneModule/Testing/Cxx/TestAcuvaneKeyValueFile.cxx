#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneKeyValueFile.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <malloc.h> // for mallinfo2

#include <algorithm>
#include <functional>
#include <iterator>
#include <streambuf>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Node = vtkSCNXAcuvaneModuleNode;

// A stream of `size` characters without a line end: the shape of garbage that once took twice
// its size in memory. It can go back to its start, as the table readers do.
class EndlessLine : public std::streambuf
{
public:
  explicit EndlessLine(std::size_t size)
    : Remaining(size)
    , Size(size)
  {
    std::fill(std::begin(this->Buffer), std::end(this->Buffer), 'x');
  }

protected:
  int_type underflow() override
  {
    if (this->Remaining == 0)
    {
      return traits_type::eof();
    }
    const std::size_t count = std::min(sizeof(this->Buffer), this->Remaining);
    this->Remaining -= count;
    this->setg(this->Buffer, this->Buffer, this->Buffer + count);
    return traits_type::to_int_type(this->Buffer[0]);
  }
  pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode) override
  {
    return offset == 0 && from == std::ios::beg ? this->seekpos(0, std::ios::in) : pos_type(-1);
  }
  pos_type seekpos(pos_type position, std::ios::openmode) override
  {
    if (position != pos_type(0))
    {
      return pos_type(-1);
    }
    this->Remaining = this->Size;
    this->setg(nullptr, nullptr, nullptr);
    return position;
  }

private:
  char Buffer[4096];
  std::size_t Remaining;
  std::size_t Size;
};

// Both registration matrices, so that a tracker file is accepted.
const std::string TrackerMatrices =
  "TrackerToPhantomMatrix=\"1 0 0 -500 0 1 0 0 0 0 1 0 0 0 0 1\"\n"
  "PhantomToImageMatrix=\"1 0 0 0 0 1 0 18 0 0 1 0 0 0 0 1\"\n";
}

TEST(AcuvaneKeyValueFile, SplitLine)
{
  struct Case
  {
    const char* Line;
    bool HasEquals;
    const char* Key;
    const char* Value;
  };
  const Case cases[] = {
    { " Key=\"1 2 \"", true, " Key", "1 2 " },        // the indentation belongs to the key
    { "Key=\"v\" ", true, "Key", "v" },              // text after the closing quote is no value
    { "Key=\"a\"b\"", true, "Key", "a\"b" },         // from the first quote to the last
    { "Key=5", true, "Key", "" },                    // no quotes: no value
    { "Key=\"5", true, "Key", "" },                  // one quote: a value cut short is none
    { "=\"5\"", true, "", "5" },
    { "Key=a=b", true, "Key", "" },                  // the first equals sign ends the key
    { "Key \"5\"", false, "Key \"5\"", "5" },        // without an equals sign, the key is the line
    { "", false, "", "" },
  };
  for (const Case& c : cases)
  {
    std::string key = "old", value = "old";
    EXPECT_EQ(vtkAcuvaneKeyValueFile::SplitLine(c.Line, key, value), c.HasEquals) << c.Line;
    EXPECT_EQ(key, c.Key) << c.Line;
    EXPECT_EQ(value, c.Value) << c.Line;
  }
}

TEST(AcuvaneKeyValueFile, ReadLineEndsAtALineOverItsMaximum)
{
  std::istringstream in("abc\r\n" + std::string(5, 'x') + "\n" + std::string(6, 'y') + "\nlast");
  std::string line;
  ASSERT_TRUE(vtkAcuvaneKeyValueFile::ReadLine(in, line, 5));
  EXPECT_EQ(line, "abc"); // without the carriage return
  ASSERT_TRUE(vtkAcuvaneKeyValueFile::ReadLine(in, line, 5));
  EXPECT_EQ(line, "xxxxx"); // exactly the maximum still reads
  EXPECT_FALSE(vtkAcuvaneKeyValueFile::ReadLine(in, line, 5));

  std::istringstream unbounded("first\nlast");
  ASSERT_TRUE(vtkAcuvaneKeyValueFile::ReadLine(unbounded, line));
  ASSERT_TRUE(vtkAcuvaneKeyValueFile::ReadLine(unbounded, line));
  EXPECT_EQ(line, "last"); // a last line without a line feed counts
  EXPECT_FALSE(vtkAcuvaneKeyValueFile::ReadLine(unbounded, line));
}

TEST(AcuvaneKeyValueFile, TypedReadingKeepsTheTargetWhenTheTextDoesNotRead)
{
  struct Case
  {
    const char* Text;
    bool Reads;
    double Number;
    int Integer;
    bool Flag;
  };
  const Case cases[] = {
    { "1", true, 1, 1, true },
    { "0 x", true, 0, 0, false },      // what follows the value does not matter
    { "2.75", true, 2.75, 2, true },   // an integer stops at the point; 2 is no flag
    { "abc", false, 9, 9, true },
    { "", false, 9, 9, true },
    { "1e999", false, 9, 1, true },    // out of range as a number, 1 as an integer
  };
  for (const Case& c : cases)
  {
    double number = 9;
    int integer = 9;
    bool flag = true;
    EXPECT_EQ(vtkAcuvaneKeyValueFile::ReadValue(c.Text, number), c.Reads) << c.Text;
    vtkAcuvaneKeyValueFile::ReadValue(c.Text, integer);
    vtkAcuvaneKeyValueFile::ReadValue(c.Text, flag);
    EXPECT_EQ(number, c.Number) << c.Text;
    EXPECT_EQ(integer, c.Integer) << c.Text;
    EXPECT_EQ(flag, c.Flag) << c.Text;
  }
  EXPECT_EQ(vtkAcuvaneKeyValueFile::ReadNumbers("1 2 x 3"), (std::vector<double>{ 1, 2 }));
  EXPECT_EQ(vtkAcuvaneKeyValueFile::ReadNumbers("1 2 3 4", 3), (std::vector<double>{ 1, 2, 3 }));
}

// The experiment file, the validation record and the tracker configuration split their lines
// alike: each of them takes a point from the same value text, or none of them does.
TEST(AcuvaneKeyValueFile, EveryReaderTakesLinesApartAlike)
{
  struct Case
  {
    const char* Value; // after the key
    bool Taken;
  };
  const Case cases[] = {
    { "=\"1 2 3\"", true },
    { "=\"1 2 3\" ", true },   // a blank after the closing quote, as validation records have
    { "=\"1 2 3\"\r", true },  // written on Windows
    { "=1 2 3", false },       // no quotes
    { "=\"1 2 3", false },     // cut short before the closing quote
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Value);
    const std::vector<double> expected = c.Taken ? std::vector<double>{ 1, 2, 3 }
                                                 : std::vector<double>{ 0, 0, 0 };
    auto point = [](const double* p) { return std::vector<double>(p, p + 3); };

    vtkNew<Node> experiment;
    std::istringstream experimentFile(std::string(" PlanEntryPoint") + c.Value + "\n");
    experiment->LoadExperiment(experimentFile);
    EXPECT_EQ(point(experiment->GetPlanEntryPoint()), expected) << "experiment";

    vtkNew<Node> validation;
    std::istringstream record(std::string(" ValidateEntryPoint") + c.Value + "\n");
    vtkAcuvaneKeyValueFile::ReadValidationRecord(record, validation);
    EXPECT_EQ(point(validation->GetValidateEntryPoint()), expected) << "validation record";

    vtkAcuvaneTrackerConfigurationFile tracker;
    std::istringstream configuration(std::string("ToolTipOffset") + c.Value + "\n");
    std::vector<std::string> problems;
    tracker.Read(configuration, problems);
    EXPECT_EQ(point(tracker.ToolTipOffset), expected) << "tracker configuration";
    EXPECT_TRUE(problems.empty());
  }
}

// A line is read up to 64 KiB and no further, so a line without an end costs no memory: reading
// one of 1 GiB ends at once, whichever reader it is given to, with nothing read.
TEST(AcuvaneKeyValueFile, EveryReaderStopsAtTheLineCap)
{
  const std::size_t gibibyte = std::size_t(1) << 30;
  auto readers = std::vector<std::pair<const char*, std::function<bool(std::istream&)>>>{
    { "calibration", [](std::istream& in) { return vtkNew<Node>()->LoadCalibration(in); } },
    { "experiment", [](std::istream& in) { return vtkNew<Node>()->LoadExperiment(in); } },
    { "validation record",
      [](std::istream& in) {
        vtkNew<Node> node;
        vtkAcuvaneKeyValueFile::ReadValidationRecord(in, node);
        return node->GetValidateEntryPoint()[0] != 0.0;
      } },
    { "tracker configuration",
      [](std::istream& in) {
        vtkAcuvaneTrackerConfigurationFile configuration;
        std::vector<std::string> problems;
        const bool read = configuration.Read(in, problems);
        EXPECT_EQ(problems, std::vector<std::string>{
          "Line 1 is longer than 65536 characters: reading stopped there." });
        return read;
      } },
  };
  for (const auto& reader : readers)
  {
    EndlessLine garbage(gibibyte);
    std::istream in(&garbage);
    EXPECT_FALSE(reader.second(in)) << reader.first;
    EXPECT_TRUE(in.good()) << reader.first << ": the rest stays unread";
  }

  // The cap itself: a line of exactly 64 KiB still reads.
  const std::string longest(vtkAcuvaneKeyValueFile::MaximumLineLength, 'y');
  std::istringstream in(longest + "\n" + longest + "y\n");
  std::string line;
  EXPECT_TRUE(vtkAcuvaneKeyValueFile::ReadLine(in, line));
  EXPECT_EQ(line.size(), longest.size());
  EXPECT_FALSE(vtkAcuvaneKeyValueFile::ReadLine(in, line));
}

// A file of two hundred thousand unknown keys once cost twenty times its size in memory: the
// readers keep only the keys of their format.
TEST(AcuvaneKeyValueFile, UnknownKeysCostNoMemory)
{
  std::string garbage;
  for (int i = 0; i < 200000; ++i)
  {
    garbage += " k" + std::to_string(i) + "=\"1\"\n";
  }
  std::istringstream in(garbage + " TableAtScanner=\"4\"\n");
  const std::size_t before = mallinfo2().uordblks;
  const vtkAcuvaneKeyValueFile file(
    in, [](const std::string& key) { return key == "TableAtScanner"; });
  EXPECT_LT(mallinfo2().uordblks - before, std::size_t(64) * 1024);
  ASSERT_NE(file.Find("TableAtScanner"), nullptr);
  EXPECT_EQ(*file.Find("TableAtScanner"), "4");
  EXPECT_EQ(file.Find("k7"), nullptr);
}

// Keys read through a setter raise a modified event; the others are written straight into the
// node, which stays as quiet as before.
TEST(AcuvaneKeyValueFile, OnlySetterKeysRaiseModifiedWhenRead)
{
  auto attribute = [](const char* key, const char* value) {
    return [key, value](Node* node) {
      const char* atts[] = { key, value, nullptr };
      node->ReadXMLAttributes(atts);
    };
  };
  auto stream = [](std::function<void(Node*, std::istream&)> read, std::string text) {
    return [read, text](Node* node) {
      std::istringstream in(text);
      read(node, in);
    };
  };
  const auto calibration = [](Node* node, std::istream& in) { node->LoadCalibration(in); };
  const auto experiment = [](Node* node, std::istream& in) { node->LoadExperiment(in); };
  const auto validation = [](Node* node, std::istream& in) {
    vtkAcuvaneKeyValueFile::ReadValidationRecord(in, node);
  };
  const auto tracker = [](Node* node, std::istream& in) {
    vtkNew<vtkAcuvaneModuleLogic> logic;
    logic->SetAndObserveAcuvaneModuleNode(node);
    EXPECT_TRUE(logic->ReadConfigFile(in));
    logic->SetAndObserveAcuvaneModuleNode(nullptr);
  };
  struct Case
  {
    const char* What;
    std::function<void(Node*)> Read;
    bool Modified;
  };
  const Case cases[] = {
    { "scene: planning volume", attribute("PlanningVolumeRef", "vtkSCNXScalarVolumeNode1"), true },
    { "scene: validation volume", attribute("ValidationVolumeRef", "vtkSCNXScalarVolumeNode2"),
      true },
    { "scene: vertical flip", attribute("SecondMonitorVerticalFlip", "1"), true },
    { "scene: horizontal flip", attribute("SecondMonitorHorizontalFlip", "0"), true },
    { "scene: rotation", attribute("SecondMonitorRotation", "5"), true },
    { "scene: translation", attribute("SecondMonitorTranslation", "1 2"), false },
    { "scene: rotation centre", attribute("SecondMonitorRotationCenter", "1 2"), false },
    { "scene: plan entry", attribute("PlanEntryPoint", "1 2 3"), false },
    { "scene: plan target", attribute("PlanTargetPoint", "1 2 3"), false },
    { "scene: validation entry", attribute("ValidateEntryPoint", "1 2 3"), false },
    { "scene: validation tip", attribute("ValidateTargetPoint", "1 2 3"), false },
    { "calibration", stream(calibration, " SecondMonitorRotation=\"5\"\n TableAtScanner=\"7\"\n"),
      false },
    { "experiment", stream(experiment, " SecondMonitorVerticalFlip=\"1\"\n TiltAngle=\"7\"\n"),
      false },
    { "validation record", stream(validation, " ValidateEntryPoint=\"1 2 3\"\n"), true },
    { "tracker ports", stream(tracker, "NeedleToolPort=\"4\"\n" + TrackerMatrices), true },
    { "tracker offset and matrices",
      stream(tracker,
        "NeedleToolPort=\"1\"\nToolTipOffset=\"0 0 150\"\n" + TrackerMatrices),
      false },
  };
  for (const Case& c : cases)
  {
    vtkNew<Node> node;
    const vtkMTimeType before = node->GetMTime();
    {
      AcuvaneEventCounter modified(node);
      c.Read(node);
      EXPECT_EQ(modified.Count > 0, c.Modified) << c.What;
    }
    EXPECT_EQ(node->GetMTime() > before, c.Modified) << c.What;
  }
}

TEST(AcuvaneTrackerConfigurationFile, WritesKeyLinesThatReadBack)
{
  vtkAcuvaneTrackerConfigurationFile written;
  written.NeedleToolPort = 2;
  written.ReferenceBodyToolPort = 3;
  written.ToolTipOffset[2] = 150.5;
  written.TrackerToPhantomMatrix = { 1, 0, 0, -500, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  written.PhantomToImageMatrix = { 0, -1, 0, 1.5, 1, 0, 0, 18, 0, 0, 1, -2, 0, 0, 0, 1 };
  std::stringstream file;
  written.Write(file);
  EXPECT_EQ(file.str(),
    "NeedleToolPort=\"2\"\n"          // the key starts the line
    "ReferenceBodyToolPort=\"3\"\n"
    "TrackerToPhantomMatrix=\"1 0 0 -500 0 1 0 0 0 0 1 0 0 0 0 1 \"\n" // row by row
    "PhantomToImageMatrix=\"0 -1 0 1.5 1 0 0 18 0 0 1 -2 0 0 0 1 \"\n"
    "ToolTipOffset=\"0 0 150.5 \"\n"); // mm, each number followed by a blank

  vtkAcuvaneTrackerConfigurationFile read;
  std::vector<std::string> problems;
  EXPECT_TRUE(read.Read(file, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(read.NeedleToolPort, 2);
  EXPECT_EQ(read.ReferenceBodyToolPort, 3);
  EXPECT_EQ(read.ToolTipOffset[2], 150.5);
  EXPECT_EQ(read.TrackerToPhantomMatrix, written.TrackerToPhantomMatrix);
  EXPECT_EQ(read.PhantomToImageMatrix, written.PhantomToImageMatrix);
}
