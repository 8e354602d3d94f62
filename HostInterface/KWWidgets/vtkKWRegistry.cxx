/*
 * Keeps string settings as key=value lines in one text file, reading that file afresh for each
 * lookup or change, so no entries are cached in the object. A change loads all entries through
 * Read, edits them in memory and hands the whole list to Write, which replaces the file's
 * contents. Values pass through vtkLineEscape in both directions, while keys are written raw and
 * are therefore checked first by ValidKey.
 */
#include "vtkKWRegistry.h"

#include "vtkAtomicFileWriter.h"
#include "vtkFilePath.h"
#include "vtkInputFile.h"
#include "vtkLineEscape.h"

#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

#include <cstdlib>
#include <sstream>

vtkObjectFactoryNewMacro(vtkKWRegistry);

namespace
{
// Keys are stored unescaped, so an "=" would move the split point and a line break would cut the
// entry in two.
bool ValidKey(const char* key)
{
  if (!key || !*key)
  {
    return false;
  }
  for (const char* c = key; *c; ++c)
  {
    if (*c == '=' || *c == '\n' || *c == '\r')
    {
      return false;
    }
  }
  return true;
}
}

vtkKWRegistry::vtkKWRegistry() = default;

vtkKWRegistry::~vtkKWRegistry()
{
  this->SetFileName(nullptr);
}

// An empty XDG_CONFIG_HOME counts as unset. With HOME=/home/u the result is then
// /home/u/.config/lumora/registry.
std::string vtkKWRegistry::GetDefaultFileName()
{
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && *config)
  {
    folder = config;
  }
  else
  {
    const char* home = getenv("HOME");
    folder = std::string(home ? home : "") + "/.config";
  }
  return folder + "/lumora/registry";
}

std::string vtkKWRegistry::GetFile()
{
  return this->FileName ? this->FileName : GetDefaultFileName();
}

bool vtkKWRegistry::Read(Entries& entries)
{
  // Clearing first means a refused read leaves the caller with an empty list, which GetValue and
  // HasValue rely on when they ignore the result.
  entries.clear();
  const std::string file = this->GetFile();
  std::string contents;
  std::string why;
  // No file yet is an empty registry; one that is no regular file is never read or replaced.
  const vtkInputFile::Outcome outcome =
    vtkInputFile::Read(file.c_str(), MaximumFileSize, contents, why);
  if (outcome == vtkInputFile::Refused)
  {
    vtkErrorMacro("Cannot read the registry " << file << ": " << why);
    return false;
  }
  std::istringstream in(contents);
  std::string line;
  while (std::getline(in, line))
  {
    // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c". Lines without a key
    // or "=" are skipped, and so disappear at the next Write.
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0)
    {
      continue;
    }
    entries.emplace_back(line.substr(0, eq), vtkLineEscape::Unescape(line.substr(eq + 1)));
  }
  return true;
}

int vtkKWRegistry::Write(const Entries& entries)
{
  std::string file = this->GetFile();
  std::string folder = vtkFilePath::Folder(file);
  if (!vtksys::SystemTools::MakeDirectory(folder).IsSuccess())
  {
    vtkErrorMacro("Cannot create the registry folder " << folder);
    return 0;
  }
  std::string error;
  const bool saved = vtkAtomicFileWriter::Save(
    file,
    [&entries](std::ostream& out) {
      for (const auto& entry : entries)
      {
        out << entry.first << '=' << vtkLineEscape::Escape(entry.second) << '\n';
      }
      return true;
    },
    error);
  if (!saved)
  {
    vtkErrorMacro("Cannot write the registry: " << error);
    return 0;
  }
  return 1;
}

int vtkKWRegistry::SetValue(const char* key, const char* value)
{
  if (!ValidKey(key))
  {
    vtkErrorMacro("SetValue: invalid key");
    return 0;
  }
  Entries entries;
  // Stop here on a refused read: writing the empty list would lose the stored entries.
  if (!this->Read(entries))
  {
    return 0;
  }
  bool found = false;
  for (auto& entry : entries)
  {
    // No break, so duplicate keys in the file all get the new value. A null value is stored as
    // empty text.
    if (entry.first == key)
    {
      entry.second = value ? value : "";
      found = true;
    }
  }
  if (!found)
  {
    entries.emplace_back(key, value ? value : "");
  }
  return this->Write(entries);
}

// Returns empty text for a missing key as well as for a stored empty value; HasValue tells them
// apart.
std::string vtkKWRegistry::GetValue(const char* key)
{
  if (!ValidKey(key))
  {
    return std::string();
  }
  Entries entries;
  this->Read(entries);
  for (const auto& entry : entries)
  {
    if (entry.first == key)
    {
      return entry.second;
    }
  }
  return std::string();
}

int vtkKWRegistry::HasValue(const char* key)
{
  if (!ValidKey(key))
  {
    return 0;
  }
  Entries entries;
  this->Read(entries);
  for (const auto& entry : entries)
  {
    if (entry.first == key)
    {
      return 1;
    }
  }
  return 0;
}

int vtkKWRegistry::DeleteValue(const char* key)
{
  Entries entries;
  if (!this->Read(entries))
  {
    return 0;
  }
  size_t before = entries.size();
  for (auto it = entries.begin(); it != entries.end();)
  {
    // Removes every duplicate of the key. A null key becomes "", which matches nothing because
    // Read drops empty keys.
    it = it->first == (key ? key : "") ? entries.erase(it) : it + 1;
  }
  // Returns 0 without touching the file when nothing matched.
  return entries.size() == before ? 0 : this->Write(entries);
}

void vtkKWRegistry::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "FileName: " << (this->FileName ? this->FileName : "(default)") << "\n";
  os << indent << "File: " << this->GetFile() << "\n";
}
