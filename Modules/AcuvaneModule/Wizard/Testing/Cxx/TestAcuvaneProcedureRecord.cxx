// The record's summary page as text: what it says of the plan, the validation, the errors, the
// times and the study, worked out by hand for a needle along the plan that stopped 2 mm short;
// and a record without a host or planning scan sends nothing.
#include "AcuvaneOperatorMessages.h"
#include "vtkAcuvaneProcedureRecord.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
bool Says(const std::string& text, const std::string& line)
{
  return text.find(line + "\n") != std::string::npos;
}
}

TEST(AcuvaneProcedureRecord, TheSummarySaysThePlanTheValidationTheErrorsAndTheTimes)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  std::string text = vtkAcuvaneProcedureRecord::Summarize(node);
  EXPECT_TRUE(Says(text, "Plan\n  none")) << text;
  EXPECT_TRUE(Says(text, "Errors\n  none (needs a plan and a validation)")) << text;
  EXPECT_EQ(text.find("Study\n"), std::string::npos) << "nothing of the study is stated";

  // The target lies 30 mm anterior of the entry; the tip stopped 2 mm short of it.
  const double entry[3] = { 10, 0, -90 };
  const double target[3] = { 10, 30, -90 };
  const double tip[3] = { 10, 28, -90 };
  node->SetPlanEntryPoint(entry);
  node->SetPlanTargetPoint(target);
  node->SetValidateEntryPoint(entry);
  node->SetValidateTargetPoint(tip);
  node->SetTimeOnPlanStep(95.0);
  node->SetOperator("Dr. A\nsecond line");
  node->SetPasses(2);
  text = vtkAcuvaneProcedureRecord::Summarize(node);
  const char* lines[] = { "  Entry   R 10.0  A 0.0  S -90.0 mm",
    "  Target  R 10.0  A 30.0  S -90.0 mm", "  Depth   30.00 mm",
    "  Tip     R 10.0  A 28.0  S -90.0 mm", "  Depth   28.00 mm",
    "  Entry   0.00 mm", "  Target  2.00 mm", "  Depth   -2.00 mm", "  Plan      01:35",
    "  Calibrate 00:00", "  Operator       Dr. A second line", "  Passes         2" };
  for (const char* line : lines)
  {
    EXPECT_TRUE(Says(text, line)) << line << "\n" << text;
  }
  EXPECT_EQ(text.find("Control scans"), std::string::npos) << "not stated, not shown";
}

TEST(AcuvaneProcedureRecord, WithoutAHostOrAPlanningScanNothingIsSent)
{
  AcuvaneOperatorMessages messages;
  vtkNew<vtkAcuvaneProcedureRecord> record;
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  EXPECT_EQ(record->TakePictures("Plan", nullptr, nullptr), 0);
  EXPECT_EQ(record->GetNumberOfPictures(), 0);
  EXPECT_EQ(record->Send(nullptr, node), 0);
  EXPECT_TRUE(messages.Has(
    "Nothing sent to PACS: the record needs a planning scan read from its files"));
}
