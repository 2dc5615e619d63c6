/*
 * Holds the main window's layout as one compile-time table and derives the Tab chain from it. The
 * small builders L, T and B fill in the kind, the usual height and, for a field, its label text
 * and control name, so a table row states little more than its place. The Tab order is sorted from
 * the same rows, so moving a text box can also move its stop in the chain. Form1::CreateControls
 * walks both results through the two accessors at the end, first to make the widgets and then to
 * link the fields.
 */
#include "app/catalogue.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "core/window.h"
#include "view/fields.h"

namespace zunk {

namespace {

using enum ControlKind;

// Heights in twips, 1440 to the inch: at 96 dpi, 15 twips make a pixel, so these are 17, 19 and 20
// pixels. A row with another height passes it as the last argument, as Label30 and Command6 do.
constexpr int kLabelHeight = 255, kTextHeight = 285, kButtonHeight = 300;

constexpr Control L(const char* name, const char* caption, int left, int top, int width,
                    int height = kLabelHeight) {
  // The field number stays 0 here, so CreateControls gives such a label no tooltip from the field
  // table.
  return {kLabel, name, caption, left, top, width, height};
}
// The label beside a text field, with the field's label.
constexpr Control L(const char* name, Field field, int left, int top, int width,
                    int height = kLabelHeight) {
  // Field numbers start at 1 and kFields at index 0, hence the minus one. Storing the field makes
  // CreateControls put the field's tip on the label as well as on the text box.
  return {kLabel, name, kFields[field - 1].label, left, top, width, height, field};
}

// "Text1" … "Text65", the controls' names.
constexpr auto kTextNames = [] {
  // Seven characters hold the longest name, six letters and digits, with its terminating zero. The
  // extra element leaves index 0 as an empty name, so a field's number indexes the array directly.
  std::array<std::array<char, 7>, Window::kTextCount + 1> names{};
  for (int n = 1; n <= Window::kTextCount; ++n) {
    std::array<char, 7>& name = names[n];
    // Assigning from the shorter list also zeroes the remaining characters, which ends a two-digit
    // name at name[6].
    name = {'T', 'e', 'x', 't'};
    // The first digit is the number itself below 10 and the tens above: 7 gives '7' and then the
    // terminator, 42 gives '4' and then '2'. The arithmetic holds up to 99; a larger n / 10 would
    // run past '9'.
    name[4] = static_cast<char>(n < 10 ? '0' + n : '0' + n / 10);
    name[5] = static_cast<char>(n < 10 ? '\0' : '0' + n % 10);
  }
  return names;
}();

constexpr Control T(Field field, int left, int top, int width) {
  // The name points into kTextNames, which has static storage, so the pointer stays valid as long
  // as the table. The caption is empty because CreateControls fills a text box from its name.
  return {kText, kTextNames[field].data(), "", left, top, width, kTextHeight, field};
}
constexpr Control B(const char* name, const char* caption, int left, int top, int width,
                    int height = kButtonHeight) {
  return {kButton, name, caption, left, top, width, height};
}

// Order matters beyond stacking. A label precedes its text box because the two may overlap: Label1
// runs from 50 to 425 while its box starts at 360, and the box must cover the label's end. Frame1
// must precede the options, since CreateControls parents them to the frame last made; their places
// count from its corner, so Option1 at 120, 200 lies at 2760, 3160 on the form. Names are looked
// up too: Form1 tells Check1 and Option1 from their partners by name, and autostart finds Command1
// that way.
constexpr auto kControls = std::to_array<Control>({
    // Parameter panel: ball 1, ball 2, the powers of ten and the units.
    L("Label1", kM10, 50, 120, 375),
    T(kM10, 360, 120, 615),
    L("Label2", kQ1, 120, 480, 255),
    T(kQ1, 360, 480, 615),
    L("Label3", kD1, 120, 840, 255),
    T(kD1, 360, 840, 615),
    L("Label4", kC1, 120, 1200, 255),
    T(kC1, 360, 1200, 615),
    L("Label5", kKj1, 120, 1560, 255),
    T(kKj1, 360, 1560, 615),
    L("Label6", kKs, 120, 1920, 255),
    T(kKs, 360, 1920, 495),
    L("Label7", kVX1, 50, 2280, 375),
    T(kVX1, 360, 2280, 615),
    L("Label8", kVY1, 50, 2640, 375),
    T(kVY1, 360, 2640, 615),
    L("Label9", kX1D1, 50, 3000, 495),
    T(kX1D1, 560, 3000, 735),
    L("Label10", kY1D1, 50, 3360, 495),
    T(kY1D1, 560, 3360, 735),
    L("Label11", kM20, 990, 120, 375),
    T(kM20, 1320, 120, 615),
    L("Label12", kQ2, 1060, 480, 375),
    T(kQ2, 1320, 480, 615),
    L("Label13", kD2, 1060, 840, 495),
    T(kD2, 1320, 840, 615),
    L("Label14", kC2, 1060, 1200, 255),
    T(kC2, 1320, 1200, 615),
    L("Label15", kKj2, 1060, 1560, 255),
    T(kKj2, 1320, 1560, 615),
    L("Label72", kT0, 920, 1920, 375),
    T(kT0, 1320, 1920, 1335),
    L("Label17", kVX2, 1080, 2280, 375),
    T(kVX2, 1440, 2280, 615),
    L("Label18", kVY2, 1080, 2640, 375),
    T(kVY2, 1440, 2640, 615),
    L("Label19", kX2D1, 1360, 3000, 495),
    T(kX2D1, 1880, 3000, 735),
    L("Label20", kY2D1, 1360, 3360, 495),
    T(kY2D1, 1880, 3360, 735),
    L("Label21", kMExp, 1960, 120, 495),
    T(kMExp, 2400, 120, 375),
    L("Label22", kQExp, 1960, 480, 495),
    T(kQExp, 2400, 480, 375),
    L("Label23", kDExp, 1960, 840, 495),
    T(kDExp, 2400, 840, 375),
    L("Label24", kCExp, 1960, 1200, 495),
    T(kCExp, 2400, 1200, 375),
    L("Label25", kKjExp, 1960, 1560, 495),
    T(kKjExp, 2400, 1560, 375),
    L("Label27", kVXExp, 2080, 2280, 735),
    T(kVXExp, 2520, 2280, 375),
    L("Label28", kVYExp, 2080, 2640, 495),
    T(kVYExp, 2520, 2640, 375),
    L("Label26", kDt, 0, 3720, 495),
    T(kDt, 600, 3720, 1935),
    L("Label77", kShownT, 0, 4080, 375),
    T(kShownT, 360, 4080, 1935),
    L("Label31", "кг", 2840, 120, 255),
    L("Label32", "к", 2840, 480, 255),
    L("Label33", "м", 2840, 840, 255),
    L("Label34", "н/м", 2840, 1200, 495),
    L("Label35", "н*с/м", 2840, 1560, 495),
    L("Label37", "м/с", 2920, 2280, 495),
    L("Label38", "м/с", 2920, 2640, 375),

    // Commands.
    {kCheck, "Check2", "Запись", 3120, 360, 855, 195},
    {kCheck, "Check1", "Лоренц", 4080, 360, 975, 195},
    B("Command9", "Ускорить", 3000, 600, 975),
    B("Command8", "Замедлить", 4080, 600, 990),
    L("Label89", kShownAngle12, 3120, 960, 1095),
    T(kShownAngle12, 4320, 960, 615),
    B("Command11", "Реверс", 2760, 1920, 855),
    B("Command5", "Очистить", 3720, 1920, 885),
    {kWrappingButton, "Command1", "    Начать    эксперимент", 3360, 2280, 1215, 660},
    {kFrame, "Frame1", "Положение шаров", 2640, 2960, 1575, 720},
    {kOption, "Option1", "при старте", 120, 200, 1215, 255},
    {kOption, "Option2", "при контакте", 120, 480, 1335, 195},
    B("Command2", "Остановить", 2640, 3720, 1215),
    B("Command7", "Показать  шары", 3960, 3720, 1485),
    B("Command3", "Продолжить", 2400, 4080, 1215),
    B("Command10", "Сделать 1 шаг решения", 3720, 4080, 1965),

    // Energy, momentum and the scales.
    L("Label74", kShownBalance, 3480, 120, 1935),
    T(kShownBalance, 5400, 120, 1935),
    L("Label76", kShownE0, 5160, 480, 255),
    T(kShownE0, 5400, 480, 1935),
    L("Label79", kShownE, 5160, 840, 135),
    T(kShownE, 5400, 840, 1935),
    L("Label73", kShownKD0, 5040, 1200, 375),
    T(kShownKD0, 5400, 1200, 1935),
    L("Label16", kShownKD, 5040, 1560, 255),
    T(kShownKD, 5400, 1560, 1935),
    L("Label78", kMF, 4660, 1920, 735),
    T(kMF, 5400, 1920, 1935),
    L("Label75", kMt, 4680, 2280, 735),
    T(kMt, 5400, 2280, 1935),
    L("Label29", kMx, 4640, 2640, 735),
    T(kMx, 5400, 2640, 1935),
    L("Label30", kMv, 4320, 3000, 1065, 300),
    T(kMv, 5400, 3000, 1935),
    L("Label39", kMFq, 4440, 3360, 855),
    T(kMFq, 5400, 3360, 1935),
    L("Label40", kShownAngle1, 5760, 3720, 975),
    T(kShownAngle1, 6720, 3720, 615),
    L("Label88", kShownAngle2, 5760, 4080, 975),
    T(kShownAngle2, 6720, 4080, 615),

    // Tick labels of the time graph.
    L("Label61", "4", 120, 4440, 135),
    L("Label60", "3", 120, 4800, 135),
    L("Label59", "2", 120, 5220, 135),
    L("Label58", "1", 120, 5660, 135),
    L("Label57", "0", 120, 6120, 135),
    L("Label62", "-1", 120, 6600, 255),
    L("Label63", "-2", 120, 6980, 255),
    L("Label64", "-3", 120, 7440, 255),
    L("Label65", "-4", 120, 7920, 255),
    L("Label66", "0", 360, 8040, 255),
    L("Label67", "2", 1200, 8040, 255),
    L("Label68", "4", 2160, 8040, 255),
    L("Label69", "6", 3000, 8040, 255),
    L("Label70", "8", 3960, 8040, 255),
    L("Label80", "10", 4800, 8040, 375),
    L("Label81", "12", 5640, 8040, 375),
    L("Label71", "T/Mt, см", 6120, 8100, 735),

    // Readouts under the trajectory view.
    L("Label41", kShownVX1, 6840, 4440, 375),
    T(kShownVX1, 7320, 4440, 1935),
    L("Label49", kShownFcj, 9360, 4440, 495),
    T(kShownFcj, 9840, 4440, 1935),
    L("Label42", kShownVX2, 6840, 4800, 375),
    T(kShownVX2, 7320, 4800, 1935),
    L("Label50", kShownFs, 9360, 4800, 375),
    T(kShownFs, 9840, 4800, 1935),
    L("Label43", kShownVY1, 6840, 5160, 375),
    T(kShownVY1, 7320, 5160, 1935),
    L("Label51", kShownFm, 9360, 5160, 375),
    T(kShownFm, 9840, 5160, 1935),
    L("Label44", kShownVY2, 6840, 5520, 375),
    T(kShownVY2, 7320, 5520, 1935),
    L("Label52", kShownFq, 9360, 5520, 375),
    T(kShownFq, 9840, 5520, 1935),
    L("Label45", kShownV1, 6840, 5880, 375),
    T(kShownV1, 7320, 5880, 1935),
    L("Label83", kShownEw, 9360, 5880, 375),
    T(kShownEw, 9840, 5880, 1935),
    L("Label46", kShownV2, 6840, 6240, 375),
    T(kShownV2, 7320, 6240, 1935),
    L("Label84", kShownEv, 9360, 6240, 375),
    T(kShownEv, 9840, 6240, 1935),
    L("Label47", kShownW1, 6840, 6600, 375),
    T(kShownW1, 7320, 6600, 1935),
    L("Label53", kShownEs, 9360, 6600, 495),
    T(kShownEs, 9840, 6600, 1935),
    L("Label48", kShownW2, 6840, 6960, 495),
    T(kShownW2, 7320, 6960, 1935),
    L("Label54", kShownEj, 9360, 6960, 495),
    T(kShownEj, 9840, 6960, 1935),
    L("Label36", kShownM1, 6840, 7320, 495),
    T(kShownM1, 7320, 7320, 1935),
    L("Label55", kShownEm, 9360, 7320, 495),
    T(kShownEm, 9840, 7320, 1935),
    L("Label82", kShownM2, 6840, 7680, 255),
    T(kShownM2, 7320, 7680, 1935),
    L("Label56", kShownEq, 9360, 7680, 495),
    T(kShownEq, 9840, 7680, 1935),

    // Output intervals, About and Exit.
    L("Label87", kNFile, 6960, 8040, 495),
    T(kNFile, 7440, 8040, 495),
    L("Label85", kNGraph, 7940, 8040, 615),
    T(kNGraph, 8520, 8040, 495),
    L("Label86", kNPic, 9075, 8040, 735),
    T(kNPic, 9720, 8040, 495),
    B("Command6", "About", 10320, 8040, 735, 280),
    B("Command4", "Выход", 11160, 8040, 615, 280),
});

// Every field that the user may edit is in the Tab chain; what only the program writes is not.
constexpr bool Tabbed(const FieldInfo& f) {
  // CreateControls makes fields read-only by this same comparison. The two must agree, or the
  // chain would take in boxes that cannot be edited.
  return f.roles != kReadout;
}

// The part of the Tab chain a field is in: the inputs, the scales, the output intervals.
constexpr int TabPart(const FieldInfo& f) {
  // The scale role is tested first, so a scale stays in part 1 whatever its read rule.
  if ((f.roles & kScale) != 0) {
    return 1;
  }
  return f.rule == ReadRule::kInterval ? 2 : 0;
}

// Evaluated entirely by the compiler, so a throw reached in here stops the build instead of
// raising anything at run time.
constexpr auto kTabOrder = [] {
  struct Stop {
    int part, top, left;
    Field field;
  };
  // Sized by the number of editable fields in the field table; the loop below then fills it from
  // the controls, which lets the two tables be compared.
  std::array<Stop, std::ranges::count_if(kFields, Tabbed)> stops{};
  size_t count = 0;
  for (const Control& c : kControls) {
    // The kind is tested before the field is looked up: a button has field 0, which would index
    // before the start of kFields, and a label may carry the same field as its text box.
    if (c.kind == kText && Tabbed(kFields[c.field - 1])) {
      // Reached when the table has more text boxes for editable fields than there are such fields;
      // the test comes before the write, which would otherwise pass the end of the array.
      if (count == stops.size()) {
        throw "a field in the Tab chain has two text controls";
      }
      stops[count++] = {TabPart(kFields[c.field - 1]), c.top, c.left, Field{c.field}};
    }
  }
  if (count != stops.size()) {
    throw "a field in the Tab chain has no text control";
  }
  // Compares part, then top, then left, so a row is formed by exactly equal tops. At top 120 the
  // boxes at 360, 1320 and 2400 follow one another although the table lists them by columns; a box
  // placed one twip lower would come after that whole row.
  std::ranges::sort(stops, {}, [](const Stop& s) { return std::tuple{s.part, s.top, s.left}; });
  std::array<Field, stops.size()> order{};
  std::ranges::transform(stops, order.begin(), &Stop::field);
  return order;
}();

}  // namespace

// The span views a static constant, so callers may keep it for the life of the program.
std::span<const Control> Form1Controls() {
  return kControls;
}

// CreateControls links each field to the one before it in this sequence, so the order here is the
// order of the Tab key.
std::span<const Field> TabOrder() {
  return kTabOrder;
}

}  // namespace zunk
