// Saving snapshots as PNG: the bytes of the file, and a failed snapshot that must keep the
// previous picture. Every failure here also fails for root.
#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"

#include "vtkLumoraScreenshot.h"
#include "vtkSCNXPictureFile.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A 4 x 3 RGB picture whose every pixel differs.
vtkNew<vtkImageData> SmallPicture()
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(4, 3, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto* pixel = static_cast<unsigned char*>(image->GetScalarPointer());
  for (int i = 0; i < 4 * 3 * 3; ++i)
  {
    // The largest value is 35 * 7 = 245, so nothing wraps at 256 and all 36 bytes differ; a
    // swapped row or channel would change the PNG.
    pixel[i] = static_cast<unsigned char>(i * 7);
  }
  return image;
}

// The reference the saved files are compared with, byte for byte: the same picture encoded by
// vtkPNGWriter in memory, without touching the disk.
std::string EncodedPNG(vtkImageData* image)
{
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->WriteToMemoryOn();
  writer->Write();
  vtkUnsignedCharArray* bytes = writer->GetResult();
  // The array belongs to the writer, which is gone after the return, so the bytes are copied. The
  // length is passed because PNG data contains zero bytes.
  return std::string(reinterpret_cast<const char*>(bytes->GetPointer(0)),
    static_cast<std::size_t>(bytes->GetNumberOfValues()));
}

// Where a failing snapshot's picture comes from.
enum Source
{
  ClosedWindow,
  EmptyImage,
  Picture,
};

}

TEST(LumoraScreenshot, SavesExactlyThePNGOfThePicture)
{
  AcuvaneTempDir dir("lumora-shot");
  vtkNew<vtkImageData> picture = SmallPicture();
  const std::string file = dir.Path + "/main window.png";
  // With a file already at the name, the save has to replace it whole; the space in the name must
  // survive too.
  AcuvaneWriteFile(file, "the previous snapshot");
  std::string error;
  ASSERT_TRUE(vtkSCNXPictureFile::WritePNG(picture, file.c_str(), error)) << error;
  EXPECT_EQ(AcuvaneReadFile(file), EncodedPNG(picture));
  // A temporary file left beside the picture would show up here.
  EXPECT_EQ(AcuvaneFolderEntries(dir.Path), std::vector<std::string>{ "main window.png" });
}

TEST(LumoraScreenshot, AFailedSnapshotKeepsThePreviousPNG)
{
  const std::string previous = EncodedPNG(SmallPicture());
  const struct
  {
    const char* Label;
    const char* Name; // in the test's folder, which holds the previous "shot.png"
    Source From;
    bool DiskFull;
    const char* Error;
  } cases[] = {
    { "no window", "shot.png", ClosedWindow, false, "the render window is not open" },
    { "no picture", "shot.png", EmptyImage, false, "no picture" },
    { "the disk is full", "shot.png", Picture, true, "File too large" },
    { "the folder does not exist", "missing/shot.png", Picture, false,
      "No such file or directory" },
  };
  for (const auto& c : cases)
  {
    AcuvaneTempDir dir("lumora-shot");
    const std::string old = dir.Path + "/shot.png";
    AcuvaneWriteFile(old, previous);
    const std::string file = dir.Path + "/" + c.Name;
    vtkNew<vtkImageData> picture;
    std::string error;
    // Stays true for the sources that grab nothing, so WritePNG itself has to refuse the empty
    // image. After a failed grab the && below skips WritePNG, and the error checked is the grab's
    // own.
    bool grabbed = true;
    if (c.From == ClosedWindow)
    {
      // As the snapshot command does: grab, then write only what was grabbed.
      vtkNew<vtkRenderWindow> closed;
      grabbed = vtkLumoraScreenshot::GrabRenderWindow(closed, picture, error);
    }
    else if (c.From == Picture)
    {
      picture->DeepCopy(SmallPicture());
    }
    bool saved = false;
    {
      // The full disk is played by a file size limit: 16 bytes is less than a PNG's signature and
      // header chunk (8 + 25 = 33), so the write cannot finish. The previous picture is written
      // before the limit starts, and the block ends it before the checks.
      AcuvaneFileSizeLimit limit(c.DiskFull ? 16 : RLIM_INFINITY);
      saved = grabbed && vtkSCNXPictureFile::WritePNG(picture, file.c_str(), error);
    }
    EXPECT_FALSE(saved) << c.Label;
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Label << ": " << error;
    EXPECT_EQ(AcuvaneReadFile(old), previous) << c.Label;
    // For the missing folder this also shows that the save did not create it.
    EXPECT_EQ(AcuvaneFolderEntries(dir.Path), std::vector<std::string>{ "shot.png" }) << c.Label;
  }
}

TEST(LumoraScreenshot, ASnapshotNeverGoesThroughALinkAtItsName)
{
  AcuvaneTempDir dir("lumora-shot");
  AcuvaneTempDir elsewhere("lumora-shot-victim");
  const std::string victim = elsewhere.Path + "/victim";
  AcuvaneWriteFile(victim, "not a picture");
  const std::string file = dir.Path + "/shot.png";
  ASSERT_EQ(symlink(victim.c_str(), file.c_str()), 0);
  vtkNew<vtkImageData> picture = SmallPicture();
  std::string error;
  ASSERT_TRUE(vtkSCNXPictureFile::WritePNG(picture, file.c_str(), error)) << error;
  EXPECT_EQ(AcuvaneReadFile(file), EncodedPNG(picture));
  // Reading the file follows a link, so the check above would pass even if the picture had gone
  // through it; only the untouched target shows that the link itself was replaced.
  EXPECT_EQ(AcuvaneReadFile(victim), "not a picture");
}
