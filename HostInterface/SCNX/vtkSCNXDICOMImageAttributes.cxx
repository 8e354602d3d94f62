#include <gdcmDictEntry.h>
#include <gdcmDicts.h>
#include <gdcmGlobal.h>
#include <gdcmVR.h>

#include "vtkSCNXDICOMImageAttributes.h"

#include <algorithm>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <vector>

namespace
{
// Pixel Data, the item and delimitation tags of sequences, as (group << 16) | element.
const uint32_t PixelDataTag = 0x7FE00010u;
const uint32_t ItemTag = 0xFFFEE000u;
const uint32_t ItemEndTag = 0xFFFEE00Du;
const uint32_t SequenceEndTag = 0xFFFEE0DDu;
const uint32_t Undefined = 0xFFFFFFFFu;
const int DeepestNesting = 16;

// The dictionary's VR of a public tag; INVALID for a private or unknown one.
gdcm::VR::VRType DictionaryVR(uint32_t tag)
{
  if ((tag >> 16) & 1u)
  {
    return gdcm::VR::INVALID;
  }
  const gdcm::Tag which(static_cast<uint16_t>(tag >> 16), static_cast<uint16_t>(tag & 0xFFFFu));
  return gdcm::Global::GetInstance().GetDicts().GetDictEntry(which).GetVR();
}

// The bytes of one value of a binary VR of fixed size (the element's own VR, or for an implicit
// data set the dictionary's), 0 for any other VR or a tag the dictionary does not know.
unsigned int ValueUnit(uint32_t tag, const std::string& vr)
{
  gdcm::VR::VRType type = gdcm::VR::INVALID;
  if (!vr.empty())
  {
    type = gdcm::VR::GetVRType(vr.c_str());
  }
  else
  {
    type = DictionaryVR(tag);
  }
  switch (type)
  {
    case gdcm::VR::SS:
    case gdcm::VR::US:
    case gdcm::VR::US_SS:
    case gdcm::VR::US_SS_OW:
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

// A retired attribute (of the ACR-NEMA era), an overlay or a curve: the host uses none of them,
// and GDCM asserts on values of some (a Recognition Code other than it expects).
bool RetiredOrDrawn(uint32_t tag)
{
  const uint32_t group = tag >> 16;
  if ((group & 0xFF00u) == 0x5000u || (group & 0xFF00u) == 0x6000u)
  {
    return true;
  }
  const gdcm::Tag which(static_cast<uint16_t>(group), static_cast<uint16_t>(tag & 0xFFFFu));
  return gdcm::Global::GetInstance().GetDicts().GetDictEntry(which).GetRetired();
}

// An explicit element's VR agrees with the dictionary's (one of an ambiguous pair or triple).
bool AgreesWithDictionary(uint32_t tag, const std::string& vr)
{
  const gdcm::VR::VRType known = DictionaryVR(tag);
  const gdcm::VR::VRType own = gdcm::VR::GetVRType(vr.c_str());
  switch (known)
  {
    case gdcm::VR::INVALID:
    case gdcm::VR::UN:
      return false;
    case gdcm::VR::OB_OW:
      return own == gdcm::VR::OB || own == gdcm::VR::OW;
    case gdcm::VR::US_SS:
      return own == gdcm::VR::US || own == gdcm::VR::SS;
    case gdcm::VR::US_SS_OW:
      return own == gdcm::VR::US || own == gdcm::VR::SS || own == gdcm::VR::OW;
    default:
      return own == known;
  }
}

// Walks the elements of one file from byte 132, after "DICM", and, asked to, writes the clean
// copy GDCM reads instead of the file: every element written is one this walk read whole, in
// one encoding the meta header names, sorted, each tag once, with the dictionary's VR, each
// sequence and item of undefined length; private elements, group lengths, elements of no VR
// the dictionary knows, retired ones, overlays, curves, the icon and anything after the Pixel
// Data are left out. GDCM then
// never meets the damage its own readings of a file (a VR that is no VR, a length it reads
// another way) would take it into.
class ElementWalker
{
public:
  ElementWalker(const std::string& file, vtkSCNXDICOMImageAttributes& attributes, bool copy)
    : In(file.c_str(), std::ios::binary)
    , Found(attributes)
    , Copy(copy)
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
    const vtkSCNXDICOMImageAttributes fresh = this->Found;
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
    this->Found = fresh;
    this->Found.ClaimsBeyondFile = false;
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

  // Writes the clean copy of a file walked whole to `out`: preamble, meta header, the data set,
  // the pixel data's bytes as the file holds them (with `pixels`; else a Pixel Data of none).
  // "" when written, else why not.
  std::string WriteCopy(std::ostream& out, bool pixels)
  {
    // A data set read again as implicit is named so; one in another syntax that needed it is
    // not what its syntax says.
    std::string syntax = this->Syntax;
    if (this->WalkedImplicit)
    {
      if (!syntax.empty() && syntax != "1.2.840.10008.1.2.1")
      {
        return "its data set is not encoded as its header says";
      }
      syntax = "1.2.840.10008.1.2";
    }
    else if (syntax.empty())
    {
      syntax = "1.2.840.10008.1.2.1";
    }
    if (syntax.size() % 2)
    {
      syntax.push_back('\0');
    }
    Elements meta = this->MetaElements;
    meta[0x00020010u] = ElementBytes(0x00020010u, "UI", syntax, true, false);
    std::string group;
    for (const auto& element : meta)
    {
      group += element.second;
    }
    // GDCM reads beyond a meta header that ends its file, and asserts.
    const std::string body = this->DataSet + (pixels ? this->PixelsHeader : this->NoPixels);
    if (body.empty())
    {
      return "it holds no image attributes";
    }
    std::string length(4, '\0');
    PutNumber(length, 0, static_cast<uint32_t>(group.size()), 4, false);
    const std::string head = std::string(128, '\0') + "DICM" +
      ElementBytes(0x00020000u, "UL", length, true, false) + group + body;
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    if (pixels && this->PixelsLength)
    {
      this->In.clear();
      this->In.seekg(static_cast<std::streamoff>(this->PixelsAt));
      std::vector<char> chunk(1 << 20);
      for (uint64_t left = this->PixelsLength; left > 0;)
      {
        const std::streamsize n = static_cast<std::streamsize>(std::min<uint64_t>(left, chunk.size()));
        if (!this->In.read(chunk.data(), n) || !out.write(chunk.data(), n))
        {
          break;
        }
        left -= static_cast<uint64_t>(n);
      }
    }
    return out ? "" : "its clean copy cannot be written";
  }

private:
  using Elements = std::map<uint32_t, std::string>;

  bool WalkOnce()
  {
    Elements top;
    this->DataSet.clear();
    this->PixelsHeader.clear();
    this->NoPixels.clear();
    this->PixelsLength = 0;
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
        return this->PixelData(vr, length, top);
      }
      if (!this->Value(tag, vr, length, 0, (tag >> 16) == 2 ? this->MetaElements : top))
      {
        return false;
      }
    }
    this->Finish(top);
    return true;
  }

  // The data set, sorted.
  void Finish(const Elements& top)
  {
    for (const auto& element : top)
    {
      this->DataSet += element.second;
    }
  }

  // The Pixel Data: native pixels (the checks compare their length with the attributes) or
  // fragments, each within the file, up to their delimiter.
  bool PixelData(const std::string& vr, uint32_t length, Elements& top)
  {
    if (this->Explicit && vr != "OB" && vr != "OW")
    {
      return false;
    }
    this->Found.HasPixelData = true;
    this->Found.Encapsulated = length == Undefined;
    this->Found.PixelDataLength = length == Undefined ? 0 : length;
    this->Found.PixelDataHeld = this->Length - this->At();
    this->PixelsAt = this->At();
    if (length != Undefined)
    {
      this->PixelsLength = std::min<uint64_t>(length, this->Found.PixelDataHeld);
    }
    else
    {
      for (;;)
      {
        uint32_t tag = 0, fragment = 0;
        std::string none;
        if (!this->Element(tag, none, fragment) || (tag != ItemTag && tag != SequenceEndTag) ||
          fragment == Undefined || fragment > this->Length - this->At())
        {
          return false;
        }
        this->In.seekg(static_cast<std::streamoff>(fragment), std::ios::cur);
        if (tag == SequenceEndTag)
        {
          break;
        }
      }
      this->PixelsLength = this->At() - this->PixelsAt;
    }
    this->Finish(top);
    const std::string pixelsVR = this->Explicit ? vr : "";
    this->PixelsHeader = ElementBytes(PixelDataTag, pixelsVR, "", false, this->BigEndian,
      length == Undefined ? Undefined : static_cast<uint32_t>(this->PixelsLength));
    this->NoPixels = ElementBytes(PixelDataTag, pixelsVR, "", false, this->BigEndian);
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

  static bool LongForm(const std::string& vr)
  {
    static const std::set<std::string> longForm = { "OB", "OD", "OF", "OL", "OV", "OW", "SQ",
      "SV", "UC", "UN", "UR", "UT", "UV" };
    return longForm.count(vr) != 0;
  }

  static void PutNumber(std::string& out, size_t at, uint32_t value, int count, bool big)
  {
    for (int i = 0; i < count; ++i)
    {
      const int shift = 8 * (big ? count - 1 - i : i);
      out[at + static_cast<size_t>(i)] = static_cast<char>((value >> shift) & 0xFFu);
    }
  }

  // One element's bytes: its tag, its VR (none for an implicit one or an item), its length
  // (the value's, or `length` given) and its value.
  static std::string ElementBytes(uint32_t tag, const std::string& vr, const std::string& value,
    bool meta, bool big, uint32_t length = 0)
  {
    big = big && !meta;
    const bool fixed = !value.empty() || length == 0;
    const uint32_t size = fixed ? static_cast<uint32_t>(value.size()) : length;
    std::string bytes(4, '\0');
    PutNumber(bytes, 0, tag >> 16, 2, big);
    PutNumber(bytes, 2, tag & 0xFFFFu, 2, big);
    if (vr.empty())
    {
      bytes.resize(8);
      PutNumber(bytes, 4, size, 4, big);
    }
    else if (LongForm(vr))
    {
      bytes += vr + std::string(6, '\0');
      PutNumber(bytes, 8, size, 4, big);
    }
    else
    {
      bytes += vr + std::string(2, '\0');
      PutNumber(bytes, 6, size, 2, big);
    }
    return bytes + value;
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
    if (!LongForm(vr))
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

  // Whether the copy keeps an element: a public one, no group length, of a VR the dictionary
  // gives it, and no icon (an image of its own within the image).
  bool Kept(uint32_t tag, const std::string& vr, int depth) const
  {
    if ((tag & 0xFFFFu) == 0 || ((tag >> 16) & 1u) || tag == 0x00880200u ||
      (depth == 0 && tag > PixelDataTag) || (tag >> 16) == 0xFFFEu || RetiredOrDrawn(tag))
    {
      return false;
    }
    if ((tag >> 16) == 2)
    {
      return !vr.empty() && AgreesWithDictionary(tag, vr);
    }
    if (vr.empty())
    {
      const gdcm::VR::VRType known = DictionaryVR(tag);
      return known != gdcm::VR::INVALID && known != gdcm::VR::UN;
    }
    return AgreesWithDictionary(tag, vr);
  }

  // An element's value: a sequence's items walked, an attribute wanted read, any other value
  // read into the copy or skipped. `into` gets the element when the copy keeps it.
  bool Value(uint32_t tag, const std::string& vr, uint32_t length, int depth, Elements& into)
  {
    const bool keep = this->Kept(tag, vr, depth) && !into.count(tag);
    const bool kept = keep && this->Copy;
    if (length != Undefined && length > this->Length - std::min(this->Length, this->At()))
    {
      // GDCM allocates the value before it finds the file too short.
      this->Found.ClaimsBeyondFile = true;
      this->Found.ClaimingTag = tag;
      this->Found.ClaimedLength = length;
      this->Found.ClaimHeld = this->Length - std::min(this->Length, this->At());
      return false;
    }
    if (this->IsSequence(vr, length))
    {
      if (depth >= DeepestNesting)
      {
        this->TooDeep = true;
        return false;
      }
      std::string items;
      if (!this->Items(depth + 1, length, kept ? &items : nullptr))
      {
        return false;
      }
      if (kept)
      {
        into[tag] = ElementBytes(tag, this->Explicit ? "SQ" : "", "", false, this->BigEndian,
                      Undefined) + items +
          ElementBytes(SequenceEndTag, "", "", false, this->BigEndian);
      }
      return true;
    }
    if (length == Undefined)
    {
      return false;
    }
    // GDCM asserts when it turns such a value into text.
    const unsigned int unit = ValueUnit(tag, vr);
    if (keep && unit && length % unit != 0)
    {
      return false;
    }
    long long* number = depth == 0 ? this->Wanted(tag) : nullptr;
    std::string* text = depth == 0 ? this->WantedText(tag) : nullptr;
    if (!kept && !number && !text && tag != 0x00020010u)
    {
      this->In.seekg(static_cast<std::streamoff>(length), std::ios::cur);
      return static_cast<bool>(this->In);
    }
    std::string value(length, '\0');
    if (length && !this->Bytes(&value[0], static_cast<int>(length)))
    {
      return false;
    }
    if (kept)
    {
      into[tag] = ElementBytes(tag, vr, value, (tag >> 16) == 2, this->BigEndian);
    }
    // The first of an attribute given twice, as GDCM keeps it.
    const bool big = this->BigEndian && (tag >> 16) != 2;
    if (number && tag == 0x00280008u && *number < 0) // Number of Frames is a decimal string
    {
      *number = std::atoll(value.c_str());
    }
    else if (number && *number < 0 && length >= 2 && (vr.empty() || vr == "US"))
    {
      *number = this->Number(value.data(), 2, big);
    }
    if (text && text->empty())
    {
      *text = value;
    }
    if (tag == 0x00020010u && this->Syntax.empty())
    {
      this->TransferSyntax(value);
    }
    return true;
  }

  // A sequence: SQ in an explicit data set; in an implicit one, undefined length, or a value
  // that begins with an item, which GDCM reads as items too.
  bool IsSequence(const std::string& vr, uint32_t length)
  {
    if (this->Explicit && !vr.empty())
    {
      return vr == "SQ";
    }
    if (length == Undefined)
    {
      return true;
    }
    if (length < 8)
    {
      return false;
    }
    char head[4];
    const std::streampos at = this->In.tellg();
    const bool read = this->Bytes(head, 4);
    this->In.clear();
    this->In.seekg(at);
    return read && this->Number(head, 2, this->BigEndian) == 0xFFFEu &&
      this->Number(head + 2, 2, this->BigEndian) == 0xE000u;
  }

  long long* Wanted(uint32_t tag)
  {
    switch (tag)
    {
      case 0x00280002u: return &this->Found.SamplesPerPixel;
      case 0x00280008u: return &this->Found.NumberOfFrames;
      case 0x00280010u: return &this->Found.Rows;
      case 0x00280011u: return &this->Found.Columns;
      case 0x00280100u: return &this->Found.BitsAllocated;
      case 0x00280101u: return &this->Found.BitsStored;
      default: return nullptr;
    }
  }

  std::string* WantedText(uint32_t tag)
  {
    switch (tag)
    {
      case 0x0020000Eu: return &this->Found.SeriesInstanceUID;
      case 0x00200013u: return &this->Found.InstanceNumber;
      case 0x00200032u: return &this->Found.ImagePosition;
      case 0x00200037u: return &this->Found.ImageOrientation;
      default: return nullptr;
    }
  }

  void TransferSyntax(std::string uid)
  {
    while (!uid.empty() && (uid.back() == '\0' || uid.back() == ' '))
    {
      uid.pop_back();
    }
    this->Syntax = uid;
    this->Explicit = uid != "1.2.840.10008.1.2";
    this->BigEndian = uid == "1.2.840.10008.1.2.2";
    // A deflated data set cannot be walked unread.
    this->Deflated = uid == "1.2.840.10008.1.2.1.99";
  }

  // The items of a sequence of `length` bytes (or undefined length, up to its delimiter), each
  // to `copy` when given.
  bool Items(int depth, uint32_t length, std::string* copy)
  {
    const uint64_t end = length == Undefined ? 0 : this->At() + length;
    while (length == Undefined || this->At() < end)
    {
      uint32_t tag = 0, itemLength = 0;
      std::string vr;
      if (!this->Element(tag, vr, itemLength))
      {
        return false;
      }
      if (tag == SequenceEndTag && length == Undefined)
      {
        return true;
      }
      if (tag != ItemTag ||
        (itemLength != Undefined && itemLength > this->Length - std::min(this->Length, this->At())))
      {
        return false;
      }
      Elements item;
      if (!this->ItemElements(depth, itemLength, item))
      {
        return false;
      }
      if (copy)
      {
        *copy += ElementBytes(ItemTag, "", "", false, this->BigEndian, Undefined);
        for (const auto& element : item)
        {
          *copy += element.second;
        }
        *copy += ElementBytes(ItemEndTag, "", "", false, this->BigEndian);
      }
    }
    return this->At() == end;
  }

  // The elements of an item of `length` bytes, or of undefined length up to its delimiter.
  bool ItemElements(int depth, uint32_t length, Elements& item)
  {
    const uint64_t end = length == Undefined ? 0 : this->At() + length;
    while (length == Undefined || this->At() < end)
    {
      uint32_t tag = 0, valueLength = 0;
      std::string vr;
      if (!this->Element(tag, vr, valueLength))
      {
        return false;
      }
      if (tag == ItemEndTag && length == Undefined)
      {
        return true;
      }
      if ((tag >> 16) == 0xFFFEu || (!vr.empty() && !ValidVR(vr)) ||
        !this->Value(tag, vr, valueLength, depth, item))
      {
        return false;
      }
    }
    return this->At() == end;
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
  std::string Syntax;
  vtkSCNXDICOMImageAttributes& Found;
  bool Copy = false;
  Elements MetaElements;
  std::string DataSet;
  std::string PixelsHeader;
  std::string NoPixels;
  uint64_t PixelsAt = 0;
  uint64_t PixelsLength = 0;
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
  ElementWalker walker(file, attributes, false);
  const bool walked = walker.IsDICOM && walker.Walk();
  attributes.Known = walked && !walker.Deflated;
  attributes.Damaged = walker.IsDICOM && !walked && !walker.Deflated && !walker.TooDeep;
  return attributes;
}

std::string vtkSCNXDICOMImageAttributes::WriteCleanCopy(
  const std::string& file, const std::string& copy, bool pixels)
{
  vtkSCNXDICOMImageAttributes attributes;
  ElementWalker walker(file, attributes, true);
  if (!walker.IsDICOM || !walker.Walk())
  {
    return "its elements cannot be read one after the other";
  }
  if (walker.Deflated)
  {
    return "its data set is deflated, which is not read";
  }
  std::ofstream out(copy.c_str(), std::ios::binary | std::ios::trunc);
  std::string problem = walker.WriteCopy(out, pixels);
  if (problem.empty() && !out.flush())
  {
    problem = "its clean copy cannot be written";
  }
  if (!problem.empty())
  {
    out.close();
    std::remove(copy.c_str());
  }
  return problem;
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
