// acuvane-report DIR | --help | --version: the accuracy report of the experiment files in DIR, written into DIR as
// accuracy-report.csv and accuracy-report.png, with its summary on standard output.
#include "vtkAcuvaneAccuracyReportFiles.h"
#include "vtkBuildVersion.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
  const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
  {
    std::cout << "acuvane-report " << vtkBuildVersion::GetDescription() << "\n";
    return 0;
  }
  if (help || argc != 2 || !*argv[1])
  {
    (help ? std::cout : std::cerr)
      << "usage: acuvane-report DIR\n"
         "       acuvane-report --help | --version\n"
         "  reads every experiment file (*.xml) in DIR and writes DIR/"
      << vtkAcuvaneAccuracyReportFiles::CSVFileName << " and DIR/"
      << vtkAcuvaneAccuracyReportFiles::FigureFileName << "\n";
    return help ? 0 : 2;
  }
  std::string text;
  if (!vtkAcuvaneAccuracyReportFiles::WriteReport(argv[1], text))
  {
    std::cerr << "acuvane-report: " << text;
    return 1;
  }
  std::cout << text;
  return 0;
}
