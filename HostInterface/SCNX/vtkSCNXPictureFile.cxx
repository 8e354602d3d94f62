#include "vtkSCNXPictureFile.h"

#include "vtkAtomicFileWriter.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

bool vtkSCNXPictureFile::WritePNG(vtkImageData* image, const char* fileName, std::string& error)
{
  if (!fileName || !*fileName)
  {
    error = "no file name";
    return false;
  }
  if (!image || image->GetNumberOfPoints() == 0 || !image->GetPointData()->GetScalars())
  {
    error = std::string("no picture to save as ") + fileName;
    return false;
  }
  // Encoded in memory and saved in one step: the PNG writer, given the file, would truncate
  // the previous picture first and delete it when the disk fills.
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->WriteToMemoryOn();
  writer->Write();
  vtkUnsignedCharArray* bytes = writer->GetResult();
  if (writer->GetErrorCode() != 0 || !bytes || bytes->GetNumberOfValues() == 0)
  {
    error = std::string("cannot encode the picture for ") + fileName;
    return false;
  }
  return vtkAtomicFileWriter::SaveBytes(fileName, bytes->GetPointer(0),
    static_cast<std::size_t>(bytes->GetNumberOfValues()), error);
}
