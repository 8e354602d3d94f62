// acuvane-report DIR [--group-by FIELD[,FIELD]] [--tolerance MM] [--pair-by FIELD] | --help |
// --version: the accuracy report of the experiment files in DIR, written into DIR as
// accuracy-report.csv, accuracy-summary.csv and accuracy-report.png, with its summary on
// standard output.
#include "vtkAcuvaneAccuracyReportFiles.h"
#include "vtkAcuvaneStudySummary.h"
#include "vtkBuildVersion.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// Takes the stream so that requested help goes to standard output and a refusal to standard error.
void Usage(std::ostream& out)
{
  out << "usage: acuvane-report DIR [--group-by FIELD[,FIELD]] [--tolerance MM] "
         "[--pair-by FIELD]\n"
         "       acuvane-report --help | --version\n"
         "  reads every experiment file (*.xml) in DIR and writes DIR/"
      << vtkAcuvaneAccuracyReportFiles::CSVFileName << ", DIR/"
      << vtkAcuvaneStudySummary::CSVFileName << " and DIR/"
      << vtkAcuvaneAccuracyReportFiles::FigureFileName
      << "\n"
         "  --group-by  summarize per value of study fields (Operator, Condition, Target,\n"
         "              Passes, ControlScans, Outcome, Note); a file without one groups as\n"
         "              \"unspecified\"\n"
         "  --tolerance the hit rate: target errors of at most MM millimetres\n"
         "  --pair-by   with two groups, their differences per value of FIELD (Target)\n";
}
}

// Returns 0 for a written report, help or version, 2 for a command line it cannot use, and 1 when
// the report fails.
int main(int argc, char* argv[])
{
  const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
  {
    std::cout << "acuvane-report " << vtkBuildVersion::GetDescription() << "\n";
    return 0;
  }
  vtkAcuvaneAccuracyReportFiles::Grouping grouping;
  std::string error;
  // The order matters: argc < 2 must be ruled out before argv[1] is read and before argv + 2
  // starts a range. A leading dash is refused so that an option is not taken for the folder;
  // "--help extra" ends here too, with status 2. The options are parsed last, so error stays empty
  // when an earlier test fails.
  if (help || argc < 2 || !*argv[1] || argv[1][0] == '-' ||
    !vtkAcuvaneAccuracyReportFiles::ParseOptions(
      std::vector<std::string>(argv + 2, argv + argc), grouping, error))
  {
    if (!error.empty())
    {
      std::cerr << "acuvane-report: " << error << "\n";
    }
    Usage(help ? std::cout : std::cerr);
    return help ? 0 : 2;
  }
  // Receives the summary on success and the reason on failure; both are printed as they come,
  // without an added line end.
  std::string text;
  if (!vtkAcuvaneAccuracyReportFiles::WriteReport(argv[1], grouping, text))
  {
    std::cerr << "acuvane-report: " << text;
    return 1;
  }
  std::cout << text;
  return 0;
}
