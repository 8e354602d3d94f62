/// vtkDICOMEncode: a DCMTK object (a data set, a file, a meta header) as the bytes DCMTK writes
/// for it in explicit little endian, appended to `bytes`. False with `error` set when DCMTK
/// cannot encode it; `bytes` may then hold part of it.
#ifndef vtkDICOMEncoding_h
#define vtkDICOMEncoding_h

#include <string>

class DcmObject;

bool vtkDICOMEncode(DcmObject& object, std::string& bytes, std::string& error);

#endif
