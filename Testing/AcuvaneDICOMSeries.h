// Writes phantom DICOM series side by side in one folder, as a scanner's export holds several.
// Programs that include it link AcuvanePhantom.
#ifndef AcuvaneDICOMSeries_h
#define AcuvaneDICOMSeries_h

#include "vtkAcuvanePhantomImageWriter.h"

#include <vtkNew.h>
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct AcuvaneDICOMSeries
{
  int Number;
  const char* Description;
  int Dimensions[3];
};

// Every voxel of a series holds its number. The writer names every series' files alike, so
// each is written to a folder of its own and moved over with "S<number>" before its names.
// Returns false with `error` set when a series cannot be written.
inline bool AcuvaneWriteDICOMSeries(
  const std::string& folder, const std::vector<AcuvaneDICOMSeries>& series, std::string& error)
{
  vtksys::SystemTools::MakeDirectory(folder);
  for (const AcuvaneDICOMSeries& one : series)
  {
    const std::string own = folder + ".series" + std::to_string(one.Number);
    vtksys::SystemTools::MakeDirectory(own);
    vtkNew<vtkAcuvanePhantomImageWriter> writer;
    writer->SetDimensions(one.Dimensions[0], one.Dimensions[1], one.Dimensions[2]);
    writer->SetSeriesNumber(one.Number);
    writer->SetSeriesDescription(one.Description);
    const std::vector<int16_t> voxels(
      static_cast<size_t>(one.Dimensions[0]) * one.Dimensions[1] * one.Dimensions[2],
      static_cast<int16_t>(one.Number));
    if (!writer->WriteDICOMSeries(voxels, own))
    {
      error = writer->GetErrorText();
      return false;
    }
    vtksys::Directory files;
    files.Load(own);
    for (unsigned long i = 0; i < files.GetNumberOfFiles(); ++i)
    {
      const std::string name = files.GetFile(i);
      if (name != "." && name != "..")
      {
        std::rename((own + "/" + name).c_str(),
          (folder + "/S" + std::to_string(one.Number) + name).c_str());
      }
    }
    vtksys::SystemTools::RemoveADirectory(own);
  }
  return true;
}

#endif
