// The widget kit's registry file, written from the input before each run into a private
// configuration folder. Every valid key of the file is found; storing "OpenPath" keeps the other
// keys' values and reads back exactly, whatever the file held; deleting it removes it.
#include "FuzzCheck.h"
#include "FuzzTemporaryFolder.h"

#include "vtkKWApplication.h"

#include <vtkNew.h>
#include <vtkObject.h>
#include <vtksys/SystemTools.hxx>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
std::string ConfigFolder;

// Keys the registry accepts, from lines "key=value" of the file.
std::vector<std::string> ValidKeys(const std::string& text)
{
  std::vector<std::string> keys;
  std::string::size_type begin = 0;
  while (begin < text.size() && keys.size() < 8)
  {
    std::string::size_type end = text.find('\n', begin);
    if (end == std::string::npos)
    {
      end = text.size();
    }
    const std::string line = text.substr(begin, end - begin);
    const std::string::size_type equals = line.find('=');
    if (equals != std::string::npos && equals > 0)
    {
      const std::string key = line.substr(0, equals);
      if (key.find_first_of(std::string("\r\0", 2)) == std::string::npos)
      {
        keys.push_back(key);
      }
    }
    begin = end + 1;
  }
  return keys;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  ConfigFolder = FuzzTemporaryFolder();
  setenv("XDG_CONFIG_HOME", ConfigFolder.c_str(), 1);
  vtksys::SystemTools::MakeDirectory(ConfigFolder + "/lumora");
  vtkObject::GlobalWarningDisplayOff();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = vtkKWApplication::GetRegistryFileName();
  FUZZ_CHECK(file.compare(0, ConfigFolder.size(), ConfigFolder) == 0);
  {
    std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    FUZZ_CHECK(out.good());
  }

  vtkNew<vtkKWApplication> app;
  const std::string key = "OpenPath";
  std::map<std::string, std::string> others;
  for (const std::string& other : ValidKeys(text))
  {
    FUZZ_CHECK(app->HasRegistryValue(other.c_str()));
    if (other != key)
    {
      others[other] = app->GetRegistryValue(other.c_str());
    }
  }

  // A folder name with every character the file format must escape.
  const std::string path = "/data/a b\\n\\\\c\nd\re=f\\";
  FUZZ_CHECK(app->SetRegistryValue(key.c_str(), path.c_str()) == 1);
  FUZZ_CHECK(app->GetRegistryValue(key.c_str()) == path);
  for (const auto& other : others)
  {
    FUZZ_CHECK(app->GetRegistryValue(other.first.c_str()) == other.second);
  }
  FUZZ_CHECK(app->DeleteRegistryValue(key.c_str()) == 1);
  FUZZ_CHECK(!app->HasRegistryValue(key.c_str()));
  return 0;
}
