/// vtkAcuvaneAccuracyFigure draws an accuracy report (vtkAcuvaneAccuracyReport) as one picture
/// with VTK's charts, for the report's PNG file. The top row compares the groups of a study
/// (vtkAcuvaneStudySummary) side by side: a box plot per group of the target error on the left
/// and of the lateral error on the right (the box from the first to the third quartile, the
/// median across it, whiskers to the minimum and the maximum, every experiment as a dot), the
/// tolerance, when there is one, as a dashed line. The bottom row has, on the left, the entry
/// and target error of each experiment as bars over its row in the CSV (a row without errors has
/// no bars), each measure with its mean as a line and mean +- SD as a band, the values in the
/// legend; on the right, the time spent in each of the four steps per experiment, stacked.
///
/// Draw renders off screen, which like all rendering here needs an X display. The colour of
/// each measure drawn is GetColor's, so that tests can find the bars.
#ifndef vtkAcuvaneAccuracyFigure_h
#define vtkAcuvaneAccuracyFigure_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the report

#include <string>

class vtkAcuvaneAccuracyReport;
class vtkAcuvaneStudySummary;
class vtkChartXY;
class vtkImageData;

class vtkAcuvaneAccuracyFigure : public vtkObject
{
public:
  static vtkAcuvaneAccuracyFigure* New();
  vtkTypeMacro(vtkAcuvaneAccuracyFigure, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The report drawn (referenced); null by default.
  void SetReport(vtkAcuvaneAccuracyReport* report);
  vtkAcuvaneAccuracyReport* GetReport();
  ///@}

  ///@{
  /// The groups drawn in the top row (referenced); null by default, which draws all
  /// experiments as one group.
  void SetSummary(vtkAcuvaneStudySummary* summary);
  vtkAcuvaneStudySummary* GetSummary();
  ///@}

  ///@{
  /// The picture's size in pixels; default 1600 x 1200.
  vtkSetVector2Macro(Size, int);
  vtkGetVector2Macro(Size, int);
  ///@}

  /// Renders the report into `image` (RGB, VTK's row order: the first row is the bottom). False
  /// with `error` set without a report or when the picture cannot be rendered.
  bool Draw(vtkImageData* image, std::string& error);

  /// The colour (RGB) of a measure's bars and boxes: the two errors, the lateral error and the
  /// four step times; black for the others, which are not drawn.
  static const unsigned char* GetColor(int measure);

protected:
  vtkAcuvaneAccuracyFigure() = default;
  ~vtkAcuvaneAccuracyFigure() override = default;

private:
  vtkAcuvaneAccuracyFigure(const vtkAcuvaneAccuracyFigure&) = delete;
  void operator=(const vtkAcuvaneAccuracyFigure&) = delete;

  /// Box plots of one measure per group.
  void DrawGroups(vtkChartXY* chart, vtkAcuvaneStudySummary* summary, int measure);
  void DrawErrors(vtkChartXY* chart);
  void DrawTimes(vtkChartXY* chart);
  /// The experiment axis: one tick per row of the CSV (every few rows when there are many).
  void SetUpRowAxis(vtkChartXY* chart);

  vtkSmartPointer<vtkAcuvaneAccuracyReport> Report;
  vtkSmartPointer<vtkAcuvaneStudySummary> Summary;
  int Size[2] = { 1600, 1200 };
};

#endif
