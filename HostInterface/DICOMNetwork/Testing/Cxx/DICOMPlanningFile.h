// A one-slice CT file of a known patient and study, standing for a planning series.
#ifndef DICOMPlanningFile_h
#define DICOMPlanningFile_h

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <string>
#include <vector>

// The fields are the identity a test may change before it calls Write; the rest of the slice is
// fixed. Write builds the dataset in memory, text elements first, then the numbers that describe
// the pixels, then the pixels, and saves it as explicit little endian.
struct DICOMPlanningFile
{
  std::string StudyUID = "1.2.826.0.1.3680043.2.7";
  std::string SeriesUID = "1.2.826.0.1.3680043.2.7.1";
  std::string PatientName = "Phantom^Liver";
  std::string PatientID = "AC-0042";
  std::string BirthDate = "19700101";
  std::string Sex = "O";
  std::string StudyDate = "20270104";
  std::string Accession = "ACC77";

  // Writes the slice to `file`; true when written.
  bool Write(const std::string& file) const
  {
    DcmFileFormat format;
    DcmDataset* dataset = format.getDataset();
    // A backslash separates the values of one DICOM element, so the position is the three numbers
    // 0, 0, 0 and the spacing 1 and 1. The instance UID is derived from SeriesUID: two files with
    // the same SeriesUID are the same instance.
    const std::pair<DcmTagKey, std::string> values[] = { { DCM_SOPClassUID, UID_CTImageStorage },
      { DCM_SOPInstanceUID, this->SeriesUID + ".1" }, { DCM_StudyInstanceUID, this->StudyUID },
      { DCM_SeriesInstanceUID, this->SeriesUID }, { DCM_Modality, "CT" },
      { DCM_PatientName, this->PatientName }, { DCM_PatientID, this->PatientID },
      { DCM_PatientBirthDate, this->BirthDate }, { DCM_PatientSex, this->Sex },
      { DCM_StudyDate, this->StudyDate }, { DCM_StudyTime, "101500" },
      { DCM_AccessionNumber, this->Accession }, { DCM_StudyID, "7" },
      { DCM_ImagePositionPatient, "0\\0\\0" }, { DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0" },
      { DCM_PixelSpacing, "1\\1" }, { DCM_PhotometricInterpretation, "MONOCHROME2" } };
    for (const auto& value : values)
    {
      dataset->putAndInsertString(value.first, value.second.c_str());
    }
    dataset->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    dataset->putAndInsertUint16(DCM_Rows, 4);
    dataset->putAndInsertUint16(DCM_Columns, 4);
    dataset->putAndInsertUint16(DCM_BitsAllocated, 16);
    dataset->putAndInsertUint16(DCM_BitsStored, 16);
    // The top bit counted from 0, so one less than the 16 bits stored.
    dataset->putAndInsertUint16(DCM_HighBit, 15);
    dataset->putAndInsertUint16(DCM_PixelRepresentation, 0);
    // 4 rows by 4 columns make 16 pixels, each 100; the count must follow Rows and Columns if they
    // change.
    std::vector<Uint16> pixels(16, 100);
    dataset->putAndInsertUint16Array(DCM_PixelData, pixels.data(), pixels.size());
    return format.saveFile(file.c_str(), EXS_LittleEndianExplicit).good();
  }
};

#endif
