/*
 * Checks how a vtkObserverManager holds objects in pointer slots, counts references and delivers
 * events. A small node type records what its ProcessSCNXEvents receives; tests point its slots at
 * a matrix through the node's manager, raise events on the matrix and compare the record.
 * Reference counts are the second probe: a matrix held by its vtkNew alone counts 1, and a slot
 * adds one. The last two tests use a manager with no node around it, with a local variable as the
 * slot.
 */
#include "vtkObserverManager.h"
#include "vtkSCNXNode.h"

#include <vtkIntArray.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A node that keeps what reaches ProcessSCNXEvents.
class vtkTestEventNode : public vtkSCNXNode
{
public:
  static vtkTestEventNode* New();
  vtkTypeMacro(vtkTestEventNode, vtkSCNXNode);
  vtkSCNXNode* CreateNodeInstance() override { return vtkTestEventNode::New(); }
  const char* GetNodeTagName() override { return "TestEvent"; }
  // Callers and Events grow together, so one index names one event in both. The caller is kept as
  // a bare pointer without a reference, good for comparing while the object lives.
  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void*) override
  {
    this->Callers.push_back(caller);
    this->Events.push_back(event);
  }
  std::vector<vtkObject*> Callers;
  std::vector<unsigned long> Events;
  // The manager gets the addresses of these two slots and writes them itself. Two slots let a test
  // hold one object twice.
  vtkMatrix4x4* Matrix = nullptr;
  vtkMatrix4x4* Other = nullptr;

protected:
  vtkTestEventNode() = default;
  ~vtkTestEventNode() override
  {
    // The slots end with this class, before the base destructor runs, so they are emptied here
    // while the manager can still write to them.
    this->GetSCNXObserverManager()->SetObject(&this->Matrix, nullptr);
    this->GetSCNXObserverManager()->SetObject(&this->Other, nullptr);
  }
};
vtkStandardNewMacro(vtkTestEventNode);
}

TEST(ObserverManager, ObservedModifiedEventReachesProcessSCNXEvents)
{
  vtkNew<vtkTestEventNode> owner;
  vtkNew<vtkMatrix4x4> matrix;
  owner->GetSCNXObserverManager()->SetAndObserveObject(&owner->Matrix, matrix.GetPointer());
  ASSERT_EQ(owner->Matrix, matrix.GetPointer());
  // One reference from the vtkNew and one from the slot.
  EXPECT_EQ(matrix->GetReferenceCount(), 2);

  // A new matrix is the identity, so this element goes from 0 to 5 and raises one ModifiedEvent.
  // Setting the value it already has would raise none.
  matrix->SetElement(0, 3, 5.0);
  ASSERT_EQ(owner->Events.size(), 1u);
  EXPECT_EQ(owner->Events[0], vtkCommand::ModifiedEvent);
  EXPECT_EQ(owner->Callers[0], matrix.GetPointer());
}

TEST(ObserverManager, SetObjectHoldsWithoutObserving)
{
  vtkNew<vtkTestEventNode> owner;
  vtkNew<vtkMatrix4x4> matrix;
  owner->GetSCNXObserverManager()->SetObject(&owner->Matrix, matrix.GetPointer());
  EXPECT_EQ(matrix->GetReferenceCount(), 2);
  matrix->Modified();
  EXPECT_TRUE(owner->Events.empty());
}

TEST(ObserverManager, ReplacingReleasesTheOldObject)
{
  vtkNew<vtkTestEventNode> owner;
  vtkNew<vtkMatrix4x4> first;
  vtkNew<vtkMatrix4x4> second;
  vtkObserverManager* manager = owner->GetSCNXObserverManager();
  manager->SetAndObserveObject(&owner->Matrix, first.GetPointer());
  manager->SetAndObserveObject(&owner->Matrix, second.GetPointer());
  EXPECT_EQ(first->GetReferenceCount(), 1);
  EXPECT_FALSE(first->HasObserver(vtkCommand::ModifiedEvent));
  first->Modified();
  EXPECT_TRUE(owner->Events.empty());

  // Emptying the slot nulls the pointer, gives back the reference and drops the manager's entry.
  manager->SetObject(&owner->Matrix, static_cast<vtkMatrix4x4*>(nullptr));
  EXPECT_EQ(owner->Matrix, nullptr);
  EXPECT_EQ(second->GetReferenceCount(), 1);
  EXPECT_EQ(manager->GetNumberOfHeldObjects(), 0);
}

TEST(ObserverManager, SettingTheSamePointerAgainChangesNothing)
{
  vtkNew<vtkTestEventNode> owner;
  vtkNew<vtkMatrix4x4> matrix;
  vtkObserverManager* manager = owner->GetSCNXObserverManager();
  manager->SetAndObserveObject(&owner->Matrix, matrix.GetPointer());
  manager->SetAndObserveObject(&owner->Matrix, matrix.GetPointer());
  // The call that does not observe leaves the observer in place when the pointer is unchanged: the
  // event below still arrives.
  manager->SetObject(&owner->Matrix, matrix.GetPointer());
  EXPECT_EQ(matrix->GetReferenceCount(), 2);
  matrix->Modified();
  EXPECT_EQ(owner->Events.size(), 1u) << "one observer, not one per call";
}

TEST(ObserverManager, ObservesTheListedEventsOnly)
{
  vtkNew<vtkTestEventNode> owner;
  vtkNew<vtkMatrix4x4> matrix;
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkCommand::ProgressEvent);
  events->InsertNextValue(vtkCommand::ProgressEvent);
  owner->GetSCNXObserverManager()->SetAndObserveObjectEvents(
    &owner->Matrix, matrix.GetPointer(), events);
  matrix->Modified();
  EXPECT_TRUE(owner->Events.empty());
  matrix->InvokeEvent(vtkCommand::ProgressEvent);
  ASSERT_EQ(owner->Events.size(), 1u) << "an event listed twice is observed once";
  EXPECT_EQ(owner->Events[0], vtkCommand::ProgressEvent);

  // The same object with another request takes the new event set.
  owner->GetSCNXObserverManager()->SetAndObserveObject(&owner->Matrix, matrix.GetPointer());
  // ProgressEvent was in the old set alone, so of these two events just the second is recorded and
  // the size goes from 1 to 2.
  matrix->InvokeEvent(vtkCommand::ProgressEvent);
  matrix->Modified();
  ASSERT_EQ(owner->Events.size(), 2u);
  EXPECT_EQ(owner->Events[1], vtkCommand::ModifiedEvent);
}

TEST(ObserverManager, OneObjectInTwoSlotsIsHeldTwice)
{
  vtkNew<vtkTestEventNode> owner;
  vtkNew<vtkMatrix4x4> matrix;
  vtkObserverManager* manager = owner->GetSCNXObserverManager();
  manager->SetAndObserveObject(&owner->Matrix, matrix.GetPointer());
  manager->SetObject(&owner->Other, matrix.GetPointer());
  // The vtkNew and two slots make three.
  EXPECT_EQ(matrix->GetReferenceCount(), 3);
  manager->SetObject(&owner->Other, static_cast<vtkMatrix4x4*>(nullptr));
  matrix->Modified();
  EXPECT_EQ(owner->Events.size(), 1u) << "clearing one slot keeps the other's observer";
}

TEST(ObserverManager, DestructionReleasesReferencesAndObservers)
{
  vtkNew<vtkMatrix4x4> matrix;
  {
    vtkNew<vtkObserverManager> manager;
    vtkObject* slot = nullptr;
    manager->SetAndObserveObject(&slot, matrix.GetPointer());
    EXPECT_EQ(matrix->GetReferenceCount(), 2);
  }
  EXPECT_EQ(matrix->GetReferenceCount(), 1);
  EXPECT_FALSE(matrix->HasObserver(vtkCommand::ModifiedEvent));
  matrix->Modified(); // no observer left to call into a destroyed owner
}

TEST(ObserverManager, CallbackIsTheOwnersToSet)
{
  int calls = 0;
  vtkNew<vtkObserverManager> manager;
  manager->GetCallbackCommand()->SetClientData(&calls);
  // VTK takes a plain function pointer, so the lambda captures nothing and reaches the counter
  // through the client data.
  manager->GetCallbackCommand()->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void*) { ++*static_cast<int*>(clientData); });
  vtkNew<vtkMatrix4x4> matrix;
  vtkObject* slot = nullptr;
  manager->SetAndObserveObject(&slot, matrix.GetPointer());
  matrix->Modified();
  EXPECT_EQ(calls, 1);
  // The slot is declared after the manager and ends before it, so it is emptied first.
  manager->SetObject(&slot, nullptr);
}
