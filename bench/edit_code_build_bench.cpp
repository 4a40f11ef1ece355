// The Visual Studio build's export:
// - BM_UnchangedReExport: exporting an unchanged 200-source project again
//   (gathering, the declaration check, every generated header compared and
//   left alone, the resources and the project) against reading every file
//   of the generated folder once; ratio = export / reading (goal: at most 2).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/app.h"
#include "edit/code/editor/code_editor.h"
#include "file/file.h"
#include "platform/path.h"
#include "platform/utf.h"
#include "platform/visual_studio.h"

#include "bench_util.h"

namespace CodeBuildBench {
using namespace MV;
namespace fs = std::filesystem;
double Now() { return MVBench::ThreadSeconds(); }

void BM_UnchangedReExport(benchmark::State& state) {
  const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-build-bench"));
  fs::remove_all(dir); // the benchmark runs its function more than once
  fs::create_directories(dir + "/bin/Code/Template");
  fs::create_directories(dir + "/proj");
  for (const auto& e : fs::directory_iterator(MV_CODE_TEMPLATES))
    fs::copy_file(e.path(), dir + "/bin/Code/Template/" + e.path().filename().string());
  // The path is global to the program, so the old value is put back at the end. The new one lies
  // beside the Code/Template folder filled above.
  const Str saved_exe = App.exePath;
  App.exePath = Str((dir + "/bin/Editor").c_str());
  Platform::ResetVisualStudio();
  if (Platform::InstallVisualStudio(Platform::ToUtf16(dir + "/vs"), 10, false, false).empty()) MVBench::Fail();
  {
    // The editor lives in this inner block so that it is destroyed before the Visual Studio state
    // is reset and the path restored.
    Edit::CodeEditor ce;
    ce.create();
    ce.setVisualStudioPath(Str((dir + "/vs").c_str()));
    ce.project_path = Str((dir + "/proj/p.mvproj").c_str());
    Edit::Item& app = ce.items.New().setApp(u"Game");
    for (int i = 0; i < 200; i++) {
      // Source 37 becomes f37.mv with class C37 in namespace N7, constant K37 and function use37.
      // The ten namespaces are thus each spread over 20 files, while the other names stay unique.
      const std::string n = std::to_string(i), ns = std::to_string(i % 10), path = dir + "/proj/f" + n + ".mv";
      // The stream is a temporary, closed at the end of this statement, so the file is complete on
      // disk before it joins the project.
      std::ofstream(path) << "namespace N" << ns << "\n{\n   class C" << n << "\n   {\n      int a, b;\n      int sum() {return a + b;}\n   }\n}\n"
                          << "const int K" << n << " = " << n << ";\nint use" << n << "(N" << ns << ".C" << n
                          << "* c)\n{\n   return c.sum() + K" << n << ";\n}\n";
      app.children.New().setFile(Str(path.c_str()), false);
    }
    ce.setActiveApp(app);
    ce.updateProjectSources(true);
    // This first export, outside the timed loop, creates the generated files; without it the first
    // timed one would have to write them all.
    if (!ce.exportProject()) MVBench::Fail();
    // Listed once, after the first export has filled the folder, so that walking the directories
    // does not count as reading time.
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Platform::SystemPath(std::u16string_view(ce.vs.folder(), size_t(ce.vs.folder.length())))))
      if (e.is_regular_file()) files.push_back(e.path().string());
    double ours = 0, theirs = 0;
    Long   bytes = 0;
    for (auto _ : state) {
      double t = Now();
      if (!ce.exportProject()) MVBench::Fail();
      ours += Now() - t;
      t = Now();
      for (const std::string& f : files) {
        File in;
        if (!in.readStdTry(Str(f.c_str()))) MVBench::Fail();
        Memc<Byte> data;
        // The buffer is allocated anew for each file, inside the timed part. An empty file leaves
        // it without elements, and the read is then skipped.
        data.setNum(Int(in.size()));
        if (data.elms() && !in.get(data.data(), data.elms())) MVBench::Fail();
        bytes += data.elms();
        benchmark::DoNotOptimize(data.data());
      }
      theirs += Now() - t;
    }
    state.counters["files"] = double(files.size());
    // Total times are divided, not single rounds: 0.3 s of exports against 0.2 s of reading gives
    // 1.5.
    state.counters["ratio"] = ours / theirs;
    benchmark::DoNotOptimize(bytes);
  }
  Platform::ResetVisualStudio();
  App.exePath = saved_exe;
}
MV_BENCHMARK(BM_UnchangedReExport)->Unit(benchmark::kMillisecond);
} // namespace CodeBuildBench
