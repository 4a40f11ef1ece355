// The script corpus: small programs under tests/script/corpus, each built
// and run headless in the configurations it names, its build output, log
// and global values compared with the expectations written beside it.
//
// A case file holds sections, each opened by a line "== <name>":
//   source [path]      a script of the project (several allowed)
//   header [path]      an engine header (its functions come from the binding table)
//   config             "debug", "release" or "both" (the default)
//   log                the exact text logged, line by line
//   after main         "name = value" lines, each checked after "Main"
//   after shut         the same after "global var shut"
//   output             the exact build output; "{config}" stands for
//                      "Debug" or "Release"
// Every case also shares corpus/engine.h as an engine header. Lines before
// the first section are comments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "edit/code/decl_fixture.h"
#include "script/compile_and_run.h"
#include "testing/engine_text.h"
#include "testing/manual_clock.h"

namespace ProgramCorpusTest {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

struct Case {
  std::string                                      name;
  std::vector<std::pair<std::string, std::string>> sources; // path, text
  std::vector<std::pair<std::string, std::string>> headers;
  std::string                                      config = "both";
  bool                                             hasLog = false, hasOutput = false;
  std::string                                      log;
  std::vector<std::string>                         output;
  std::vector<std::pair<std::string, std::string>> afterMain, afterShut;
};

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream     f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

Case ReadCase(const std::filesystem::path& p) {
  Case c;
  c.name = p.stem().string();
  std::istringstream in(ReadText(p));
  std::string        line, section, arg;
  auto               values = [](std::vector<std::pair<std::string, std::string>>& to, const std::string& l) {
    size_t eq = l.find('=');
    if (eq != std::string::npos) to.emplace_back(Trim(l.substr(0, eq)), Trim(l.substr(eq + 1)));
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("== ", 0) == 0) {
      std::string head = line.substr(3);
      size_t      sp = head.find(' ');
      section = head;
      arg.clear();
      if ((head.rfind("source", 0) == 0 || head.rfind("header", 0) == 0) && sp != std::string::npos) {
        section = head.substr(0, sp);
        arg = head.substr(sp + 1);
      }
      if (section == "source") c.sources.emplace_back(arg.empty() ? c.name + ".mv" : arg, "");
      if (section == "header") c.headers.emplace_back(arg.empty() ? c.name + ".h" : arg, "");
      if (section == "log") c.hasLog = true;
      if (section == "output") c.hasOutput = true;
      continue;
    }
    if (section == "source") c.sources.back().second += line + "\n";
    else if (section == "header") c.headers.back().second += line + "\n";
    else if (section == "config" && !Trim(line).empty()) c.config = Trim(line);
    else if (section == "log") c.log += line + "\n";
    else if (section == "output") c.output.push_back(line);
    else if (section == "after main") values(c.afterMain, line);
    else if (section == "after shut") values(c.afterShut, line);
  }
  while (!c.output.empty() && Trim(c.output.back()).empty()) c.output.pop_back();
  return c;
}

std::vector<std::filesystem::path> CaseFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(MV_SCRIPT_CORPUS))
    if (e.path().extension() == ".case") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// The symbol cache must be back to its keywords after each run; the clock
// stands still, so the timing lines read 0 seconds.
class Corpus : public MVTest::DeclTest {
 protected:
  MVTest::ManualClock clock;

  void run(const Case& c, Bool debug, ScriptRunReport& report, Bool predecoded = true) {
    Memc<ScriptSourceText> texts;
    ScriptSourceText&      engine = texts.New();
    engine.path = u"engine.h";
    engine.text = P(ReadText(std::filesystem::path(MV_SCRIPT_CORPUS) / "engine.h"));
    engine.engineHeader = true;
    for (const auto& h : c.headers) {
      ScriptSourceText& t = texts.New();
      t.path = P(h.first);
      t.text = P(h.second);
      t.engineHeader = true;
    }
    for (const auto& s : c.sources) {
      ScriptSourceText& t = texts.New();
      t.path = P(s.first);
      t.text = P(s.second);
    }
    RunScriptTexts(texts, debug, report, predecoded);
  }

  static void Check(const Case& c, const ScriptRunReport& report, const std::string& config) {
    SCOPED_TRACE(c.name + " (" + config + ")");
    std::vector<std::string> lines;
    for (Int i = 0; i < report.lines.elms(); i++) lines.push_back(Txt(report.lines[i]));
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    if (c.hasOutput) {
      std::vector<std::string> want;
      for (const std::string& l : c.output) want.push_back(Replace(l, "{config}", config));
      EXPECT_EQ(lines, want);
    }
    if (c.hasLog) {
      EXPECT_EQ(Replace(Txt(report.log), "\r\n", "\n"), c.log) << all;
    }
    auto check = [&](const std::vector<std::pair<std::string, std::string>>& want, const Memc<ScriptGlobalValue>& got,
                     const char* when) {
      for (const auto& w : want) {
        std::string value = "(missing)";
        for (Int i = 0; i < got.elms(); i++)
          if (Txt(got[i].name) == w.first) value = Txt(got[i].value);
        EXPECT_EQ(value, w.second) << w.first << " " << when << "\n" << all;
      }
    };
    check(c.afterMain, report.afterMain, "after Main");
    check(c.afterShut, report.afterShut, "after global var shut");
  }
};

TEST_F(Corpus, EveryCaseGivesItsOutputLogAndGlobals) {
  std::vector<std::filesystem::path> files = CaseFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    Case c = ReadCase(f);
    for (Bool debug : {true, false})
      for (Bool predecoded : {true, false}) { // the machine's decoded form and its canonical loop alike
        if ((debug && c.config == "release") || (!debug && c.config == "debug")) continue;
        SCOPED_TRACE(predecoded ? "decoded form" : "canonical loop");
        ScriptRunReport report;
        run(c, debug, report, predecoded);
        Check(c, report, debug ? "Debug" : "Release");
      }
  }
}

// A second build of the same sources parses the bodies again and gives
// the same program: nothing of the first build is left in the symbols.
TEST_F(Corpus, ASecondBuildOfTheSameSourcesRunsTheSame) {
  Case c = ReadCase(std::filesystem::path(MV_SCRIPT_CORPUS) / "destructors.case");
  ASSERT_EQ(c.sources.size(), 1u);
  std::vector<std::string> lines;
  std::istringstream       in(c.sources[0].second);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  source(lines);
  for (int build = 0; build < 2; build++) {
    ScriptProject   project;
    ScriptRunReport report;
    CompileAndRunProject(project, report);
    Check(c, report, "Debug");
  }
}
// The operators the decoded form runs inline, on the values at their edges
// (wrapping sums and products, the extremes of int and long, reals with
// fractions, infinities and NaN), with every operand kind a program gives
// them: each global equals what the canonical loop computes.
TEST_F(Corpus, TheDecodedFormComputesAsTheCanonicalLoop) {
  Case c;
  c.name = "decoded_operators";
  c.sources.emplace_back("decoded_operators.mv", R"(
int ia[8]; long la[8]; dbl da[8]; bool ba[16]; int calls; long sum; int steps; long ih; long lh; int bh; long wl;
dbl d0, d1, d2, d3, d4, d5, d6, d7;
int edge(int i){if(i==0)return 2147483647; if(i==1)return -2147483647-1; if(i==2)return -1; if(i==3)return 0; return 46341*i;}
dbl real(int i){if(i==0)return 1.0/0.0; if(i==1)return 0.0/0.0; if(i==2)return -0.0; return 0.1*i;}
int twice(int a){return a+a;}
long wide(long a, int b){long c=a; int d=b; long e=c*d+c; return e*2+e;}
struct Acc{int v; long w; dbl d; Acc(){v=0; w=0; d=0;} void add(int a, dbl b){v+=a; w+=a; d+=b; w=w+v;}}
void Main()
{
   int k=0, n=0;
   for(int i=0; i<5; ++i)for(int j=0; j<5; ++j)
   {
      int a=edge(i), b=edge(j);
      ia[k&7]+=a+b; ia[(k+1)&7]-=a-b; ia[(k+2)&7]=a*b+ia[(k+2)&7];
      long l=a; l+=b; la[k&7]+=l; la[(k+1)&7]=la[(k+1)&7]*b+l; la[(k+2)&7]=l+la[(k+3)&7];
      dbl x=real(i), y=real(j); x=x; da[k&7]=x*y+da[k&7]; da[(k+1)&7]+=x-y; da[(k+2)&7]=x+0.5; da[(k+3)&7]=y*1.25;
      da[(k+4)&7]=a; la[(k+4)&7]=b;
      int m=a*b+a; ia[(k+3)&7]+=m; dbl z=x*y+0.5; da[(k+5)&7]=z; wl=wl*7+wide(l, b);
      ba[n&15]=a<b; ba[(n+1)&15]=a<=b; ba[(n+2)&15]=a>b; ba[(n+3)&15]=a>=b; ba[(n+4)&15]=a==b; ba[(n+5)&15]=a!=b;
      if(a<b)++k; if(a<=b)++k; if(a>b)k+=2; if(a>=b)k+=3; if(a==b)k+=5; if(a!=b)--k;
      ++n;
   }
   Acc acc; for(int i=10; i>0; --i){acc.add(i, 0.25*i); calls=twice(calls)+1; if(calls>1000)calls=calls-999;}
   for(int i=0; i<=3; ++i)k+=i; for(int i=0; i!=4; ++i)k+=i*3; for(int i=5; i>=1; --i)k+=i*5; for(int i=5; i!=0; --i)k-=i*7;
   for(int i=2147483646; i!=-2147483647; ++i)k+=1; // steps past the largest int
   sum=acc.w; steps=k;
   for(int i=0; i<8; ++i){ih=ih*31+ia[i]; lh=lh*1000003+la[i];}
   for(int i=0; i<16; ++i){bh=bh*2; if(ba[i])bh+=1;}
   d0=da[0]; d1=da[1]; d2=da[2]; d3=da[3]; d4=da[4]; d5=da[5]; d6=da[6]; d7=da[7];
})");
  std::vector<std::string> got[2];
  for (Bool predecoded : {true, false}) {
    ScriptRunReport report;
    run(c, false, report, predecoded);
    ASSERT_TRUE(report.completed) << (predecoded ? "decoded" : "canonical");
    for (Int i = 0; i < report.afterMain.elms(); i++)
      got[predecoded].push_back(Txt(report.afterMain[i].name) + " = " + Txt(report.afterMain[i].value));
  }
  EXPECT_EQ(got[1], got[0]);
  std::string all;
  for (const std::string& l : got[1]) all += l + "\n";
  EXPECT_NE(all.find("calls = "), std::string::npos) << all;
  EXPECT_NE(all.find("sum = 440"), std::string::npos) << all; // w adds each a (55) and each running v (385)
}
} // namespace ProgramCorpusTest
