// XML documents: loading and saving generated settings-like documents of
// 64 KiB and 20 MiB with XmlData, against pugixml's DOM (the usual pick of a
// C++ program) and libxml2's (xmlReadMemory / xmlDocDumpMemory) on the same
// bytes. Also the pull reader alone, and FileText's word reading. The
// load reports the heap blocks one load takes ("blocks").
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <pugixml.hpp>
#include <string>

#include "base/mem_count.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "bench_util.h"

using namespace MV;

namespace {
// A document of about `size` bytes.
std::string MakeDocument(size_t size) {
  std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<project name=\"bench\">\n";
  for (int i = 0; d.size() < size; i++) {
    std::string n = std::to_string(i);
    d += "  <object id=\"" + n + "\" name=\"Object &amp; " + n + "\" position=\"" + n + ".5, 2.25, -3\">\n";
    d += "    <mesh file=\"Data/Mesh/obj" + n + ".mesh\" scale=\"1\"/>\n";
    d += "    <params><param key=\"health\" value=\"100\"/><param key=\"speed\" value=\"&lt;fast&gt;\"/></params>\n";
    d += "    <description>Some text of the object number " + n + " with several words in it</description>\n";
    d += "  </object>\n";
  }
  d += "</project>\n";
  return d;
}
// Made once per size.
const std::string& Document(size_t size = 20u << 20) {
  static std::map<size_t, std::string> docs;
  std::string& d = docs[size];
  if (d.empty()) d = MakeDocument(size);
  return d;
}
#define XML_SIZES ->Arg(64 << 10)->Arg(20 << 20)->Unit(benchmark::kMillisecond)

void BM_XmlDataLoad(benchmark::State& state) {
  const std::string& doc = Document(size_t(state.range(0)));
  { // heap blocks one load takes, counted outside the timing
    MemCountBytes(true);
    XmlData d;
    d.loadMem(doc.data(), UInt(doc.size()));
    state.counters["blocks"] = double(MemAllocs());
    MemCountBytes(false);
  }
  for (auto _ : state) {
    XmlData d;
    d.loadMem(doc.data(), UInt(doc.size()));
    benchmark::DoNotOptimize(d.nodes.elms());
  }
  state.SetBytesProcessed(I64(state.iterations()) * I64(doc.size()));
}
MV_BENCHMARK(BM_XmlDataLoad) XML_SIZES;

void BM_Libxml2Load(benchmark::State& state) {
  const std::string& doc = Document(size_t(state.range(0)));
  for (auto _ : state) {
    xmlDocPtr d = xmlReadMemory(doc.data(), int(doc.size()), "bench.xml", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    benchmark::DoNotOptimize(d);
    xmlFreeDoc(d);
  }
  state.SetBytesProcessed(I64(state.iterations()) * I64(doc.size()));
}
MV_BENCHMARK(BM_Libxml2Load) XML_SIZES;

void BM_PugixmlLoad(benchmark::State& state) {
  const std::string& doc = Document(size_t(state.range(0)));
  for (auto _ : state) {
    pugi::xml_document d;
    benchmark::DoNotOptimize(d.load_buffer(doc.data(), doc.size()));
  }
  state.SetBytesProcessed(I64(state.iterations()) * I64(doc.size()));
}
MV_BENCHMARK(BM_PugixmlLoad) XML_SIZES;

void BM_FileXmlPull(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    FileXml x;
    x.readMem(doc.data(), UInt(doc.size()));
    Int items = 0;
    // Flat reading: every item of every element.
    while (!x.text.end()) {
      if (x.level()) items++;
    }
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(I64(state.iterations()) * I64(doc.size()));
}
MV_BENCHMARK(BM_FileXmlPull)->Unit(benchmark::kMillisecond);

void BM_XmlDataSave(benchmark::State& state) {
  const std::string& doc = Document(size_t(state.range(0)));
  XmlData            d;
  d.loadMem(doc.data(), UInt(doc.size()));
  I64 bytes = 0;
  for (auto _ : state) {
    FileText f;
    f.writeMem(UTF_8);
    d.save(f, false);
    bytes = f.file.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(I64(state.iterations()) * bytes);
}
MV_BENCHMARK(BM_XmlDataSave) XML_SIZES;

void BM_Libxml2Save(benchmark::State& state) {
  const std::string& doc = Document(size_t(state.range(0)));
  xmlDocPtr d = xmlReadMemory(doc.data(), int(doc.size()), "bench.xml", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  int       bytes = 0;
  for (auto _ : state) {
    xmlChar* out = nullptr;
    xmlDocDumpFormatMemoryEnc(d, &out, &bytes, "UTF-8", 1);
    benchmark::DoNotOptimize(out);
    xmlFree(out);
  }
  xmlFreeDoc(d);
  state.SetBytesProcessed(I64(state.iterations()) * bytes);
}
MV_BENCHMARK(BM_Libxml2Save) XML_SIZES;

// Into growable memory, indented, as XmlData saves: three spaces a level,
// the UTF-8 mark and no declaration, so that both write the same bytes but
// for the CR that ends each of XmlData's lines (pugixml ends them with LF
// alone and has no other choice).
struct PugiStringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
void BM_PugixmlSave(benchmark::State& state) {
  const std::string& doc = Document(size_t(state.range(0)));
  pugi::xml_document d;
  d.load_buffer(doc.data(), doc.size());
  I64 bytes = 0;
  for (auto _ : state) {
    PugiStringWriter w;
    d.save(w, "   ", pugi::format_indent | pugi::format_no_declaration | pugi::format_write_bom);
    bytes = I64(w.out.size());
    benchmark::DoNotOptimize(w.out.data());
  }
  state.SetBytesProcessed(I64(state.iterations()) * bytes);
}
MV_BENCHMARK(BM_PugixmlSave) XML_SIZES;

void BM_FileTextWords(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    FileText t;
    t.readMem(doc.data(), UInt(doc.size()));
    Int words = 0;
    while (!t.end()) words += t.getWord().is();
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(I64(state.iterations()) * I64(doc.size()));
}
MV_BENCHMARK(BM_FileTextWords)->Unit(benchmark::kMillisecond);
} // namespace
