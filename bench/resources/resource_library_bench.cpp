// The first use of the client's 240x320 library: the first FindResource of a process lists the
// library's folder and compiles its scripts, reading every file the scripts name. Each
// iteration finds the login dialog in a copy of its own (hard links to the built files, made
// with the clock stopped), since a library is compiled once per process. The floor it is
// compared with: reading each of the library's files once, as the loader does. Besides the CPU
// time, the page faults that a first use takes: on this kind of machine each costs microseconds.
// The heap that the first iterations touch serves the later ones, so the process's first
// iteration ("first faults") is the figure a starting program pays, and "faults" the average.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModelRes/login_ids.h"
#include "goal_report.h"
#include "testing/device_root.h"
#include "windows.h"

namespace {

constexpr char kLibrary[] = KV_RESOURCE_OUTPUT "/ModelRes_240x320.dll";
constexpr int kIterations = 200;  // every compiled library stays for the process's life

long MinorFaults()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A copy of the built library beside the program, of hard links.
std::u16string LinkLibrary(const std::string& root, int copy)
{
  std::string name = "Res" + std::to_string(copy);
  std::filesystem::path folder = root + "/Program Files/Tests/" + name + ".dll";
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(kLibrary))
    std::filesystem::create_hard_link(entry.path(), folder / entry.path().filename());
  return std::u16string(name.begin(), name.end());
}

void FirstUse(benchmark::State& state)
{
  device::testing::ScopedDeviceRoot root;
  static long firstFaults = -1;  // of the process's first iteration
  int copies = 0;
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HMODULE library = LoadLibraryW(LinkLibrary(root.path(), copies++).c_str());
    long before = MinorFaults();
    state.ResumeTiming();
    HRSRC login = FindResourceW(library, MAKEINTRESOURCEW(IDD_LOGIN), RT_DIALOG);
    state.PauseTiming();
    long taken = MinorFaults() - before;
    faults += taken;
    firstFaults = firstFaults < 0 ? taken : firstFaults;
    if (!login)
      state.SkipWithError("the library has no login dialog");
    FreeLibrary(library);
    state.ResumeTiming();
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.counters["first faults"] = static_cast<double>(firstFaults);
}
BENCHMARK(FirstUse)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

void ReadFiles(benchmark::State& state)
{
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(kLibrary))
    paths.push_back(entry.path().string());
  for (auto _ : state) {
    for (const std::string& path : paths) {
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat info {};
      fstat(fd, &info);
      std::string bytes(static_cast<size_t>(info.st_size), '\0');
      benchmark::DoNotOptimize(read(fd, bytes.data(), bytes.size()));
      close(fd);
    }
  }
}
BENCHMARK(ReadFiles)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return goal_report::Run(argc, argv,
                          {{"first use of ModelRes_240x320 vs reading its files", "FirstUse/iterations:200",
                            "ReadFiles/iterations:200", 3.0, 0}});
}
