// The dispatcher protocol, shown on the test widget: the standard subcommands, the own methods
// with their conversions, fall-through to the superclass chain, introspection and exceptions.
#include "TclTestInterp.h"

#include <string>
#include <vector>

namespace
{
// Runs scripts against the command of a test widget and compares the returned text, so wording,
// tabs, line ends and order all count as part of the protocol. The fixture makes the widget w anew
// for each test; within a test, scripts share one interpreter, and later ones see what earlier
// ones left behind. Ok gives the result of a script that should succeed, Fails the error text of
// one that should not. The text below has w built in, so it fits only calls on that object.
const char* const NotFound = "Object named: w, could not find requested method: %s\n"
                             "or the method was called with incorrect arguments.\n";

std::string NotFoundText(const std::string& method)
{
  // The two characters of the placeholder are replaced by the method name; an empty name leaves
  // nothing between the colon and the line end.
  std::string text = NotFound;
  return text.replace(text.find("%s"), 2, method);
}

// The ListMethods block of a class: header, the standard six, then its own lines.
std::string Block(const std::string& className, const std::vector<std::string>& own)
{
  std::string text = "Methods from " + className + ":\n" +
    "  GetSuperClassName\n  New\n  GetClassName\n  IsA\t with 1 arg\n  NewInstance\n"
    "  SafeDownCast\t with 1 arg\n";
  for (const std::string& line : own)
  {
    text += "  " + line + "\n";
  }
  return text;
}

// The lines that each VTK base class adds after the standard six. A method with two argument
// counts, such as AddObserver with 2 or 3, has a line for each.
const std::vector<std::string> ObjectBaseLines = { "Print", "GetReferenceCount" };
const std::vector<std::string> ObjectLines = { "DebugOn", "DebugOff", "GetDebug", "Modified",
  "GetMTime", "AddObserver\t with 2 args", "AddObserver\t with 3 args",
  "RemoveObserver\t with 1 arg", "RemoveObservers\t with 1 arg", "HasObserver\t with 1 arg",
  "InvokeEvent\t with 1 arg" };
}

// Every test begins with a single widget, w, in its initial state; further objects are made by the
// tests that need them.
class TclClassBinding : public TclTestInterp
{
protected:
  void SetUp() override
  {
    TclTestInterp::SetUp();
    this->Ok("vtkTclTestWidget w");
  }
};

TEST_F(TclClassBinding, ArgumentAndResultConversions)
{
  struct Case
  {
    const char* Script;
    const char* Result;
  };
  // The order matters, since all cases act on the same w: the label is read as empty before any
  // case sets it, and "set t" relies on the variable of the case before it. That case also shows
  // that Reverse leaves the script's variable alone. Configure has two forms with one argument: 4
  // converts to a number and sets the count, while "four" does not and ends up as the label.
  const Case cases[] = {
    { "w SetCount -7; w GetCount", "-7" },
    { "w SetEnabled 5; w GetEnabled", "1" },
    { "w SetEnabled 0; w GetEnabled", "0" },
    { "w SetScale 0.25; w GetScale", "0.25" },
    { "w SetScale 3; w GetScale", "3.0" },
    { "w SetScale 1e300; w GetScale", "1e+300" },
    { "w GetLabel", "" },
    { "w SetLabel {a [b] $c {d}}; w GetLabel", "a [b] $c {d}" },
    { "w SetLabel {}; w GetLabel", "" },
    { "w SetPoint 1 2.5 -3; w GetPoint", " 1.0 2.5 -3.0" },
    { "w SetCount 1", "" },
    { "w Configure 4; w GetCount", "4" },
    { "w Configure four; w GetLabel", "four" },
    { "set t abc; w Reverse $t", "cba" },
    { "set t", "abc" },
    { "w GetPartner", "" },
    { "vtkTclTestWidget p; w SetPartner p; w GetPartner", "p" },
    { "w SetPartner NULL; w GetPartner", "" },
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(this->Ok(c.Script), c.Result) << c.Script;
  }
}

TEST_F(TclClassBinding, WrongCountOrNonConvertingArgumentEndsInTheChainsError)
{
  // An existing object of the wrong class, for the SetPartner case that must refuse it just like
  // an unknown name.
  this->Ok("vtkTextActor t");
  struct Case
  {
    const char* Script;
    const char* Method;
  };
  // A wrong number of words, a word that does not convert and an unknown method all end in the
  // same error. The long number is beyond the range of int and is refused rather than cut down;
  // 1.5 is not rounded either.
  const Case cases[] = {
    { "w SetCount", "SetCount" },
    { "w SetCount 1 2", "SetCount" },
    { "w SetCount abc", "SetCount" },
    { "w SetCount 1.5", "SetCount" },
    { "w SetCount 99999999999999999999", "SetCount" },
    { "w SetCount {}", "SetCount" },
    { "w SetScale nan", "SetScale" },
    { "w SetPoint 1 2", "SetPoint" },
    { "w SetPoint 1 2 x", "SetPoint" },
    { "w SetEnabled yes", "SetEnabled" },
    { "w SetPartner t", "SetPartner" },
    { "w SetPartner nosuch", "SetPartner" },
    { "w GetCount 1", "GetCount" },
    { "w RemoveObserver -1", "RemoveObserver" },
    { "w NoSuchMethod", "NoSuchMethod" },
    { "w {}", "" },
    { "w New extra", "New" },
    { "w SafeDownCast nosuch", "SafeDownCast" },
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(this->Fails(c.Script), NotFoundText(c.Method)) << c.Script;
  }
  // The count is still 0, so none of the refused SetCount calls got through, not even the one with
  // a valid first word.
  EXPECT_EQ(this->Ok("w GetCount"), "0");
  EXPECT_EQ(this->Fails("w"), "Could not find requested method.");
}

TEST_F(TclClassBinding, SuperclassMethodsAreReachedThroughTheChain)
{
  EXPECT_EQ(this->Ok("w GetReferenceCount"), "1");
  std::string before = this->Ok("w GetMTime");
  this->Ok("w Modified");
  // Compared as numbers, because as text "100" would sort before "99".
  EXPECT_GT(std::stoul(this->Ok("w GetMTime")), std::stoul(before));
  EXPECT_EQ(this->Ok("w DebugOn; w GetDebug"), "1");
  EXPECT_NE(this->Ok("w Print").find("vtkTclTestWidget"), std::string::npos);
}

TEST_F(TclClassBinding, StandardSubcommands)
{
  this->Ok("vtkTextActor t");
  EXPECT_EQ(this->Ok("w GetSuperClassName"), "vtkObject");
  // Extra words are ignored here, whereas "New extra" is refused.
  EXPECT_EQ(this->Ok("w GetSuperClassName any words"), "vtkObject");
  EXPECT_EQ(this->Ok("w GetClassName"), "vtkTclTestWidget");
  EXPECT_EQ(this->Ok("w IsA vtkObject"), "1");
  EXPECT_EQ(this->Ok("w IsA vtkTextActor"), "0");
  EXPECT_EQ(this->Ok("w IsA {}"), "0");

  std::string made = this->Ok("w New");
  // Only the start of the generated name is checked; the rest is taken from the result and used as
  // a command. Searching backwards from position 0 can match at the start alone.
  EXPECT_EQ(made.rfind("vtkTemp", 0), 0u) << made;
  EXPECT_EQ(this->Ok(made + " GetClassName"), "vtkTclTestWidget");
  EXPECT_EQ(this->Ok(made + " GetReferenceCount"), "1");
  std::string sibling = this->Ok("w NewInstance");
  EXPECT_EQ(this->Ok(sibling + " GetClassName"), "vtkTclTestWidget");
  // The instances are listed here in the order they were made. The text actor t is missing because
  // it belongs to another class.
  EXPECT_EQ(this->Ok("vtkTclTestWidget ListInstances"), "w " + made + " " + sibling);

  EXPECT_EQ(this->Ok("w SafeDownCast w"), "w");
  // A cast that does not fit gives an empty result and no error, unlike the name of an object that
  // does not exist.
  EXPECT_EQ(this->Ok("w SafeDownCast t"), "");
  EXPECT_EQ(this->Ok("w SafeDownCast NULL"), "");
}

// Blocks run from the root class down to the widget. SetPoint appears twice with 3 arguments, once
// for three separate numbers and once for an array of three, since the array also takes three
// words in a script.
TEST_F(TclClassBinding, ListMethodsShowsTheAncestorsBlocksFirst)
{
  std::string expected = Block("vtkObjectBase", ObjectBaseLines) +
    Block("vtkObject", ObjectLines) +
    Block("vtkTclTestWidget",
      { "SetCount\t with 1 arg", "GetCount", "SetEnabled\t with 1 arg", "GetEnabled",
        "SetScale\t with 1 arg", "GetScale", "SetLabel\t with 1 arg", "GetLabel",
        "SetPoint\t with 3 args", "SetPoint\t with 3 args", "GetPoint",
        "SetPartner\t with 1 arg", "GetPartner", "CreatePartner", "Configure\t with 1 arg",
        "Configure\t with 1 arg", "Reverse\t with 1 arg", "Fail" });
  EXPECT_EQ(this->Ok("w ListMethods"), expected);
}

TEST_F(TclClassBinding, DescribeMethodsListsNamesOrDescribesOne)
{
  // These five names open the part of each class, so they appear three times in the full list.
  // GetSuperClassName is not among them, though ListMethods shows it.
  const std::string standard = "New GetClassName IsA NewInstance SafeDownCast";
  EXPECT_EQ(this->Ok("w DescribeMethods"),
    standard + " Print GetReferenceCount " + standard +
      " DebugOn DebugOff GetDebug Modified GetMTime AddObserver AddObserver RemoveObserver"
      " RemoveObservers HasObserver InvokeEvent " +
      standard +
      " SetCount GetCount SetEnabled GetEnabled SetScale GetScale SetLabel GetLabel SetPoint"
      " SetPoint GetPoint SetPartner GetPartner CreatePartner Configure Configure Reverse Fail");

  struct Case
  {
    const char* Method;
    std::vector<std::string> Expected; // name, argument types, documentation, declaration, class
  };
  // A name with several entries gets a single description: SetPoint is described by its form with
  // three numbers, AddObserver by the one with two words. The last element names the class that
  // declares the method, so Modified gives vtkObject even when asked of w.
  const Case cases[] = {
    { "SetPoint",
      { "SetPoint", "float float float", vtkTclTestWidgetSetPointDoc,
        "virtual void SetPoint (double , double , double );", "vtkTclTestWidget" } },
    { "GetCount", { "GetCount", "", "", "virtual int GetCount ();", "vtkTclTestWidget" } },
    { "SetPartner",
      { "SetPartner", "vtkTclTestWidget", "", "void SetPartner (vtkTclTestWidget *partner);",
        "vtkTclTestWidget" } },
    { "SetEnabled",
      { "SetEnabled", "bool", "", "virtual void SetEnabled (bool _arg);", "vtkTclTestWidget" } },
    { "Modified", { "Modified", "", "", "virtual void Modified ();", "vtkObject" } },
    { "AddObserver",
      { "AddObserver", "string string", "",
        "unsigned long AddObserver (const char *event, vtkCommand *, float priority = 0.0f);",
        "vtkObject" } },
    { "IsA", { "IsA", "string", "", "int IsA (const char *name);", "vtkObjectBase" } },
  };
  for (const Case& c : cases)
  {
    std::string described = this->Ok(std::string("w DescribeMethods ") + c.Method);
    Tcl_Obj* list = Tcl_NewStringObj(described.c_str(), -1);
    // A new Tcl object starts with a count of zero, so the test takes its own reference before
    // using it.
    Tcl_IncrRefCount(list);
    int count = 0;
    Tcl_Obj** words = nullptr;
    ASSERT_EQ(Tcl_ListObjGetElements(this->Interp, list, &count, &words), TCL_OK) << described;
    ASSERT_EQ(count, 5) << described;
    for (int i = 0; i < 5; ++i)
    {
      EXPECT_EQ(Tcl_GetString(words[i]), c.Expected[i]) << c.Method << " element " << i;
    }
    // Released only after the loop, because the words belong to the list.
    Tcl_DecrRefCount(list);
  }

  // An array argument is one element of the type list, itself a list.
  this->Ok("proc arrayTypes {} {lindex [w DescribeMethods SetPoint] 1}");
  EXPECT_EQ(this->Ok("llength [arrayTypes]"), "3");

  // An unknown name and a surplus word have separate messages, and neither is the general error of
  // a failed call.
  EXPECT_EQ(this->Fails("w DescribeMethods NoSuchMethod"), "Could not find method");
  EXPECT_EQ(this->Fails("w DescribeMethods SetCount extra"),
    "Wrong number of arguments: object DescribeMethods <MethodName>");
}

TEST_F(TclClassBinding, StandardExceptionBecomesAnError)
{
  EXPECT_EQ(this->Fails("w Fail"), "Uncaught exception: boom\n");
  // The command still answers after the exception, so the error has not cost the script its
  // object.
  EXPECT_EQ(this->Ok("w GetClassName"), "vtkTclTestWidget");
}

TEST_F(TclClassBinding, ScriptObservers)
{
  this->Ok("set seen {}");
  // The script ends in "set x 7" so that it has a result of its own; the empty result of Modified
  // below shows that it does not leak into the caller's. The tag is kept for removing this
  // observer later.
  std::string tag = this->Ok("w AddObserver ModifiedEvent {lappend seen modified; set x 7}");
  EXPECT_EQ(this->Ok("w Modified"), "");
  EXPECT_EQ(this->Ok("set seen"), "modified");
  EXPECT_EQ(this->Ok("w HasObserver ModifiedEvent"), "1");

  // Events can be given by number as well as by name.
  this->Ok("w AddObserver 10000 {lappend seen user}");
  this->Ok("w InvokeEvent 10000");
  EXPECT_EQ(this->Ok("set seen"), "modified user");

  this->Ok("w RemoveObserver " + tag);
  this->Ok("w Modified");
  // Unchanged after another Modified, so the tag removed the right observer.
  EXPECT_EQ(this->Ok("set seen"), "modified user");

  EXPECT_EQ(this->Fails("w AddObserver NoSuchEvent {lappend seen x}"),
    "Uncaught exception: unknown event \"NoSuchEvent\"\n");
  // Raised by a script, the runtime's sign of destruction once freed the command's record while
  // the object lived on, and its destruction then read the freed record.
  for (const char* deleteEvent : { "DeleteEvent", "2" })
  {
    EXPECT_EQ(this->Fails(std::string("w InvokeEvent ") + deleteEvent),
      "Uncaught exception: DeleteEvent is raised by the object's destruction alone\n");
  }
  EXPECT_EQ(this->Ok("w GetClassName"), "vtkTclTestWidget");

  // A failing script is reported, not propagated; the object and its command live on.
  this->Ok("w AddObserver ModifiedEvent {error broken}");
  EXPECT_EQ(this->Ok("w Modified"), "");
  // A script deleting its own object while the event runs.
  this->Ok("w AddObserver ModifiedEvent {w Delete}");
  // The failing observer is still attached and runs for this event too, yet the deletion goes
  // through. Ok also requires the call to end without an error although its object is deleted
  // while it runs.
  this->Ok("w Modified");
  EXPECT_FALSE(this->HasCommand("w"));
}
