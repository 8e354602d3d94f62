// Module descriptions parsed by the module loader. An accepted description names the module and
// its script initialiser, both trimmed; a refused one says why. Parsing the same text twice gives
// the same answer.
#include "FuzzCheck.h"

#include "vtkLumoraModuleLoader.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool Trimmed(const std::string& text)
{
  return text.empty() ||
    (!std::isspace(static_cast<unsigned char>(text.front())) &&
      !std::isspace(static_cast<unsigned char>(text.back())));
}

bool Parse(const std::string& text, vtkLumoraModuleLoader::Module& module, std::string& error)
{
  bool parsed = false;
  FUZZ_NO_THROW(parsed = vtkLumoraModuleLoader::ParseDescription(text.c_str(), module, error));
  return parsed;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  vtkLumoraModuleLoader::Module module;
  std::string error;
  const bool parsed = Parse(text, module, error);
  if (parsed)
  {
    FUZZ_CHECK(!module.Name.empty());
    FUZZ_CHECK(!module.TclInitName.empty());
    for (const std::string* field :
      { &module.Name, &module.ShortName, &module.GUIName, &module.TclInitName, &module.Message })
    {
      FUZZ_CHECK(Trimmed(*field));
    }
  }
  else
  {
    FUZZ_CHECK(!error.empty());
  }

  vtkLumoraModuleLoader::Module again;
  std::string againError;
  FUZZ_CHECK(Parse(text, again, againError) == parsed);
  FUZZ_CHECK(again.Name == module.Name && again.TclInitName == module.TclInitName);
  FUZZ_CHECK(againError == error);
  return 0;
}
