#include "setup/presets.h"

#include "setup/panel.h"
#include "setup/parameters.h"

namespace zunk {

namespace {

// Each text gives what differs from the default experiment and the full state of both balls. The
// steps cover the approach, the event and what follows it within the time graph (3.5·T0 wide);
// T0, dt and NPic keep the trail within its buffer, and MF, MFq keep the forces within ±4 units.
// The window's steps per tick are the least power of two that takes the steps within 5 s at the
// 1 ms timer: steps / 5000, rounded up to one.
constexpr Preset kPresets[] = {
    // 0.17 kg, 57 mm; 10^7 N/m a ball: the contact lasts π·√(μ/k) ≈ 0.4 ms, 200 steps.
    {"billiard-head-on", "Центральный удар бильярдных шаров",
     "Бильярдный шар со скоростью 2 м/с налетает по линии центров на такой же покоящийся шар. "
     "Смотрите на графики скоростей: за 0,4 мс контакта шары обмениваются скоростями — "
     "налетевший останавливается, покоившийся уходит со скоростью 2 м/с. Импульс и кинетическая "
     "энергия после удара те же, что до него.",
     "m10=0.17\nm20=0.17\nD1=0.057\nD2=0.057\nC1=1\nC2=1\nC_exp=7\nq1=0\n"
     "VX1=2\nVY1=0\nVX2=0\nVY2=0\nX1/D1=-0.5\nY1/D1=0\nX2/D1=0.5\nY2/D1=0\n"
     "T0=0.02\ndt=0.000002\nNPic=100\nNGraph=20\nMF=400\n",
     20000, 4},
    // The line of centres meets the velocity at 53° (sin = 0.8): vn = 3 m/s, vt = 4 m/s. The
    // surfaces slip all through the contact (7·Ks·vn < vt), which lasts 1.6 ms and slips 6 mm,
    // far beyond the 0.1 mm static zone; the compression, 1.5 mm, barely shortens the lever.
    {"oblique-friction", "Косой удар с сухим трением",
     "Шар со скоростью 5 м/с задевает покоящийся шар, и линия центров в момент удара идёт под "
     "углом 53° к скорости. Трение скольжения в пятне контакта (Ks = 0,1) закручивает оба шара "
     "в одну сторону до w = 5·Ks·vn/(2R) = 1,5 рад/с: смотрите на w1, w2, Ew и на работу трения "
     "Es. Сохраняются импульс и полный момент импульса — движения центров и вращения шаров.",
     "m10=1\nm20=1\nD1=1\nD2=1\nC1=4\nC2=4\nC_exp=6\nKs=0.1\nq1=0\n"
     "VX1=5\nVY1=0\nVX2=0\nVY2=0\nX1/D1=-0.3\nY1/D1=-0.4\nX2/D1=0.3\nY2/D1=0.4\n"
     "T0=0.2\ndt=0.00001\nNPic=100\nNGraph=20\nMF=1000\n",
     40000, 8},
    // Each ball a spring of 400 N/m beside a damper of 12 N·s/m: the damping ratio of the pair is
    // ζ = 0.3, the contact about 0.16 s, 1600 steps. The balls part still pressed by δ = 2.7 cm;
    // the springs' ½·k·δ² leaves uncounted, and Ej counts twice as much after the parting, so the
    // balance ends at +½·k·δ².
    {"soft-viscous", "Мягкий удар с внутренним трением",
     "Мягкий шар со скоростью 2 м/с бьёт по линии центров такой же покоящийся шар. Внутреннее "
     "вязкое трение Kj поглощает часть энергии (Ej), и шары расходятся со скоростью 0,9 м/с "
     "вместо 2 м/с: коэффициент восстановления около 0,45, после удара VX1 = 0,55 м/с, VX2 = "
     "1,45 м/с. Импульс сохраняется, кинетическая энергия — нет. Баланс энергии после удара — "
     "не ноль, а 0,073 Дж, 3,6 % от E0. Так устроена модель: сила контакта падает до нуля, "
     "пока шары ещё сжаты, а Ej и дальше, пока они не разойдутся, считает трение Kj·VR², хотя "
     "сила уже не действует.",
     "m10=1\nm20=1\nD1=1\nD2=1\nC1=400\nC2=400\nKj1=12\nKj2=12\nq1=0\n"
     "VX1=2\nVY1=0\nVX2=0\nVY2=0\nX1/D1=-0.5\nY1/D1=0\nX2/D1=0.5\nY2/D1=0\n"
     "T0=0.5\ndt=0.0001\nNPic=50\nNGraph=10\nMF=5\n",
     10000, 2},
    // μ = 0.4 kg, k = 750 N/m: the contact lasts 0.0726 s, 726 steps; the soft ball takes three
    // quarters of the 23 mm approach.
    {"springs-contact-time", "Шары-пружины: время контакта",
     "Лёгкий мягкий шар налетает на тяжёлый жёсткий и отскакивает назад. Шары сжимаются как две "
     "пружины, соединённые последовательно, с жёсткостью k = C1·C2/(C1 + C2), и контакт длится "
     "половину периода колебаний приведённой массы μ: π·√(μ/k) = 0,073 с. Скорости после удара "
     "те же, что у абсолютно упругого удара: −0,6 и 0,4 м/с.",
     "m10=0.5\nm20=2\nD1=0.25\nD2=0.4\nC1=1000\nC2=3000\nq1=0\n"
     "VX1=1\nVY1=0\nVX2=0\nVY2=0\nX1/D1=-0.5\nY1/D1=0\nX2/D1=0.8\nY2/D1=0\n"
     "T0=0.2\ndt=0.0001\nNPic=40\nNGraph=10\nMF=5\n",
     4000, 1},
    // A 5 MeV alpha particle (2e, 6.645e-27 kg, 1.553e7 m/s) and a gold nucleus (79e, 327e-27 kg)
    // with impact parameter b = 6·D1 = 20.4 fm, starting 100·b away. The closest approach,
    // 53 fm, is well outside both nuclei. The work of the Coulomb force is summed to first order
    // in dt: 5e-24 s keeps the balance within 1e-3 of E0.
    {"alpha-gold", "Рассеяние альфа-частицы на ядре золота",
     "Альфа-частица с энергией 5 МэВ пролетает мимо ядра золота на прицельном расстоянии 20 фм "
     "(b = 6·D1) и отклоняется кулоновским отталкиванием на угол чуть больше прямого. Угол "
     "рассеяния в системе центра масс, около 97°, следует формуле Резерфорда "
     "tg(θ/2) = k·q1·q2/(μ·v²·b); ядро получает заметную отдачу.",
     "m10=6.645\nm20=327.0\nm_exp=-27\nq1=3.204\nq2=126.558\nq_exp=-19\n"
     "D1=3.4\nD2=14\nD_exp=-15\nVX1=1.553\nVX_exp=7\nVY1=0\nVX2=0\nVY2=0\n"
     "X1/D1=0\nY1/D1=6\nX2/D1=0\nY2/D1=0\n"
     "T0=1.3e-19\ndt=5e-24\nNPic=200\nNGraph=50\nMF=4\nMFq=4\n",
     52000, 16},
    // Protons of 52 eV each (1e5 m/s) from 272 pm apart, twenty times the closest approach, 13
    // pm. There the de Broglie wavelength of their relative motion, h/(μ·v), is 4 pm, and the
    // Sommerfeld parameter α·c/v is 11: the classical orbit holds. At keV energies it is near 1,
    // and the protons would tunnel rather than turn.
    {"protons-head-on", "Лобовое сближение двух протонов",
     "Два протона с энергией около 52 эВ каждый (100 км/с) летят навстречу друг другу. "
     "Кулоновское отталкивание останавливает их на расстоянии 13 пм, где вся кинетическая "
     "энергия перешла в потенциальную Eq, и разводит обратно. Длина волны де Бройля протонов, "
     "4 пм, меньше этого расстояния, и классическая картина верна; при энергиях в тысячи "
     "электронвольт, как в термоядерной плазме, это уже не так. Смотрите на графики VX1, VX2 и "
     "Fq; суммарный импульс всё время равен нулю.",
     "Placement=start\nm10=1.6726\nm20=1.6726\nm_exp=-27\nq1=1.602\nq2=1.602\nq_exp=-19\n"
     "D1=1.7\nD2=1.7\nD_exp=-15\nVX1=1\nVX2=-1\nVX_exp=5\nVY1=0\nVY2=0\n"
     "X1/D1=-80000\nY1/D1=0\nX2/D1=80000\nY2/D1=0\n"
     "dt=1e-19\nNPic=200\nNGraph=50\nMF=4e-7\nMFq=4e-7\n",
     27200, 8},
    // Two Earth masses passing with b = 4·D1 at 5.2 km/s: closest approach 2.3·D1, deflection
    // 61°. The work of gravity is summed to first order in dt; 20 s keeps the balance within 1 %.
    {"planets-flyby", "Близкий пролёт двух планет",
     "Две планеты массы и размера Земли летят навстречу с относительной скоростью 5,2 км/с и "
     "расходятся, сблизившись до 2,3 диаметра. Тяготение поворачивает их относительную скорость "
     "на 61° — угол даёт формула Резерфорда, где вместо k·q1·q2/μ стоит G·(m1 + m2). Суммарный "
     "импульс остаётся нулём, а энергия переходит из кинетической в потенциальную (Em) и обратно.",
     "m10=5.972\nm20=5.972\nm_exp=24\nq1=0\nD1=12.742\nD2=12.742\nD_exp=6\n"
     "VX1=2.6\nVX2=-2.6\nVX_exp=3\nVY1=0\nVY2=0\n"
     "X1/D1=0\nY1/D1=-2\nX2/D1=0\nY2/D1=2\n"
     "T0=390000\ndt=20\nNPic=100\nNGraph=50\nMF=1e24\n",
     39000, 8},
    // Earth and Moon 384 400 km apart round their centre of mass at rest, each at its circular
    // speed; the start on the X axis puts the orbit just inside the picture. dt = 1000 s is 2358
    // steps an orbit; T0 = 700000 s makes the graph a little longer than the run.
    {"moon-orbit", "Луна на круговой орбите",
     "Луна обращается вокруг Земли по круговой орбите радиусом 384 400 км, а Земля описывает "
     "малый круг около общего центра масс. Период, 27,3 суток, равен кеплеровскому "
     "2π·√(r³/(G·(m1 + m2))). В полях положений стоят точки, куда тела пришли бы за T0 без "
     "тяготения: опыт начинается с Луны на оси X.",
     "m10=5.972\nm20=0.07342\nm_exp=24\nq1=0\nD1=12.742\nD2=3.4748\nD_exp=6\n"
     "VX1=0\nVY1=-12.4386\nVX2=0\nVY2=1011.761\n"
     "X1/D1=-0.36638\nY1/D1=-0.68333\nX2/D1=29.8016\nY2/D1=55.5825\n"
     "T0=700000\ndt=1000\nNPic=10\nNGraph=5\nMF=1e20\n",
     2400, 1},
    // Neutrons (1.675e-27 kg, 1.7 fm) as elastic balls at 0.9·c: γ = 2.29. The stiffness keeps the
    // approach at 5 % of D1 and the contact near 1e-24 s, 2000 steps: the masses of a step are
    // those of its start, an error of first order in dt.
    {"relativistic-impact", "Удар при скорости, близкой к скорости света",
     "Мысленный опыт: нейтрон на скорости 0,9·c налетает на покоящийся нейтрон, и оба ведут себя "
     "как упругие шары, масса которых растёт со скоростью: m = m0/√(1 − v²/c²) (флажок «Лоренц»). "
     "Шары и здесь обмениваются скоростями, а вместе со скоростью к покоившемуся шару переходит и "
     "масса 2,29·m0: смотрите на m1 и m2.",
     "Lorentz=1\nm10=1.675\nm20=1.675\nm_exp=-27\nq1=0\nD1=1.7\nD2=1.7\nD_exp=-15\n"
     "C1=2\nC2=2\nC_exp=22\nVX1=2.6982\nVX_exp=8\nVY1=0\nVX2=0\nVY2=0\n"
     "X1/D1=-0.5\nY1/D1=0\nX2/D1=0.5\nY2/D1=0\n"
     "T0=5e-24\ndt=5e-28\nNPic=100\nNGraph=20\nMF=250000\n",
     20000, 4},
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
  LoadInputs(w);
  w.SetCheck1(false);
  w.SelectOption2();
  ApplyParameters(ParseParameters(preset.parameters, preset.id), w);
}

}  // namespace zunk
