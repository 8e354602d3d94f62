#include "vtkSCNXVolumeFileCheck.h"

#include "vtkFilePath.h"

#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace
{
// Where the header says the raw voxels are; Known is false where they cannot be located
// without decoding them.
struct DataLocation
{
  bool Known = false;
  std::string File;
  uint64_t Offset = 0;
  bool AtEnd = false; // the voxels are the file's last bytes, wherever they start
};

std::string Trim(const std::string& s)
{
  const auto first = s.find_first_not_of(" \t\r");
  const auto last = s.find_last_not_of(" \t\r");
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

std::string Lower(std::string s)
{
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string BesideHeader(const std::string& header, const std::string& name)
{
  if (vtksys::SystemTools::FileIsFullPath(name))
  {
    return name;
  }
  return vtkFilePath::Folder(header) + "/" + name;
}

// Header lines are short; a "line" longer than this is data, and the header has ended.
const std::string::size_type LongestHeaderLine = 1 << 16;

DataLocation LocateNRRD(const std::string& header)
{
  DataLocation where;
  std::ifstream in(header.c_str(), std::ios::binary);
  std::string line, dataFile, encoding = "raw";
  long long byteSkip = 0, lineSkip = 0;
  bool ended = false;
  while (std::getline(in, line) && line.size() < LongestHeaderLine)
  {
    line = Trim(line);
    if (line.empty())
    {
      ended = true;
      break;
    }
    const auto colon = line.find(": ");
    if (line[0] == '#' || colon == std::string::npos)
    {
      continue;
    }
    const std::string key = Lower(line.substr(0, colon));
    const std::string value = Trim(line.substr(colon + 2));
    if (key == "data file" || key == "datafile")
    {
      dataFile = value;
    }
    else if (key == "encoding")
    {
      encoding = Lower(value);
    }
    else if (key == "byte skip" || key == "byteskip")
    {
      byteSkip = std::atoll(value.c_str());
    }
    else if (key == "line skip" || key == "lineskip")
    {
      lineSkip = std::atoll(value.c_str());
    }
  }
  // Lists and numbered patterns of files, line skips and encoded data: left to ITK.
  const bool severalFiles = dataFile == "LIST" || dataFile.find(' ') != std::string::npos;
  if (encoding != "raw" || lineSkip != 0 || severalFiles || byteSkip < -1)
  {
    return where;
  }
  where.Known = dataFile.empty() ? ended : true;
  where.File = dataFile.empty() ? header : BesideHeader(header, dataFile);
  where.AtEnd = byteSkip == -1;
  where.Offset = (dataFile.empty() ? static_cast<uint64_t>(in.tellg()) : 0) +
    static_cast<uint64_t>(std::max(byteSkip, 0LL));
  return where;
}

DataLocation LocateMetaImage(const std::string& header)
{
  DataLocation where;
  std::ifstream in(header.c_str(), std::ios::binary);
  std::string line;
  long long headerSize = 0;
  bool raw = true;
  while (std::getline(in, line) && line.size() < LongestHeaderLine)
  {
    const auto equals = line.find('=');
    if (equals == std::string::npos)
    {
      continue;
    }
    const std::string key = Lower(Trim(line.substr(0, equals)));
    const std::string value = Trim(line.substr(equals + 1));
    if (key == "compresseddata" || key == "binarydata")
    {
      const bool on = Lower(value) == "true";
      raw = raw && (key == "compresseddata" ? !on : on);
    }
    else if (key == "headersize")
    {
      headerSize = std::atoll(value.c_str());
    }
    else if (key == "elementdatafile")
    {
      // The last line of the header. Lists and numbered files are left to ITK; any other name,
      // spaces and all, is one file.
      const bool severalFiles = value.compare(0, 4, "LIST") == 0 ||
        value.find('%') != std::string::npos;
      if (!raw || severalFiles || headerSize < -1)
      {
        return where;
      }
      const bool local = value == "LOCAL";
      where.Known = true;
      where.File = local ? header : BesideHeader(header, value);
      where.AtEnd = headerSize == -1;
      where.Offset = (local ? static_cast<uint64_t>(in.tellg()) : 0) +
        static_cast<uint64_t>(std::max(headerSize, 0LL));
      return where;
    }
  }
  return where;
}

// Every value the header gives `key` (in lower case), up to the end of the header: the blank
// line of NRRD, the data file line of MetaImage.
std::vector<std::string> HeaderValues(const std::string& header, bool nrrd, const std::string& key)
{
  std::vector<std::string> values;
  std::ifstream in(header.c_str(), std::ios::binary);
  std::string line;
  while (std::getline(in, line) && line.size() < LongestHeaderLine && !(nrrd && Trim(line).empty()))
  {
    const auto separator = nrrd ? line.find(": ") : line.find('=');
    if (separator == std::string::npos || (nrrd && line[0] == '#'))
    {
      continue;
    }
    const std::string name = Lower(Trim(line.substr(0, separator)));
    if (name == key)
    {
      values.push_back(Trim(line.substr(separator + (nrrd ? 2 : 1))));
    }
    if (!nrrd && name == "elementdatafile")
    {
      break;
    }
  }
  return values;
}

// Volumes here have 2 or 3 dimensions; 4 keeps one written with a single time point readable.
const int MostDimensions = 4;

std::string Describe(const std::string& file)
{
  return "'" + file + "'";
}

std::string ReadWhole(const std::string& file)
{
  std::ifstream in(file.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The full paths of the files (not folders) in `directory`.
std::vector<std::string> FilesIn(const std::string& directory)
{
  std::vector<std::string> files;
  vtksys::Directory folder;
  folder.Load(directory);
  for (unsigned long i = 0; i < folder.GetNumberOfFiles(); ++i)
  {
    const std::string file =
      vtksys::SystemTools::CollapseFullPath(directory + "/" + folder.GetFile(i));
    if (!vtkFilePath::IsFolder(file))
    {
      files.push_back(file);
    }
  }
  return files;
}

// The `count`-byte little-endian number at byte `at`.
uint32_t LittleEndian(const std::string& bytes, size_t at, int count)
{
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
  {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// A DICOM file begins with 128 bytes of preamble, "DICM", then its file meta header.
const size_t MetaStart = 132;
// Meta headers are a few hundred bytes; one longer than this is left to GDCM.
const size_t LongestMetaHeader = 1 << 16;

// The first bytes of a file, at most `count`.
std::string ReadStart(const std::string& file, size_t count)
{
  std::ifstream in(file.c_str(), std::ios::binary);
  std::string start(count, '\0');
  in.read(&start[0], static_cast<std::streamsize>(count));
  start.resize(static_cast<size_t>(in.gcount()));
  return start;
}

bool BeginsAsDICOM(const std::string& start)
{
  return start.size() >= MetaStart && start.compare(128, 4, "DICM") == 0;
}

// The Media Storage SOP Class of a DICOM file (CT image, directory, ...) from its meta header,
// which is always explicit little endian; empty for a file that does not begin as DICOM.
std::string StorageClass(const std::string& file)
{
  const std::string start = ReadStart(file, 4096);
  if (!BeginsAsDICOM(start))
  {
    return "";
  }
  const size_t at = start.find(std::string("\x02\x00\x02\x00UI", 6), MetaStart);
  if (at == std::string::npos || at + 8 > start.size())
  {
    return "";
  }
  const size_t length = LittleEndian(start, at + 6, 2);
  std::string uid = start.substr(at + 8, length);
  while (!uid.empty() && (uid.back() == '\0' || uid.back() == ' '))
  {
    uid.pop_back();
  }
  return uid;
}

// What is wrong with the group 0002 elements after "DICM" (explicit VR little endian) of a
// file `length` bytes long whose first bytes are `start`: "" when they are well formed and the
// data set begins before the end of the file.
std::string MetaHeaderFault(const std::string& start, uint64_t length)
{
  static const std::set<std::string> shortForm = { "AE", "AS", "AT", "CS", "DA", "DS", "DT",
    "FL", "FD", "IS", "LO", "LT", "PN", "SH", "SL", "SS", "ST", "TM", "UI", "UL", "US" };
  static const std::set<std::string> longForm = { "OB", "OD", "OF", "OL", "OV", "OW", "SQ",
    "SV", "UC", "UN", "UR", "UT", "UV" };
  uint64_t at = MetaStart;
  while (at + 8 <= start.size())
  {
    if (start.compare(at, 2, "\x02\x00", 2) != 0)
    {
      return "";
    }
    const std::string vr = start.substr(at + 4, 2);
    const bool isLong = longForm.count(vr) != 0;
    if (!isLong && !shortForm.count(vr))
    {
      return "its header is malformed";
    }
    const uint64_t valueAt = at + (isLong ? 12 : 8);
    if (valueAt > start.size())
    {
      break;
    }
    const uint64_t value = LittleEndian(start, isLong ? at + 8 : at + 6, isLong ? 4 : 2);
    // The group length (0002,0000) counts the bytes of the group after it.
    const bool groupLength = start.compare(at, 4, "\x02\x00\x00\x00", 4) == 0 && value == 4;
    if (groupLength && valueAt + 4 <= start.size() &&
      valueAt + 4 + LittleEndian(start, valueAt, 4) >= length)
    {
      return "its header is cut short";
    }
    at = valueAt + value;
  }
  // Past the bytes read: whole when the file goes on beyond them.
  return start.size() < length && at < length ? "" : "its header is cut short";
}

// Bytes of pixel data a DICOM file holds: from the start of the Pixel Data value to the end of
// the file, the value's declared length at most. -1 when there is no such element or its length
// is undefined (encapsulated).
long long PixelDataHeld(const std::string& bytes)
{
  static const char tag[4] = { '\xE0', '\x7F', '\x10', '\x00' };
  for (size_t at = bytes.find(std::string(tag, 4)); at != std::string::npos;
       at = bytes.find(std::string(tag, 4), at + 1))
  {
    // Explicit VR (OB or OW, two reserved bytes, 32-bit length) or implicit (32-bit length).
    const bool explicitVR = at + 12 <= bytes.size() && bytes[at + 4] == 'O' &&
      (bytes[at + 5] == 'B' || bytes[at + 5] == 'W');
    const size_t lengthAt = explicitVR ? at + 8 : at + 4;
    if (lengthAt + 4 > bytes.size())
    {
      continue;
    }
    const uint32_t length = LittleEndian(bytes, lengthAt, 4);
    if (length == 0xFFFFFFFFu)
    {
      return -1;
    }
    const uint64_t held = bytes.size() - (lengthAt + 4);
    return static_cast<long long>(std::min<uint64_t>(held, length));
  }
  return -1;
}
}

std::string vtkSCNXVolumeFileCheck::CheckDimensions(
  const std::string& ioClass, const std::string& header)
{
  const bool nrrd = ioClass == "NrrdImageIO";
  if (!nrrd && ioClass != "MetaImageIO")
  {
    return "";
  }
  const std::string key = nrrd ? "dimension" : "NDims";
  for (const std::string& value : HeaderValues(header, nrrd, Lower(key)))
  {
    // An empty value would have ITK read the next line as the count.
    char* end = nullptr;
    const double count = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !(count >= 1 && count <= MostDimensions))
    {
      const std::string shown = value.size() > 24 ? value.substr(0, 24) + "..." : value;
      return "its header gives " + key + " '" + shown + "'; a volume has 1 to " +
        std::to_string(MostDimensions) + " dimensions";
    }
  }
  return "";
}

std::string vtkSCNXVolumeFileCheck::CheckFilePattern(
  const std::string& ioClass, const std::string& header)
{
  // Only a MetaImage header names a file pattern; any other file is not read here (an NRRD's
  // voxels would be read line by line to the end).
  if (ioClass != "MetaImageIO")
  {
    return "";
  }
  const std::vector<std::string> files = HeaderValues(header, false, "elementdatafile");
  if (files.empty() || files.back().find('%') == std::string::npos)
  {
    return "";
  }
  // The slices along the last axis. ITK reads every number here as an int.
  const std::vector<std::string> ndims = HeaderValues(header, false, "ndims");
  const std::vector<std::string> sizes = HeaderValues(header, false, "dimsize");
  long long slices = 0;
  if (!ndims.empty() && !sizes.empty())
  {
    std::istringstream in(sizes.back());
    for (int i = 0; i < std::min(std::atoi(ndims.back().c_str()), MostDimensions); ++i)
    {
      in >> slices;
    }
  }
  // Format, then first, last and step, which ITK's reader works out when some are left out.
  // A width of two digits at most and a name of 255 bytes: ITK formats it into a fixed buffer.
  static const std::regex oneNumber("[^%]*%0?[0-9]{0,2}d[^%]*");
  std::istringstream words(files.back());
  std::string format, word;
  words >> format;
  bool wellFormed = format.size() <= 255 && std::regex_match(format, oneNumber) && slices >= 1 &&
    slices <= INT_MAX;
  std::vector<long long> numbers;
  while (words >> word)
  {
    char* end = nullptr;
    const long long n = std::strtoll(word.c_str(), &end, 10);
    wellFormed = wellFormed && *end == '\0' && n >= INT_MIN && n <= INT_MAX && numbers.size() < 3;
    numbers.push_back(n);
  }
  const long long first = numbers.empty() ? 1 : numbers[0];
  const long long last = numbers.size() < 2 ? first + slices - 1 : numbers[1];
  long long step = numbers.size() == 3 ? numbers[2] : 1;
  if (numbers.size() == 2)
  {
    step = slices > 0 ? (last - first) / slices : 0;
  }
  if (!wellFormed || step < 1 || first > last || (last - first) / step + 1 != slices)
  {
    return "its data file pattern '" + files.back() +
      "' does not number one file for each of its " + std::to_string(slices) + " slices";
  }
  // ITK's reader leaks on a numbered file that is missing; the first one missing is named.
  for (long long number = first; number <= last; number += step)
  {
    char name[512];
    std::snprintf(name, sizeof(name), format.c_str(), static_cast<int>(number));
    const std::string file = BesideHeader(header, name);
    if (!vtksys::SystemTools::FileExists(file, true))
    {
      return "its data file " + Describe(file) + " is missing";
    }
  }
  return "";
}

std::string vtkSCNXVolumeFileCheck::CheckSize(const uint64_t size[3], uint64_t voxelBytes)
{
  std::ostringstream why;
  const std::string voxels = std::to_string(size[0]) + " x " + std::to_string(size[1]) + " x " +
    std::to_string(size[2]) + " voxels";
  uint64_t total = voxelBytes;
  for (int i = 0; i < 3; ++i)
  {
    if (size[i] == 0 || size[i] > static_cast<uint64_t>(INT_MAX))
    {
      why << "the header gives " << voxels << "; each axis must have 1 to " << INT_MAX;
      return why.str();
    }
    // Each axis is below 2^31, so two products cannot overflow; the third is checked.
    if (total > UINT64_MAX / size[i])
    {
      total = UINT64_MAX;
      break;
    }
    total *= size[i];
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  const uint64_t memory = pages > 0 && pageSize > 0
    ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)
    : UINT64_MAX;
  if (total > memory || total > static_cast<uint64_t>(PTRDIFF_MAX))
  {
    why << "the header gives " << voxels << " of " << voxelBytes << " bytes, more than the "
        << memory << " bytes of this machine's memory";
  }
  return why.str();
}

std::string vtkSCNXVolumeFileCheck::CheckData(
  const std::string& ioClass, const std::string& header, uint64_t bytes)
{
  DataLocation where;
  if (ioClass == "NrrdImageIO")
  {
    where = LocateNRRD(header);
  }
  else if (ioClass == "MetaImageIO")
  {
    where = LocateMetaImage(header);
  }
  if (!where.Known)
  {
    return "";
  }
  if (!vtksys::SystemTools::FileExists(where.File, true))
  {
    return "its data file " + Describe(where.File) + " is missing";
  }
  const uint64_t length = vtksys::SystemTools::FileLength(where.File);
  const uint64_t held = where.AtEnd ? length : (length > where.Offset ? length - where.Offset : 0);
  if (held < bytes)
  {
    std::ostringstream why;
    why << "its data file " << Describe(where.File) << " holds " << held
        << " bytes of voxels where the header gives " << bytes;
    return why.str();
  }
  return "";
}

std::string vtkSCNXVolumeFileCheck::CheckMetaHeaders(
  const std::string& directory, const char* only)
{
  const std::vector<std::string> files = FilesIn(directory);
  // The preamble of the folder's DICOM files, for files cut before "DICM".
  std::string preamble;
  for (const std::string& file : files)
  {
    const std::string start = ReadStart(file, MetaStart);
    if (BeginsAsDICOM(start))
    {
      preamble = start;
      break;
    }
  }
  for (const std::string& file : files)
  {
    if (only && !vtksys::SystemTools::SameFile(file, only))
    {
      continue;
    }
    const std::string start = ReadStart(file, LongestMetaHeader);
    std::string fault;
    if (!start.empty() && start.size() < MetaStart && preamble.compare(0, start.size(), start) == 0)
    {
      fault = "its header is cut short";
    }
    else if (BeginsAsDICOM(start))
    {
      fault = MetaHeaderFault(start, vtksys::SystemTools::FileLength(file));
    }
    if (!fault.empty())
    {
      return Describe(file) + " is a damaged DICOM file: " + fault;
    }
  }
  return "";
}

std::string vtkSCNXVolumeFileCheck::CheckSlices(
  const std::vector<std::string>& files, uint64_t pixelBytes)
{
  for (const std::string& file : files)
  {
    const long long held = PixelDataHeld(ReadWhole(file));
    if (held >= 0 && static_cast<uint64_t>(held) < pixelBytes)
    {
      std::ostringstream why;
      why << "slice " << Describe(file) << " is cut short: it holds " << held
          << " bytes of pixel data of " << pixelBytes;
      return why.str();
    }
  }
  return "";
}

std::string vtkSCNXVolumeFileCheck::CheckUnreadSlices(
  const std::string& directory, const std::vector<std::string>& inSeries)
{
  if (inSeries.empty())
  {
    return "";
  }
  std::set<std::string> known;
  for (const std::string& file : inSeries)
  {
    known.insert(vtksys::SystemTools::CollapseFullPath(file));
  }
  // Files of another kind (a directory record, a report) are no slices.
  const std::string slices = StorageClass(inSeries[0]);
  for (const std::string& file : FilesIn(directory))
  {
    if (!known.count(file) && !slices.empty() && StorageClass(file) == slices)
    {
      return "slice " + Describe(file) + " cannot be read as DICOM; it may be damaged";
    }
  }
  return "";
}
