#include "vtkSCNXVolumeFileCheck.h"

#include "vtkFilePath.h"
#include "vtkInputFile.h"
#include "vtkSCNXDICOMImageAttributes.h"

#include <vtk_zlib.h>
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#include <cmath>
#include <map>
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
  // One file, or the slices of a MetaImage list in order.
  std::vector<std::string> Files;
  uint64_t Offset = 0;
  bool AtEnd = false; // the voxels are the file's last bytes, wherever they start
  // A zlib or gzip stream from Offset on; the voxels start Skipped bytes into what it inflates.
  bool Compressed = false;
  uint64_t Skipped = 0;
  // Why the data cannot be read at all; "" else.
  std::string Refused;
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

bool EndsWith(const std::string& s, const std::string& end)
{
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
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

// A NRRD header line as ITK's reader takes it: C text, ending at a NUL.
std::string NRRDLine(const std::string& line)
{
  return Trim(line.substr(0, line.find('\0')));
}

// MetaImage separates a key from its value with '=' or ':'.
std::string::size_type MetaImageSeparator(const std::string& line)
{
  return line.find_first_of("=:");
}

// A MetaImage key or value as ITK's reader compares it: a C string, so up to a NUL, without
// the white space around it (a vertical tab or form feed too).
std::string MetaImageText(const std::string& text)
{
  const std::string cut = text.substr(0, text.find('\0'));
  const char* const space = " \t\r\n\v\f";
  const auto first = cut.find_first_not_of(space);
  return first == std::string::npos ? "" : cut.substr(first, cut.find_last_not_of(space) - first + 1);
}

// A MetaImage line's key as ITK's reader compares it.
std::string MetaImageKey(const std::string& line, std::string::size_type separator)
{
  return Lower(MetaImageText(line.substr(0, std::min(separator, line.find('\0')))));
}

DataLocation LocateNRRD(const std::string& header)
{
  DataLocation where;
  std::ifstream in(header.c_str(), std::ios::binary);
  std::string line, dataFile, encoding = "raw";
  long long byteSkip = 0, lineSkip = 0;
  bool ended = false;
  while (std::getline(in, line) && line.size() < LongestHeaderLine)
  {
    line = NRRDLine(line);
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
  // Lists and numbered patterns of files, line skips and text encodings: left to ITK. A byte
  // skip of gzip data counts inflated bytes.
  const bool severalFiles = dataFile == "LIST" || dataFile.find(' ') != std::string::npos;
  const bool gzip = encoding == "gzip" || encoding == "gz";
  if ((encoding != "raw" && !gzip) || lineSkip != 0 || severalFiles || byteSkip < -1 ||
    (gzip && byteSkip < 0))
  {
    return where;
  }
  where.Known = dataFile.empty() ? ended : true;
  where.Files.assign(1, dataFile.empty() ? header : BesideHeader(header, dataFile));
  where.AtEnd = byteSkip == -1;
  where.Compressed = gzip;
  where.Skipped = gzip ? static_cast<uint64_t>(byteSkip) : 0;
  where.Offset = (dataFile.empty() ? static_cast<uint64_t>(in.tellg()) : 0) +
    (gzip ? 0 : static_cast<uint64_t>(std::max(byteSkip, 0LL)));
  return where;
}

DataLocation LocateMetaImage(const std::string& header)
{
  DataLocation where;
  std::ifstream in(header.c_str(), std::ios::binary);
  std::string line;
  long long headerSize = 0;
  bool compressed = false, binary = true;
  while (std::getline(in, line) && line.size() < LongestHeaderLine)
  {
    const auto separator = MetaImageSeparator(line);
    if (separator == std::string::npos)
    {
      continue;
    }
    const std::string key = MetaImageKey(line, separator);
    const std::string value = MetaImageText(line.substr(separator + 1));
    if (key == "compresseddata")
    {
      compressed = Lower(value) == "true";
    }
    else if (key == "binarydata")
    {
      binary = Lower(value) == "true";
    }
    else if (key == "headersize")
    {
      headerSize = std::atoll(value.c_str());
    }
    else if (key == "elementdatafile")
    {
      // The last line of the header. Numbered files are left to ITK; a list names one file a
      // line after it; any other name, spaces and all, is one file.
      const bool list = value.compare(0, 4, "LIST") == 0;
      // ITK's reader gives zeros for a compressed list (it says only "cannot open slice").
      if (binary && compressed && list)
      {
        where.Known = true;
        where.Refused = "its data files are a LIST of compressed files, which is not read";
        return where;
      }
      if (!binary || value.find('%') != std::string::npos || headerSize < -1 ||
        (compressed && (headerSize != 0 || list)))
      {
        return where;
      }
      const bool local = value == "LOCAL";
      where.Known = true;
      where.Compressed = compressed;
      if (list)
      {
        for (std::string name; std::getline(in, name);)
        {
          if (!Trim(name).empty())
          {
            where.Files.push_back(BesideHeader(header, Trim(name)));
          }
        }
        return where;
      }
      where.Files.assign(1, local ? header : BesideHeader(header, value));
      where.AtEnd = headerSize == -1;
      where.Offset = (local ? static_cast<uint64_t>(in.tellg()) : 0) +
        static_cast<uint64_t>(std::max(headerSize, 0LL));
      return where;
    }
  }
  return where;
}

// The bytes of a NIfTI header's start, inflated when its file is compressed.
std::string NIfTIHeaderStart(const std::string& file)
{
  std::string start;
  if (EndsWith(Lower(file), ".gz"))
  {
    vtkSCNXVolumeFileCheck::InflatedSize(file, 0, 544, &start);
    return start;
  }
  std::ifstream in(file.c_str(), std::ios::binary);
  start.resize(544);
  in.read(&start[0], static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<size_t>(in.gcount()));
  return start;
}

// NIfTI-1 and -2 (and Analyze) headers give where the voxels start in their data file: the
// header's own file (".nii"), or the ".img" beside a ".hdr"; either may be gzip compressed.
DataLocation LocateNIfTI(const std::string& header)
{
  DataLocation where;
  const std::string start = NIfTIHeaderStart(header);
  if (start.size() < 348)
  {
    return where;
  }
  uint32_t sizeOfHeader = 0;
  std::memcpy(&sizeOfHeader, start.data(), 4);
  const bool swapped = sizeOfHeader == 0x5C010000u || sizeOfHeader == 0x1C020000u;
  auto number = [&start, swapped](size_t at, size_t count) {
    std::string bytes = start.substr(at, count);
    if (swapped)
    {
      std::reverse(bytes.begin(), bytes.end());
    }
    return bytes;
  };
  double offset = 0.0;
  const std::string size = number(0, 4);
  std::memcpy(&sizeOfHeader, size.data(), 4);
  if (sizeOfHeader == 348)
  {
    float value = 0.0f;
    std::memcpy(&value, number(108, 4).data(), 4);
    offset = value;
  }
  else if (sizeOfHeader == 540 && start.size() >= 540)
  {
    int64_t value = 0;
    std::memcpy(&value, number(168, 8).data(), 8);
    offset = static_cast<double>(value);
  }
  else
  {
    return where;
  }
  const std::string lower = Lower(header);
  std::string data = header;
  if (EndsWith(lower, ".hdr") || EndsWith(lower, ".hdr.gz"))
  {
    const size_t dot = lower.rfind(".hdr");
    data = header.substr(0, dot) + ".img" + header.substr(dot + 4);
  }
  else if (!EndsWith(lower, ".nii") && !EndsWith(lower, ".nii.gz"))
  {
    return where;
  }
  if (!(offset >= 0.0 && offset < 1e12))
  {
    return where;
  }
  where.Known = true;
  where.Files.assign(1, data);
  where.Compressed = EndsWith(Lower(data), ".gz");
  where.Skipped = where.Compressed ? static_cast<uint64_t>(offset) : 0;
  where.Offset = where.Compressed ? 0 : static_cast<uint64_t>(offset);
  return where;
}

// Every value the header gives `key` (in lower case), up to the end of the header: the blank
// line of NRRD, the data file line of MetaImage.
std::vector<std::string> HeaderValues(const std::string& header, bool nrrd, const std::string& key)
{
  std::vector<std::string> values;
  std::ifstream in(header.c_str(), std::ios::binary);
  std::string line;
  while (std::getline(in, line) && line.size() < LongestHeaderLine)
  {
    if (nrrd)
    {
      line = NRRDLine(line);
    }
    if (nrrd && line.empty())
    {
      break;
    }
    const auto separator = nrrd ? line.find(": ") : MetaImageSeparator(line);
    if (separator == std::string::npos || (nrrd && line[0] == '#'))
    {
      continue;
    }
    const std::string name =
      nrrd ? Lower(Trim(line.substr(0, separator))) : MetaImageKey(line, separator);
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

// ITK's MetaImage reader overruns its buffer on a key this long.
const std::string::size_type LongestMetaImageKey = 255;

// Volumes here have 2 or 3 dimensions; 4 keeps one written with a single time point readable.
const int MostDimensions = 4;

std::string Describe(const std::string& file)
{
  return "'" + file + "'";
}

// The full paths of the regular files in `directory`: a FIFO or a device is never opened here
// (CheckFolderEntries refuses a folder holding one before it is read as a series).
std::vector<std::string> FilesIn(const std::string& directory)
{
  std::vector<std::string> files;
  for (const std::string& file : vtkFilePath::RegularFilesIn(directory))
  {
    files.push_back(vtksys::SystemTools::CollapseFullPath(file));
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

std::string vtkSCNXVolumeFileCheck::CheckKeys(const std::string& ioClass, const std::string& header)
{
  if (ioClass != "MetaImageIO")
  {
    return "";
  }
  // ITK's MetaImage reader takes a key up to its separator, over any lines without one, into
  // a buffer of 255 bytes.
  std::ifstream in(header.c_str(), std::ios::binary);
  std::string line;
  std::string::size_type key = 0;
  int number = 0;
  bool valueFollows = false;
  while (std::getline(in, line) && line.size() < LongestHeaderLine)
  {
    ++number;
    const auto separator = MetaImageSeparator(line);
    // A line that is no key's value and has no separator starts a key that swallows the lines
    // after it, "ElementDataFile" among them: the reader then takes the voxels for more of the
    // header and loops for ever on a count it finds there.
    const bool blank = Trim(line).empty();
    if (separator == std::string::npos && !blank && !valueFollows &&
      line.size() < LongestMetaImageKey)
    {
      return "its header's line " + std::to_string(number) +
        " has no '=' or ':', which would join it to the lines after it";
    }
    if (!blank)
    {
      // An empty value is read from the next line.
      valueFollows = separator != std::string::npos && Trim(line.substr(separator + 1)).empty();
    }
    key += separator == std::string::npos ? line.size() + 1 : separator;
    if (key >= LongestMetaImageKey)
    {
      return "its header has a key of " + std::to_string(key) + " bytes or more; keys are shorter than " +
        std::to_string(LongestMetaImageKey) + " bytes";
    }
    if (separator != std::string::npos)
    {
      if (MetaImageKey(line, separator) == "elementdatafile")
      {
        break;
      }
      key = 0;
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
  const std::string refusal = "its data file pattern '" + files.back() +
    "' does not number one file for each of its " + std::to_string(slices) + " slices";
  if (!wellFormed)
  {
    return refusal;
  }
  const long long first = numbers.empty() ? 1 : numbers[0];
  const long long last = numbers.size() < 2 ? first + slices - 1 : numbers[1];
  long long step = numbers.size() == 3 ? numbers[2] : 1;
  if (numbers.size() == 2)
  {
    step = slices > 0 ? (last - first) / slices : 0;
  }
  if (step < 1 || first > last || (last - first) / step + 1 != slices)
  {
    return refusal;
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

uint64_t vtkSCNXVolumeFileCheck::PhysicalMemory()
{
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)
                                   : UINT64_MAX;
}

std::string vtkSCNXVolumeFileCheck::CheckFile(const std::string& file)
{
  const std::string why =
    vtkInputFile::Check(file.c_str(), PhysicalMemory(), vtkInputFile::FoldersAccepted);
  return why.empty() ? why : Describe(file) + " cannot be read: " + why;
}

std::string vtkSCNXVolumeFileCheck::CheckFolderEntries(const std::string& directory)
{
  vtksys::Directory folder;
  folder.Load(directory);
  for (unsigned long i = 0; i < folder.GetNumberOfFiles(); ++i)
  {
    const std::string name = folder.GetFile(i);
    if (name == "." || name == "..")
    {
      continue;
    }
    const std::string why = CheckFile(directory + "/" + name);
    if (!why.empty())
    {
      return why;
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
  const uint64_t memory = PhysicalMemory();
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
  else if (ioClass == "NiftiImageIO")
  {
    where = LocateNIfTI(header);
  }
  if (!where.Known || !where.Refused.empty())
  {
    return where.Refused;
  }
  uint64_t held = 0;
  for (const std::string& file : where.Files)
  {
    if (!vtksys::SystemTools::FileExists(file, true))
    {
      return "its data file " + Describe(file) + " is missing";
    }
    const uint64_t length = vtksys::SystemTools::FileLength(file);
    held += where.AtEnd ? length : (length > where.Offset ? length - where.Offset : 0);
  }
  std::ostringstream why;
  const std::string data = where.Files.size() == 1
    ? "its data file " + Describe(where.Files[0])
    : "its " + std::to_string(where.Files.size()) + " data files";
  if (where.Compressed && bytes > 0)
  {
    // Inflated only as far as the header's claim, which CheckSize bounded: a small file that
    // would inflate to more is no threat; one that inflates to less loads no voxels it lacks.
    const uint64_t needed = where.Skipped + bytes;
    const uint64_t inflated = InflatedSize(where.Files[0], where.Offset, needed);
    if (inflated < needed)
    {
      why << data << " inflates to " << (inflated > where.Skipped ? inflated - where.Skipped : 0)
          << " bytes of voxels where the header gives " << bytes;
    }
  }
  else if (!where.Compressed && held < bytes)
  {
    why << data << (where.Files.size() == 1 ? " holds " : " hold ") << held
        << " bytes of voxels where the header gives " << bytes;
  }
  return why.str();
}

uint64_t vtkSCNXVolumeFileCheck::InflatedSize(
  const std::string& file, uint64_t offset, uint64_t limit, std::string* start)
{
  std::ifstream in(file.c_str(), std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  // 15 + 32: a zlib or a gzip stream, told apart by its first bytes.
  if (!in || inflateInit2(&stream, 15 + 32) != Z_OK)
  {
    return 0;
  }
  std::vector<unsigned char> input(1 << 16), output(1 << 16);
  uint64_t inflated = 0;
  int status = Z_OK;
  while (inflated < limit && status != Z_STREAM_END)
  {
    if (stream.avail_in == 0)
    {
      in.read(reinterpret_cast<char*>(input.data()), static_cast<std::streamsize>(input.size()));
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(in.gcount());
      if (stream.avail_in == 0)
      {
        break;
      }
    }
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = output.size() - stream.avail_out;
    if (start && start->size() < limit)
    {
      start->append(reinterpret_cast<const char*>(output.data()),
        std::min<size_t>(produced, static_cast<size_t>(limit - start->size())));
    }
    inflated += produced;
    if (status != Z_OK && status != Z_STREAM_END)
    {
      break;
    }
  }
  inflateEnd(&stream);
  return std::min(inflated, limit);
}

std::string vtkSCNXVolumeFileCheck::CheckMetaHeaders(
  const std::string& directory, const char* only)
{
  if (!only)
  {
    const std::string entry = CheckFolderEntries(directory);
    if (!entry.empty())
    {
      return entry;
    }
  }
  // One file alone is read alone: a scene of many volumes in one folder would read the whole
  // folder for each.
  const std::vector<std::string> files = only
    ? std::vector<std::string>{ vtksys::SystemTools::CollapseFullPath(only) }
    : FilesIn(directory);
  // The preamble of the folder's DICOM files, for files cut before "DICM"; looked for only
  // when a file is that short.
  std::string preamble;
  bool preambleSought = false;
  const auto folderPreamble = [&]() -> const std::string& {
    if (!preambleSought)
    {
      preambleSought = true;
      for (const std::string& file : FilesIn(directory))
      {
        const std::string start = ReadStart(file, MetaStart);
        if (BeginsAsDICOM(start))
        {
          preamble = start;
          break;
        }
      }
    }
    return preamble;
  };
  for (const std::string& file : files)
  {
    const std::string start = ReadStart(file, LongestMetaHeader);
    std::string fault;
    if (!start.empty() && start.size() < MetaStart &&
      folderPreamble().compare(0, start.size(), start) == 0)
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

std::string vtkSCNXVolumeFileCheck::CheckDICOMImages(const std::vector<std::string>& files)
{
  for (const std::string& file : files)
  {
    const vtkSCNXDICOMImageAttributes image = vtkSCNXDICOMImageAttributes::Read(file);
    // GDCM allocates what an element claims before it finds the file too short, and its
    // readings of a damaged file are many: no claim beyond the end reaches it.
    if (image.ClaimsBeyondFile)
    {
      char tag[16];
      std::snprintf(tag, sizeof(tag), "(%04X,%04X)", image.ClaimingTag >> 16,
        image.ClaimingTag & 0xFFFFu);
      return "slice " + Describe(file) + ": element " + tag + " claims " +
        std::to_string(image.ClaimedLength) + " bytes; the file holds " +
        std::to_string(image.ClaimHeld) + " more";
    }
    if (image.Damaged)
    {
      return "slice " + Describe(file) + " is a damaged DICOM file: its elements cannot be read "
        "one after the other";
    }
    if (!image.Known)
    {
      continue;
    }
    // GDCM asserts on any other count of samples.
    const long long samples = image.SamplesPerPixel;
    if (samples >= 0 && samples != 1 && samples != 3 && samples != 4)
    {
      return "slice " + Describe(file) + " has " + std::to_string(samples) +
        " samples per pixel; slices of 1 (or 3 or 4) are read";
    }
    // GDCM asserts on 32 bits with some of them unused, and decodes no other depths here.
    const long long allocated = image.BitsAllocated;
    const long long stored = image.BitsStored < 0 ? allocated : image.BitsStored;
    const bool depthRead = allocated < 0 ||
      ((allocated == 8 || allocated == 16) && stored >= 1 && stored <= allocated) ||
      (allocated == 32 && stored == 32);
    if (!depthRead)
    {
      return "slice " + Describe(file) + " has Bits Allocated " + std::to_string(allocated) +
        " and Bits Stored " + std::to_string(stored) +
        "; slices of 8 or 16 bits, or of 32 bits all stored, are read";
    }
    if (!image.HasPixelData || image.Encapsulated)
    {
      continue;
    }
    const uint64_t frames = static_cast<uint64_t>(std::max(image.NumberOfFrames, 1LL));
    const uint64_t pixels = image.FrameBytes() * frames;
    std::ostringstream why;
    if (image.PixelDataHeld < std::min(image.PixelDataLength, pixels))
    {
      why << "slice " << Describe(file) << " is cut short: it holds " << image.PixelDataHeld
          << " bytes of pixel data of " << pixels;
    }
    // GDCM allocates what the element claims before it reads.
    else if (image.PixelDataLength > image.PixelDataHeld)
    {
      why << "slice " << Describe(file) << " claims " << image.PixelDataLength
          << " bytes of pixel data; the file holds " << image.PixelDataHeld;
    }
    if (!why.str().empty())
    {
      return why.str();
    }
  }
  return "";
}

std::string vtkSCNXVolumeFileCheck::CheckDICOMFolder(const std::string& directory)
{
  std::string problem = CheckFolderEntries(directory);
  const std::vector<std::string> files = FilesIn(directory);
  problem = problem.empty() ? CheckDICOMImages(files) : problem;
  return problem.empty() ? CheckSeriesOrder(files) : problem;
}

std::string vtkSCNXVolumeFileCheck::CheckSeriesOrder(const std::vector<std::string>& files)
{
  // Read by the element walk, as GDCM reads the clean copies; a value ends at its first NUL.
  const auto text = [](const std::string& value) { return Trim(value.substr(0, value.find('\0'))); };
  std::map<std::string, vtkSCNXDICOMImageAttributes> found;
  std::map<std::string, std::vector<std::string>> series;
  for (const std::string& file : files)
  {
    const vtkSCNXDICOMImageAttributes attributes = vtkSCNXDICOMImageAttributes::Read(file);
    if (attributes.Known)
    {
      found[file] = attributes;
      series[text(attributes.SeriesInstanceUID)].push_back(file);
    }
  }
  using Text = std::string vtkSCNXDICOMImageAttributes::*;
  const Text instanceTag = &vtkSCNXDICOMImageAttributes::InstanceNumber;
  const Text positionTag = &vtkSCNXDICOMImageAttributes::ImagePosition;
  const Text orientationTag = &vtkSCNXDICOMImageAttributes::ImageOrientation;
  auto numbers = [&found, &text](const std::string& file, Text tag, double* into, int count) {
    return vtkSCNXDICOMImageAttributes::ReadNumbers(text(found[file].*tag), into, count);
  };
  // GDCM puts a series in order by position along the slices' normal and, where that fails (a
  // slice without position or orientation, two at one position), by Instance Number, crashing
  // on a slice that has none.
  for (const auto& one : series)
  {
    const std::vector<std::string>& slices = one.second;
    std::vector<std::string> unnumbered;
    for (const std::string& file : slices)
    {
      double number = 0.0;
      if (!numbers(file, instanceTag, &number, 1))
      {
        unnumbered.push_back(file);
      }
    }
    if (slices.size() < 2 || unnumbered.empty())
    {
      continue;
    }
    double cosines[6], position[3];
    bool placed = numbers(slices[0], orientationTag, cosines, 6);
    std::vector<double> along;
    for (size_t k = 0; placed && k < slices.size(); ++k)
    {
      placed = numbers(slices[k], positionTag, position, 3);
      if (placed)
      {
        const double normal[3] = { cosines[1] * cosines[5] - cosines[2] * cosines[4],
          cosines[2] * cosines[3] - cosines[0] * cosines[5],
          cosines[0] * cosines[4] - cosines[1] * cosines[3] };
        along.push_back(
          normal[0] * position[0] + normal[1] * position[1] + normal[2] * position[2]);
      }
    }
    std::sort(along.begin(), along.end());
    placed = placed && std::adjacent_find(along.begin(), along.end(), [](double a, double b) {
      return b - a < 0.01;
    }) == along.end();
    if (!placed)
    {
      return "slice " + Describe(unnumbered[0]) +
        " has no Instance Number, and the slices of its series have no distinct Image "
        "Position (Patient) either: they cannot be put in order";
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
