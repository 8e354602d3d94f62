/*
 * Checks how a linear transform node looks after its matrix. The node has a matrix from the start
 * and observes it, so editing an element directly counts as a change to the node. Passing null
 * puts an identity in place of the old matrix, and copying a node transfers the elements without
 * sharing the matrix.
 */
#include "AcuvaneTestSupport.h"
#include "vtkSCNXLinearTransformNode.h"

#include <vtkMatrix4x4.h>

#include <gtest/gtest.h>

TEST(SCNXLinearTransformNode, StartsWithAnIdentityMatrix)
{
  vtkNew<vtkSCNXLinearTransformNode> node;
  ASSERT_NE(node->GetMatrixTransformToParent(), nullptr);
  EXPECT_TRUE(AcuvaneIsIdentity(node->GetMatrixTransformToParent()));
  EXPECT_STREQ(node->GetNodeTagName(), "LinearTransform");
}

TEST(SCNXLinearTransformNode, EditingTheMatrixModifiesTheNode)
{
  vtkNew<vtkSCNXLinearTransformNode> node;
  AcuvaneEventCounter modified(node);
  node->GetMatrixTransformToParent()->SetElement(0, 3, 12.5);
  EXPECT_EQ(modified.Count, 1);

  vtkNew<vtkMatrix4x4> shared;
  // Replacing the matrix is one event, and from then on edits to the new matrix are reported too.
  node->SetAndObserveMatrixTransformToParent(shared);
  EXPECT_EQ(node->GetMatrixTransformToParent(), shared.GetPointer());
  EXPECT_EQ(modified.Count, 2);
  shared->SetElement(1, 3, 1.0);
  EXPECT_EQ(modified.Count, 3);

  node->SetAndObserveMatrixTransformToParent(nullptr);
  EXPECT_TRUE(AcuvaneIsIdentity(node->GetMatrixTransformToParent()));
  // Only the vtkNew above still holds the matrix: the node must give up its reference on replacing
  // it.
  EXPECT_EQ(shared->GetReferenceCount(), 1);
}

TEST(SCNXLinearTransformNode, ReadsSixteenNumbersOrNothing)
{
  vtkNew<vtkSCNXLinearTransformNode> node;
  const char* shortMatrix[] = { "matrixTransformToParent", "1 2 3", nullptr };
  node->ReadXMLAttributes(shortMatrix);
  EXPECT_TRUE(AcuvaneIsIdentity(node->GetMatrixTransformToParent()));

  // Numbers are taken row by row, so the eighth, -20.5, lands in element (1, 3). Runs of spaces
  // between them are accepted.
  const char* full[] = { "matrixTransformToParent",
    "0 -1 0 10  1 0 0 -20.5  0 0 1 3e-7  0 0 0 1", nullptr };
  node->ReadXMLAttributes(full);
  EXPECT_EQ(node->GetMatrixTransformToParent()->GetElement(0, 1), -1.0);
  EXPECT_EQ(node->GetMatrixTransformToParent()->GetElement(1, 3), -20.5);
  EXPECT_EQ(node->GetMatrixTransformToParent()->GetElement(2, 3), 3e-7);
}

TEST(SCNXLinearTransformNode, CopyCopiesTheElementsNotTheMatrix)
{
  vtkNew<vtkSCNXLinearTransformNode> source;
  source->GetMatrixTransformToParent()->SetElement(2, 3, -7.25);
  vtkNew<vtkSCNXLinearTransformNode> copy;
  copy->Copy(source);
  EXPECT_NE(copy->GetMatrixTransformToParent(), source->GetMatrixTransformToParent());
  EXPECT_EQ(copy->GetMatrixTransformToParent()->GetElement(2, 3), -7.25);
}
