// Throughput of the Pascal token scanner on generated unit text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scanner/PasScanner.h"

namespace {

using qm::TPasScanner;

// A unit of typical shape: header comment, uses, constants with strings,
// classes with commented members and properties, and an implementation part
// with ordinary statements. Lines end in CR LF, as the program hands them over.
std::string GenerateUnit(std::size_t targetBytes) {
  std::mt19937 random(7);
  const char* const types[] = {"Integer", "string", "Boolean", "TNotifyEvent", "Double", "TStrings"};
  std::string text;
  text.reserve(targetBytes + 4096);
  auto line = [&text](const std::string& s) { text += s; text += "\r\n"; };

  line("{ Generated component unit for measuring the scanner.");
  line("  It has the usual mix of declarations, comments and code. }");
  line("unit BenchUnit;");
  line("");
  line("interface");
  line("");
  line("uses");
  line("  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, StdCtrls;");
  line("");
  std::vector<std::string> implementation;
  for (int n = 0; text.size() < targetBytes * 2 / 3; ++n) {
    const std::string cls = "TBenchControl" + std::to_string(n);
    const std::string type = types[random() % 6];
    line("const");
    line("  DefaultWidth" + std::to_string(n) + " = " + std::to_string(random() % 1000) + ";  // pixels");
    line("  Caption" + std::to_string(n) + " = 'Item ''" + std::to_string(n) + "'' of the list';");
    line("  Ratio" + std::to_string(n) + " = 1.5E3; Mask" + std::to_string(n) + " = $FF00; Tab = #9;");
    line("");
    line("type");
    line("  { " + cls + " draws a framed box with a caption and keeps");
    line("    its state between two calls of Paint. }");
    line("  " + cls + " = class(TCustomControl)");
    line("  private");
    line("    FValue: " + type + ";");
    line("    FItems: array[0..15] of Integer;");
    line("    FOnChange: TNotifyEvent;");
    line("    procedure SetValue(const AValue: " + type + ");");
    line("  protected");
    line("    procedure Paint; override;");
    line("    function GetItem(Index: Integer): Integer; virtual;");
    line("  public");
    line("    constructor Create(AOwner: TComponent); override;");
    line("    destructor Destroy; override;");
    line("    (* Recalculates the layout.");
    line("       Call it after changing several properties at once. *)");
    line("    procedure UpdateLayout;");
    line("    // Returns True when the value differs from the default.");
    line("    function IsModified: Boolean;");
    line("  published");
    line("    { The value shown in the box. }");
    line("    property Value: " + type + " read FValue write SetValue;");
    line("    property OnChange: TNotifyEvent read FOnChange write FOnChange;");
    line("  end;");
    line("");
    implementation.push_back("procedure " + cls + ".UpdateLayout;\r\nvar\r\n  I: Integer;\r\nbegin\r\n"
                             "  for I := 0 to High(FItems) do\r\n"
                             "    if FItems[I] <> 0 then FItems[I] := FItems[I] * 2 + 1;\r\n"
                             "  Caption := Format('%d items', [Length(FItems)]); // refresh\r\n"
                             "  if Assigned(FOnChange) then FOnChange(Self);\r\nend;\r\n\r\n");
  }
  line("implementation");
  line("");
  line("{$R *.RES}");
  line("");
  for (std::size_t i = 0; text.size() < targetBytes; i = (i + 1) % implementation.size())
    text += implementation[i];
  line("end.");
  return text;
}

const std::string& UnitText() {
  static const std::string text = GenerateUnit(4 << 20);
  return text;
}

void BM_NextToken(benchmark::State& state) {
  const std::string& text = UnitText();
  std::int64_t tokens = 0;
  for (auto _ : state) {
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.SetRunPos(0);
    while (scanner.Token.Kind != qm::tkEndOfText) {
      scanner.NextToken();
      ++tokens;
    }
    benchmark::DoNotOptimize(scanner.Token);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NextToken)->Unit(benchmark::kMillisecond);

void BM_NextNonJunk(benchmark::State& state) {
  const std::string& text = UnitText();
  for (auto _ : state) {
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.SetRunPos(0);
    while (scanner.Token.Kind != qm::tkEndOfText) scanner.NextNonJunk();
    benchmark::DoNotOptimize(scanner.Token);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NextNonJunk)->Unit(benchmark::kMillisecond);

// A search that finds nothing reads the whole text, as the writers' lookups
// of members without a declaration do.
void BM_FindMemberMiss(benchmark::State& state) {
  const std::string& text = UnitText();
  for (auto _ : state) {
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.SetRunPos(0);
    benchmark::DoNotOptimize(scanner.FindMember("TBenchControl0", "NoSuchMember"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FindMemberMiss)->Unit(benchmark::kMillisecond);

void BM_FindTypeDeclMiss(benchmark::State& state) {
  const std::string& text = UnitText();
  for (auto _ : state) {
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.SetRunPos(0);
    benchmark::DoNotOptimize(scanner.FindTypeDecl("TNoSuchClass"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FindTypeDeclMiss)->Unit(benchmark::kMillisecond);

void BM_ClassifyWord(benchmark::State& state) {
  const std::vector<std::string> words = {"procedure", "TBenchControl12", "Integer", "property",
                                          "read", "FOnChange", "end", "begin", "x", "SetValue",
                                          "StringResource", "AVeryLongIdentifierIndeed"};
  for (auto _ : state) {
    for (const std::string& w : words)
      benchmark::DoNotOptimize(qm::ClassifyWord(w.data(), static_cast<std::int32_t>(w.size())));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_ClassifyWord);

}  // namespace
