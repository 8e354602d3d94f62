// The runtime: creation and instance commands, their lifetime against the objects', naming of
// objects handed to scripts, pointer lookup with its type-cast request, and bad input.
#include "TclTestInterp.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkTextProperty.h>
#include <vtkWeakPointer.h>

namespace
{
// Looks the command up through the runtime and returns the object without taking a reference, so a
// test that watches for destruction can keep the result in a vtkWeakPointer. The cast is valid
// because the lookup asks for the same class it casts to. A failed lookup gives nullptr.
vtkTclTestWidget* WidgetOf(Tcl_Interp* interp, const char* name)
{
  int error = 0;
  void* object = vtkTclGetPointerFromObject(name, "vtkTclTestWidget", interp, error);
  return error ? nullptr : static_cast<vtkTclTestWidget*>(object);
}
}

using TclUtil = TclTestInterp;

TEST_F(TclUtil, CreationCommandMakesAnInstanceCommandHoldingTheObject)
{
  EXPECT_EQ(this->Ok("vtkTclTestWidget w"), "w");
  vtkWeakPointer<vtkTclTestWidget> widget = WidgetOf(this->Interp, "w");
  ASSERT_NE(widget, nullptr);
  // This one reference belongs to the command; the weak pointer adds none.
  EXPECT_EQ(widget->GetReferenceCount(), 1);
  EXPECT_EQ(this->NameOf(widget), "w");
  EXPECT_EQ(this->Ok("w GetClassName"), "vtkTclTestWidget");

  EXPECT_EQ(this->Ok("w Delete"), "");
  EXPECT_FALSE(this->HasCommand("w"));
  // The weak pointer turns null only when the object is destroyed, so this shows more than the
  // command's disappearance.
  EXPECT_EQ(widget, nullptr);
  this->Fails("w GetCount");
}

TEST_F(TclUtil, RenamingTheCommandToNothingReleasesTheObject)
{
  this->Ok("vtkTclTestWidget w");
  vtkWeakPointer<vtkTclTestWidget> widget = WidgetOf(this->Interp, "w");
  // The runtime has to follow the rename: the object is afterwards known as "v" and keeps its
  // state.
  this->Ok("rename w v");
  EXPECT_EQ(this->NameOf(widget), "v");
  EXPECT_EQ(this->Ok("v SetCount 4; v GetCount"), "4");
  // Renaming to an empty name is Tcl's way of deleting a command, so the release has to work
  // without the Delete subcommand.
  this->Ok("rename v {}");
  EXPECT_EQ(widget, nullptr);
}

TEST_F(TclUtil, CppReferenceOutlivesTheScriptsCommand)
{
  this->Ok("vtkTclTestWidget w");
  vtkSmartPointer<vtkTclTestWidget> kept = WidgetOf(this->Interp, "w");
  // One reference is the command's and one is held by kept; deleting the command drops the count
  // from 2 to 1.
  EXPECT_EQ(kept->GetReferenceCount(), 2);
  this->Ok("w Delete");
  EXPECT_EQ(kept->GetReferenceCount(), 1);
  // Handed back to the script, the same object gets a new command.
  EXPECT_EQ(this->NameOf(kept).rfind("vtkTemp", 0), 0u);
}

TEST_F(TclUtil, NewInstanceOfAnExistingNameReplacesTheOldOne)
{
  this->Ok("vtkTclTestWidget w; w SetCount 3");
  vtkWeakPointer<vtkTclTestWidget> first = WidgetOf(this->Interp, "w");
  this->Ok("vtkTclTestWidget w");
  // The replaced object must be destroyed, not just cut off from its name. The count of 0 below
  // then comes from the new object, as the old one held 3.
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(this->Ok("w GetCount"), "0");
}

TEST_F(TclUtil, CreationCommandRejectsBadNames)
{
  struct Case
  {
    const char* Script;
    const char* Error;
  };
  const Case cases[] = {
    { "vtkTclTestWidget set", "vtkTclTestWidget: cannot create \"set\": a command of that name "
                              "already exists" },
    { "vtkTclTestWidget {}", "vtkTclTestWidget: an instance needs a name" },
    { "vtkTclTestWidget", "wrong # args: should be \"vtkTclTestWidget name\"" },
    { "vtkTclTestWidget a b", "wrong # args: should be \"vtkTclTestWidget name\"" },
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(this->Fails(c.Script), c.Error) << c.Script;
  }
  // None of the refused calls may leave an instance behind. ListInstances is answered as a
  // subcommand here and is not taken as an instance name.
  EXPECT_EQ(this->Ok("vtkTclTestWidget ListInstances"), "");
  // The built-in set command still works after the attempt to create an instance of that name.
  EXPECT_EQ(this->Ok("set x 1"), "1");
}

TEST_F(TclUtil, ObjectsHandedToScriptsGetOneTemporaryNameEach)
{
  vtkNew<vtkTclTestWidget> a;
  vtkNew<vtkTclTestWidget> b;
  std::string nameA = this->NameOf(a);
  std::string nameB = this->NameOf(b);
  // rfind with position 0 can match only at the start of the string, so a result of 0 means the
  // name has this prefix.
  EXPECT_EQ(nameA.rfind("vtkTemp", 0), 0u) << nameA;
  EXPECT_EQ(nameB.rfind("vtkTemp", 0), 0u) << nameB;
  EXPECT_NE(nameA, nameB);
  EXPECT_EQ(this->NameOf(a), nameA);
  // A temporary command does not hold the object.
  EXPECT_EQ(a->GetReferenceCount(), 1);

  // A null object becomes an empty result, which the pointer lookup accepts back as a null
  // pointer.
  vtkTclGetObjectFromPointer(this->Interp, nullptr, "vtkTclTestWidget");
  EXPECT_STREQ(Tcl_GetStringResult(this->Interp), "");
}

TEST_F(TclUtil, ObjectDeletedFromCppTakesItsCommandAlong)
{
  std::string name;
  {
    // The temporary command holds no reference, so the end of this block destroys the object, and
    // that destruction has to remove the command.
    vtkNew<vtkTclTestWidget> widget;
    name = this->NameOf(widget);
    EXPECT_EQ(this->Ok(name + " SetCount 2; " + name + " GetCount"), "2");
  }
  EXPECT_FALSE(this->HasCommand(name));
  EXPECT_EQ(this->Fails(name + " GetCount"), "invalid command name \"" + name + "\"");
  EXPECT_EQ(this->Ok("vtkTclTestWidget ListInstances"), "");
}

TEST_F(TclUtil, DeletingATemporaryCommandLeavesTheCppReference)
{
  vtkNew<vtkTclTestWidget> widget;
  std::string name = this->NameOf(widget);
  this->Ok(name + " Delete");
  EXPECT_FALSE(this->HasCommand(name));
  // The command never took a reference, so its deletion must not release one: the count stays 1
  // and the object remains usable.
  EXPECT_EQ(widget->GetReferenceCount(), 1);
  EXPECT_EQ(widget->GetCount(), 0);
}

TEST_F(TclUtil, ResultTakenOverByTheScriptIsReleasedWithItsCommand)
{
  this->Ok("vtkTclTestWidget w");
  std::string name = this->Ok("w CreatePartner");
  vtkWeakPointer<vtkTclTestWidget> partner = WidgetOf(this->Interp, name.c_str());
  ASSERT_NE(partner, nullptr);
  // The new command is the sole owner. A count of 2 would mean that the reference from creating
  // the partner was never given up.
  EXPECT_EQ(partner->GetReferenceCount(), 1);
  this->Ok(name + " Delete");
  EXPECT_EQ(partner, nullptr);
}

TEST_F(TclUtil, UnboundSubclassIsDispatchedByItsNearestBoundClass)
{
  vtkNew<vtkTclTestWidgetChild> child;
  std::string name = this->NameOf(child);
  // The class name comes from the object itself, while SetCount and ListInstances below are
  // answered by the parent's binding.
  EXPECT_EQ(this->Ok(name + " GetClassName"), "vtkTclTestWidgetChild");
  EXPECT_EQ(this->Ok(name + " SetCount 5; " + name + " GetCount"), "5");
  EXPECT_EQ(this->Ok("vtkTclTestWidget ListInstances"), name);

  // A text property has no binding at all: vtkObject's methods still work.
  vtkNew<vtkTextProperty> property;
  std::string propertyName = this->NameOf(property);
  // The answer is the superclass of the dispatching class, vtkObject, not that of vtkTextProperty.
  // IsA below asks the object and so still knows its real type.
  EXPECT_EQ(this->Ok(propertyName + " GetSuperClassName"), "vtkObjectBase");
  EXPECT_EQ(this->Ok(propertyName + " IsA vtkTextProperty"), "1");
  this->Fails(propertyName + " SetCount 1");
}

TEST_F(TclUtil, ListInstancesGivesTheLiveInstancesOfTheClassOldestFirst)
{
  this->Ok("vtkTclTestWidget b; vtkTclTestWidget a; vtkTextActor t");
  vtkNew<vtkTclTestWidget> temporary;
  std::string name = this->NameOf(temporary);
  // The order is that of creation, so "b" precedes "a". The temporary command is listed too, and
  // the text actor is left out.
  EXPECT_EQ(this->Ok("a ListInstances"), "b a " + name);
  EXPECT_EQ(this->Ok("vtkTclTestWidget ListInstances"), "b a " + name);
  EXPECT_EQ(this->Ok("t ListInstances"), "t");
  this->Ok("b Delete");
  EXPECT_EQ(this->Ok("a ListInstances"), "a " + name);
}

TEST_F(TclUtil, TypeCastRequestWithoutInterpreter)
{
  vtkNew<vtkTclTestWidget> widget;
  // The request passes the keyword, the wanted class and an empty slot, in which the dispatcher
  // stores the object's address as that class.
  char* words[3] = { const_cast<char*>("DoTypecasting"), const_cast<char*>("vtkObject"),
    nullptr };
  EXPECT_EQ(vtkTclTestWidgetCommand(widget.GetPointer(), nullptr, 3, words), TCL_OK);
  EXPECT_EQ(static_cast<void*>(words[2]), static_cast<void*>(widget.GetPointer()));

  struct Case
  {
    const char* First;
    const char* Class;
    int Code;
  };
  const Case cases[] = {
    { "DoTypecasting", "vtkTclTestWidget", TCL_OK },
    { "DoTypecasting", "vtkObjectBase", TCL_OK },
    { "DoTypecasting", "vtkTextActor", TCL_ERROR },
    { "Typecasting", "vtkObject", TCL_ERROR },
  };
  for (const Case& c : cases)
  {
    char* request[3] = { const_cast<char*>(c.First), const_cast<char*>(c.Class), nullptr };
    EXPECT_EQ(vtkTclTestWidgetCommand(widget.GetPointer(), nullptr, 3, request), c.Code)
      << c.First << " " << c.Class;
    // The slot is filled only on success; a class the widget does not derive from, such as
    // vtkTextActor, leaves it null.
    EXPECT_EQ(request[2] != nullptr, c.Code == TCL_OK) << c.Class;
  }
  // With two words there is no slot to write to, so the request has to be refused by its word
  // count.
  char* tooShort[2] = { const_cast<char*>("DoTypecasting"), const_cast<char*>("vtkObject") };
  EXPECT_EQ(vtkTclTestWidgetCommand(widget.GetPointer(), nullptr, 2, tooShort), TCL_ERROR);
}

TEST_F(TclUtil, PointerFromObjectSetsTheErrorFlagWhenThereIsNoConversion)
{
  this->Ok("vtkTclTestWidget w; vtkTextActor t; proc p {} {}");
  vtkTclTestWidget* widget = WidgetOf(this->Interp, "w");
  ASSERT_NE(widget, nullptr);
  struct Case
  {
    const char* Name;
    const char* Type;
    int Error;
    void* Pointer;
  };
  // A null pointer alone does not mean failure: "NULL" and the empty name convert to null with
  // error 0. The wrong class, a plain proc and an unknown name set the flag.
  const Case cases[] = {
    { "w", "vtkTclTestWidget", 0, widget },
    { "w", "vtkObject", 0, widget },
    { "t", "vtkTclTestWidget", 1, nullptr },
    { "p", "vtkObject", 1, nullptr },
    { "nosuch", "vtkObject", 1, nullptr },
    { "NULL", "vtkObject", 0, nullptr },
    { "", "vtkObject", 0, nullptr },
  };
  for (const Case& c : cases)
  {
    // Starting from -1 shows that the lookup writes the flag on success as well.
    int error = -1;
    void* pointer = vtkTclGetPointerFromObject(c.Name, c.Type, this->Interp, error);
    EXPECT_EQ(error, c.Error) << c.Name << " as " << c.Type;
    EXPECT_EQ(pointer, c.Pointer) << c.Name << " as " << c.Type;
  }
  // A class without a binding of its own is reached by the object's type.
  this->Ok("set p [t GetTextProperty]");
  int error = -1;
  EXPECT_NE(vtkTclGetPointerFromObject(
              Tcl_GetVar(this->Interp, "p", 0), "vtkTextProperty", this->Interp, error),
    nullptr);
  EXPECT_EQ(error, 0);
}

namespace
{
// Filled in by the delete observer. The -1 values match no expected result, so the test fails if
// the observer never runs.
struct DeleteProbe
{
  Tcl_Interp* Interp = nullptr;
  int InDelete = -1;
  int DeleteCode = -1;
  std::string DeleteResult;
};

// Runs while the runtime is destroying the object and calls the instance command's procedure
// directly. As a deletion is already under way, "Delete" is not handled as a command deletion but
// passes down the dispatcher chain, where no class has such a method.
void ProbeDeletion(vtkObject* caller, unsigned long, void* clientData, void*)
{
  auto* probe = static_cast<DeleteProbe*>(clientData);
  probe->InDelete = vtkTclInDelete(probe->Interp);
  char* words[2] = { const_cast<char*>("w"), const_cast<char*>("Delete") };
  probe->DeleteCode = vtkTclTestWidgetCommand(caller, probe->Interp, 2, words);
  // Copied at once, because the interpreter's result changes as the outer "w Delete" completes.
  probe->DeleteResult = Tcl_GetStringResult(probe->Interp);
}
}

TEST_F(TclUtil, DeleteDuringTheRuntimesOwnDeletionGoesToTheDispatcher)
{
  EXPECT_EQ(vtkTclInDelete(this->Interp), 0);
  this->Ok("vtkTclTestWidget w");
  // The observer keeps a bare pointer to the probe, which therefore has to outlive the deletion
  // below.
  DeleteProbe probe;
  probe.Interp = this->Interp;
  vtkNew<vtkCallbackCommand> observer;
  observer->SetCallback(ProbeDeletion);
  observer->SetClientData(&probe);
  WidgetOf(this->Interp, "w")->AddObserver(vtkCommand::DeleteEvent, observer);

  this->Ok("w Delete");
  EXPECT_EQ(probe.InDelete, 1);
  EXPECT_EQ(probe.DeleteCode, TCL_ERROR);
  EXPECT_EQ(probe.DeleteResult,
    "Object named: w, could not find requested method: Delete\n"
    "or the method was called with incorrect arguments.\n");
  EXPECT_EQ(vtkTclInDelete(this->Interp), 0);
}

TEST_F(TclUtil, DeletingTheInterpreterReleasesOnlyWhatScriptsHold)
{
  this->Ok("vtkTclTestWidget w");
  vtkWeakPointer<vtkTclTestWidget> held = WidgetOf(this->Interp, "w");
  vtkNew<vtkTclTestWidget> cppOwned;
  // Gives the C++ object a temporary command, so the interpreter goes away with one command that
  // holds its object and one that does not.
  this->NameOf(cppOwned);
  Tcl_DeleteInterp(this->Interp);
  this->Interp = nullptr;
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(cppOwned->GetReferenceCount(), 1);
  cppOwned->Modified(); // no observer of the old interpreter is left to run
}

TEST_F(TclUtil, InstancesOfDifferentInterpretersAreIndependent)
{
  vtkNew<vtkTclTestWidget> widget;
  std::string here = this->NameOf(widget);
  {
    // Lives only in this block, so the last check of the test runs after the second interpreter
    // and its commands are gone.
    AcuvaneTclInterp other;
    std::string there = other.NameOf(widget);
    EXPECT_FALSE(there.empty());
    other.Ok(there + " Delete");
    EXPECT_TRUE(this->HasCommand(here));
  }
  EXPECT_EQ(this->Ok(here + " GetClassName"), "vtkTclTestWidget");
}
