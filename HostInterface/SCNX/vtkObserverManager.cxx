/*
 * Replaces the object behind a caller's pointer and moves one reference and a set of event
 * observers along with it. The public setters turn their request into a list of event ids and pass
 * through SetTyped to Update, which finds the earlier state by the address of the pointer. Observe
 * and Release then add or undo the observers. A caller must therefore keep using the same pointer
 * variable for the same slot.
 */
#include "vtkObserverManager.h"

#include <vtkIntArray.h>
#include <vtkObjectFactory.h>

#include <algorithm>

vtkObjectFactoryNewMacro(vtkObserverManager);

vtkObserverManager::vtkObserverManager() = default;

vtkObserverManager::~vtkObserverManager()
{
  // Empty the member map first, so that code run by a release finds no slots here. The callers'
  // own pointers are not reset.
  std::map<const void*, Slot> slots;
  slots.swap(this->Slots);
  for (auto& entry : slots)
  {
    this->Release(entry.second);
  }
}

void vtkObserverManager::AssignOwner(vtkObject* owner)
{
  this->Owner = owner;
  this->CallbackCommand->SetClientData(owner);
}

void vtkObserverManager::SetObject(vtkObject** nodePtr, vtkObject* node)
{
  // A null event list is fine only because `observe` is false; Update reads the list only when
  // observing.
  this->SetTyped(nodePtr, node, nullptr, false);
}

void vtkObserverManager::SetAndObserveObject(vtkObject** nodePtr, vtkObject* node)
{
  const std::vector<unsigned long> modified{ vtkCommand::ModifiedEvent };
  this->SetTyped(nodePtr, node, &modified, true);
}

void vtkObserverManager::SetAndObserveObjectEvents(
  vtkObject** nodePtr, vtkObject* node, vtkIntArray* events)
{
  const std::vector<unsigned long> ids = EventList(events);
  this->SetTyped(nodePtr, node, &ids, true);
}

std::vector<unsigned long> vtkObserverManager::EventList(vtkIntArray* events)
{
  std::vector<unsigned long> ids;
  if (events)
  {
    for (vtkIdType i = 0; i < events->GetNumberOfTuples(); ++i)
    {
      const unsigned long id = static_cast<unsigned long>(events->GetValue(i));
      // An event listed twice would reach the callback twice.
      if (std::find(ids.begin(), ids.end(), id) == ids.end())
      {
        ids.push_back(id);
      }
    }
  }
  return ids;
}

bool vtkObserverManager::Update(const void* slotKey, vtkObject* old, vtkObject* node,
  const std::vector<unsigned long>* events, bool observe)
{
  auto it = this->Slots.find(slotKey);
  if (old == node)
  {
    // The lists are compared in order, so the same ids in another order are also registered anew.
    // A plain SetObject with the stored pointer leaves existing observers in place.
    if (observe && it != this->Slots.end() && it->second.Object == node &&
      it->second.Events != *events)
    {
      for (unsigned long tag : it->second.Tags)
      {
        node->RemoveObserver(tag);
      }
      it->second.Tags.clear();
      this->Observe(it->second, *events);
    }
    return false;
  }

  if (it != this->Slots.end())
  {
    // Erase first: releasing may destroy the object, whose destructor may reach this manager.
    Slot released = it->second;
    this->Slots.erase(it);
    this->Release(released);
  }
  if (node)
  {
    Slot slot;
    slot.Object = node;
    node->Register(this);
    if (observe)
    {
      this->Observe(slot, *events);
    }
    // A null node gets no entry, so the map holds only slots in use.
    this->Slots[slotKey] = slot;
  }
  return true;
}

void vtkObserverManager::Observe(Slot& slot, const std::vector<unsigned long>& events)
{
  slot.Events = events;
  for (unsigned long id : events)
  {
    // Keep the tag, since Release and Update remove observers by tag and leave those added by
    // others alone.
    slot.Tags.push_back(slot.Object->AddObserver(id, this->CallbackCommand));
  }
}

void vtkObserverManager::Release(Slot& slot)
{
  for (unsigned long tag : slot.Tags)
  {
    slot.Object->RemoveObserver(tag);
  }
  slot.Tags.clear();
  // This comes after the observers are removed, because giving up the reference may destroy the
  // object.
  slot.Object->UnRegister(this);
  slot.Object = nullptr;
}

void vtkObserverManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Owner: " << this->Owner << "\n";
  os << indent << "HeldObjects: " << this->Slots.size() << "\n";
  for (const auto& entry : this->Slots)
  {
    os << indent.GetNextIndent() << entry.second.Object->GetClassName() << " ("
       << entry.second.Object << "), observed events: " << entry.second.Events.size() << "\n";
  }
}
