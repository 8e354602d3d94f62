#include "vtkAcuvaneTrackingLog.h"

#include "vtkAtomicFileWriter.h"

#include <cstdio>

#include <unistd.h>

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
  this->Pending += line;
  return this->FlushIfDue();
}

bool vtkAcuvaneTrackingLog::FlushIfDue()
{
  if (!this->IsLogging())
  {
    return false;
  }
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
    this->Descriptor = -1;
  }
  this->Pending.clear();
}
