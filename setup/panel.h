// The parameter panel: its defaults and the rules by which Start reads it.
#pragma once

#include <cstdint>
#include <string>

#include "core/experiment.h"
#include "core/window.h"
#include "view/fields.h"

namespace zunk {

extern const char* const kInputErrorMessage;  // "Введите правильно данные"

// The message of a field that Start could not read: kInputErrorMessage and, on a second line, the
// field by its label and what it takes, numbers in the user's form ("m10: число, например 1,5").
// The powers of ten already read are those of `e`.
std::string InputErrorMessage(const Experiment& e, const Window& w, Field field);

// The inputs' texts that the window loads: those of the default experiment.
void LoadInputs(Window& w);

// The Load event of the main window: the default experiment in the panel, both pictures
// cleared, interval = 1, fullStart = 1, G and Vsv.
void LoadForm(Experiment& e, Window& w);

// The four read groups of Start, in this order; each value is stored right after its read, and a
// failed read throws Failure with everything before it kept.
void ReadExponents(Experiment& e, const Window& w);    // group 1
void ReadBall1(Experiment& e, const Window& w);        // group 2
void ReadRunSettings(Experiment& e, const Window& w);  // group 3, with the minimum rule
void ReadBall2(Experiment& e, const Window& w);        // group 4

}  // namespace zunk
