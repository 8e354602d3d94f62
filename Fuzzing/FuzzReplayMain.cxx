// Replay driver for the normal build: runs a fuzz target once on every file given, or on every
// file of each folder given (in name order), as libFuzzer would run them. Arguments that start
// with '-' are libFuzzer's options (a target may add some) and are passed over. A failed
// invariant aborts; a clean run prints how many inputs were replayed.
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace
{
std::vector<std::string> InputFiles(const std::string& path)
{
  if (!vtksys::SystemTools::FileIsDirectory(path))
  {
    return { path };
  }
  std::vector<std::string> files;
  vtksys::Directory folder;
  folder.Load(path);
  for (unsigned long i = 0; i < folder.GetNumberOfFiles(); ++i)
  {
    const std::string file = path + "/" + folder.GetFile(i);
    if (!vtksys::SystemTools::FileIsDirectory(file))
    {
      files.push_back(file);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}
}

int main(int argc, char** argv)
{
  if (LLVMFuzzerInitialize)
  {
    LLVMFuzzerInitialize(&argc, &argv);
  }
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  int replayed = 0;
  for (int a = 1; a < argc; ++a)
  {
    if (argv[a][0] == '-')
    {
      continue;
    }
    if (!vtksys::SystemTools::FileExists(argv[a]))
    {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[a]);
      return 2;
    }
    for (const std::string& file : InputFiles(argv[a]))
    {
      std::ifstream in(file.c_str(), std::ios::binary);
      const std::vector<char> bytes(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof())
      {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 2;
      }
      std::fprintf(stderr, "replaying %s\n", file.c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  if (replayed == 0)
  {
    std::fprintf(stderr, "no inputs to replay\n");
    return 2;
  }
  std::printf("replayed %d inputs\n", replayed);
  return 0;
}
