// XML documents: loading and saving a generated 20 MB settings-like document
// with XmlData, against libxml2's DOM (xmlReadMemory / xmlDocDumpMemory) on
// the same bytes. Also the pull reader alone, and FileText's word reading.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "file/xml.h"
#include "file/xml_data.h"

using namespace MV;

namespace {
const std::string& Document() {
  static const std::string doc = [] {
    std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<project name=\"bench\">\n";
    for (int i = 0; d.size() < (20u << 20); i++) {
      std::string n = std::to_string(i);
      d += "  <object id=\"" + n + "\" name=\"Object &amp; " + n + "\" position=\"" + n + ".5, 2.25, -3\">\n";
      d += "    <mesh file=\"Data/Mesh/obj" + n + ".mesh\" scale=\"1\"/>\n";
      d += "    <params><param key=\"health\" value=\"100\"/><param key=\"speed\" value=\"&lt;fast&gt;\"/></params>\n";
      d += "    <description>Some text of the object number " + n + " with several words in it</description>\n";
      d += "  </object>\n";
    }
    d += "</project>\n";
    return d;
  }();
  return doc;
}

void BM_XmlDataLoad(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    XmlData d;
    d.loadMem(doc.data(), UInt(doc.size()));
    benchmark::DoNotOptimize(d.nodes.elms());
  }
  state.SetBytesProcessed(I64(state.iterations()) * I64(doc.size()));
}
BENCHMARK(BM_XmlDataLoad)->Unit(benchmark::kMillisecond);

void BM_Libxml2Load(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    xmlDocPtr d = xmlReadMemory(doc.data(), int(doc.size()), "bench.xml", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    benchmark::DoNotOptimize(d);
    xmlFreeDoc(d);
  }
  state.SetBytesProcessed(I64(state.iterations()) * I64(doc.size()));
}
BENCHMARK(BM_Libxml2Load)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FileXmlPull)->Unit(benchmark::kMillisecond);

void BM_XmlDataSave(benchmark::State& state) {
  const std::string& doc = Document();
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
BENCHMARK(BM_XmlDataSave)->Unit(benchmark::kMillisecond);

void BM_Libxml2Save(benchmark::State& state) {
  const std::string& doc = Document();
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
BENCHMARK(BM_Libxml2Save)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FileTextWords)->Unit(benchmark::kMillisecond);
} // namespace
