// The time history's cost per graph step: a CSV row made and written (zunk2-batch --csv), and a row
// kept in memory (the window's history). Target: a written row within 2 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>

#include "bench/default_run.h"
#include "files/files.h"
#include "run/dostep.h"
#include "run/history.h"

namespace zunk::bench {

namespace {

constexpr int kRows = 256;

// The record of the default experiment in contact, and the rows of kRows graph steps in a row from
// there: nearly every value a full-length number that changes from row to row, as in the impact.
struct ContactRows {
  std::unique_ptr<DefaultRun> run = StartDefault();
  History rows;

  ContactRows() {
    AdvanceTo(run->e, Regime::kContact);
    // The first step after Start plots no point.
    for (int k = 0; k <= kRows; ++k) {
      DoStep(run->e, run->w, "/dev/null", &rows);
    }
  }

  // The record as it stood at graph step k, as far as the history's columns go.
  Experiment& At(int k) {
    const std::span<const double> row = rows.Row(static_cast<std::size_t>(k));
    const std::span<const HistoryColumn> columns = HistoryColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].value != nullptr) {
        run->e.*columns[c].value = row[c];
      }
    }
    return run->e;
  }
};

void WrittenRow(benchmark::State& state) {
  ContactRows contact;
  if (contact.rows.Rows() != kRows) {
    state.SkipWithError("the run stopped");
    return;
  }
  StreamFile file("/dev/null");
  HistoryStream stream(&file);
  int k = 0;
  for (auto _ : state) {
    stream.GraphStep(contact.At(k));
    k = (k + 1) % kRows;
  }
  stream.Finish();
  if (!stream.Failure().empty()) {
    state.SkipWithError(stream.Failure().c_str());
  }
  state.SetLabel("target <= 2 us");
}

void KeptRow(benchmark::State& state) {
  ContactRows contact;
  History history;
  int k = 0;
  for (auto _ : state) {
    history.GraphStep(contact.At(k));
    k = (k + 1) % kRows;
  }
}

BENCHMARK(WrittenRow)->Name("history/csv-row");
BENCHMARK(KeptRow)->Name("history/kept-row");

}  // namespace

}  // namespace zunk::bench
