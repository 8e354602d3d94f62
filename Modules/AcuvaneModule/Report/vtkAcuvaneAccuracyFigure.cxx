/*
 * Renders an accuracy report into an image as a two by two matrix of charts: box plots per group
 * for the target and lateral errors on top, error bars and stacked step times per experiment
 * below. Draw sets up an off-screen view, passes each chart to a drawing method, renders once and
 * copies the pixels out. The drawing methods fill a vtkTable column by column, add plots that read
 * it by column name, and fix both axes last, when the tallest value is known. A report has to be
 * set before Draw; a summary is optional.
 */
#include "vtkAcuvaneAccuracyFigure.h"

#include "vtkAcuvaneAccuracyReport.h"
#include "vtkAcuvaneStudySummary.h"

#include <vtkAxis.h>
#include <vtkChartLegend.h>
#include <vtkChartMatrix.h>
#include <vtkChartXY.h>
#include <vtkColorSeries.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPen.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkPlotPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>
#include <vtkVector.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

vtkObjectFactoryNewMacro(vtkAcuvaneAccuracyFigure);
// The smart pointer members keep the report and the summary alive for as long as the figure holds
// them.
vtkCxxSetSmartPointerMacro(vtkAcuvaneAccuracyFigure, Report, vtkAcuvaneAccuracyReport);
vtkCxxSetSmartPointerMacro(vtkAcuvaneAccuracyFigure, Summary, vtkAcuvaneStudySummary);

namespace
{
using Report = vtkAcuvaneAccuracyReport;

// Runs parallel to StepNames: entry s of both describes the same step. DrawTimes loops over four
// entries with a literal 4, so a new step needs changes there too.
const int StepMeasures[] = { Report::CalibrateTime, Report::PlanTime, Report::InsertTime,
  Report::ValidateTime };
const char* const StepNames[] = { "Calibrate", "Plan", "Insert", "Validate" };
// Runs parallel to ErrorNames and to the two value columns in DrawErrors, which are filled by the
// same index.
const int ErrorMeasures[] = { Report::EntryError, Report::TargetError };
const char* const ErrorNames[] = { "Entry", "Target" };

// Room above the tallest bar for the legend.
const double Headroom = 1.4;
// The most ticks the experiment axis gets before it labels every few rows.
const int MaximumRowTicks = 20;
// Half the width of a group's box, in groups.
const double BoxHalfWidth = 0.25;
const unsigned char ToleranceColor[3] = { 200, 0, 0 };

// Adds an empty named column and returns it for filling. The table shares the array, so values
// inserted later show up in it. Callers must give all columns of one table the same number of
// values.
vtkSmartPointer<vtkDoubleArray> Column(vtkTable* table, const std::string& name)
{
  auto column = vtkSmartPointer<vtkDoubleArray>::New();
  column->SetName(name.c_str());
  table->AddColumn(column);
  return column;
}

// Two decimals and the unit, so 1.5 becomes "1.50 mm". The text is copied into the returned
// string, so the local buffer may go.
std::string Millimetres(double value)
{
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f mm", value);
  return text;
}

void StyleChart(vtkChartXY* chart, const char* title, const char* yTitle)
{
  chart->SetTitle(title);
  chart->GetTitleProperties()->SetFontSize(18);
  chart->GetTitleProperties()->BoldOn();
  chart->GetAxis(vtkAxis::LEFT)->SetTitle(yTitle);
  // This default suits the two charts per experiment. DrawGroups replaces it, and therefore has to
  // set its own title after calling StyleChart.
  chart->GetAxis(vtkAxis::BOTTOM)->SetTitle("Experiment (order in accuracy-report.csv)");
  for (const int side : { vtkAxis::LEFT, vtkAxis::BOTTOM })
  {
    chart->GetAxis(side)->GetTitleProperties()->SetFontSize(15);
    chart->GetAxis(side)->GetLabelProperties()->SetFontSize(13);
  }
  // The title also without bars: it says that there is nothing to show.
  chart->SetRenderEmpty(true);
  chart->SetShowLegend(true);
  chart->GetLegend()->SetHorizontalAlignment(vtkChartLegend::RIGHT);
  chart->GetLegend()->SetVerticalAlignment(vtkChartLegend::TOP);
  chart->GetLegend()->GetLabelProperties()->SetFontSize(13);
}

// A fixed axis from 0 to `top` with room for the legend; 1 when there is nothing to show.
void SetValueRange(vtkChartXY* chart, double top)
{
  vtkAxis* axis = chart->GetAxis(vtkAxis::LEFT);
  axis->SetBehavior(vtkAxis::FIXED);
  // A tallest value of 5 gives an axis from 0 to 7. The fallback to 1 keeps the axis from
  // collapsing to zero height.
  axis->SetRange(0.0, top > 0.0 ? top * Headroom : 1.0);
}
}

const unsigned char* vtkAcuvaneAccuracyFigure::GetColor(int measure)
{
  // The row number is the value of the measure, so the rows must stay in the order of the report's
  // measure enumeration. Measures that this figure does not plot are black.
  static const unsigned char colors[Report::NumberOfMeasures][3] = {
    { 31, 119, 180 },  // entry error: blue
    { 255, 127, 14 },  // target error: orange
    { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 },
    { 44, 160, 44 },   // calibrate: green
    { 148, 103, 189 }, // plan: purple
    { 214, 39, 40 },   // insert: red
    { 140, 86, 75 },   // validate: brown
    { 23, 190, 207 },  // lateral error: cyan
    { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 },
  };
  static const unsigned char black[3] = { 0, 0, 0 };
  // A measure outside the table gets black instead of a read past its end. Both arrays are static,
  // so the returned pointer stays valid and is not to be freed.
  return measure >= 0 && measure < Report::NumberOfMeasures ? colors[measure] : black;
}

vtkAcuvaneAccuracyReport* vtkAcuvaneAccuracyFigure::GetReport()
{
  return this->Report;
}

// Returns the summary that was set, which may be null, and not the temporary one that Draw may
// build.
vtkAcuvaneStudySummary* vtkAcuvaneAccuracyFigure::GetSummary()
{
  return this->Summary;
}

bool vtkAcuvaneAccuracyFigure::Draw(vtkImageData* image, std::string& error)
{
  // On failure the image is left untouched and the reason is in error; on success error is not
  // written.
  if (!this->Report || !image)
  {
    error = "no report to draw";
    return false;
  }
  vtkNew<vtkContextView> view;
  vtkRenderWindow* window = view->GetRenderWindow();
  window->SetOffScreenRendering(1);
  window->SetMultiSamples(0);
  window->SetSize(this->Size);
  view->GetRenderer()->SetBackground(1.0, 1.0, 1.0);

  vtkNew<vtkChartMatrix> charts;
  view->GetScene()->AddItem(charts);
  // The size comes before the GetChart calls, since the matrix only hands out charts for cells
  // within it. Positions are given as column, then row.
  charts->SetSize(vtkVector2i(2, 2));
  charts->SetGutter(vtkVector2f(80.0f, 90.0f));
  charts->SetBorders(70, 60, 30, 40);
  vtkSmartPointer<vtkAcuvaneStudySummary> summary = this->Summary;
  // A summary of another report would mix two sets of data in one figure, so it is replaced by a
  // new one on this report. The replacement lives only for this call and the member keeps its
  // value.
  if (!summary || summary->GetReport() != this->Report)
  {
    summary = vtkSmartPointer<vtkAcuvaneStudySummary>::New();
    summary->SetReport(this->Report);
  }
  // The matrix counts rows from the bottom.
  this->DrawGroups(vtkChartXY::SafeDownCast(charts->GetChart(vtkVector2i(0, 1))), summary,
    Report::TargetError);
  this->DrawGroups(vtkChartXY::SafeDownCast(charts->GetChart(vtkVector2i(1, 1))), summary,
    Report::LateralError);
  this->DrawErrors(vtkChartXY::SafeDownCast(charts->GetChart(vtkVector2i(0, 0))));
  this->DrawTimes(vtkChartXY::SafeDownCast(charts->GetChart(vtkVector2i(1, 0))));
  // The plots have to be in place before this, and the filter below reads what it leaves in the
  // back buffer.
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  // A deep copy, because the filter, the window and their pixels go away when the method returns.
  image->DeepCopy(grab->GetOutput());
  return true;
}

// A box plot is drawn as line segments in one plot per group: the box, the median across it
// and the whiskers, each segment two consecutive points of the plot's table.
void vtkAcuvaneAccuracyFigure::DrawGroups(
  vtkChartXY* chart, vtkAcuvaneStudySummary* summary, int measure)
{
  // The index into this list fixes a group's place on the axis: group g is centred at g + 1, for
  // its box, its dots and its tick label alike.
  const std::vector<vtkAcuvaneStudySummary::Group> groups = summary->GetGroups();
  const unsigned char* color = GetColor(measure);
  const std::string name = measure == Report::TargetError ? "Target error" : "Lateral error";
  const int count = static_cast<int>(groups.size());
  double top = 0.0;
  bool anyValue = false;
  vtkNew<vtkTable> dots;
  vtkSmartPointer<vtkDoubleArray> dotX = Column(dots, "group");
  vtkSmartPointer<vtkDoubleArray> dotY = Column(dots, "value");
  for (int g = 0; g < count; ++g)
  {
    const vtkAcuvaneStudyStatistics::Summary s = summary->Summarize(groups[g], measure);
    // A group without values gets no box but keeps its place. If the second of three is empty,
    // boxes stand at 1 and 3 and the tick at 2 reads "(n 0)".
    if (s.Count == 0)
    {
      continue;
    }
    anyValue = true;
    top = std::max(top, s.Maximum);
    const double x = g + 1;
    const double left = x - BoxHalfWidth;
    const double right = x + BoxHalfWidth;
    // Each row is x and y of the start, then of the end. The first group's box runs from 0.75 to
    // 1.25, and the caps of its whiskers, half as wide, from 0.875 to 1.125.
    const double segments[][4] = {
      { left, s.FirstQuartile, right, s.FirstQuartile },
      { right, s.FirstQuartile, right, s.ThirdQuartile },
      { right, s.ThirdQuartile, left, s.ThirdQuartile },
      { left, s.ThirdQuartile, left, s.FirstQuartile },
      { left, s.Median, right, s.Median },
      { x, s.ThirdQuartile, x, s.Maximum },
      { x, s.FirstQuartile, x, s.Minimum },
      { x - BoxHalfWidth / 2, s.Maximum, x + BoxHalfWidth / 2, s.Maximum },
      { x - BoxHalfWidth / 2, s.Minimum, x + BoxHalfWidth / 2, s.Minimum },
    };
    vtkNew<vtkTable> box;
    vtkSmartPointer<vtkDoubleArray> boxX = Column(box, "x");
    vtkSmartPointer<vtkDoubleArray> boxY = Column(box, "y");
    for (const auto& segment : segments)
    {
      boxX->InsertNextValue(segment[0]);
      boxY->InsertNextValue(segment[1]);
      boxX->InsertNextValue(segment[2]);
      boxY->InsertNextValue(segment[3]);
    }
    auto* lines = vtkPlotLine::SafeDownCast(chart->AddPlot(vtkChart::LINE));
    lines->SetInputData(box, "x", "y");
    // Without this the plot would join all points into one line and add strokes between the end of
    // one segment and the start of the next.
    lines->PolyLineOff();
    lines->SetColor(color[0], color[1], color[2], 255);
    lines->SetWidth(3.0f);
    // One legend entry per group would crowd the legend; the label of the dots explains the boxes
    // instead.
    lines->SetLegendVisibility(false);
    for (const double value :
      summary->GetReport()->GetValues(measure, groups[g].Rows))
    {
      // The dots of all groups share one table, and so one plot and one legend entry. Values that
      // are not finite are left out.
      if (std::isfinite(value))
      {
        dotX->InsertNextValue(x);
        dotY->InsertNextValue(value);
      }
    }
  }
  StyleChart(chart,
    (anyValue ? name + " per group" : name + " per group: no experiment with a value").c_str(),
    (name + " (mm)").c_str());
  std::string fields;
  for (const int field : summary->GetGroupBy())
  {
    fields += (fields.empty() ? "" : " / ") + std::string(Report::GetStudyFieldName(field));
  }
  chart->GetAxis(vtkAxis::BOTTOM)->SetTitle(
    fields.empty() ? "All experiments" : fields + " (n experiments with a value)");
  if (dotX->GetNumberOfTuples() > 0)
  {
    auto* points = vtkPlotPoints::SafeDownCast(chart->AddPlot(vtkChart::POINTS));
    points->SetInputData(dots, "group", "value");
    points->SetColor(40, 40, 40, 255);
    points->SetMarkerStyle(vtkPlotPoints::CIRCLE);
    points->SetMarkerSize(7.0f);
    points->SetLabel("Experiments; box: quartiles and median, whiskers: range");
  }
  // A tolerance that is not finite means no line and no legend entry for it.
  const double tolerance = summary->GetTolerance();
  if (std::isfinite(tolerance))
  {
    vtkNew<vtkTable> line;
    vtkSmartPointer<vtkDoubleArray> x = Column(line, "x");
    vtkSmartPointer<vtkDoubleArray> y = Column(line, "tolerance");
    for (const double end : { 0.5, count + 0.5 })
    {
      x->InsertNextValue(end);
      y->InsertNextValue(tolerance);
    }
    vtkPlot* plot = chart->AddPlot(vtkChart::LINE);
    plot->SetInputData(line, "x", "tolerance");
    plot->SetColor(ToleranceColor[0], ToleranceColor[1], ToleranceColor[2], 255);
    plot->SetWidth(2.5f);
    plot->GetPen()->SetLineType(vtkPen::DASH_LINE);
    plot->SetLabel("Tolerance " + Millimetres(tolerance));
    // Keeps the line inside the chart when all errors are below it: with a largest error of 1.5
    // and a tolerance of 2, the axis ends at 2.8.
    top = std::max(top, tolerance);
  }
  SetValueRange(chart, top);
  vtkAxis* axis = chart->GetAxis(vtkAxis::BOTTOM);
  axis->SetBehavior(vtkAxis::FIXED);
  // Half a unit of margin on each side, so three groups span 0.5 to 3.5. With no group the axis
  // still gets a width, from 0.5 to 1.5.
  axis->SetRange(0.5, std::max(1, count) + 0.5);
  vtkNew<vtkDoubleArray> positions;
  vtkNew<vtkStringArray> names;
  for (int g = 0; g < count; ++g)
  {
    positions->InsertNextValue(g + 1);
    names->InsertNextValue(groups[g].Name + " (n " +
      std::to_string(summary->Summarize(groups[g], measure).Count) + ")");
  }
  axis->SetCustomTickPositions(positions, names);
  axis->SetGridVisible(false);
}

void vtkAcuvaneAccuracyFigure::DrawErrors(vtkChartXY* chart)
{
  const auto& experiments = this->Report->GetExperiments();
  const double rows = static_cast<double>(experiments.size());
  vtkNew<vtkTable> bars;
  vtkSmartPointer<vtkDoubleArray> row = Column(bars, "row");
  vtkSmartPointer<vtkDoubleArray> values[2] = { Column(bars, "Entry error"),
    Column(bars, "Target error") };
  double top = 0.0;
  for (size_t i = 0; i < experiments.size(); ++i)
  {
    // Only experiments with both errors get bars. The row stays the position in the report, so if
    // the second of three lacks one, bars stand at 1 and 3 with a gap between.
    if (Report::HasValue(experiments[i], Report::EntryError) &&
      Report::HasValue(experiments[i], Report::TargetError))
    {
      row->InsertNextValue(static_cast<double>(i + 1));
      for (int k = 0; k < 2; ++k)
      {
        const double value = experiments[i].Values[ErrorMeasures[k]];
        values[k]->InsertNextValue(value);
        top = std::max(top, value);
      }
    }
  }
  const vtkIdType count = row->GetNumberOfTuples();
  StyleChart(chart,
    count ? "Entry and target errors"
          : "Entry and target errors: no experiment with both a plan and a validation",
    "Error (mm)");
  if (count)
  {
    for (int k = 0; k < 2; ++k)
    {
      const unsigned char* color = GetColor(ErrorMeasures[k]);
      vtkPlot* bar = chart->AddPlot(vtkChart::BAR);
      bar->SetInputData(bars, "row", values[k]->GetName());
      bar->SetColor(color[0], color[1], color[2], 255);
      bar->SetLabel(std::string(ErrorNames[k]) + " error");
    }
  }
  // The mean as a dashed line across the chart, mean - SD and mean + SD as dotted ones.
  for (int k = 0; k < 2 && count; ++k)
  {
    const Report::Summary summary = this->Report->Summarize(ErrorMeasures[k]);
    const unsigned char* color = GetColor(ErrorMeasures[k]);
    const std::string name = ErrorNames[k];
    vtkNew<vtkTable> lines;
    vtkSmartPointer<vtkDoubleArray> x = Column(lines, "x");
    vtkSmartPointer<vtkDoubleArray> mean = Column(lines, "mean");
    vtkSmartPointer<vtkDoubleArray> spread = Column(lines, "spread");
    const double deviation = summary.StandardDeviation;
    // Two segments in one plot: x runs over the chart twice, first at mean - SD.
    for (const double level : { summary.Mean - deviation, summary.Mean + deviation })
    {
      for (const double end : { 0.5, rows + 0.5 })
      {
        x->InsertNextValue(end);
        mean->InsertNextValue(summary.Mean);
        spread->InsertNextValue(level);
      }
    }
    vtkPlot* line = chart->AddPlot(vtkChart::LINE);
    line->SetInputData(lines, "x", "mean");
    line->SetColor(color[0], color[1], color[2], 255);
    line->SetWidth(2.5f);
    line->GetPen()->SetLineType(vtkPen::DASH_LINE);
    line->SetLabel(name + " mean " + Millimetres(summary.Mean) + " (n " +
      std::to_string(summary.Count) + ")");
    // Without a standard deviation only the mean line is drawn. NaN must also stay out of the
    // label.
    if (!std::isnan(deviation))
    {
      auto* band = vtkPlotLine::SafeDownCast(chart->AddPlot(vtkChart::LINE));
      band->SetInputData(lines, "x", "spread");
      // Keeps the two levels apart; a joined line would run diagonally from the right end of the
      // lower one to the left end of the upper one.
      band->PolyLineOff();
      band->SetColor(color[0], color[1], color[2], 255);
      band->SetWidth(2.0f);
      band->GetPen()->SetLineType(vtkPen::DOT_LINE);
      band->SetLabel(name + " mean \u00b1 SD (SD " + Millimetres(deviation) + ")");
      // The upper dotted line can lie above the tallest bar: mean 2 and SD 0.5 reach 2.5 even if
      // no bar exceeds 2.4.
      top = std::max(top, summary.Mean + deviation);
    }
  }
  SetValueRange(chart, top);
  this->SetUpRowAxis(chart);
}

void vtkAcuvaneAccuracyFigure::DrawTimes(vtkChartXY* chart)
{
  const auto& experiments = this->Report->GetExperiments();
  vtkNew<vtkTable> times;
  vtkSmartPointer<vtkDoubleArray> row = Column(times, "row");
  vtkNew<vtkStringArray> labels;
  vtkNew<vtkColorSeries> colors;
  // A new colour series comes with a default palette, and AddColor appends to it. Cleared first,
  // colour s belongs to step s.
  colors->ClearColors();
  vtkSmartPointer<vtkDoubleArray> steps[4];
  for (int s = 0; s < 4; ++s)
  {
    steps[s] = Column(times, StepNames[s]);
    labels->InsertNextValue(StepNames[s]);
    const unsigned char* color = GetColor(StepMeasures[s]);
    colors->AddColor(vtkColor3ub(color[0], color[1], color[2]));
  }
  double top = 0.0;
  for (size_t i = 0; i < experiments.size(); ++i)
  {
    // Every experiment gets a row here, even one without any readable time, whose stack is then
    // zero high.
    row->InsertNextValue(static_cast<double>(i + 1));
    double total = 0.0;
    for (int s = 0; s < 4; ++s)
    {
      // A time that does not read (or a negative one) adds nothing to the stack.
      const double value = experiments[i].Values[StepMeasures[s]];
      const double shown = std::isfinite(value) ? std::max(0.0, value) : 0.0;
      steps[s]->InsertNextValue(shown);
      total += shown;
    }
    // The axis has to fit the whole stack, not the longest step: times of 30, NaN, 45 and -2 make
    // a stack of 75.
    top = std::max(top, total);
  }
  StyleChart(chart, "Time per step", "Time (s)");
  auto* bar = vtkPlotBar::SafeDownCast(chart->AddPlot(vtkChart::BAR));
  bar->SetInputData(times, "row", StepNames[0]);
  for (int s = 1; s < 4; ++s)
  {
    // Index 0 is the x column and 1 the first step, both set by SetInputData, so steps 1 to 3 go
    // to 2 to 4. The extra arrays are stacked on the first, in the order of the colours and
    // labels.
    bar->SetInputArray(s + 1, StepNames[s]);
  }
  bar->SetColorSeries(colors);
  bar->SetLabels(labels);
  SetValueRange(chart, top);
  this->SetUpRowAxis(chart);
}

void vtkAcuvaneAccuracyFigure::SetUpRowAxis(vtkChartXY* chart)
{
  const int rows = static_cast<int>(this->Report->GetExperiments().size());
  vtkAxis* axis = chart->GetAxis(vtkAxis::BOTTOM);
  axis->SetBehavior(vtkAxis::FIXED);
  axis->SetRange(0.5, rows + 0.5);
  // Division rounded up, so that there are never more than MaximumRowTicks labels. Up to 20 rows
  // give a step of 1; 21 rows give 2 and the labels 1, 3, up to 21; 45 rows give 3 and the labels
  // 1, 4, up to 43.
  const int step = std::max(1, (rows + MaximumRowTicks - 1) / MaximumRowTicks);
  vtkNew<vtkDoubleArray> positions;
  vtkNew<vtkStringArray> names;
  for (int r = 1; r <= rows; r += step)
  {
    positions->InsertNextValue(r);
    names->InsertNextValue(std::to_string(r));
  }
  axis->SetCustomTickPositions(positions, names);
  axis->SetGridVisible(false);
}

void vtkAcuvaneAccuracyFigure::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  // Prints the address of the report, not its contents.
  os << indent << "Report: " << this->Report.GetPointer() << "\n";
  os << indent << "Size: " << this->Size[0] << " x " << this->Size[1] << "\n";
}
