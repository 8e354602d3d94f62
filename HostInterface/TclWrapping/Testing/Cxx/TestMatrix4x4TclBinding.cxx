// Scripts read and set the matrices the nodes hand out.
#include "AcuvaneTestSupport.h"
#include "TclTestInterp.h"
#include "vtkMatrix4x4TclBinding.h"

#include <vtkMatrix4x4.h>

// Drives vtkMatrix4x4 through its Tcl command and checks the text that comes back. One test
// follows good values through setting, copying and inverting; the other gives bad indices and
// sources and checks that each is reported once and changes nothing.
class Matrix4x4TclBinding : public TclTestInterp
{
protected:
  void SetUp() override
  {
    TclTestInterp::SetUp();
    this->Register<vtkMatrix4x4>("vtkMatrix4x4", vtkMatrix4x4Command);
  }
};

TEST_F(Matrix4x4TclBinding, ElementsCopyIdentityAndInverse)
{
  this->Ok("vtkMatrix4x4 m; vtkMatrix4x4 n");
  EXPECT_EQ(this->Ok("m GetSuperClassName"), "vtkObject");
  EXPECT_EQ(this->Ok("m GetElement 0 0"), "1.0");
  this->Ok("m SetElement 0 3 12.5; m SetElement 1 1 2");
  EXPECT_EQ(this->Ok("m GetElement 0 3"), "12.5");
  this->Ok("n DeepCopy m");
  EXPECT_EQ(this->Ok("n GetElement 1 1"), "2.0");
  // Inverts n in place: the scale 2 becomes 0.5, and the shift 12.5 in the unscaled first row
  // becomes -12.5.
  this->Ok("n Invert");
  EXPECT_EQ(this->Ok("n GetElement 1 1"), "0.5");
  EXPECT_EQ(this->Ok("n GetElement 0 3"), "-12.5");
  this->Ok("n Identity");
  EXPECT_EQ(this->Ok("n GetElement 0 3"), "0.0");
  EXPECT_NE(this->Ok("m ListMethods").find("Methods from vtkMatrix4x4:\n"), std::string::npos);
}

// VTK's own accessors read and write outside the matrix for such indices.
TEST_F(Matrix4x4TclBinding, ElementsOutsideTheMatrixAndAMissingSourceAreRefused)
{
  this->Ok("vtkMatrix4x4 m; m SetElement 2 2 7");
  AcuvaneErrorRecorder errors(this->Object<vtkMatrix4x4>("m", "vtkMatrix4x4"));
  // Row 4, column 0 would be element 4 * 4 + 0 = 16, one past the last.
  const char* refused[] = { "m SetElement 4 0 1", "m SetElement 0 -1 1", "m SetElement 1000000 0 1",
    "m DeepCopy {}", "m DeepCopy NULL" };
  for (const char* command : refused)
  {
    // Cleared for each command, so that the count of 1 belongs to that command alone.
    errors.Clear();
    this->Eval(command);
    EXPECT_EQ(errors.Count(), 1) << command;
    // The 7 set at the start and the untouched 1 on the diagonal show that nothing was written.
    EXPECT_EQ(this->Ok("m GetElement 2 2"), "7.0") << command;
    EXPECT_EQ(this->Ok("m GetElement 3 3"), "1.0") << command;
  }
  errors.Clear();
  EXPECT_EQ(this->Ok("m GetElement 4 4"), "0.0");
  EXPECT_EQ(this->Ok("m GetElement -1 0"), "0.0");
  // One error for each of the two reads, which still give 0.0 as their result.
  EXPECT_EQ(errors.Count(), 2) << errors.All();
}
