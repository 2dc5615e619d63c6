// The lists of the mechanics' fields (core/mechanics_fields.h) held to the record's bytes: a step
// changes nothing but kept and working fields, never an input, and reads no working value before
// it writes it; and wherever a step fails, the flag-tested route with the checked route behind it
// leaves the record exactly as the checked route alone leaves it.
#include "core/mechanics_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/contact.h"
#include "core/experiment.h"
#include "core/fast_mechanics.h"
#include "core/runge_kutta.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

enum class Kind { kInput, kKept, kWorking };

// The bytes of one listed field, array entry or index of the record.
struct Span {
  std::string name;   // Fs, y[3], k
  std::string field;  // Fs, y, k
  std::size_t begin, end;
  Kind kind;
  bool real;  // a double, as opposed to the integer index
};

// The texts (Rec, the scale readings) and the trajectory buffers own memory through pointers, so
// their bytes differ from record to record; the mechanics never touch them.
const std::vector<Span>& Unexamined() {
  static const std::vector<Span> spans = [] {
    const auto e = std::make_unique<Experiment>();
    const auto* base = reinterpret_cast<const unsigned char*>(e.get());
    std::vector<Span> s;
    auto add = [&](const char* name, const void* at, std::size_t size) {
      const std::size_t begin = static_cast<const unsigned char*>(at) - base;
      s.push_back({name, name, begin, begin + size, Kind::kInput, false});
    };
    add("Rec", &e->Rec, sizeof(e->Rec));
    add("scaleReadings", &e->scaleReadings, sizeof(e->scaleReadings));
    for (const auto& [name, buffer] : {std::pair{"TrX1", &e->TrX1}, std::pair{"TrX2", &e->TrX2},
                                       std::pair{"TrY1", &e->TrY1}, std::pair{"TrY2", &e->TrY2}}) {
      add(name, buffer, sizeof(Buffer));
    }
    return s;
  }();
  return spans;
}

const std::vector<Span>& Spans() {
  static const std::vector<Span> spans = [] {
    const auto e = std::make_unique<Experiment>();
    const auto* base = reinterpret_cast<const unsigned char*>(e.get());
    std::vector<Span> s;
    auto add = [&](const std::string& name, const std::string& field, const void* at,
                   std::size_t size, Kind kind, bool real) {
      const std::size_t begin = static_cast<const unsigned char*>(at) - base;
      s.push_back({name, field, begin, begin + size, kind, real});
    };
#define ZUNK_ADD(name, kind) add(#name, #name, &e->name, sizeof(e->name), kind, true);
#define ZUNK_ADD_INPUT(name) ZUNK_ADD(name, Kind::kInput)
#define ZUNK_ADD_KEPT(name) ZUNK_ADD(name, Kind::kKept)
#define ZUNK_ADD_WORKING(name) ZUNK_ADD(name, Kind::kWorking)
    ZUNK_INPUT_FIELDS(ZUNK_ADD_INPUT)
    ZUNK_KEPT_FIELDS(ZUNK_ADD_KEPT)
    ZUNK_WORKING_FIELDS(ZUNK_ADD_WORKING)
#undef ZUNK_ADD
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
      std::string entry = "[";  // built up: GCC 12 warns wrongly on "[" + std::string at -O3
      entry += std::to_string(k);
      entry += "]";
#define ZUNK_ADD(name, kind) add(#name + entry, #name, &e->name[k], sizeof(Real), kind, true);
      ZUNK_KEPT_ARRAYS(ZUNK_ADD_KEPT)
      ZUNK_WORKING_ARRAYS(ZUNK_ADD_WORKING)
#undef ZUNK_ADD
    }
#define ZUNK_ADD(name, kind) add(#name, #name, &e->name, sizeof(e->name), kind, false);
    ZUNK_WORKING_INDICES(ZUNK_ADD_WORKING)
#undef ZUNK_ADD
#undef ZUNK_ADD_INPUT
#undef ZUNK_ADD_KEPT
#undef ZUNK_ADD_WORKING
    return s;
  }();
  return spans;
}

constexpr int kUnlisted = -1;
constexpr int kUnexamined = -2;

// For every byte of the record: the index of its listed span, kUnlisted or kUnexamined.
const std::vector<int>& Owners() {
  static const std::vector<int> owners = [] {
    std::vector<int> o(sizeof(Experiment), kUnlisted);
    for (const Span& s : Unexamined()) {
      std::fill(o.begin() + s.begin, o.begin() + s.end, kUnexamined);
    }
    for (std::size_t i = 0; i < Spans().size(); ++i) {
      std::fill(o.begin() + Spans()[i].begin, o.begin() + Spans()[i].end, static_cast<int>(i));
    }
    return o;
  }();
  return owners;
}

using Bytes = std::vector<unsigned char>;

Bytes BytesOf(const Experiment& e) {
  const auto* p = reinterpret_cast<const unsigned char*>(&e);
  return Bytes(p, p + sizeof(Experiment));
}

double RealAt(const Bytes& b, const Span& s) {
  double x;
  std::memcpy(&x, b.data() + s.begin, sizeof x);
  return x;
}

std::string Text(double x) {
  std::ostringstream out;
  out << std::setprecision(17) << x;
  return out.str();
}

// Where byte i lies, for a byte that no list names.
std::string Place(std::size_t i) {
  const Span* before = nullptr;
  for (const std::vector<Span>* spans : {&Spans(), &Unexamined()}) {
    for (const Span& s : *spans) {
      if (s.end <= i && (before == nullptr || s.end > before->end)) {
        before = &s;
      }
    }
  }
  std::ostringstream out;
  out << "byte " << i;
  if (before != nullptr) {
    out << ", " << i - before->end << " past the end of " << before->name;
  }
  out << ", in no list";
  return out.str();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// What differs between two records, one line per field or per run of unlisted bytes; a listed
// span for which `excused` holds may differ.
std::vector<std::string> Differences(const Bytes& a, const Bytes& b,
                                     const std::function<bool(const Span&)>& excused) {
  std::vector<std::string> lines;
  int last = kUnexamined;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int owner = Owners()[i];
    if (a[i] == b[i] || owner == kUnexamined || (owner == last && owner != kUnlisted)) {
      continue;
    }
    if (owner == kUnlisted) {
      if (i == 0 || a[i - 1] == b[i - 1] || Owners()[i - 1] != kUnlisted) {
        lines.push_back(Place(i));
      }
      continue;
    }
    last = owner;
    const Span& s = Spans()[owner];
    if (!excused(s)) {
      lines.push_back(s.name + ": " +
                      (s.real ? Text(RealAt(a, s)) + " against " + Text(RealAt(b, s))
                              : std::string("differs")));
    }
  }
  return lines;
}

bool Nothing(const Span&) {
  return false;
}

// A working value that a record which took the same step from NaN in every working value still
// holds as NaN: the step never stored it.
std::function<bool(const Span&)> NeverStoredIn(const Bytes& unstored) {
  return [&unstored](const Span& s) {
    return s.kind == Kind::kWorking && s.real && std::isnan(RealAt(unstored, s));
  };
}

void ForEachWorkingReal(Experiment& e, const std::function<void(double&)>& f) {
#define ZUNK_APPLY(name) f(e.name.Unchecked());
  ZUNK_WORKING_FIELDS(ZUNK_APPLY)
#undef ZUNK_APPLY
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
#define ZUNK_APPLY(name) f(e.name.Unchecked(k));
    ZUNK_WORKING_ARRAYS(ZUNK_APPLY)
#undef ZUNK_APPLY
  }
}

// Every byte that no list names gets a value of its own, such that a double there lies in [1, 2)
// (the mechanics never read one, and any store to one, even an increment, would change it); the
// listed doubles move one ulp, inputs down and the rest up (so that a value the step takes from
// an input, m1 = m10 at low speed, still differs from the one its field held); and the index
// leaves its range. So any store the step makes shows in the bytes.
void Mark(Experiment& e) {
  static_assert(alignof(Experiment) == sizeof(double));
  auto* bytes = reinterpret_cast<unsigned char*>(&e);
  for (std::size_t i = 0; i < sizeof(Experiment); ++i) {
    if (Owners()[i] == kUnlisted) {
      const std::size_t place = i % sizeof(double);  // little-endian: 7 holds sign and exponent
      bytes[i] = place == 7   ? 0x3F
                 : place == 6 ? static_cast<unsigned char>(0xF0 | (i / 8 % 16))
                              : static_cast<unsigned char>(0xA5 ^ (i * 37));
    }
  }
#define ZUNK_DOWN(name) e.name.Unchecked() = std::nextafter(e.name.Unchecked(), -HUGE_VAL);
#define ZUNK_UP(name) e.name.Unchecked() = std::nextafter(e.name.Unchecked(), HUGE_VAL);
  ZUNK_INPUT_FIELDS(ZUNK_DOWN)
  ZUNK_KEPT_FIELDS(ZUNK_UP)
  ZUNK_WORKING_FIELDS(ZUNK_UP)
#undef ZUNK_DOWN
#undef ZUNK_UP
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
#define ZUNK_UP(name) e.name.Unchecked(k) = std::nextafter(e.name.Unchecked(k), HUGE_VAL);
    ZUNK_MECHANICS_ARRAYS(ZUNK_UP)
#undef ZUNK_UP
  }
#define ZUNK_MARK(name) e.name = 0;
  ZUNK_MECHANICS_INDICES(ZUNK_MARK)
#undef ZUNK_MARK
}

void Blank(Experiment& e) {
  ForEachWorkingReal(e, [](double& x) { x = std::numeric_limits<double>::quiet_NaN(); });
}

// Where the checked route of a step, run as DoStep runs it, stops.
enum class Stage { kNone, kIntegration, kFriction, kMasses };

void PrintTo(Stage stage, std::ostream* out) {
  constexpr const char* kNames[] = {"nowhere", "in the integration", "in the friction",
                                    "in the masses and energies"};
  *out << kNames[static_cast<int>(stage)];
}

Stage CheckedRoute(Experiment& e, bool lorentz) {
  try {
    RungeKuttaStep(e);
  } catch (const Failure&) {
    return Stage::kIntegration;
  }
  try {
    ContactFriction(e);
  } catch (const Failure&) {
    return Stage::kFriction;
  }
  try {
    MassesAndEnergy(e, lorentz);
  } catch (const Failure&) {
    return Stage::kMasses;
  }
  return Stage::kNone;
}

struct Setting {
  const char* name;
  std::vector<std::pair<Field, std::string>> texts;
  bool lorentz;
};

const Setting kSettings[] = {
    {"the default impact", {}, false},
    {"opposite charges", {{kQ1, "3.2"}, {kQ2, "-3.2"}, {kQExp, "-5"}}, false},
    {"dry and internal friction", {{kKs, "0.5"}, {kKj1, "50"}, {kKj2, "20"}}, false},
    {"Lorentz masses", {}, true},
};

struct Session {
  Experiment e;
  HeadlessWindow w;
};

// The setting started, and in contact moved on to its tenth contact step in a row, where the
// compression is under way (and with friction, the surfaces slide).
std::unique_ptr<Session> Prepared(const Setting& s, bool inContact) {
  auto run = std::make_unique<Session>();
  LoadForm(run->e, run->w);
  for (const auto& [field, text] : s.texts) {
    run->w.SetText(field, text);
  }
  run->w.check1 = s.lorentz;
  StartExperiment(run->e, run->w);
  EXPECT_TRUE(run->w.messages.empty());
  Experiment& e = run->e;
  for (int steps = 0, touching = 0; inContact && touching < 10; ++steps) {
    if (CheckedRoute(e, s.lorentz) != Stage::kNone || steps > 10000) {
      ADD_FAILURE() << "no contact";
      break;
    }
    e.T = e.T + e.dt;
    touching = e.LR <= e.LR0 ? touching + 1 : 0;
  }
  return run;
}

TEST(MechanicsFields, EveryFieldIsInOneListOnce) {
  std::vector<int> owners(sizeof(Experiment), 0);
  for (const std::vector<Span>* spans : {&Spans(), &Unexamined()}) {
    for (const Span& s : *spans) {
      for (std::size_t i = s.begin; i < s.end; ++i) {
        EXPECT_EQ(++owners[i], 1) << s.name;
      }
    }
  }
}

TEST(MechanicsFields, AStepWritesOnlyKeptAndWorkingFieldsAndWorkingOnesBeforeItReadsThem) {
  std::set<std::string> written;
  for (const Setting& s : kSettings) {
    for (const bool inContact : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.name << (inContact ? ", in contact" : ", apart"));
      auto checked = Prepared(s, inContact);
      auto fast = Prepared(s, inContact);
      auto blank = Prepared(s, inContact);
      for (Session* run : {checked.get(), fast.get(), blank.get()}) {
        Mark(run->e);
      }
      Blank(blank->e);
      const Bytes before = BytesOf(checked->e);
      ASSERT_EQ(Lines(Differences(before, BytesOf(fast->e), Nothing)), "");

      ASSERT_EQ(CheckedRoute(checked->e, s.lorentz), Stage::kNone);
      const Bytes after = BytesOf(checked->e);
      EXPECT_EQ(Lines(Differences(before, after,
                                  [&written](const Span& span) {
                                    written.insert(span.field);
                                    return span.kind != Kind::kInput;
                                  })),
                "");

      // The flag-tested route stores the very same bytes.
      ASSERT_TRUE(FastMechanics(fast->e, s.lorentz));
      EXPECT_EQ(Lines(Differences(BytesOf(fast->e), after, Nothing)), "");

      // From NaN in every working value the step computes the same, and leaves NaN only where it
      // stores nothing.
      EXPECT_EQ(CheckedRoute(blank->e, s.lorentz), Stage::kNone);
      const Bytes unstored = BytesOf(blank->e);
      EXPECT_EQ(Lines(Differences(unstored, after, NeverStoredIn(unstored))), "");
    }
  }
  // And each kept and working field is written by some step: none is an input in the wrong list.
  for (const Span& span : Spans()) {
    if (span.kind != Kind::kInput) {
      EXPECT_TRUE(written.contains(span.field)) << span.field;
    }
  }
}

struct Forcing {
  const char* name;  // what makes the step fail, and the store that refuses it
  std::function<void(Experiment&)> set;
  Stage stage;
  bool needsLorentz;
};

constexpr double kThriceLightSpeed = 9e8;  // [m/s]

const Forcing kForcings[] = {
    {"coinciding centres: Fm = m1·m2·G/0/0 in the first evaluation",
     [](Experiment& e) {
       e.y[sv::kX2] = e.y[sv::kX1];
       e.y[sv::kY2] = e.y[sv::kY1];
     },
     Stage::kIntegration, false},
    {"a massless ball 2: dydt(VX2) = (Fx − Fsx)/0 in the first evaluation",
     [](Experiment& e) { e.m2 = 0; }, Stage::kIntegration, false},
    {"a speed of 1e308 m/s: LR = √(dX² + dY²) in the second evaluation",
     [](Experiment& e) { e.y[sv::kVX1] = 1e308; }, Stage::kIntegration, false},
    {"Ks = 1e308 in contact: Fs = F·Ks·Sgn(Vs)", [](Experiment& e) { e.Ks = 1e308; },
     Stage::kFriction, false},
    {"ball 1 at three times the speed of light: m1",
     [](Experiment& e) { e.y[sv::kVX1] = kThriceLightSpeed; }, Stage::kMasses, true},
    {"ball 2 at three times the speed of light: m2, after m1 is stored",
     [](Experiment& e) { e.y[sv::kVY2] = kThriceLightSpeed; }, Stage::kMasses, true},
    // The last step ended as far away as a double reaches: ΔLR·Fm overflows for a force of
    // about 10 N between the 1 kg balls, in Em, which comes before Eq.
    {"an attraction of about 10 N over 1e308 m: Em",
     [](Experiment& e) {
       e.G = 10;
       e.LRp = 1e308;
     },
     Stage::kMasses, false},
    // 1e-4 C each: about 90 N of repulsion; gravity, 6.67e-11 N, leaves ΔLR·Fm finite.
    {"a repulsion of about 90 N over 1e308 m: Eq, after Em is stored",
     [](Experiment& e) {
       e.q1 = 1e-4;
       e.q2 = 1e-4;
       e.LRp = 1e308;
     },
     Stage::kMasses, false},
    // Centres 1e-300 m apart across and 1e10 m along: dY/dX overflows, and the angle of the line
    // of centres is still a right angle.
    {"an overflow that no field keeps: no store",
     [](Experiment& e) {
       e.D1 = 1e-297;
       for (int k : {sv::kX1, sv::kY1, sv::kVX1, sv::kVX2, sv::kVY1, sv::kVY2}) {
         e.y[k] = 0;
       }
       e.y[sv::kX2] = 1e-300;
       e.y[sv::kY2] = 1e10;
     },
     Stage::kNone, false},
};

TEST(MechanicsFields, AFailedFastStepAndTheCheckedRouteLeaveWhatTheCheckedRouteAloneLeaves) {
  for (const Setting& s : kSettings) {
    for (const Forcing& f : kForcings) {
      if (f.needsLorentz && !s.lorentz) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << s.name << ", " << f.name);
      auto alone = Prepared(s, true);
      auto blank = Prepared(s, true);
      auto fast = Prepared(s, true);
      for (Session* run : {alone.get(), blank.get(), fast.get()}) {
        f.set(run->e);
      }
      Blank(blank->e);
      const Bytes start = BytesOf(fast->e);
      ASSERT_EQ(Lines(Differences(start, BytesOf(alone->e), Nothing)), "");

      ASSERT_EQ(CheckedRoute(alone->e, s.lorentz), f.stage);
      const Bytes reference = BytesOf(alone->e);
      // No working value is read before it is written, also up to the failing store.
      EXPECT_EQ(CheckedRoute(blank->e, s.lorentz), f.stage);
      const Bytes unstored = BytesOf(blank->e);
      EXPECT_EQ(Lines(Differences(unstored, reference, NeverStoredIn(unstored))), "");

      // The failed step gives back every input, every kept field and the state vector, and leaves
      // only finite working values.
      ASSERT_FALSE(FastMechanics(fast->e, s.lorentz));
      const Bytes failed = BytesOf(fast->e);
      EXPECT_EQ(Lines(Differences(failed, start,
                                  [](const Span& span) { return span.kind == Kind::kWorking; })),
                "");
      for (const Span& span : Spans()) {
        EXPECT_TRUE(!span.real || std::isfinite(RealAt(failed, span))) << span.name;
      }

      // Whatever the checked route then stores is what it stores alone; a working value that it
      // never stores keeps what the failed step left.
      ASSERT_EQ(CheckedRoute(fast->e, s.lorentz), f.stage);
      const Bytes after = BytesOf(fast->e);
      EXPECT_EQ(Lines(Differences(after, reference, NeverStoredIn(unstored))), "");
      if (f.stage == Stage::kMasses || f.stage == Stage::kNone) {
        // Past the friction stage the checked route has stored every working value of the step:
        // nothing of the failed step's own is left.
        EXPECT_EQ(Lines(Differences(after, reference, Nothing)), "");
      }
    }
  }
}

}  // namespace
}  // namespace zunk
