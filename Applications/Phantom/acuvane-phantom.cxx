// acuvane-phantom OUTDIR: writes the embedded default data set into OUTDIR.
#include "vtkAcuvanePhantomGenerator.h"

#include <vtkNew.h>

#include <iostream>

int main(int argc, char* argv[])
{
  if (argc != 2)
  {
    std::cerr << "usage: acuvane-phantom OUTDIR\n";
    return 2;
  }
  vtkNew<vtkAcuvanePhantomGenerator> generator;
  generator->SetOutputDirectory(argv[1]);
  if (!generator->Write())
  {
    return 1;
  }
  std::cout << "acuvane-phantom: wrote " << argv[1] << "\n";
  return 0;
}
