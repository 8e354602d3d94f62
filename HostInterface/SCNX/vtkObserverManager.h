/// vtkObserverManager holds references from one object (its owner) to others and, on request,
/// observes events of those objects. Every observed event goes to one vtkCallbackCommand whose
/// callback and client data the owner sets (vtkSCNXNode routes it to ProcessSCNXEvents; the
/// host's GUI and logic bases route it their own way).
///
/// Contracts:
/// - The owner is not referenced (it owns the manager). The objects set through the manager are
///   referenced until they are replaced or the manager is destroyed.
/// - Setting the pointer already stored changes nothing, except that the observe calls bring the
///   set of observed events in line with the request.
/// - Observers are kept per pointer slot, so one object held in two slots can be observed
///   through one slot and merely held through the other.
#ifndef vtkObserverManager_h
#define vtkObserverManager_h

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <map>
#include <type_traits>
#include <vector>

class vtkIntArray;

class vtkObserverManager : public vtkObject
{
public:
  static vtkObserverManager* New();
  vtkTypeMacro(vtkObserverManager, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The object on whose behalf references are held; also made the callback's client data.
  void AssignOwner(vtkObject* owner);
  vtkObject* GetOwner() { return this->Owner; }
  ///@}

  /// The command every observed event is sent to. Set its callback (and client data) once.
  vtkCallbackCommand* GetCallbackCommand() { return this->CallbackCommand; }

  /// Store `node` in `*nodePtr` with a reference; the old object loses its reference and the
  /// observers this manager put on it through this slot.
  void SetObject(vtkObject** nodePtr, vtkObject* node);
  /// As SetObject, and observe ModifiedEvent of the new object.
  void SetAndObserveObject(vtkObject** nodePtr, vtkObject* node);
  /// As SetObject, and observe each event id in `events` (none when null or empty).
  void SetAndObserveObjectEvents(vtkObject** nodePtr, vtkObject* node, vtkIntArray* events);

  ///@{
  /// Typed forms for members declared as pointers to a vtkObject subclass.
  template <class T>
  void SetObject(T** nodePtr, std::enable_if_t<std::is_base_of<vtkObject, T>::value, T>* node)
  {
    this->SetTyped(nodePtr, node, nullptr, false);
  }
  template <class T>
  void SetAndObserveObject(
    T** nodePtr, std::enable_if_t<std::is_base_of<vtkObject, T>::value, T>* node)
  {
    const std::vector<unsigned long> modified{ vtkCommand::ModifiedEvent };
    this->SetTyped(nodePtr, node, &modified, true);
  }
  template <class T>
  void SetAndObserveObjectEvents(T** nodePtr,
    std::enable_if_t<std::is_base_of<vtkObject, T>::value, T>* node, vtkIntArray* events)
  {
    const std::vector<unsigned long> ids = EventList(events);
    this->SetTyped(nodePtr, node, &ids, true);
  }
  ///@}

  /// Number of objects currently held (one per slot in use).
  int GetNumberOfHeldObjects() const { return static_cast<int>(this->Slots.size()); }

protected:
  vtkObserverManager();
  ~vtkObserverManager() override;

private:
  vtkObserverManager(const vtkObserverManager&) = delete;
  void operator=(const vtkObserverManager&) = delete;

  struct Slot
  {
    vtkObject* Object = nullptr;
    std::vector<unsigned long> Events;
    std::vector<unsigned long> Tags;
  };

  static std::vector<unsigned long> EventList(vtkIntArray* events);

  template <class T>
  void SetTyped(T** nodePtr, T* node, const std::vector<unsigned long>* events, bool observe)
  {
    if (this->Update(nodePtr, *nodePtr, node, events, observe))
    {
      *nodePtr = node;
    }
  }

  /// Moves the slot's reference and observers from `old` to `node`; returns whether the
  /// caller must store `node` (false when the pointer was already stored).
  bool Update(const void* slot, vtkObject* old, vtkObject* node,
    const std::vector<unsigned long>* events, bool observe);
  void Release(Slot& slot);
  void Observe(Slot& slot, const std::vector<unsigned long>& events);

  vtkObject* Owner = nullptr; // not referenced: the owner holds this manager
  vtkNew<vtkCallbackCommand> CallbackCommand;
  std::map<const void*, Slot> Slots;
};

#endif
