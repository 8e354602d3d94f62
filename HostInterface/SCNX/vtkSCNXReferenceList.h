/// vtkSCNXReferenceList is the list of node references a scene keeps: which node refers to
/// which node ID, in the order they were declared, each pair once. The scene keeps one for its
/// nodes; the scene file keeps one while it reads, which it hands over to the scene.
///
/// Contracts:
/// - Adding, dropping a node's references and finding a pair take constant time on average;
///   renaming and appending take time linear in the list.
/// - A node is not referenced: the scene drops a node's references when the node leaves it.
#ifndef vtkSCNXReferenceList_h
#define vtkSCNXReferenceList_h

#include <cstddef> // for size_t
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class vtkSCNXNode;

class vtkSCNXReferenceList
{
public:
  struct Reference
  {
    std::string ID;
    vtkSCNXNode* Node; // the referencing node
  };

  /// Adds the pair unless it is there already; returns whether it was added.
  bool Add(const std::string& id, vtkSCNXNode* node);
  /// Drops every reference `node` declared.
  void RemoveReferencesOf(vtkSCNXNode* node);
  /// Replaces each referenced ID found in `renames` (old ID to new ID) by its new ID.
  void RenameIDs(const std::unordered_map<std::string, std::string>& renames);
  /// Adds the pairs of `other` that are not here yet, in their order.
  void Append(vtkSCNXReferenceList&& other);
  void Clear();

  size_t Size() const { return this->Entries.size(); }
  const Reference& operator[](size_t n) const { return this->Entries[n]; }

private:
  struct PairHash
  {
    size_t operator()(const Reference& r) const;
  };
  struct PairEqual
  {
    bool operator()(const Reference& a, const Reference& b) const
    {
      return a.Node == b.Node && a.ID == b.ID;
    }
  };

  std::vector<Reference> Entries;
  std::unordered_set<Reference, PairHash, PairEqual> Pairs;
  // How many entries each node declared, so that a node without any is dropped at once.
  std::unordered_map<vtkSCNXNode*, size_t> CountByNode;
};

#endif
