// The bindings of VTK's rendering classes, shown on a text actor.
#include "TclTestInterp.h"

#include <vtkTextProperty.h>

using TextActorTclBinding = TclTestInterp;

TEST_F(TextActorTclBinding, MethodsAlongTheChain)
{
  this->Ok("vtkTextActor t");
  EXPECT_EQ(this->Ok("t GetSuperClassName"), "vtkTexturedActor2D");
  EXPECT_EQ(this->Ok("t SetInput {Depth 10 mm}; t GetInput"), "Depth 10 mm");
  // A vector result puts a space before each number, and Tcl prints the whole number 10 as "10.0",
  // hence " 10.0 20.5".
  EXPECT_EQ(this->Ok("t SetPosition 10 20.5; t GetPosition"), " 10.0 20.5");
  EXPECT_EQ(this->Ok("t VisibilityOff; t GetVisibility"), "0");
  EXPECT_EQ(this->Ok("t VisibilityOn; t GetVisibility"), "1");
  EXPECT_EQ(this->Ok("t IsA vtkProp"), "1");

  std::string property = this->Ok("t GetTextProperty");
  EXPECT_EQ(this->Ok(property + " GetClassName"), "vtkTextProperty");
  this->Ok("vtkTextActor u; u SetTextProperty " + property);
  // The shared property keeps its one command name, whichever actor hands it out.
  EXPECT_EQ(this->Ok("u GetTextProperty"), property);
  // A text actor does not convert to a vtkTextProperty, so no method applies.
  this->Fails("u SetTextProperty u");
}

TEST_F(TextActorTclBinding, ListMethodsBlocksInHierarchyOrder)
{
  this->Ok("vtkTextActor t");
  std::string listing = this->Ok("t ListMethods");
  const char* headers[] = { "Methods from vtkObjectBase:", "Methods from vtkObject:",
    "Methods from vtkProp:", "Methods from vtkActor2D:", "Methods from vtkTexturedActor2D:",
    "Methods from vtkTextActor:" };
  std::size_t at = 0;
  for (const char* header : headers)
  {
    // Each search starts just past the previous header, which enforces the order. The colon in the
    // header keeps "vtkObject:" from matching "vtkObjectBase:".
    std::size_t found = listing.find(header, at);
    ASSERT_NE(found, std::string::npos) << header << " after " << at << " in\n" << listing;
    at = found + 1;
  }
  // The six standard subcommands come first. SetPosition appears twice because the pair of numbers
  // and the two-element array are separate overloads, each taking two words.
  EXPECT_NE(listing.find("Methods from vtkActor2D:\n"
                         "  GetSuperClassName\n  New\n  GetClassName\n  IsA\t with 1 arg\n"
                         "  NewInstance\n  SafeDownCast\t with 1 arg\n"
                         "  SetPosition\t with 2 args\n  SetPosition\t with 2 args\n"
                         "  GetPosition\n"),
    std::string::npos)
    << listing;
}

TEST_F(TextActorTclBinding, AbstractClassHasNoNew)
{
  this->Ok("vtkTextActor t");
  // "New" is answered by the most derived class; an abstract class of the chain refuses it.
  char* words[2] = { const_cast<char*>("t"), const_cast<char*>("New") };
  int error = 0;
  // The lookup returns the address as the class it was asked for, so the cast has to name vtkProp
  // too.
  auto* actor =
    static_cast<vtkProp*>(vtkTclGetPointerFromObject("t", "vtkProp", this->Interp, error));
  ASSERT_EQ(error, 0);
  // Enters the chain at vtkProp, past the derived classes that would answer "New" themselves.
  EXPECT_EQ(vtkPropCppCommand(actor, this->Interp, 2, words), TCL_ERROR);
  EXPECT_STREQ(Tcl_GetStringResult(this->Interp), "vtkProp is abstract: it has no New");
  EXPECT_EQ(this->Ok("vtkTextActor ListInstances"), "t");
}
