// zunk2._zunk2: zunk2-batch's runs inside the calling Python process. The arguments become the
// batch runner's own command line and options, and the run goes through its panel setting and
// tick loop on a headless window of its own; what the runner would write to files comes back as
// Python objects and NumPy arrays. The GIL is released while a run goes, and a sweep runs on
// threads, each run with nothing shared.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "app/batch/options.h"
#include "app/batch/run.h"
#include "core/experiment.h"
#include "core/numtext.h"
#include "run/accuracy.h"
#include "run/history.h"
#include "run/summary.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "view/headless_window.h"
#include "view/record.h"

namespace py = pybind11;

namespace zunk::python {

namespace {

// What a run is asked to hand back besides its status, messages, fields and summary.
struct Wanted {
  bool history = false;
  bool pictures = false;
  bool accuracy = false;
};

// The history's rows one after another, every column of each; a row that does not fit in memory
// ends the run.
class HistoryRows final : public GraphStepObserver {
 public:
  void GraphStep(const Experiment& e) noexcept override {
    const std::size_t width = HistoryColumns().size();
    try {
      values.resize(values.size() + width);
    } catch (const std::bad_alloc&) {
      full = true;
      return;
    }
    TakeHistoryRow(e, std::span<double>(values).last(width));
  }

  std::vector<double> values;
  bool full = false;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // row after row, three bytes a pixel
};

Picture PixelsOf(const RasterSurface& surface) {
  Picture p{surface.Width(), surface.Height(), {}};
  p.rgb.reserve(surface.Pixels().size() * 3);
  for (const Rgb c : surface.Pixels()) {
    p.rgb.insert(p.rgb.end(), {c.r, c.g, c.b});
  }
  return p;
}

// A run as the C++ side leaves it, made without the GIL.
struct Outcome {
  int status = 0;
  std::vector<std::string> messages;
  std::vector<std::string> fields;  // Text1 … Text65
  std::vector<double> history;      // rows of HistoryColumns().size() values
  std::string summary;              // the --summary row
  std::optional<Picture> trajectory, graph;
  std::optional<AccuracyEstimate> accuracy;  // what --accuracy writes, if asked and the run started
};

// The row of a run refused before Start, as zunk2-batch writes it for a usage error: no input set.
Outcome Refused(const std::string& message) {
  RunEnd end;
  end.status = 2;
  end.message = message;
  Outcome out;
  out.status = 2;
  out.summary = SummaryRow(std::vector<std::string>(ParameterNames().size()), end);
  return out;
}

constexpr const char* kHistoryTooLarge = "the time history does not fit in memory";

// zunk2-batch's RunExperiment with outputs in memory.
Outcome Run(const batch::Options& o, Wanted wanted) {
  // Numbers in the fields as zunk2-batch prints them under LC_ALL=C, whatever the calling
  // process's locale; the separator is this thread's, so other runs keep theirs.
  SetDecimalSeparator('.');
  Experiment e;
  HeadlessWindow w;
  w.defaultAnswer = o.answer;
  Outcome out;
  try {
    batch::SetPanel(o, e, w);
  } catch (const ParameterError& error) {
    RunEnd end;
    end.status = 2;
    end.message = error.what();
    out.status = 2;
    out.summary = SummaryRow(SummaryInputs(w), end);
    return out;
  }
  const std::vector<std::string> inputs = SummaryInputs(w);
  const std::string recordFile = o.record ? *o.record : DefaultRecordFile();
  std::optional<AccuracyTwins> twins;
  if (wanted.accuracy) {
    twins.emplace(batch::AccuracySetup(o, w));
  }

  HistoryRows rows;
  HistoryStream last(nullptr);
  GraphStepObserver* observer = wanted.history ? static_cast<GraphStepObserver*>(&rows) : &last;
  const batch::Ticks ticks = batch::RunTicks(o, e, w, recordFile, observer, [&](long long done) {
    if (twins) {
      twins->Ticked(done);
    }
    return rows.full;
  });
  if (twins) {
    out.accuracy = batch::FinishAccuracy(*twins, e, ticks.steps);
  }

  RunEnd end;
  end.lastRow = wanted.history ? std::span<const double>(rows.values)
                                     .last(rows.values.empty() ? 0 : HistoryColumns().size())
                               : last.LastRow();
  end.steps = ticks.steps;
  end.status = batch::AllTicksRan(o, ticks.ticks, w) && !rows.full ? 0 : 1;
  end.message = rows.full ? kHistoryTooLarge : w.messages.empty() ? "" : w.messages.back();
  out.status = end.status;
  out.summary = SummaryRow(inputs, end);
  out.messages = w.messages;
  if (rows.full) {
    out.messages.emplace_back(kHistoryTooLarge);
  }
  for (int n = 1; n <= Window::kTextCount; ++n) {
    out.fields.push_back(w.Text(n));
  }
  out.history = std::move(rows.values);
  if (wanted.pictures) {
    out.trajectory = PixelsOf(w.picture1);
    out.graph = PixelsOf(w.picture2);
  }
  return out;
}

// The options of a run, or the usage error that refuses it; made with the GIL held.
std::variant<batch::Options, std::string> OptionsOf(const py::object& preset,
                                                    const py::object& params,
                                                    const py::object& steps,
                                                    const std::string& answer,
                                                    const py::object& reverseAt) {
  std::vector<std::string> words;
  if (!preset.is_none()) {
    words.insert(words.end(), {"--preset", py::cast<std::string>(preset)});
  }
  if (!params.is_none()) {
    for (const auto& [name, value] : py::cast<py::dict>(params)) {
      // A number as a parameter file writes it; a text as typed into the field.
      const std::string text = py::isinstance<py::str>(value)
                                   ? py::cast<std::string>(value)
                                   : MachineText(py::cast<double>(
                                         py::float_(py::reinterpret_borrow<py::object>(value))));
      words.insert(words.end(), {"--set", py::cast<std::string>(py::str(name)) + "=" + text});
    }
  }
  if (!steps.is_none()) {
    words.insert(words.end(), {"--steps", py::cast<std::string>(py::str(steps))});
  }
  words.insert(words.end(), {"--answer", answer});
  for (const py::handle k : reverseAt) {
    words.insert(words.end(), {"--reverse-at", py::cast<std::string>(py::str(k))});
  }
  const std::vector<std::string_view> views(words.begin(), words.end());
  try {
    return batch::ParseArguments(views);
  } catch (const batch::UsageError& error) {
    return std::string(error.what());
  }
}

// The fields of one CSV line (RFC 4180, as CsvField writes them), without its LF.
std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t p = 0; p < line.size(); ++p) {
    const char c = line[p];
    if (quoted) {
      if (c == '"' && p + 1 < line.size() && line[p + 1] == '"') {
        fields.back() += '"';
        ++p;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\n') {
      fields.back() += c;
    }
  }
  return fields;
}

// The --summary row keyed by --summary-header's names: steps and status as integers, the message
// as text, an empty field as None, a number as the float it reads back to, any other text as it
// stands (Placement, a field that holds no number).
py::dict SummaryDict(const std::string& row) {
  static const std::vector<std::string> names = CsvFields(SummaryHeader());
  const std::vector<std::string> values = CsvFields(row);
  py::dict d;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    const std::string& value = values.at(k);
    if (name == "message") {
      d[name.c_str()] = value;
    } else if (name == "steps" || name == "status") {
      d[name.c_str()] = std::stoll(value);
    } else if (value.empty()) {
      d[name.c_str()] = py::none();
    } else if (const std::optional<double> x = ParseMachineReal(value)) {
      d[name.c_str()] = *x;
    } else {
      d[name.c_str()] = value;
    }
  }
  return d;
}

py::object PictureArray(const std::optional<Picture>& p) {
  if (!p) {
    return py::none();
  }
  py::array_t<std::uint8_t> a({p->height, p->width, 3});
  std::copy(p->rgb.begin(), p->rgb.end(), a.mutable_data());
  return a;
}

// The history's columns keyed by the CSV header's names: each a float64 view of one column of the
// rows as the run left them, which the views keep alive; nothing is copied.
py::object HistoryDict(std::vector<double>&& values) {
  static const std::vector<std::string> names = CsvFields(HistoryHeader());
  const std::size_t width = names.size();
  const auto rows = static_cast<py::ssize_t>(values.size() / width);
  auto* kept = new std::vector<double>(std::move(values));
  const py::capsule owner(kept, [](void* p) { delete static_cast<std::vector<double>*>(p); });
  const py::array_t<double> table({rows, static_cast<py::ssize_t>(width)}, kept->data(), owner);
  py::dict d;
  for (std::size_t c = 0; c < width; ++c) {
    d[names[c].c_str()] = table[py::make_tuple(py::slice(0, rows, 1), py::int_(c))];
  }
  return d;
}

// The rows of --accuracy keyed by their quantities, each a dict of the value, the error and the
// order as the floats the file prints rounded (None where it prints nothing) and the note; None
// where zunk2-batch would write no file (not asked, or refused before Start).
py::object AccuracyDict(const std::optional<AccuracyEstimate>& estimate) {
  if (!estimate) {
    return py::none();
  }
  const auto number = [](const std::optional<double>& x) -> py::object {
    return x ? py::object(py::float_(*x)) : py::object(py::none());
  };
  py::dict d;
  for (const AccuracyRow& row : estimate->rows) {
    d[row.quantity.c_str()] =
        py::dict(py::arg("value") = row.value, py::arg("error") = number(row.error),
                 py::arg("order") = number(row.order), py::arg("note") = row.note);
  }
  return d;
}

// The summary dict, with the estimate under "accuracy" when one was asked for.
py::dict SummaryWithAccuracy(const Outcome& out, Wanted wanted) {
  py::dict d = SummaryDict(out.summary);
  if (wanted.accuracy) {
    d["accuracy"] = AccuracyDict(out.accuracy);
  }
  return d;
}

struct Result {
  int status;
  py::list messages;
  py::dict fields;
  py::object history;
  py::dict summary;
  py::object trajectory, graph;
  py::object accuracy;
  py::list accuracyStops;
};

Result ResultOf(Outcome&& out, Wanted wanted) {
  Result r{out.status,
           py::list(),
           py::dict(),
           py::none(),
           SummaryDict(out.summary),
           py::none(),
           py::none(),
           AccuracyDict(out.accuracy),
           py::list()};
  if (out.accuracy) {
    for (const std::string& stop : out.accuracy->stops) {
      r.accuracyStops.append(stop);
    }
  }
  for (const std::string& m : out.messages) {
    r.messages.append(m);
  }
  for (std::size_t n = 0; n < out.fields.size(); ++n) {
    r.fields[("Text" + std::to_string(n + 1)).c_str()] = out.fields[n];
  }
  if (wanted.history) {
    r.history = HistoryDict(std::move(out.history));
  }
  r.trajectory = PictureArray(out.trajectory);
  r.graph = PictureArray(out.graph);
  return r;
}

// One run with the GIL released; a usage error raises ValueError.
Outcome RunOne(const py::object& preset, const py::object& params, const py::object& steps,
               const std::string& answer, const py::object& reverseAt, Wanted wanted) {
  auto options = OptionsOf(preset, params, steps, answer, reverseAt);
  if (const auto* error = std::get_if<std::string>(&options)) {
    throw py::value_error(*error);
  }
  py::gil_scoped_release free;
  return Run(std::get<batch::Options>(options), wanted);
}

py::list Sweep(const py::list& runs, const py::object& workers, const py::object& preset,
               const py::object& steps, const std::string& answer, const py::object& reverseAt,
               bool accuracy) {
  const Wanted wanted{.accuracy = accuracy};
  std::vector<std::variant<batch::Options, std::string>> options;
  for (const py::handle params : runs) {
    options.push_back(
        OptionsOf(preset, py::reinterpret_borrow<py::object>(params), steps, answer, reverseAt));
  }
  std::size_t threads = workers.is_none() ? std::max(1u, std::thread::hardware_concurrency())
                                          : py::cast<std::size_t>(workers);
  if (threads == 0) {
    throw py::value_error("workers must be at least 1");
  }
  std::vector<Outcome> rows(options.size());
  {
    py::gil_scoped_release free;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t k = next++; k < options.size(); k = next++) {
        if (const auto* error = std::get_if<std::string>(&options[k])) {
          rows[k] = Refused(*error);
          continue;
        }
        try {
          rows[k] = Run(std::get<batch::Options>(options[k]), wanted);
        } catch (const std::exception& error) {
          // Not the batch's own failure (memory, most likely): this run's row says so, and the
          // others go on.
          RunEnd end;
          end.status = 1;
          end.message = error.what();
          rows[k] = Outcome{};
          rows[k].summary = SummaryRow(std::vector<std::string>(ParameterNames().size()), end);
        }
      }
    };
    std::vector<std::jthread> pool;
    for (std::size_t t = 0; t < std::min(threads, options.size()); ++t) {
      pool.emplace_back(work);
    }
  }
  py::list out;
  for (const Outcome& row : rows) {
    out.append(SummaryWithAccuracy(row, wanted));
  }
  return out;
}

}  // namespace

}  // namespace zunk::python

PYBIND11_MODULE(_zunk2, m) {
  using namespace zunk;
  using namespace zunk::python;
  m.doc() = "Zunk2's experiments, run as zunk2-batch runs them, in this process.";

  py::class_<Result>(m, "Result", "One run: what zunk2-batch would print and write of it.")
      .def_readonly("status", &Result::status, "0 when every tick ran, 1 when the run ended early")
      .def_readonly("messages", &Result::messages, "every message box's text, in order")
      .def_readonly("fields", &Result::fields, "'Text1' … 'Text65': the texts after the run")
      .def_readonly(
          "history", &Result::history,
          "the time history: the CSV header's names to float64 arrays (None if not asked)")
      .def_readonly("summary", &Result::summary, "the --summary row keyed by its header's names")
      .def_readonly("trajectory", &Result::trajectory,
                    "the trajectory's pixels, (height, width, 3)")
      .def_readonly("graph", &Result::graph, "the time graph's pixels, (height, width, 3)")
      .def_readonly("accuracy", &Result::accuracy,
                    "--accuracy's rows: quantity to value, error, order, note (None if not asked)")
      .def_readonly("accuracy_stops", &Result::accuracyStops,
                    "what stopped the accuracy's twins early, if anything did")
      .def("__repr__", [](const Result& r) {
        return "<zunk2.Result status=" + std::to_string(r.status) + ">";
      });

  m.def(
      "run",
      [](const py::object& preset, const py::object& params, const py::object& steps,
         const std::string& answer, const py::object& reverseAt, bool history, bool pictures,
         bool accuracy) {
        const Wanted wanted{history, pictures, accuracy};
        return ResultOf(RunOne(preset, params, steps, answer, reverseAt, wanted), wanted);
      },
      py::arg("preset") = py::none(), py::arg("params") = py::none(), py::arg("steps") = py::none(),
      py::arg("answer") = "yes", py::arg("reverse_at") = py::tuple(), py::arg("history") = true,
      py::arg("pictures") = false, py::arg("accuracy") = false);
  m.def(
      "summary",
      [](const py::object& preset, const py::object& params, const py::object& steps,
         const std::string& answer, const py::object& reverseAt, bool accuracy) {
        const Wanted wanted{.accuracy = accuracy};
        return SummaryWithAccuracy(RunOne(preset, params, steps, answer, reverseAt, wanted),
                                   wanted);
      },
      py::arg("preset") = py::none(), py::arg("params") = py::none(), py::arg("steps") = py::none(),
      py::arg("answer") = "yes", py::arg("reverse_at") = py::tuple(), py::arg("accuracy") = false);
  m.def("sweep", &Sweep, py::arg("runs"), py::arg("workers") = py::none(),
        py::arg("preset") = py::none(), py::arg("steps") = py::none(), py::arg("answer") = "yes",
        py::arg("reverse_at") = py::tuple(), py::arg("accuracy") = false);
  m.def("presets", [] {
    py::list out;
    for (const Preset& p : Presets()) {
      out.append(py::make_tuple(p.id, p.title, p.steps));
    }
    return out;
  });
}
