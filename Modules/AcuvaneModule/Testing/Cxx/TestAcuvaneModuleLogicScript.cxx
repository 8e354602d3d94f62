/*
 * Drives vtkAcuvaneModuleLogic through its Tcl command and compares the text that scripts return.
 * The fixture registers the creation command, creates the instance "logic" by script and fetches
 * its C++ pointer, so a test can change the object on one side and look at it from the other.
 * Global operator new and delete are replaced for the program, which lets a test measure the
 * largest block a command asks for.
 */
#include "AcuvaneTclInterp.h"

#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneModuleLogicTclBinding.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
// The largest block the program asked operator new for since the last reset.
std::size_t LargestAllocation = 0;
}

// The size is noted before the allocation, so a request that fails counts too. The default array
// form forwards here and is counted as well; memory taken directly with malloc is not.
void* operator new(std::size_t size)
{
  LargestAllocation = std::max(LargestAllocation, size);
  // malloc(0) may return null, which would look like a failure, so an empty request asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1))
  {
    return p;
  }
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

// Compilers may call this sized form instead of the plain one, so it too must pair free with the
// malloc above.
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}

namespace
{
// An interpreter with the logic's creation command and one instance, "logic".
class AcuvaneModuleLogicScript : public AcuvaneTclTest
{
protected:
  void SetUp() override
  {
    this->Register<vtkAcuvaneModuleLogic>("vtkAcuvaneModuleLogic", vtkAcuvaneModuleLogicCommand);
    this->Ok("vtkAcuvaneModuleLogic logic");
    this->Logic = this->Object<vtkAcuvaneModuleLogic>("logic", "vtkAcuvaneModuleLogic");
    // A fatal failure in SetUp keeps the test body from running, so tests can use Logic without
    // checking it.
    ASSERT_NE(this->Logic, nullptr);
  }

  vtkAcuvaneModuleLogic* Logic = nullptr;
};
}

TEST_F(AcuvaneModuleLogicScript, StandardSubcommandsNameTheHostBase)
{
  EXPECT_EQ(this->Ok("logic GetSuperClassName"), "vtkLumoraModuleLogic");
  EXPECT_EQ(this->Ok("logic GetClassName"), "vtkAcuvaneModuleLogic");
  EXPECT_EQ(this->Ok("logic IsA vtkLumoraModuleLogic"), "1");
  EXPECT_EQ(this->Ok("logic IsA vtkLumoraLogic"), "1");
  EXPECT_EQ(this->Ok("logic IsA vtkSCNXNode"), "0");
  EXPECT_EQ(this->Ok("[logic NewInstance] GetClassName"), "vtkAcuvaneModuleLogic");
}

TEST_F(AcuvaneModuleLogicScript, StaticUtilitiesAreReachedThroughAnInstance)
{
  // The two calls bracket the tolerance: a difference of 0.00009 counts as equal, one of 0.0001
  // does not.
  EXPECT_EQ(this->Ok("logic DoubleEqual 1.0 1.00009"), "1");
  EXPECT_EQ(this->Ok("logic DoubleEqual 0.0 0.0001"), "0");
  // The count selects the leading characters, which come back reversed; the rest, "def", is
  // dropped.
  EXPECT_EQ(this->Ok("logic strrev abcdef 3"), "cba");
  EXPECT_EQ(this->Ok("logic strrev {a b} 3"), "b a");
  // Counts beyond the text or below zero cannot reach outside a buffer.
  EXPECT_EQ(this->Ok("logic strrev ab 5"), "");
  EXPECT_EQ(this->Ok("logic strrev abc -4"), "abc");
  this->Fails("logic DoubleEqual 1.0 x");
}

TEST_F(AcuvaneModuleLogicScript, AHugeCountAllocatesNothingForIt)
{
  // This count once made the command allocate 2 GB.
  LargestAllocation = 0;
  EXPECT_EQ(this->Ok("logic strrev abc 2000000000"), "");
  // 1 MiB leaves room for the small blocks of running any command, yet lies far below the count of
  // 2000000000.
  EXPECT_LT(LargestAllocation, std::size_t(1) << 20);
}

TEST_F(AcuvaneModuleLogicScript, TheParameterNodeComesBackAsACommand)
{
  EXPECT_EQ(this->Ok("logic GetAcuvaneModuleNode"), "");
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  this->Logic->SetAndObserveAcuvaneModuleNode(node);
  const std::string name = this->Ok("logic GetAcuvaneModuleNode");
  ASSERT_FALSE(name.empty());
  int error = 1;
  // Resolving the command name must lead back to the very same object, not to a copy.
  EXPECT_EQ(vtkTclGetPointerFromObject(name.c_str(), "vtkObject", this->Interp, error),
    static_cast<void*>(node.GetPointer()));
  EXPECT_EQ(this->Ok("logic AdjustSliceView"), "") << "no planning volume: nothing to do";
  EXPECT_EQ(this->Ok("logic SetAndObserveAcuvaneModuleNode {}"), "");
  EXPECT_EQ(this->Logic->GetAcuvaneModuleNode(), nullptr);
}

TEST_F(AcuvaneModuleLogicScript, ListsAndDescribesItsMethods)
{
  const std::string list = this->Ok("logic ListMethods");
  const auto base = list.find("Methods from vtkLumoraModuleLogic:\n");
  const auto own = list.find("Methods from vtkAcuvaneModuleLogic:\n");
  ASSERT_NE(base, std::string::npos) << list;
  ASSERT_NE(own, std::string::npos) << list;
  EXPECT_LT(base, own);
  // Runs to the end of the list, so the comparison is exact: a method added to the binding, or a
  // section after this one, needs a change here.
  const std::string ours = list.substr(own);
  EXPECT_EQ(ours,
    "Methods from vtkAcuvaneModuleLogic:\n"
    "  GetSuperClassName\n"
    "  New\n"
    "  GetClassName\n"
    "  IsA\t with 1 arg\n"
    "  NewInstance\n"
    "  SafeDownCast\t with 1 arg\n"
    "  GetAcuvaneModuleNode\n"
    "  SetAndObserveAcuvaneModuleNode\t with 1 arg\n"
    "  strrev\t with 2 args\n"
    "  DoubleEqual\t with 2 args\n"
    "  AdjustSliceView\n");

  this->Ok("logic DescribeMethods SetAndObserveAcuvaneModuleNode");
  // The items belong to the interpreter's result, so they are read before the next script replaces
  // it, and fetched again after that.
  Tcl_Obj* description = Tcl_GetObjResult(this->Interp);
  int count = 0;
  Tcl_Obj** items = nullptr;
  ASSERT_EQ(Tcl_ListObjGetElements(this->Interp, description, &count, &items), TCL_OK);
  ASSERT_EQ(count, 5);
  EXPECT_STREQ(Tcl_GetString(items[0]), "SetAndObserveAcuvaneModuleNode");
  EXPECT_STREQ(Tcl_GetString(items[1]), "vtkSCNXAcuvaneModuleNode");
  EXPECT_STREQ(Tcl_GetString(items[2]),
    " Add volume to SCNX scene and return the SCNX node.\n"
    " If volumeType is specified, then the volume is also selected as the current Calibration\n"
    " targeting or verification volume\n");
  EXPECT_STREQ(Tcl_GetString(items[3]),
    "void SetAndObserveAcuvaneModuleNode (vtkSCNXAcuvaneModuleNode *n);");
  EXPECT_STREQ(Tcl_GetString(items[4]), "vtkAcuvaneModuleLogic");

  this->Ok("logic DescribeMethods strrev");
  ASSERT_EQ(Tcl_ListObjGetElements(
              this->Interp, Tcl_GetObjResult(this->Interp), &count, &items), TCL_OK);
  ASSERT_EQ(count, 5);
  EXPECT_STREQ(Tcl_GetString(items[1]), "string int");
  EXPECT_STREQ(Tcl_GetString(items[3]), "static char *strrev (char *s, int n);");

  // The host base's own methods are there too, through the superclass chain.
  EXPECT_NE(this->Ok("logic DescribeMethods").find("GetApplicationLogic"), std::string::npos);
  EXPECT_EQ(this->Fails("logic DescribeMethods NoSuchMethod"), "Could not find method");
}

TEST_F(AcuvaneModuleLogicScript, UnknownMethodsEndInTheChainsError)
{
  // The extra argument matches no form of the method, so the call passes up the superclass chain
  // and ends in its general error.
  const std::string error = this->Fails("logic AdjustSliceView extra");
  EXPECT_NE(error.find("could not find requested method"), std::string::npos) << error;
  EXPECT_EQ(this->Ok("logic GetApplicationLogic"), "");
}
