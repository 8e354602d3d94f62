/// vtkSCNXNode is the base of every node of the scene: an object with a unique ID given by its
/// scene, a name, a description and the attributes it writes to and reads from a scene file.
/// Subclasses give their tag (GetNodeTagName), a factory (CreateNodeInstance) and, for their
/// own state, WriteXML, ReadXMLAttributes and Copy, each calling the superclass first.
///
/// Contracts:
/// - The scene owns its nodes; a node does not reference its scene (GetScene may be null).
/// - WriteXML writes attribute lines only, each of the form: indent, " ", name, "=\"", value,
///   "\" ", line feed, with every value closed and XML-escaped (WriteXMLAttribute). The scene
///   writes the element's opening "<Tag" and closing "/>".
/// - ReadXMLAttributes gets the element's names and values alternately, ending with a null.
/// - While DisableModifiedEvent is on, Modified() advances the modification time but raises no
///   ModifiedEvent; turning it off raises one ModifiedEvent if any was held back.
/// - References to other objects go through GetSCNXObserverManager(); their observed events
///   reach ProcessSCNXEvents.
#ifndef vtkSCNXNode_h
#define vtkSCNXNode_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <string>

class vtkObserverManager;
class vtkSCNXScene;

class vtkSCNXNode : public vtkObject
{
public:
  vtkTypeMacro(vtkSCNXNode, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// A new node of the same class, made through its New (so factory overrides apply).
  virtual vtkSCNXNode* CreateNodeInstance() = 0;
  /// Element tag of this class in scene files; a valid XML name.
  virtual const char* GetNodeTagName() = 0;

  /// Writes this node's attributes (see the class comment for the line form).
  virtual void WriteXML(ostream& of, int nIndent);
  /// Reads "id", "name", "description" and "hideFromEditors"; other names are left to
  /// subclasses. Values that do not parse leave the property as it was.
  virtual void ReadXMLAttributes(const char** atts);
  /// Copies name, description and HideFromEditors; not the ID or the scene.
  virtual void Copy(vtkSCNXNode* node);
  /// Called by the scene when it renames a node ID; nodes that store IDs of other nodes
  /// replace `oldID` by `newID`. The base stores none.
  virtual void UpdateReferenceID(const char* oldID, const char* newID);
  /// Receives the events observed through the observer manager; the base does nothing.
  virtual void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData);

  ///@{
  /// Unique in its scene; assigned by vtkSCNXScene::AddNode when unset or taken. A new ID
  /// reaches the scene's index before the node's ModifiedEvent.
  vtkGetStringMacro(ID);
  virtual void SetID(const char* id);
  ///@}

  vtkGetStringMacro(Name);
  vtkSetStringMacro(Name);
  vtkGetStringMacro(Description);
  vtkSetStringMacro(Description);

  ///@{
  /// 1 hides the node from generic node lists and selectors. Default 0.
  vtkGetMacro(HideFromEditors, int);
  vtkSetMacro(HideFromEditors, int);
  vtkBooleanMacro(HideFromEditors, int);
  ///@}

  ///@{
  /// The scene the node belongs to (not referenced; the scene holds the node).
  vtkSCNXScene* GetScene() { return this->Scene; }
  virtual void SetScene(vtkSCNXScene* scene);
  ///@}

  ///@{
  /// See the class comment. Default 0.
  void SetDisableModifiedEvent(int disable);
  vtkGetMacro(DisableModifiedEvent, int);
  ///@}

  /// Turns ModifiedEvent off and returns the previous setting, for EndModify.
  int StartModify();
  /// Restores the setting StartModify returned.
  void EndModify(int previous);
  void Modified() override;

  vtkObserverManager* GetSCNXObserverManager();

  /// `text` escaped for a double-quoted XML attribute value. Characters XML cannot carry
  /// are dropped; bytes that are not UTF-8 are taken as Latin-1.
  static std::string XMLAttributeEscape(const char* text);
  /// Writes one attribute line in the form of the class comment, the value escaped.
  static void WriteXMLAttribute(ostream& of, int nIndent, const char* name, const char* value);

protected:
  vtkSCNXNode();
  ~vtkSCNXNode() override;

  /// Reads up to `count` numbers separated by white space; returns how many were read.
  static int ReadNumbers(const char* text, double* values, int count);
  /// Numbers separated by one space, with enough digits to read back the same doubles.
  static std::string FormatNumbers(const double* values, int count);

  char* ID = nullptr;
  char* Name = nullptr;
  char* Description = nullptr;
  int HideFromEditors = 0;
  vtkSCNXScene* Scene = nullptr; // owns this node

private:
  vtkSCNXNode(const vtkSCNXNode&) = delete;
  void operator=(const vtkSCNXNode&) = delete;

  static void SCNXCallback(vtkObject* caller, unsigned long event, void* clientData,
    void* callData);

  int DisableModifiedEvent = 0;
  int ModifiedEventPending = 0;
  vtkSmartPointer<vtkObserverManager> SCNXObserverManager;
};

#endif
