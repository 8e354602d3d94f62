/// vtkSCNXPictureFile saves pictures (screenshots, figures) as files.
///
/// WritePNG saves `image` as a PNG file through vtkAtomicFileWriter: the file is the previous one
/// or the whole new picture. False with `error` set for an empty image or when the file cannot
/// be written; a symbolic link at the name is replaced, not written through.
#ifndef vtkSCNXPictureFile_h
#define vtkSCNXPictureFile_h

#include <string>

class vtkImageData;

class vtkSCNXPictureFile
{
public:
  static bool WritePNG(vtkImageData* image, const char* fileName, std::string& error);
};

#endif
