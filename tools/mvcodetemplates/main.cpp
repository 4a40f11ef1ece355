// mvcodetemplates: the templates a Visual Studio build of the code editor
// starts from, under "<folder>/Code/Template/": "icon.ico" (an icon header
// around a PNG image the engine's exporter writes), "resource.h",
// "resource.rc", "project.vcproj" (version 9), "project.vcxproj" and
// "project.vcxproj.filters" (version 10). The projects hold what the build
// fills in: the "Files" element, the linker's dependencies naming the
// engine library, the configuration types and output files, the "Globals"
// group.
//   mvcodetemplates <folder>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/char.h"
#include "base/crc32.h"
#include "graphics/image.h"
#include "platform/harness.h"
#include "../common/tool_display.h"

namespace {
using namespace MV;

// Also stored in the one-byte width and height fields of the icon entry, so it has to stay below
// 256.
constexpr int ICON_SIZE = 32;

// Binary mode keeps "\r\n" and the icon's raw bytes as given. The state is read after flush(), so
// an error that shows only when the buffer goes out still counts; a file that did not open gives
// false too.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return bool(f.flush());
}

// Low byte first, the order icon files use: 0x0120 becomes 20 01. Put32 keeps it by writing the
// low half first.
void Put16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, unsigned v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A framed square with a diagonal, as a PNG wrapped in one icon entry.
bool WriteIcon(const std::string& folder, const std::string& scratch) {
  Image img;
  if (!img.createTry(ICON_SIZE, ICON_SIZE, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !img.lock()) return false;
  for (int y = 0; y < ICON_SIZE; y++)
    for (int x = 0; x < ICON_SIZE; x++) {
      // The frame takes x or y of 0, 1, 30 and 31. The diagonal is two pixels thick: column 5 has
      // it at y 5 and 6. The frame is tested first below, so it covers the diagonal's ends.
      const bool edge = x < 2 || y < 2 || x >= ICON_SIZE - 2 || y >= ICON_SIZE - 2, line = x == y || x + 1 == y;
      img.color(x, y, edge ? Color(40, 60, 120, 255) : line ? Color(230, 180, 40, 255) : Color(70, 110, 200, 255));
    }
  img.unlock();
  // The exporter writes to a path, so the PNG goes through the scratch folder and is read back
  // whole: its size has to be known before the icon entry can be written.
  const std::string png_path = scratch + "/icon.png";
  if (!img.ExportPNG(Str(png_path.c_str()))) return false;
  std::ifstream     in(png_path, std::ios::binary);
  std::stringstream png;
  png << in.rdbuf();
  const std::string data = png.str();
  // This also catches a file that did not open, since nothing is copied then.
  if (data.empty()) return false;
  std::string ico;
  // Three 16-bit fields make the 6-byte header. The entry has four single bytes, two 16-bit and
  // two 32-bit fields, 16 bytes in all, so the PNG starts at byte 22.
  Put16(ico, 0); // reserved
  Put16(ico, 1); // an icon
  Put16(ico, 1); // one image
  ico += char(ICON_SIZE);
  ico += char(ICON_SIZE);
  ico += char(0); // no palette
  ico += char(0);
  Put16(ico, 1);  // planes
  Put16(ico, 32); // bits per pixel
  Put32(ico, unsigned(data.size()));
  Put32(ico, 6 + 16); // the image follows the one entry
  return WriteText(folder + "/icon.ico", ico + data);
}

// Vcproj goes by the first letter: a name beginning with 'D' gets the debug settings. Crossed with
// Platforms, the names give eight configurations in both project files.
const char* const Configurations[] = {"Debug", "Release", "Debug DX10+", "Release DX10+"};
const char* const Platforms[] = {"Win32", "x64"};

std::string Vcproj() {
  std::string t = "<VisualStudioProject ProjectType=\"Visual C++\" Version=\"9.00\" Keyword=\"Win32Proj\">\n"
                  "\t<Platforms>\n\t\t<Platform Name=\"Win32\"/>\n\t\t<Platform Name=\"x64\"/>\n\t</Platforms>\n"
                  "\t<Configurations>\n";
  for (const char* p : Platforms)
    for (const char* c : Configurations) {
      const bool debug = c[0] == 'D';
      t += std::string("\t\t<Configuration Name=\"") + c + "|" + p +
           "\" OutputDirectory=\"$(SolutionDir)$(PlatformName)\\$(ConfigurationName)\" ConfigurationType=\"1\" "
           "CharacterSet=\"1\">\n";
      t += std::string("\t\t\t<Tool Name=\"VCCLCompilerTool\" Optimization=\"") + (debug ? "0" : "2") +
           "\" UsePrecompiledHeader=\"2\" PrecompiledHeaderThrough=\"stdafx.h\"/>\n";
      t += "\t\t\t<Tool Name=\"VCResourceCompilerTool\"/>\n";
      // This format separates the libraries by spaces, while the list in Vcxproj uses semicolons.
      t += std::string("\t\t\t<Tool Name=\"VCLinkerTool\" AdditionalDependencies=\"MalvoretEngine.lib d3d9.lib\" ") +
           "OutputFile=\"$(OutDir)\\$(ProjectName).exe\" GenerateDebugInformation=\"" + (debug ? "true" : "false") + "\"/>\n";
      t += "\t\t</Configuration>\n";
    }
  t += "\t</Configurations>\n"
       "\t<Files>\n\t\t<File RelativePath=\".\\stdafx.cpp\"/>\n\t\t<File RelativePath=\".\\resource.rc\"/>\n\t</Files>\n"
       "</VisualStudioProject>\n";
  return t;
}

// "Debug" and "x64" give the test '$(Configuration)|$(Platform)'=='Debug|x64', which MSBuild
// compares after filling in the current values. The pair must be spelled as in the
// ProjectConfigurations list.
std::string Condition(const char* c, const char* p) {
  return std::string("Condition=\"'$(Configuration)|$(Platform)'=='") + c + "|" + p + "'\"";
}

// Walks the eight pairs three times: to declare them, to set the project type of each, and to set
// its compiler and linker options.
std::string Vcxproj() {
  std::string t = "<Project DefaultTargets=\"Build\" ToolsVersion=\"4.0\" "
                  "xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
                  "  <ItemGroup Label=\"ProjectConfigurations\">\n";
  for (const char* p : Platforms)
    for (const char* c : Configurations)
      t += std::string("    <ProjectConfiguration Include=\"") + c + "|" + p + "\">\n      <Configuration>" + c +
           "</Configuration>\n      <Platform>" + p + "</Platform>\n    </ProjectConfiguration>\n";
  t += "  </ItemGroup>\n  <PropertyGroup Label=\"Globals\">\n    <Keyword>Win32Proj</Keyword>\n  </PropertyGroup>\n";
  for (const char* p : Platforms)
    for (const char* c : Configurations)
      t += "  <PropertyGroup " + Condition(c, p) +
           " Label=\"Configuration\">\n    <ConfigurationType>Application</ConfigurationType>\n"
           "    <CharacterSet>Unicode</CharacterSet>\n  </PropertyGroup>\n";
  // %(AdditionalDependencies) keeps the inherited libraries; without it this list would replace
  // them.
  for (const char* p : Platforms)
    for (const char* c : Configurations)
      t += "  <ItemDefinitionGroup " + Condition(c, p) +
           ">\n    <ClCompile>\n      <PrecompiledHeader>Use</PrecompiledHeader>\n    </ClCompile>\n"
           "    <Link>\n      <AdditionalDependencies>MalvoretEngine.lib;d3d9.lib;%(AdditionalDependencies)"
           "</AdditionalDependencies>\n      <OutputFile>$(OutDir)$(ProjectName).exe</OutputFile>\n    </Link>\n"
           "  </ItemDefinitionGroup>\n";
  // "Create" on this one file overrides the "Use" of the definition groups above, so compiling
  // stdafx.cpp makes the precompiled header the other sources use.
  t += "  <ItemGroup>\n    <ClCompile Include=\"stdafx.cpp\">\n      <PrecompiledHeader>Create</PrecompiledHeader>\n"
       "    </ClCompile>\n    <ResourceCompile Include=\"resource.rc\"/>\n  </ItemGroup>\n</Project>\n";
  return t;
}

std::string Filters() {
  return "<Project ToolsVersion=\"4.0\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
         "  <ItemGroup>\n    <ClCompile Include=\"stdafx.cpp\"/>\n    <ResourceCompile Include=\"resource.rc\"/>\n"
         "  </ItemGroup>\n</Project>\n";
}

bool WriteTemplates(const std::string& folder, const std::string& scratch) {
  std::error_code e;
  // The result is not tested, because false is also returned for a folder that exists already. A
  // folder that could not be made shows in the first WriteText.
  std::filesystem::create_directories(folder, e);
  return WriteText(folder + "/resource.h", "// The resources of a built application: its data archives and icon.\r\n") &&
         WriteText(folder + "/resource.rc", "#include \"resource.h\"\r\n\r\n") &&
         WriteText(folder + "/project.vcproj", Vcproj()) && WriteText(folder + "/project.vcxproj", Vcxproj()) &&
         WriteText(folder + "/project.vcxproj.filters", Filters()) && WriteIcon(folder, scratch);
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mvcodetemplates <folder>\n");
    return 2;
  }
  InitChars();
  InitCRC32();
  // mkdtemp writes the chosen name over the X's, so this has to be an array and not a pointer to a
  // literal.
  char scratch[] = "/tmp/mvcodetemplates-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  Platform::Harness::Reset(scratch);
  // The PNG writer runs on a display.
  bool ok = ToolDisplay::Open(u"mvcodetemplates") && WriteTemplates(std::string(argv[1]) + "/Code/Template", scratch);
  if (!ok) std::fprintf(stderr, "mvcodetemplates: can't write the templates\n");
  // Reached after success and failure alike, also when Open itself failed. The scratch folder goes
  // only after the display is closed.
  ToolDisplay::Close();
  std::filesystem::remove_all(scratch);
  return ok ? 0 : 1;
}
