#include "setup/presets.h"

#include "core/fields.h"
#include "core/numtext.h"
#include "setup/parameters.h"

namespace zunk {

namespace {

constexpr Preset kPresets[] = {
    {"billiard-head-on", "Центральный удар бильярдных шаров",
     "Два одинаковых шара, один покоится, другой налетает на него по линии центров. После "
     "упругого удара шары обмениваются скоростями: налетевший останавливается, покоившийся "
     "уходит с его скоростью; импульс и энергия сохраняются.",
     "m10=0.17\nm20=0.17\nD1=0.057\nD2=0.057\nC1=1\nC2=1\nC_exp=7\nVX1=2\nVY1=0\nVX2=0\nVY2=0\n"
     "X1/D1=-0.5\nY1/D1=0\nX2/D1=0.5\nY2/D1=0\nT0=0.1\ndt=1e-6\nNPic=1000\nNGraph=100\n"
     "MF=1000\nMFq=1\nq1=0\n",
     300000},
};

}  // namespace

std::span<const Preset> Presets() {
  return kPresets;
}

const Preset* PresetWithId(std::string_view id) {
  for (const Preset& p : kPresets) {
    if (id == p.id) {
      return &p;
    }
  }
  return nullptr;
}

void ApplyPreset(const Preset& preset, Window& w) {
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) != 0 && f.initial) {
      w.SetText(f.number, RealText(*f.initial));
    }
  }
  w.SetCheck1(false);
  w.SelectOption2();
  ApplyParameters(ParseParameters(preset.parameters, preset.id), w);
}

}  // namespace zunk
