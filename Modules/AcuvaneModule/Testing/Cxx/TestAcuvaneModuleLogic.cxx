/*
 * Exercises the logic class on its own, with no host started. The tests check three things: how
 * the logic holds and observes its parameter node, when it writes debug lines, and what its static
 * helpers compute from plain values. Each test builds the objects it needs, so none relies on
 * another having run first. The exception is VTK's output window, which is shared by the whole
 * process: the debug test replaces it for a moment and puts it back.
 */
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneModuleLogic.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(AcuvaneModuleLogic, Defaults)
{
  vtkNew<vtkAcuvaneModuleLogic> logic;
  EXPECT_STREQ(logic->GetClassName(), "vtkAcuvaneModuleLogic");
  EXPECT_TRUE(logic->IsA("vtkLumoraModuleLogic"));
  EXPECT_EQ(logic->GetAcuvaneModuleNode(), nullptr);
  EXPECT_EQ(logic->GetApplicationLogic(), nullptr);
  // NewInstance hands over a reference that the caller owns. Take adopts it without adding
  // another, so the object is freed with the smart pointer.
  vtkSmartPointer<vtkAcuvaneModuleLogic> other =
    vtkSmartPointer<vtkAcuvaneModuleLogic>::Take(logic->NewInstance());
  EXPECT_STREQ(other->GetClassName(), "vtkAcuvaneModuleLogic");
}

TEST(AcuvaneModuleLogic, HoldsAndObservesTheParameterNode)
{
  vtkNew<vtkAcuvaneModuleLogic> logic;
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // Later counts are compared with this one, which already includes the reference held by vtkNew.
  const int before = node->GetReferenceCount();

  AcuvaneEventCounter modified(logic);
  logic->SetAndObserveAcuvaneModuleNode(node);
  EXPECT_EQ(modified.Count, 1);
  EXPECT_EQ(logic->GetAcuvaneModuleNode(), node.GetPointer());
  EXPECT_EQ(node->GetReferenceCount(), before + 1);
  EXPECT_TRUE(node->HasObserver(vtkCommand::ModifiedEvent));
  // Had this second call taken another reference, the count would not be back at its starting
  // value after the single release below.
  logic->SetAndObserveAcuvaneModuleNode(node);
  EXPECT_EQ(modified.Count, 1) << "the same node again changes nothing";

  logic->SetAndObserveAcuvaneModuleNode(nullptr);
  EXPECT_EQ(modified.Count, 2);
  EXPECT_EQ(logic->GetAcuvaneModuleNode(), nullptr);
  EXPECT_EQ(node->GetReferenceCount(), before);
  EXPECT_FALSE(node->HasObserver(vtkCommand::ModifiedEvent));
}

namespace
{
// The debug lines that reach VTK's output window.
class DebugLineRecorder : public vtkOutputWindow
{
public:
  static DebugLineRecorder* New();
  // Stores a copy of the text instead of displaying it.
  void DisplayDebugText(const char* text) override { this->Lines.push_back(text); }
  std::vector<std::string> Lines;
};
vtkStandardNewMacro(DebugLineRecorder);
}

// Also in the Release build people run: the lines are switched on per object, not at compile
// time.
TEST(AcuvaneModuleLogic, DebugLinesComeOutWhenDebuggingIsOn)
{
  vtkNew<DebugLineRecorder> recorder;
  // SetInstance drops VTK's reference to the old window, so this smart pointer keeps it alive
  // until it is put back.
  vtkSmartPointer<vtkOutputWindow> previous = vtkOutputWindow::GetInstance();
  vtkOutputWindow::SetInstance(recorder);
  vtkNew<vtkAcuvaneModuleLogic> logic;
  logic->GetAcuvaneModuleNode();
  EXPECT_TRUE(recorder->Lines.empty()) << "debugging is off by default";
  logic->DebugOn();
  logic->GetAcuvaneModuleNode();
  // Restored before the assertions, because a failing ASSERT leaves the test at once and the
  // recorder would stay installed.
  vtkOutputWindow::SetInstance(previous);
  ASSERT_EQ(recorder->Lines.size(), 1u);
  EXPECT_NE(recorder->Lines[0].find("returning AcuvaneModuleNode address"), std::string::npos)
    << recorder->Lines[0];
}

TEST(AcuvaneModuleLogic, ReleasesTheParameterNodeWhenDeleted)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  const int before = node->GetReferenceCount();
  {
    // The inner scope destroys the logic while the node lives on, so an observer left behind would
    // still be on the node for the checks below.
    vtkNew<vtkAcuvaneModuleLogic> logic;
    logic->SetAndObserveAcuvaneModuleNode(node);
  }
  EXPECT_EQ(node->GetReferenceCount(), before);
  EXPECT_FALSE(node->HasObserver(vtkCommand::ModifiedEvent));
  node->Modified(); // nobody may hear it any more
}

TEST(AcuvaneModuleLogic, ComputePermutationFromOrientation)
{
  struct Case
  {
    const char* What;
    double Columns[3][3]; // the images of the x, y and z axes
    int Permutation[3];
    int Flip[3];
  };
  // Permutation is indexed by the output axis and Flip by the input axis. In the sagittal case R
  // comes from k, A from i and S from j, giving { 2, 0, 1 }; j runs along -S, so the flip is at
  // element 1, not 2.
  const Case cases[] = {
    { "identity", { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }, { 0, 1, 2 }, { 0, 0, 0 } },
    { "diag(-1, -1, 1)", { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } }, { 0, 1, 2 }, { 1, 1, 0 } },
    { "x to y, y to z, z to x", { { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } }, { 2, 0, 1 },
      { 0, 0, 0 } },
    { "negative determinant diag(-1, 1, 1)", { { -1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
      { 0, 1, 2 }, { 1, 0, 0 } },
    // An axial scan tilted by 20 degrees about R is still nearest to the identity.
    { "tilted 20 degrees", { { 1, 0, 0 }, { 0, 0.9397, 0.3420 }, { 0, -0.3420, 0.9397 } },
      { 0, 1, 2 }, { 0, 0, 0 } },
    // A sagittal scan: i along A, j along -S, k along R.
    { "sagittal", { { 0, 1, 0 }, { 0, 0, -1 }, { 1, 0, 0 } }, { 2, 0, 1 }, { 0, 1, 0 } },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkMatrix4x4> m;
    // The table lists columns, hence the swapped indices. Transposed, the cyclic case would give {
    // 1, 2, 0 }.
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row)
        m->SetElement(row, col, c.Columns[col][row]);
    // No valid result is -1, so an element left unwritten fails the comparison.
    int permutation[3] = { -1, -1, -1 };
    int flip[3] = { -1, -1, -1 };
    vtkAcuvaneModuleLogic::ComputePermutationFromOrientation(m, permutation, flip);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(permutation[i], c.Permutation[i]) << c.What << ", element " << i;
      EXPECT_EQ(flip[i], c.Flip[i]) << c.What << ", element " << i;
    }
  }

  int permutation[3] = { -1, -1, -1 };
  int flip[3] = { -1, -1, -1 };
  // Without a matrix the result is the identity order with no flips.
  vtkAcuvaneModuleLogic::ComputePermutationFromOrientation(nullptr, permutation, flip);
  EXPECT_EQ(permutation[0], 0);
  EXPECT_EQ(permutation[1], 1);
  EXPECT_EQ(permutation[2], 2);
  EXPECT_EQ(flip[0] + flip[1] + flip[2], 0);
}

TEST(AcuvaneModuleLogic, DoubleEqualIsStrictlyWithinTheTolerance)
{
  EXPECT_TRUE(vtkAcuvaneModuleLogic::DoubleEqual(1.0, 1.00009));
  EXPECT_TRUE(vtkAcuvaneModuleLogic::DoubleEqual(-3.0, -3.0));
  // Measured from zero, the difference is exactly the tolerance, with no rounding, and must count
  // as unequal.
  EXPECT_FALSE(vtkAcuvaneModuleLogic::DoubleEqual(0.0, 0.0001));
  EXPECT_FALSE(vtkAcuvaneModuleLogic::DoubleEqual(1.0, 1.00011));
  // Both orders are tried because a signed difference would pass one of them as equal.
  EXPECT_FALSE(vtkAcuvaneModuleLogic::DoubleEqual(1.00011, 1.0));
}

TEST(AcuvaneModuleLogic, StrrevReversesThePrefixAndEndsIt)
{
  char letters[] = "abcdef";
  EXPECT_EQ(vtkAcuvaneModuleLogic::strrev(letters, 3), letters);
  // The end mark replaces the 'd' and "ef" stays. All 7 bytes are compared, since a string
  // comparison would stop at that mark.
  EXPECT_EQ(std::memcmp(letters, "cba\0ef", 7), 0);

  char even[] = "abcd";
  EXPECT_STREQ(vtkAcuvaneModuleLogic::strrev(even, 4), "dcba");

  char one[] = "xy";
  EXPECT_STREQ(vtkAcuvaneModuleLogic::strrev(one, 1), "x");
  char none[] = "xy";
  // Even a count of zero writes the end mark, here over the 'x'.
  EXPECT_STREQ(vtkAcuvaneModuleLogic::strrev(none, 0), "");

  // A negative count would write before the text: it is left alone.
  char guarded[] = "abc";
  EXPECT_STREQ(vtkAcuvaneModuleLogic::strrev(guarded, -2), "abc");
  EXPECT_EQ(vtkAcuvaneModuleLogic::strrev(nullptr, 3), nullptr);
}
