// Reads a picture the way the picture tests check one, by what it must show: the colour at a
// pixel, how many pixels of a rectangle pass a test and their bounding box, whether nothing is
// lit, and in how many pixels two pictures differ. The picture is an image of unsigned chars
// with one (grey), three (RGB, as a render window reads back) or four components; pixels count
// from the bottom-left, as VTK's do (Tk counts rows from the top).
#ifndef AcuvanePicture_h
#define AcuvanePicture_h

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <ostream>

struct AcuvaneRGB
{
  int R = -1, G = -1, B = -1; // -1: outside the picture
  int Grey() const { return (this->R + this->G + this->B) / 3; }
  // The brightness a person sees (ITU-R 601 weights, in percent).
  int Luminance() const { return (this->R * 30 + this->G * 59 + this->B * 11) / 100; }
  bool IsLit() const { return this->R > 0 || this->G > 0 || this->B > 0; }
  bool operator==(const AcuvaneRGB& o) const
  {
    return this->R == o.R && this->G == o.G && this->B == o.B;
  }
};

inline std::ostream& operator<<(std::ostream& os, const AcuvaneRGB& c)
{
  return os << "RGB(" << c.R << ", " << c.G << ", " << c.B << ")";
}

// A rectangle of pixels, both corners included; empty while a high corner is below a low one.
struct AcuvanePixelBox
{
  int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
  bool IsEmpty() const { return this->X1 < this->X0 || this->Y1 < this->Y0; }
  int Width() const { return this->IsEmpty() ? 0 : this->X1 - this->X0 + 1; }
  int Height() const { return this->IsEmpty() ? 0 : this->Y1 - this->Y0 + 1; }
};

inline std::ostream& operator<<(std::ostream& os, const AcuvanePixelBox& b)
{
  if (b.IsEmpty())
  {
    return os << "(empty box)";
  }
  return os << "x " << b.X0 << ".." << b.X1 << ", y " << b.Y0 << ".." << b.Y1;
}

class AcuvanePicture
{
public:
  explicit AcuvanePicture(vtkImageData* image)
    : Image(image)
  {
    int dims[3];
    image->GetDimensions(dims);
    this->Width = dims[0];
    this->Height = dims[1];
  }

  int GetWidth() const { return this->Width; }
  int GetHeight() const { return this->Height; }
  AcuvanePixelBox Whole() const { return { 0, 0, this->Width - 1, this->Height - 1 }; }

  AcuvaneRGB At(int x, int y) const
  {
    if (x < 0 || y < 0 || x >= this->Width || y >= this->Height)
    {
      return {};
    }
    const auto* p = static_cast<unsigned char*>(this->Image->GetScalarPointer(x, y, 0));
    if (this->Image->GetNumberOfScalarComponents() < 3)
    {
      return { p[0], p[0], p[0] };
    }
    return { p[0], p[1], p[2] };
  }

  // How many pixels of `box` (cut to the picture) pass `test(AcuvaneRGB)`.
  template <class Test>
  int Count(Test test, AcuvanePixelBox box) const
  {
    int count = 0;
    this->Visit(box, [&](int x, int y) { count += test(this->At(x, y)) ? 1 : 0; });
    return count;
  }
  template <class Test>
  int Count(Test test) const
  {
    return this->Count(test, this->Whole());
  }

  // The smallest box holding every pixel of `box` that passes `test`; empty when none does.
  template <class Test>
  AcuvanePixelBox Bounds(Test test, AcuvanePixelBox box) const
  {
    AcuvanePixelBox found{ box.X1 + 1, box.Y1 + 1, box.X0 - 1, box.Y0 - 1 };
    this->Visit(box, [&](int x, int y) {
      if (test(this->At(x, y)))
      {
        found = { std::min(found.X0, x), std::min(found.Y0, y), std::max(found.X1, x),
          std::max(found.Y1, y) };
      }
    });
    return found.IsEmpty() ? AcuvanePixelBox() : found;
  }
  template <class Test>
  AcuvanePixelBox Bounds(Test test) const
  {
    return this->Bounds(test, this->Whole());
  }

  // Black everywhere: the overlay is seen through a mirror, where black is see-through.
  bool IsAllBlack() const
  {
    return this->Count([](const AcuvaneRGB& c) { return c.IsLit(); }) == 0;
  }

  // The pixels whose colour differs from `other`'s; every pixel when the sizes differ.
  int CountDifferences(const AcuvanePicture& other) const
  {
    if (other.Width != this->Width || other.Height != this->Height)
    {
      return std::max(this->Width * this->Height, other.Width * other.Height);
    }
    int count = 0;
    this->Visit(
      this->Whole(), [&](int x, int y) { count += this->At(x, y) == other.At(x, y) ? 0 : 1; });
    return count;
  }

private:
  template <class Action>
  void Visit(AcuvanePixelBox box, Action action) const
  {
    for (int y = std::max(box.Y0, 0); y <= std::min(box.Y1, this->Height - 1); ++y)
    {
      for (int x = std::max(box.X0, 0); x <= std::min(box.X1, this->Width - 1); ++x)
      {
        action(x, y);
      }
    }
  }

  vtkSmartPointer<vtkImageData> Image;
  int Width = 0;
  int Height = 0;
};

#endif
