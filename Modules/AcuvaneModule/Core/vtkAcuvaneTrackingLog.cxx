/*
 * Logs tracked poses as lines of text, and parses such logs back into records. Start puts out a
 * session's header and opens the file; Write then gathers lines in Pending, which go to the file
 * once a second has passed since the last flush, and at Stop. A flush that fails closes the log.
 * Read uses none of this state: it splits the text into sessions at their header lines and checks
 * the columns against the same list of names that Header writes.
 */
#include "vtkAcuvaneTrackingLog.h"

#include "vtkAtomicFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

namespace
{
const char* const VersionLine = "# tracking log version ";
// Header builds this line from "# " and the column names, so the text here must keep matching the
// first name, or Read no longer recognizes the column line.
const char* const ColumnsLine = "# seconds ";
// Tip, time stamp, then the twelve numbers of each pose (the bottom row is 0 0 0 1), then the
// gate's displacement and state.
constexpr std::size_t PoseColumns = 12, NeedleColumn = 5,
                      ReferenceColumn = NeedleColumn + PoseColumns,
                      GateColumn = ReferenceColumn + PoseColumns, AllColumns = GateColumn + 2;

std::string Point(const double p[3])
{
  char text[96];
  std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", p[0], p[1], p[2]);
  return text;
}

std::vector<std::string> Words(const std::string& text)
{
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  return words;
}

// The matrix is stored row by row, so its first twelve numbers are the top three rows. An absent
// pose still takes twelve columns, as "nan", which keeps the later columns in place.
void AppendPose(std::string& line, const double m[16], bool present)
{
  char number[32];
  for (int i = 0; i < 12; ++i)
  {
    std::snprintf(number, sizeof(number), " %.9g", m[i]);
    line += present ? number : " nan";
  }
}

// The whole word must be a number: "1.5x" fails. The words "nan" and "inf" do pass, so callers
// that need a finite value check that themselves.
bool ReadValue(const std::string& word, double& value)
{
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0';
}

void ResetBottomRow(double m[16])
{
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
}
}

const std::vector<std::string>& vtkAcuvaneTrackingLog::GetColumnNames()
{
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made = { "seconds", "R(mm)", "A(mm)", "S(mm)", "stamp(s)" };
    for (const char* pose : { "n", "r" })
    {
      // Names run row by row (n11 to n14, then n21), the order in which AppendPose writes the
      // elements; the two must change together.
      for (int row = 1; row <= 3; ++row)
      {
        for (int column = 1; column <= 4; ++column)
        {
          made.push_back(pose + std::to_string(row) + std::to_string(column));
        }
      }
    }
    made.push_back("gate(mm)");
    made.push_back("in-gate");
    return made;
  }();
  return names;
}

std::string vtkAcuvaneTrackingLog::Header(
  const std::string& configurationFile, const double entry[3], const double target[3])
{
  std::string columns;
  for (const std::string& name : GetColumnNames())
  {
    columns += (columns.empty() ? "" : " ") + name;
  }
  // The semicolon ends the column names for ReadColumns; what follows it is for people and is not
  // parsed.
  return VersionLine + std::to_string(Version) + "\n# " + columns +
    "; tracker configuration: " +
    (configurationFile.empty() ? std::string("none") : configurationFile) + "; plan entry " +
    Point(entry) + " target " + Point(target) + "\n";
}

bool vtkAcuvaneTrackingLog::Start(const std::string& fileName, Mode mode,
  const std::string& configurationFile, const double entry[3], const double target[3])
{
  // An earlier session must be flushed and closed before FileName changes, since Flush passes the
  // name along with the descriptor.
  this->Stop();
  this->Error.clear();
  this->FileName = fileName;
  const std::string header = Header(configurationFile, entry, target);
  // Replace saves the header as the whole new file before opening it. Append instead sends the
  // header through Pending and Flush, so it begins another session behind the existing ones.
  if (mode == Replace &&
    !vtkAtomicFileWriter::SaveBytes(fileName, header.data(), header.size(), this->Error))
  {
    return false;
  }
  this->Descriptor = vtkAtomicFileWriter::OpenToAppend(fileName, this->Error);
  if (this->Descriptor < 0)
  {
    return false;
  }
  if (mode == Append)
  {
    this->Pending = header;
    if (!this->Flush())
    {
      return false;
    }
  }
  // Both times start together, so the first poses gather for a second before they are flushed.
  this->Started = this->LastFlush = std::chrono::steady_clock::now();
  return true;
}

double vtkAcuvaneTrackingLog::GetSecondsSinceStart() const
{
  return this->GetSecondsSinceStart(std::chrono::steady_clock::now());
}

double vtkAcuvaneTrackingLog::GetSecondsSinceStart(std::chrono::steady_clock::time_point when) const
{
  // A time point taken before Start gives 0 instead of a negative time.
  return std::max(0.0, std::chrono::duration<double>(when - this->Started).count());
}

bool vtkAcuvaneTrackingLog::Write(const vtkAcuvaneTrackingRecord& record)
{
  if (!this->IsLogging())
  {
    return false;
  }
  char tip[160];
  std::snprintf(tip, sizeof(tip), "%.3f %.3f %.3f %.3f %.6f", record.Seconds, record.Tip[0],
    record.Tip[1], record.Tip[2], record.TimeStamp);
  std::string line = tip;
  AppendPose(line, record.Needle, true);
  AppendPose(line, record.Reference, record.Referenced);
  char gate[64];
  std::snprintf(gate, sizeof(gate), " %.3f %d", record.GateDisplacement, record.InGate ? 1 : 0);
  // An ungated record keeps its two columns, so the count of numbers per line stays fixed.
  line += record.Gated ? gate : " nan nan";
  this->Pending += line + "\n";
  // True can mean that the line is still waiting in Pending; false means that logging has ended.
  return this->FlushIfDue();
}

bool vtkAcuvaneTrackingLog::FlushIfDue()
{
  if (!this->IsLogging())
  {
    return false;
  }
  // The steady clock does not jump when the system time is set, so the interval holds.
  const auto now = std::chrono::steady_clock::now();
  if (now - this->LastFlush < std::chrono::seconds(1))
  {
    return true;
  }
  this->LastFlush = now;
  return this->Flush();
}

bool vtkAcuvaneTrackingLog::Stop()
{
  if (!this->IsLogging())
  {
    return true;
  }
  const bool written = this->Flush();
  this->Close();
  return written;
}

bool vtkAcuvaneTrackingLog::Flush()
{
  const bool written = vtkAtomicFileWriter::Append(
    this->Descriptor, this->FileName, this->Pending.data(), this->Pending.size(), this->Error);
  // Pending is emptied even when the write failed: those lines are not tried again, and the closed
  // log takes no more after them.
  this->Pending.clear();
  if (!written)
  {
    this->Close();
  }
  return written;
}

void vtkAcuvaneTrackingLog::Close()
{
  if (this->Descriptor >= 0)
  {
    close(this->Descriptor);
    // The -1 keeps a second Close, such as the one in Stop after a failed Flush, from closing a
    // descriptor number that the system may have given out again.
    this->Descriptor = -1;
  }
  this->Pending.clear();
}

namespace
{
// One session's header lines; a session begins at its version line, or, in the first logs,
// at its column line.
struct SessionHeader
{
  int Version = 0; // 0 until the version line; 1 for a column line without one
  bool Columns = false;
};

std::string ReadColumns(const std::string& line, SessionHeader& header)
{
  // Takes the text between '#' and ';': "# a b; c" gives "a" and "b". Without a semicolon the
  // count becomes huge and substr runs to the end of the line.
  const std::vector<std::string> names = Words(line.substr(1, line.find(';') - 1));
  const std::vector<std::string>& expected = vtkAcuvaneTrackingLog::GetColumnNames();
  std::string missing;
  for (const std::string& name : expected)
  {
    if (std::find(names.begin(), names.end(), name) == names.end())
    {
      missing += (missing.empty() ? "" : ", ") + name;
    }
  }
  if (!missing.empty())
  {
    return (header.Version == 0 ? "a tip-only log without the columns "
                                : "the log lacks the columns ") +
      missing;
  }
  // Extra or repeated names end up here too. The order has to match exactly because ReadPose takes
  // its values by position.
  if (names != expected)
  {
    return "the columns are not in the order version " +
      std::to_string(vtkAcuvaneTrackingLog::Version) + " writes them";
  }
  header.Columns = true;
  return std::string();
}

std::string ReadPose(const std::vector<std::string>& words, vtkAcuvaneTrackingRecord& record)
{
  // A line holds 31 numbers: 5 up to the time stamp, 12 for each pose and 2 for the gate. The
  // needle starts at index 5, the reference at 17 and the gate at 29.
  if (words.size() != AllColumns)
  {
    return "expected " + std::to_string(AllColumns) + " numbers, found " +
      std::to_string(words.size());
  }
  double values[AllColumns];
  int missingReference = 0, missingGate = 0;
  for (std::size_t i = 0; i < AllColumns; ++i)
  {
    if (!ReadValue(words[i], values[i]))
    {
      return "\"" + words[i] + "\" is not a number";
    }
    if (!std::isfinite(values[i]))
    {
      // Infinity is refused in each column, and "nan" is accepted just from the reference pose
      // onwards, where it marks an absent value.
      if (i < ReferenceColumn || !std::isnan(values[i]))
      {
        return "\"" + words[i] + "\" is not a finite number";
      }
      ++(i < GateColumn ? missingReference : missingGate);
    }
  }
  if (missingReference != 0 && missingReference != static_cast<int>(PoseColumns))
  {
    return "the reference pose is partly missing";
  }
  const double state = values[GateColumn + 1];
  // Both gate columns are missing or neither is: "nan nan" is ungated and "0.412 1" is in the
  // gate, while "0.412 nan" and a state of 2 are refused.
  if (missingGate == 1 || (missingGate == 0 && state != 0.0 && state != 1.0))
  {
    return "the gate's columns are not a displacement and 0 or 1";
  }
  // The record is filled only after the checks have passed, so a refused line leaves it as it was.
  record.Seconds = values[0];
  std::copy(values + 1, values + 4, record.Tip);
  record.TimeStamp = values[4];
  std::copy(values + NeedleColumn, values + ReferenceColumn, record.Needle);
  ResetBottomRow(record.Needle);
  record.Referenced = missingReference == 0;
  if (record.Referenced)
  {
    std::copy(values + ReferenceColumn, values + GateColumn, record.Reference);
    ResetBottomRow(record.Reference);
  }
  record.Gated = missingGate == 0;
  record.GateDisplacement = record.Gated ? values[GateColumn] : 0.0;
  record.InGate = record.Gated && state == 1.0;
  return std::string();
}
}

bool vtkAcuvaneTrackingLog::Read(
  std::istream& in, std::vector<vtkAcuvaneTrackingRecord>& records, std::string& error)
{
  records.clear();
  SessionHeader header;
  // The first header line raises this to 0, so sessions count from 0.
  int session = -1;
  std::string line;
  for (long number = 1; std::getline(in, line); ++number)
  {
    // One refused line discards the whole log: the records read so far are cleared, and the error
    // names the line, counted from 1.
    auto refuse = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      records.clear();
      return false;
    };
    if (line.size() > MaximumLineLength)
    {
      return refuse("longer than " + std::to_string(MaximumLineLength) + " bytes");
    }
    // Without this, a version line with a Windows line ending would be refused, as ReadValue does
    // not accept the trailing character.
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    if (line.rfind(VersionLine, 0) == 0)
    {
      double version = 0.0;
      // Comparing with the floor refuses fractions and also NaN, which equals nothing.
      if (!ReadValue(line.substr(std::strlen(VersionLine)), version) || version < 1 ||
        version != std::floor(version))
      {
        return refuse("not a version number: " + line);
      }
      if (version > Version)
      {
        return refuse("tracking log version " + line.substr(std::strlen(VersionLine)) +
          " is newer than this program reads (" + std::to_string(Version) + ")");
      }
      // The fresh header has no columns yet, so poses are refused until this session's own column
      // line has been read.
      header = SessionHeader();
      header.Version = static_cast<int>(version);
      ++session;
      continue;
    }
    if (line.rfind(ColumnsLine, 0) == 0)
    {
      // A column line right after a version line belongs to that session. One without a version
      // line, or a second one in the same session, begins a new session.
      if (header.Version == 0 || header.Columns)
      {
        ++session; // a session of the first logs, which had no version line
        header = SessionHeader();
      }
      const std::string why = ReadColumns(line, header);
      if (!why.empty())
      {
        return refuse(why);
      }
      continue;
    }
    const std::vector<std::string> words = Words(line);
    // This comes after the tests for header lines, which start with '#' as well; other such lines
    // are skipped as remarks.
    if (words.empty() || line[0] == '#')
    {
      continue;
    }
    if (!header.Columns)
    {
      return refuse("a pose before the log's header");
    }
    vtkAcuvaneTrackingRecord record;
    const std::string why = ReadPose(words, record);
    if (!why.empty())
    {
      return refuse(why);
    }
    record.Session = session;
    // Equal times are allowed, and a new session may start again from zero; within a session
    // neither the seconds nor the time stamp may decrease.
    if (!records.empty() && records.back().Session == session &&
      (record.Seconds < records.back().Seconds || record.TimeStamp < records.back().TimeStamp))
    {
      return refuse("its time goes back from the line before");
    }
    records.push_back(record);
  }
  if (in.bad())
  {
    error = "cannot be read";
    return false;
  }
  // An empty stream, or one with headers alone, also gets here: it succeeds with no records.
  error.clear();
  return true;
}
