/// vtkSCNXDICOMImageAttributes reads the attributes that size a DICOM file's pixels (Rows,
/// Columns, Samples per Pixel, Bits Allocated and Stored, Number of Frames) and where its Pixel
/// Data lies, walking the file's elements and skipping every other value unread. The volume
/// checks use it before GDCM sees the file: GDCM trusts these attributes, allocating what the
/// Pixel Data's length claims and asserting on bit depths it does not decode.
///
/// Contracts:
/// - Files with a preamble, "DICM" and a file meta header only, in implicit or explicit VR
///   little endian or explicit big endian (an explicit data set with a VR that is no VR is
///   walked again as implicit, as GDCM reads it); anything else (a deflated data set, an
///   element claiming more bytes than the file holds, sequences nested deeper than 16 levels)
///   gives Known false.
/// - An attribute the file does not give is -1; of one given twice, the first counts.
#ifndef vtkSCNXDICOMImageAttributes_h
#define vtkSCNXDICOMImageAttributes_h

#include <cstdint> // for uint64_t
#include <string>

struct vtkSCNXDICOMImageAttributes
{
  /// The elements were walked up to the Pixel Data or the end of the file.
  bool Known = false;
  long long Rows = -1;
  long long Columns = -1;
  long long SamplesPerPixel = -1;
  long long BitsAllocated = -1;
  long long BitsStored = -1;
  long long NumberOfFrames = -1;
  /// Pixel Data found; its value's declared length (undefined for encapsulated pixels) and
  /// the bytes the file holds from the start of that value to its end.
  bool HasPixelData = false;
  bool Encapsulated = false;
  uint64_t PixelDataLength = 0;
  uint64_t PixelDataHeld = 0;

  /// The file begins as DICOM but its elements cannot be walked either way GDCM reads them
  /// (explicit, then implicit): GDCM's own reading of it is anybody's guess.
  bool Damaged = false;
  /// An element claims a value longer than the rest of the file (GDCM would allocate it):
  /// its tag ((group << 16) | element), the length claimed and the bytes left. Known is false.
  bool ClaimsBeyondFile = false;
  uint32_t ClaimingTag = 0;
  uint64_t ClaimedLength = 0;
  uint64_t ClaimHeld = 0;
  /// Series Instance UID, Instance Number, Image Position and Orientation (Patient) as the
  /// file gives them (padding kept); empty when it does not.
  std::string SeriesInstanceUID;
  std::string InstanceNumber;
  std::string ImagePosition;
  std::string ImageOrientation;
  /// The bytes the attributes say one frame's pixels take; 0 when one of them is missing.
  uint64_t FrameBytes() const;

  static vtkSCNXDICOMImageAttributes Read(const std::string& file);

  /// Writes to `copy` the data set of `file` as this walk reads it, for GDCM to read instead
  /// of the file: only elements read whole, public and not retired (no overlays, curves or
  /// icon either), with the dictionary's VR and a length that fits it, sorted, each tag once, sequences and items of undefined length; a fresh
  /// preamble and meta header naming the encoding walked; the pixel data as the file holds
  /// it (`pixels` false: a Pixel Data of no bytes, for scans of the headers). "" when written;
  /// else why not ("it holds no image attributes", ...), and no copy is left.
  static std::string WriteCleanCopy(
    const std::string& file, const std::string& copy, bool pixels = true);

  /// The numbers of a multi-valued DICOM text ("1.0\\0.0\\0.0", padded or not): true when it
  /// holds at least `count` finite ones, the first `count` of which go to `values`.
  static bool ReadNumbers(const std::string& text, double* values, int count);
};

#endif
