/*
 * Holds one append stream per session, and the open stream is itself the sign that logging is on.
 * Start ends an earlier session, puts the header in place and opens the file; Write formats a line
 * and hands over to FlushIfDue, which flushes by the clock and tests the stream. Stream errors end
 * in Failed, which keeps the message and closes the file, so later writes return false until the
 * next Start.
 */
#include "vtkAcuvaneTrackingLog.h"

#include "vtkAtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
std::string Point(const double p[3])
{
  char text[96];
  std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", p[0], p[1], p[2]);
  return text;
}
}

std::string vtkAcuvaneTrackingLog::Header(
  const std::string& configurationFile, const double entry[3], const double target[3])
{
  return "# seconds R(mm) A(mm) S(mm); tracker configuration: " +
    (configurationFile.empty() ? std::string("none") : configurationFile) + "; plan entry " +
    Point(entry) + " target " + Point(target);
}

bool vtkAcuvaneTrackingLog::Start(const std::string& fileName, Mode mode,
  const std::string& configurationFile, const double entry[3], const double target[3])
{
  this->Stop();
  this->Error.clear();
  this->FileName = fileName;
  const std::string header = Header(configurationFile, entry, target) + "\n";
  if (mode == Replace)
  {
    if (!vtkAtomicFileWriter::SaveBytes(fileName, header.data(), header.size(), this->Error))
    {
      return false;
    }
    // Opened for appending, because a plain output stream would empty the file and lose the header
    // just saved.
    this->Stream.open(fileName, std::ios::out | std::ios::app);
  }
  else
  {
    this->Stream.open(fileName, std::ios::out | std::ios::app);
    // On a stream that did not open this merely sets the fail state, so the test below covers both
    // steps.
    this->Stream << header;
  }
  if (!this->Stream.is_open() || !this->Stream)
  {
    return this->Failed("open");
  }
  this->Started = this->LastFlush = std::chrono::steady_clock::now();
  return true;
}

double vtkAcuvaneTrackingLog::GetSecondsSinceStart() const
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - this->Started).count();
}

bool vtkAcuvaneTrackingLog::Write(const double tipRAS[3])
{
  return this->Write(this->GetSecondsSinceStart(), tipRAS);
}

bool vtkAcuvaneTrackingLog::Write(double seconds, const double tipRAS[3])
{
  if (!this->IsLogging())
  {
    return false;
  }
  char line[160];
  std::snprintf(
    line, sizeof(line), "%.3f %.3f %.3f %.3f\n", seconds, tipRAS[0], tipRAS[1], tipRAS[2]);
  this->Stream << line;
  return this->FlushIfDue();
}

bool vtkAcuvaneTrackingLog::FlushIfDue()
{
  if (!this->IsLogging())
  {
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - this->LastFlush >= std::chrono::seconds(1))
  {
    this->Stream.flush();
    this->LastFlush = now;
  }
  // A stream keeps its error state, so a failure met while an earlier line was written also shows
  // up here.
  return this->Stream ? true : this->Failed("write");
}

bool vtkAcuvaneTrackingLog::Stop()
{
  if (!this->IsLogging())
  {
    return true;
  }
  this->Stream.flush();
  // Taken before clear() wipes the state.
  const bool written = static_cast<bool>(this->Stream);
  this->Stream.close();
  this->Stream.clear();
  return written ? true : this->Failed("write");
}

bool vtkAcuvaneTrackingLog::Failed(const char* action)
{
  // The message is built before the file is closed, since closing could change errno.
  this->Error = std::string("cannot ") + action + " " + this->FileName + ": " +
    (errno ? std::strerror(errno) : "unknown error");
  if (this->Stream.is_open())
  {
    this->Stream.close();
  }
  this->Stream.clear();
  return false;
}
