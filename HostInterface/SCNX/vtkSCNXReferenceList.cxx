/*
 * Keeps three views of the same pairs in step: a vector for order, a set for uniqueness and a
 * count per node. Insertion goes through Add, so renaming and appending drop duplicates by the
 * same test.
 */
#include "vtkSCNXReferenceList.h"

#include <algorithm>
#include <functional>

size_t vtkSCNXReferenceList::PairHash::operator()(const Reference& r) const
{
  return std::hash<std::string>()(r.ID) ^ (std::hash<const void*>()(r.Node) * 31);
}

bool vtkSCNXReferenceList::Add(const std::string& id, vtkSCNXNode* node)
{
  Reference reference{ id, node };
  if (!this->Pairs.insert(reference).second)
  {
    return false;
  }
  this->Entries.push_back(std::move(reference));
  ++this->CountByNode[node];
  return true;
}

void vtkSCNXReferenceList::RemoveReferencesOf(vtkSCNXNode* node)
{
  // A node without references is found by its count, which saves scanning the list.
  if (this->CountByNode.erase(node) == 0)
  {
    return;
  }
  auto& entries = this->Entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                  [this, node](const Reference& r) {
                    if (r.Node != node)
                    {
                      return false;
                    }
                    // Erased while `r` still holds its ID, before remove_if moves a later entry
                    // over it.
                    this->Pairs.erase(r);
                    return true;
                  }),
    entries.end());
}

void vtkSCNXReferenceList::RenameIDs(const std::unordered_map<std::string, std::string>& renames)
{
  if (renames.empty())
  {
    return;
  }
  // Rebuilt, since two pairs of one node may become one.
  std::vector<Reference> entries;
  entries.swap(this->Entries);
  this->Clear();
  for (Reference& r : entries)
  {
    const auto rename = renames.find(r.ID);
    // Each ID is looked up once, so swapping A and B works. If A becomes B and the node already
    // refers to B, the earlier entry stays.
    this->Add(rename == renames.end() ? r.ID : rename->second, r.Node);
  }
}

void vtkSCNXReferenceList::Append(vtkSCNXReferenceList&& other)
{
  if (this->Entries.empty())
  {
    *this = std::move(other);
    return;
  }
  for (const Reference& r : other.Entries)
  {
    this->Add(r.ID, r.Node);
  }
}

void vtkSCNXReferenceList::Clear()
{
  this->Entries.clear();
  this->Pairs.clear();
  this->CountByNode.clear();
}
