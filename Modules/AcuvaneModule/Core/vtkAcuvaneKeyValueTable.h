/// vtkAcuvaneKeyValueTable is one key-value format: its fields in the order they are written.
/// The writer and the reader of a format walk the same table, so a field cannot be written
/// without being read. The owner is the object the fields' members belong to; the line shape
/// (indentation, text after the closing quote) is the format's, given with each call.
#ifndef vtkAcuvaneKeyValueTable_h
#define vtkAcuvaneKeyValueTable_h

#include "vtkAcuvaneKeyValueField.h"

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

template <typename Owner>
class vtkAcuvaneKeyValueTable
{
public:
  using Field = vtkAcuvaneKeyValueField<Owner>;

  vtkAcuvaneKeyValueTable(std::initializer_list<Field> fields)
    : Fields(fields)
  {
  }

  /// One line per field, in table order.
  void Write(
    std::ostream& out, Owner& owner, const std::string& indent, const char* afterValue) const
  {
    for (const Field& field : this->Fields)
    {
      field.WriteLine(out, owner, indent, afterValue);
    }
  }

  /// Reads each field that is read from the file's entry for indent + its key. True when the
  /// file has an entry for every one of them but the optional ones, whether its value read or
  /// not.
  bool Read(const vtkAcuvaneKeyValueFile& file, Owner& owner, const std::string& indent) const
  {
    bool complete = true;
    for (const Field& field : this->Fields)
    {
      if (!field.IsRead())
      {
        continue;
      }
      const std::string* value = file.Find(indent + field.GetKey());
      if (value)
      {
        field.Read(owner, *value);
      }
      complete &= value != nullptr || field.IsOptional();
    }
    return complete;
  }

  /// Why reading the file would not give every field that is read its whole value, as a reason
  /// for the operator: the first field without an entry (when `required`), or whose entry does
  /// not read whole. Empty when it would. The values are tried on `scratch`, an owner that may
  /// change.
  std::string Check(const vtkAcuvaneKeyValueFile& file, Owner& scratch, const std::string& indent,
    bool required) const
  {
    for (const Field& field : this->Fields)
    {
      const std::string* value = field.IsRead() ? file.Find(indent + field.GetKey()) : nullptr;
      if (!value && field.IsRead() && required && !field.IsOptional())
      {
        return "it has no " + field.GetKey() + " entry";
      }
      if (value && !field.Read(scratch, *value))
      {
        // A garbage value may be long; its start shows what it is.
        const std::string::size_type shown = 40;
        return "its " + field.GetKey() + " entry does not read: \"" + value->substr(0, shown) +
          (value->size() > shown ? "..." : "") + "\"";
      }
    }
    return std::string();
  }

  /// The field whose key is `key` after `indent`, or null.
  const Field* Find(const std::string& key, const std::string& indent = std::string()) const
  {
    if (key.compare(0, indent.size(), indent) != 0)
    {
      return nullptr;
    }
    const std::string bare = key.substr(indent.size());
    const auto found = std::find_if(this->Fields.begin(), this->Fields.end(),
      [&bare](const Field& field) { return field.GetKey() == bare; });
    return found == this->Fields.end() ? nullptr : &*found;
  }

  typename std::vector<Field>::const_iterator begin() const { return this->Fields.begin(); }
  typename std::vector<Field>::const_iterator end() const { return this->Fields.end(); }

private:
  std::vector<Field> Fields;
};

#endif
