/*
 * Exercises the fiducial list node: its defaults, its index rules, its events and its way through
 * XML. Fiducials are addressed by a position in the list that starts at 0, so removing one
 * renumbers those behind it. Bad indices are refused with an error, whereas display settings out
 * of range are clamped. The later tests write a node through a scene and read it back, then feed
 * hand-made attributes straight to the node.
 */
#include "AcuvaneTestSupport.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXScene.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(SCNXFiducialListNode, Defaults)
{
  vtkNew<vtkSCNXFiducialListNode> node;
  EXPECT_EQ(node->GetNumberOfFiducials(), 0);
  EXPECT_EQ(node->GetGlyphType(), vtkSCNXFiducialListNode::StarBurst2D);
  EXPECT_DOUBLE_EQ(node->GetOpacity(), 1.0);
  EXPECT_DOUBLE_EQ(node->GetSymbolScale(), 5.0);
  EXPECT_DOUBLE_EQ(node->GetTextScale(), 4.5);
  EXPECT_DOUBLE_EQ(node->GetColor()[0], 0.4);
  EXPECT_STREQ(node->GetNodeTagName(), "FiducialList");
}

TEST(SCNXFiducialListNode, AddReturnsTheNewIndex)
{
  vtkNew<vtkSCNXFiducialListNode> node;
  // The fourth argument is the selected flag, which is read back below for fiducial 1. The return
  // value is the index to use in the SetNth and GetNth calls.
  EXPECT_EQ(node->AddFiducialWithXYZ(1, 2, 3, 0), 0);
  EXPECT_EQ(node->AddFiducialWithXYZ(4, 5, 6, 1), 1);
  EXPECT_EQ(node->SetNthFiducialLabelText(1, "Target"), 1);
  EXPECT_EQ(node->SetNthFiducialLabelText(0, "Entry"), 1);
  EXPECT_EQ(node->GetNumberOfFiducials(), 2);
  EXPECT_STREQ(node->GetNthFiducialLabelText(0), "Entry");
  EXPECT_STREQ(node->GetNthFiducialLabelText(1), "Target");
  EXPECT_EQ(node->GetNthFiducialSelected(1), 1);
  EXPECT_EQ(node->GetNthFiducialVisibility(1), 1);
  float xyz[3];
  ASSERT_EQ(node->GetNthFiducialXYZ(1, xyz), 1);
  EXPECT_EQ(xyz[0], 4.0f);
  EXPECT_EQ(xyz[2], 6.0f);

  // Removing shifts later fiducials down; after removing all, indices start at 0 again.
  ASSERT_EQ(node->RemoveFiducial(0), 1);
  EXPECT_STREQ(node->GetNthFiducialLabelText(0), "Target");
  node->RemoveAllFiducials();
  EXPECT_EQ(node->GetNumberOfFiducials(), 0);
  EXPECT_EQ(node->AddFiducialWithXYZ(0, 0, 0, 0), 0);
}

TEST(SCNXFiducialListNode, IndicesOutOfRangeAreRefused)
{
  vtkNew<vtkSCNXFiducialListNode> node;
  node->AddFiducialWithXYZ(1, 2, 3, 0);
  AcuvaneErrorRecorder errors(node);
  // Filled with 9 so that the check at the end can tell that a refused GetNthFiducialXYZ leaves
  // the caller's array alone.
  float xyz[3] = { 9, 9, 9 };
  EXPECT_EQ(node->SetNthFiducialLabelText(1, "x"), 0);
  EXPECT_EQ(node->SetNthFiducialLabelText(-1, "x"), 0);
  EXPECT_EQ(node->GetNthFiducialLabelText(5), nullptr);
  EXPECT_EQ(node->GetNthFiducialXYZ(1, xyz), 0);
  EXPECT_EQ(node->SetNthFiducialXYZ(1, 0, 0, 0), 0);
  EXPECT_EQ(node->RemoveFiducial(1), 0);
  // One error for each of the six refused calls. With a single fiducial, index 1 is already one
  // past the end.
  EXPECT_EQ(errors.Count(), 6) << errors.All();
  EXPECT_EQ(xyz[0], 9.0f);
  EXPECT_EQ(node->GetNumberOfFiducials(), 1);
}

TEST(SCNXFiducialListNode, AllVisibilityAppliesToTheFiducialsPresent)
{
  vtkNew<vtkSCNXFiducialListNode> node;
  node->AddFiducialWithXYZ(1, 2, 3, 0);
  node->AddFiducialWithXYZ(4, 5, 6, 0);
  // Attached after the fiducials are added, so their events are not counted. Hiding both must then
  // raise one event, not one per fiducial.
  AcuvaneEventCounter modified(node, vtkCommand::ModifiedEvent);
  node->SetAllFiducialsVisibility(0);
  EXPECT_EQ(node->GetNthFiducialVisibility(0), 0);
  EXPECT_EQ(node->GetNthFiducialVisibility(1), 0);
  EXPECT_EQ(modified.Count, 1);
  node->SetAllFiducialsVisibility(0);
  EXPECT_EQ(modified.Count, 1) << "no change, no event";
  // The setting is not remembered for later additions: a fiducial added after hiding all starts
  // out visible.
  EXPECT_EQ(node->GetNthFiducialVisibility(node->AddFiducialWithXYZ(0, 0, 0, 0)), 1);
}

TEST(SCNXFiducialListNode, DisplaySettingsAreClamped)
{
  vtkNew<vtkSCNXFiducialListNode> node;
  node->SetColor(0.5, 1.0, 0.5);
  node->SetGlyphType(14);
  node->SetOpacity(0.7);
  node->SetSymbolScale(10);
  node->SetTextScale(10);
  EXPECT_EQ(node->GetGlyphType(), vtkSCNXFiducialListNode::Diamond3D);
  EXPECT_DOUBLE_EQ(node->GetOpacity(), 0.7);
  // Values above the range end at its upper limit, 99 at GlyphMax and an opacity of 2 at 1.0,
  // instead of being ignored.
  node->SetGlyphType(99);
  node->SetOpacity(2);
  EXPECT_EQ(node->GetGlyphType(), vtkSCNXFiducialListNode::GlyphMax);
  EXPECT_DOUBLE_EQ(node->GetOpacity(), 1.0);
}

TEST(SCNXFiducialListNode, SceneFileRoundTrip)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXFiducialListNode> node;
  node->SetColor(0.5, 1.0, 0.5);
  node->SetGlyphType(14);
  node->SetOpacity(0.7);
  for (int i = 0; i < 12; ++i) // more than ten: index order must not become text order
  {
    // Multiples of 1.1f need many decimal digits. The coordinates are compared exactly after
    // reading, so text rounded to a few digits would fail.
    node->AddFiducialWithXYZ(i * 1.1f, -0.3f, 1e-3f, i % 2);
    // Label 3 has leading, trailing and double spaces, quotes and angle brackets, which survive
    // only if the writer escapes them and the reader does not trim.
    node->SetNthFiducialLabelText(i, i == 3 ? "  \"spaced\" <label> " : "p");
  }
  node->SetNthFiducialVisibility(5, 0);
  scene->AddNode(node);
  std::ostringstream out;
  ASSERT_EQ(scene->WriteToStream(out), 1);

  vtkNew<vtkSCNXScene> read;
  ASSERT_EQ(read->ReadFromString(out.str().c_str()), 1) << out.str();
  // SafeDownCast gives null for a node of another class, so the ASSERT below must come before
  // `back` is used.
  auto* back = vtkSCNXFiducialListNode::SafeDownCast(read->GetNthNode(0));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetNumberOfFiducials(), 12);
  for (int i = 0; i < 12; ++i)
  {
    float a[3], b[3];
    node->GetNthFiducialXYZ(i, a);
    back->GetNthFiducialXYZ(i, b);
    EXPECT_EQ(a[0], b[0]) << "fiducial " << i;
    EXPECT_EQ(a[1], b[1]) << "fiducial " << i;
    EXPECT_EQ(a[2], b[2]) << "fiducial " << i;
    EXPECT_STREQ(back->GetNthFiducialLabelText(i), node->GetNthFiducialLabelText(i));
    EXPECT_EQ(back->GetNthFiducialSelected(i), i % 2);
    EXPECT_EQ(back->GetNthFiducialVisibility(i), i == 5 ? 0 : 1);
  }
  EXPECT_EQ(back->GetGlyphType(), 14);
  EXPECT_DOUBLE_EQ(back->GetOpacity(), 0.7);
  EXPECT_DOUBLE_EQ(back->GetColor()[1], 1.0);
}

TEST(SCNXFiducialListNode, ReadingDropsFiducialsWithoutCoordinates)
{
  vtkNew<vtkSCNXFiducialListNode> node;
  node->AddFiducialWithXYZ(7, 7, 7, 0);
  // Only fiducial 3 has three coordinates. Fiducial 1 has a label alone, fiducial 0 has two
  // numbers, and the twenty-digit index does not fit in a 64-bit integer. The one kept moves to
  // index 0, and the fiducial added beforehand is replaced.
  const char* atts[] = { "fiducial3xyz", "1 2 3", "fiducial3label", "kept",
    "fiducial1label", "no point", "fiducial99999999999999999999xyz", "1 2 3",
    "fiducial0xyz", "1 2", nullptr };
  node->ReadXMLAttributes(atts);
  ASSERT_EQ(node->GetNumberOfFiducials(), 1);
  EXPECT_STREQ(node->GetNthFiducialLabelText(0), "kept");
}
