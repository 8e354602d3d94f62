#include <gdcmDictEntry.h>
#include <gdcmDicts.h>
#include <gdcmGlobal.h>
#include <gdcmVR.h>

#include "vtkSCNXDICOMImageAttributes.h"

#include <algorithm>
#include <sstream>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

namespace
{
// Pixel Data, the item and delimitation tags of sequences, as (group << 16) | element.
const uint32_t PixelDataTag = 0x7FE00010u;
const uint32_t ItemTag = 0xFFFEE000u;
const uint32_t ItemEndTag = 0xFFFEE00Du;
const uint32_t SequenceEndTag = 0xFFFEE0DDu;
const uint32_t Undefined = 0xFFFFFFFFu;
const int DeepestNesting = 16;

// The bytes of one value of a binary VR of fixed size (the element's own VR, or for an implicit
// data set the dictionary's), 0 for any other VR or a tag the dictionary does not know.
unsigned int ValueUnit(uint32_t tag, const std::string& vr)
{
  gdcm::VR::VRType type = gdcm::VR::INVALID;
  if (!vr.empty())
  {
    type = gdcm::VR::GetVRType(vr.c_str());
  }
  else if (((tag >> 16) & 1u) == 0)
  {
    const gdcm::Tag which(static_cast<uint16_t>(tag >> 16), static_cast<uint16_t>(tag & 0xFFFFu));
    type = gdcm::Global::GetInstance().GetDicts().GetDictEntry(which).GetVR();
  }
  switch (type)
  {
    case gdcm::VR::SS:
    case gdcm::VR::US:
    case gdcm::VR::OW:
      return 2;
    case gdcm::VR::AT:
    case gdcm::VR::FL:
    case gdcm::VR::OF:
    case gdcm::VR::OL:
    case gdcm::VR::SL:
    case gdcm::VR::UL:
      return 4;
    case gdcm::VR::FD:
    case gdcm::VR::OD:
    case gdcm::VR::OV:
    case gdcm::VR::SV:
    case gdcm::VR::UV:
      return 8;
    default:
      return 0;
  }
}

// Walks the elements of one file from byte 132, after "DICM".
class ElementWalker
{
public:
  ElementWalker(const std::string& file, vtkSCNXDICOMImageAttributes& attributes)
    : In(file.c_str(), std::ios::binary)
    , Found(attributes)
  {
    this->In.seekg(0, std::ios::end);
    this->Length = static_cast<uint64_t>(std::max<std::streamoff>(this->In.tellg(), 0));
    char magic[4] = { 0, 0, 0, 0 };
    this->In.seekg(128);
    this->IsDICOM = this->Bytes(magic, 4) && std::string(magic, 4) == "DICM";
  }

  bool IsDICOM = false;

  // Walks the top level up to the Pixel Data or the end of the file. An explicit data set
  // that cannot be walked (a VR that is no VR, a value beyond the end) is walked again from its
  // start as implicit, as GDCM reads it then.
  bool Walk()
  {
    if (this->WalkOnce())
    {
      return true;
    }
    if (!this->Explicit || this->WalkedImplicit || !this->DataSetStart || this->Deflated)
    {
      return false;
    }
    this->Explicit = false;
    this->WalkedImplicit = true;
    this->In.clear();
    this->In.seekg(static_cast<std::streamoff>(this->DataSetStart));
    const bool claimed = this->Found.ClaimsBeyondFile;
    const vtkSCNXDICOMImageAttributes explicitFound = this->Found;
    if (this->WalkOnce())
    {
      return true;
    }
    // Of the two readings, the larger claim is what GDCM may allocate.
    if (claimed && explicitFound.ClaimedLength > this->Found.ClaimedLength)
    {
      this->Found = explicitFound;
    }
    return false;
  }

private:
  bool WalkOnce()
  {
    while (this->At() < this->Length && !this->Deflated)
    {
      const uint64_t start = this->At();
      uint32_t tag = 0, length = 0;
      std::string vr;
      if (!this->Element(tag, vr, length))
      {
        return false;
      }
      if ((tag >> 16) != 2 && !this->DataSetStart)
      {
        this->DataSetStart = start;
      }
      if (!vr.empty() && !ValidVR(vr))
      {
        return false;
      }
      if (tag == PixelDataTag)
      {
        this->Found.HasPixelData = true;
        this->Found.Encapsulated = length == Undefined;
        this->Found.PixelDataLength = length == Undefined ? 0 : length;
        this->Found.PixelDataHeld = this->Length - this->At();
        return true;
      }
      if (!this->Value(tag, vr, length, 0))
      {
        return false;
      }
    }
    return true;
  }

  uint64_t At() { return static_cast<uint64_t>(this->In.tellg()); }

  static bool ValidVR(const std::string& vr)
  {
    static const std::set<std::string> known = { "AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD",
      "FL", "IS", "LO", "LT", "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS",
      "ST", "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV" };
    return known.count(vr) != 0;
  }

  bool Bytes(char* into, int count)
  {
    return static_cast<bool>(this->In.read(into, count));
  }

  uint32_t Number(const char* bytes, int count, bool big) const
  {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
    {
      const unsigned char b = static_cast<unsigned char>(bytes[big ? i : count - 1 - i]);
      value = (value << 8) | b;
    }
    return value;
  }

  // The next element's header. Group 0002 is explicit little endian whatever the data set is;
  // items and delimiters have no VR.
  bool Element(uint32_t& tag, std::string& vr, uint32_t& length)
  {
    char head[8];
    if (!this->Bytes(head, 8))
    {
      return false;
    }
    const bool meta = head[0] == 2 && head[1] == 0;
    const bool big = this->BigEndian && !meta;
    tag = (this->Number(head, 2, big) << 16) | this->Number(head + 2, 2, big);
    if ((tag >> 16) == 0xFFFEu || (!this->Explicit && !meta))
    {
      vr.clear();
      length = this->Number(head + 4, 4, big);
      return true;
    }
    vr.assign(head + 4, 2);
    static const std::set<std::string> longForm = { "OB", "OD", "OF", "OL", "OV", "OW", "SQ",
      "SV", "UC", "UN", "UR", "UT", "UV" };
    if (!longForm.count(vr))
    {
      length = this->Number(head + 6, 2, big);
      return true;
    }
    char longLength[4];
    if (!this->Bytes(longLength, 4))
    {
      return false;
    }
    length = this->Number(longLength, 4, big);
    return true;
  }

  // Reads the value of an attribute wanted, skips any other, and walks the items of a
  // sequence of undefined length.
  bool Value(uint32_t tag, const std::string& vr, uint32_t length, int depth)
  {
    if (length == Undefined)
    {
      if (depth >= DeepestNesting)
      {
        this->TooDeep = true;
        return false;
      }
      return this->Items(depth + 1);
    }
    if (this->In && length > this->Length - std::min(this->Length, this->At()))
    {
      // GDCM allocates the value before it finds the file too short.
      this->Found.ClaimsBeyondFile = true;
      this->Found.ClaimingTag = tag;
      this->Found.ClaimedLength = length;
      this->Found.ClaimHeld = this->Length - std::min(this->Length, this->At());
      return false;
    }
    // GDCM asserts when it turns such a value into text.
    const unsigned int unit = ValueUnit(tag, vr);
    if (unit && length % unit != 0)
    {
      return false;
    }
    long long* number = this->Wanted(tag);
    if (!number || depth > 0 || length > 64)
    {
      this->In.seekg(static_cast<std::streamoff>(length), std::ios::cur);
      return static_cast<bool>(this->In);
    }
    char value[64];
    if (!this->Bytes(value, static_cast<int>(length)))
    {
      return false;
    }
    const bool big = this->BigEndian && (tag >> 16) != 2;
    if (tag == 0x00280008u) // Number of Frames is a decimal string
    {
      *number = std::atoll(std::string(value, length).c_str());
    }
    else if (length >= 2 && (vr.empty() || vr == "US"))
    {
      *number = this->Number(value, 2, big);
    }
    if (tag == 0x00020010u)
    {
      this->TransferSyntax(std::string(value, length));
    }
    return true;
  }

  long long* Wanted(uint32_t tag)
  {
    switch (tag)
    {
      case 0x00020010u: return &this->TransferSyntaxRead;
      case 0x00280002u: return &this->Found.SamplesPerPixel;
      case 0x00280008u: return &this->Found.NumberOfFrames;
      case 0x00280010u: return &this->Found.Rows;
      case 0x00280011u: return &this->Found.Columns;
      case 0x00280100u: return &this->Found.BitsAllocated;
      case 0x00280101u: return &this->Found.BitsStored;
      default: return nullptr;
    }
  }

  void TransferSyntax(std::string uid)
  {
    while (!uid.empty() && (uid.back() == '\0' || uid.back() == ' '))
    {
      uid.pop_back();
    }
    this->Explicit = uid != "1.2.840.10008.1.2";
    this->BigEndian = uid == "1.2.840.10008.1.2.2";
    // A deflated data set cannot be walked unread.
    this->Deflated = uid == "1.2.840.10008.1.2.1.99";
  }

  // The items of a sequence of undefined length, up to its delimiter.
  bool Items(int depth)
  {
    for (;;)
    {
      uint32_t tag = 0, length = 0;
      std::string vr;
      if (!this->Element(tag, vr, length))
      {
        return false;
      }
      if (tag == SequenceEndTag)
      {
        return true;
      }
      // An item of undefined length: its elements follow, up to the item's delimiter.
      if (tag == ItemEndTag || (tag == ItemTag && length == Undefined))
      {
        continue;
      }
      if (!this->Value(tag, vr, length, depth))
      {
        return false;
      }
    }
  }

public:
  bool Deflated = false;
  bool TooDeep = false;

private:
  std::ifstream In;
  uint64_t Length = 0;
  bool Explicit = true;
  bool WalkedImplicit = false;
  uint64_t DataSetStart = 0;
  bool BigEndian = false;
  long long TransferSyntaxRead = 0;
  vtkSCNXDICOMImageAttributes& Found;
};
}

uint64_t vtkSCNXDICOMImageAttributes::FrameBytes() const
{
  if (this->Rows < 0 || this->Columns < 0 || this->SamplesPerPixel < 0 || this->BitsAllocated < 0)
  {
    return 0;
  }
  return static_cast<uint64_t>(this->Rows) * static_cast<uint64_t>(this->Columns) *
    static_cast<uint64_t>(this->SamplesPerPixel) * static_cast<uint64_t>(this->BitsAllocated) / 8;
}

vtkSCNXDICOMImageAttributes vtkSCNXDICOMImageAttributes::Read(const std::string& file)
{
  vtkSCNXDICOMImageAttributes attributes;
  ElementWalker walker(file, attributes);
  const bool walked = walker.IsDICOM && walker.Walk();
  attributes.Known = walked && !walker.Deflated;
  attributes.Damaged = walker.IsDICOM && !walked && !walker.Deflated && !walker.TooDeep;
  return attributes;
}

bool vtkSCNXDICOMImageAttributes::ReadNumbers(const std::string& text, double* values, int count)
{
  std::istringstream parts(text);
  std::string part;
  int n = 0;
  while (n < count && std::getline(parts, part, '\\'))
  {
    char* end = nullptr;
    values[n] = std::strtod(part.c_str(), &end);
    if (end == part.c_str() || !std::isfinite(values[n]))
    {
      return false;
    }
    ++n;
  }
  return n == count;
}
