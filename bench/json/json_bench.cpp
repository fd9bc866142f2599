// Reads and writes the gateway-like reply (7.6 KB) and mixed documents from 10 KB to 10 MB with
// our reader and compact writer over UTF-16 and, side by side, RapidJSON and nlohmann-json over
// the same documents in UTF-8. After the run: the goals (reader within 2x RapidJSON on the reply
// and on 1 MB, the compact writer within 1.5x RapidJSON's writer), the reader's time per KB at
// each size (flat within 20 %), and the memory a parsed tree holds beside nlohmann's (within 2x).
// Every contender runs on the heap as the C library sets it up (no tuning), as a caller has it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "goal_report.h"
#include "json/json.h"
#include "json_documents.h"

namespace {

using json_bench::Document;

struct Sized {
  const char* name;
  size_t bytes;
};
const Sized kSizes[] = {{"10KB", 10 << 10}, {"100KB", 100 << 10}, {"1MB", 1 << 20}, {"10MB", 10 << 20}};

const Document& reply()
{
  static const Document document = json_bench::makeDocument(20);
  return document;
}

const Document& mixed(size_t bytes)
{
  static std::vector<std::pair<size_t, Document>> made;
  for (const auto& [size, document] : made) {
    if (size == bytes) {
      return document;
    }
  }
  made.emplace_back(bytes, json_bench::makeMixedDocument(bytes));
  return made.back().second;
}

void processed(benchmark::State& state, const Document& document)
{
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.utf8.size()));
}

void parseOurs(benchmark::State& state, const Document& document)
{
  for (auto _ : state) {
    Json::Reader reader;
    Json::Value root;
    bool ok = reader.parse(document.utf16.data(), document.utf16.data() + document.utf16.size(), root, false);
    benchmark::DoNotOptimize(ok);
  }
  processed(state, document);
}

void parseNlohmann(benchmark::State& state, const Document& document)
{
  for (auto _ : state) {
    nlohmann::json root = nlohmann::json::parse(document.utf8);
    benchmark::DoNotOptimize(root);
  }
  processed(state, document);
}

void parseRapid(benchmark::State& state, const Document& document)
{
  for (auto _ : state) {
    rapidjson::Document root;
    root.Parse(document.utf8.c_str(), document.utf8.size());
    benchmark::DoNotOptimize(root.HasParseError());
  }
  processed(state, document);
}

void writeOurs(benchmark::State& state, const Document& document)
{
  Json::Reader reader;
  Json::Value root;
  reader.parse(document.utf16, root, false);
  Json::FastWriter writer;  // one writer, as a caller that writes often keeps it
  for (auto _ : state) {
    std::u16string text = writer.write(root);
    benchmark::DoNotOptimize(text.data());
  }
  processed(state, document);
}

void writeNlohmann(benchmark::State& state, const Document& document)
{
  nlohmann::json root = nlohmann::json::parse(document.utf8);
  for (auto _ : state) {
    std::string text = root.dump();
    benchmark::DoNotOptimize(text.data());
  }
  processed(state, document);
}

void writeRapid(benchmark::State& state, const Document& document)
{
  rapidjson::Document root;
  root.Parse(document.utf8.c_str(), document.utf8.size());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    root.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  processed(state, document);
}

using Benchmark = void (*)(benchmark::State&, const Document&);

// Large documents run for longer, so that they too are timed over many iterations.
void registerOn(const char* name, Benchmark benchmark, const std::string& documentName,
                std::function<const Document&()> document, double minSeconds = 0)
{
  auto* registered = benchmark::RegisterBenchmark(
      (std::string(name) + "/" + documentName).c_str(),
      [benchmark, document](benchmark::State& state) { benchmark(state, document()); });
  registered->Unit(benchmark::kMicrosecond);
  if (minSeconds > 0) {
    registered->MinTime(minSeconds);
  }
}

void registerAll()
{
  const struct {
    const char* name;
    Benchmark benchmark;
  } kinds[] = {{"parseOurs", parseOurs},   {"parseRapid", parseRapid}, {"parseNlohmann", parseNlohmann},
               {"writeOurs", writeOurs},   {"writeRapid", writeRapid}, {"writeNlohmann", writeNlohmann}};
  for (const auto& kind : kinds) {
    registerOn(kind.name, kind.benchmark, "reply", reply);
    registerOn(kind.name, kind.benchmark, "1MB", [] { return std::cref(mixed(1 << 20)); }, 1);
  }
  for (const Sized& size : kSizes) {
    if (size.bytes == (1 << 20)) {
      continue;
    }
    const std::pair<const char*, Benchmark> readers[] = {{"parseOurs", parseOurs}, {"parseRapid", parseRapid}};
    for (const auto& [name, benchmark] : readers) {
      registerOn(name, benchmark, size.name, [bytes = size.bytes] { return std::cref(mixed(bytes)); },
                 size.bytes > (1 << 20) ? 3 : 0);
    }
  }
}

// Bytes the heap holds for a tree that make() returns, as glibc's allocator counts them, and what
// stays taken once the tree is freed. Our reader keeps the storage of freed trees for the next
// ones: what is kept goes back to the heap before the tree is counted.
struct Held {
  size_t tree;
  size_t kept;
};

template <class Make>
Held heldBytes(Make make)
{
  auto inUse = [] {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  Json::releaseKeptTreeStorage();
  malloc_trim(0);
  const size_t before = inUse();
  Held held{};
  {
    auto tree = make();
    benchmark::DoNotOptimize(tree);
    Json::releaseKeptTreeStorage();
    held.tree = inUse() - before;
  }
  held.kept = inUse() - before;
  return held;
}

void printMemory(const goal_report::Reporter& reporter)
{
  if (reporter.Seconds("parseOurs/1MB") == 0) {
    return;  // only beside the parse benchmarks
  }
  std::printf("\n%-24s %12s %12s %12s %8s  %-26s %s\n", "memory held by a tree", "ours MB", "nlohmann MB",
              "rapid MB", "ratio", "bound", "ours kept when freed, MB");
  for (const Sized& size : kSizes) {
    if (size.bytes < (1 << 20)) {
      continue;
    }
    const Document& document = mixed(size.bytes);
    Held ours = heldBytes([&] {
      auto root = std::make_unique<Json::Value>();
      Json::Reader().parse(document.utf16.data(), document.utf16.data() + document.utf16.size(), *root, false);
      return root;
    });
    size_t theirs =
        heldBytes([&] { return std::make_unique<nlohmann::json>(nlohmann::json::parse(document.utf8)); }).tree;
    size_t rapid = heldBytes([&] {
                     auto root = std::make_unique<rapidjson::Document>();
                     root->Parse(document.utf8.c_str(), document.utf8.size());
                     return root;
                   }).tree;
    double ratio = static_cast<double>(ours.tree) / static_cast<double>(theirs);
    std::printf("%-24s %12.2f %12.2f %12.2f %8.2f  vs nlohmann <= 2.00  %-6s %12.2f\n", size.name,
                ours.tree / 1048576.0, theirs / 1048576.0, rapid / 1048576.0, ratio, ratio <= 2 ? "met" : "MISSED",
                ours.kept / 1048576.0);
  }
}

void printScaling(const goal_report::Reporter& reporter)
{
  // RapidJSON's time per KB over the same documents, beside ours: how much of the spread the
  // machine's memory gives every reader alike.
  std::printf("\n%-24s %12s %12s\n", "reader time per KB", "us per KB", "rapid");
  struct Spread {
    double least = 0, most = 0;
    void add(double perKb)
    {
      if (perKb > 0) {
        least = least == 0 ? perKb : std::min(least, perKb);
        most = std::max(most, perKb);
      }
    }
    double ratio() const { return least > 0 ? most / least : 0; }
  } ours, rapid;
  for (const Sized& size : kSizes) {
    double kb = static_cast<double>(mixed(size.bytes).utf8.size()) / 1024;
    double oursPerKb = reporter.Seconds(std::string("parseOurs/") + size.name) * 1e6 / kb;
    double rapidPerKb = reporter.Seconds(std::string("parseRapid/") + size.name) * 1e6 / kb;
    if (oursPerKb == 0) {
      continue;
    }
    ours.add(oursPerKb);
    rapid.add(rapidPerKb);
    std::printf("%-24s %12.3f %12.3f\n", size.name, oursPerKb, rapidPerKb);
  }
  if (ours.ratio() > 0) {
    std::printf("%-24s %12.2f %12.2f  most / least <= 1.20  %s\n", "spread", ours.ratio(), rapid.ratio(),
                ours.ratio() <= 1.2 ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv)
{
  registerAll();
  benchmark::Initialize(&argc, argv);
  goal_report::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  goal_report::PrintGoals(reporter, {{"reader vs RapidJSON, reply", "parseOurs/reply", "parseRapid/reply", 2},
                                     {"reader vs RapidJSON, 1 MB", "parseOurs/1MB", "parseRapid/1MB", 2},
                                     {"reader vs nlohmann, reply", "parseOurs/reply", "parseNlohmann/reply"},
                                     {"compact writer vs RapidJSON, reply", "writeOurs/reply", "writeRapid/reply", 1.5},
                                     {"compact writer vs RapidJSON, 1 MB", "writeOurs/1MB", "writeRapid/1MB", 1.5}});
  printScaling(reporter);
  printMemory(reporter);
  benchmark::Shutdown();
  return 0;
}
