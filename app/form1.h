// The main window: the parameter panel, the commands, the readouts and the two pictures, with
// the timer whose every tick runs a solution step (at the 1 ms floor, as many as the pace asks),
// and below the form the slider over the run's states since the last Start.
#pragma once

#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "app/accuracy_window.h"
#include "app/file_dialogs.h"
#include "core/experiment.h"
#include "core/field_texts.h"
#include "core/window.h"
#include "run/history.h"
#include "run/timeline.h"
#include "setup/presets.h"
#include "view/impact_table.h"
#include "view/overlays.h"
#include "view/picture_boxes.h"

class QCheckBox;
class QLabel;
class QMenuBar;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace zunk {

class BallDrag;
class Form2;
class ImpactTableWindow;
class PictureBox;
class ZoomStyle;

class Form1 : public QWidget, public Window {
  Q_OBJECT

 public:
  // Creates the controls and runs the Load event: the default experiment in the panel.
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // The window interface, in form1_window.cpp.
  std::string Text(int n) const override;
  void SetText(int n, std::string_view text) override;
  void SetNumber(int n, double x) override;
  void SetNumbers(std::span<const int> fields, std::span<const double> values) override;
  std::uint64_t TextVersion(int n) const override;
  bool Check1() const override;
  bool Check2() const override;
  bool Option1() const override;
  void SelectOption2() override;
  void SetCheck1(bool on) override;
  void SetCheck2(bool on) override;
  void SelectOption1() override;
  void FocusField(int n) override;
  void Message(std::string_view text) override;
  int Ask(std::string_view text) override;
  void EnableTimer(bool on) override;
  bool TimerEnabled() const override;
  void SetTimerInterval(int ms) override;
  Surface& Picture1() override;
  Surface& Picture2() override;
  const Overlays* Shown() const override { return &overlays_; }

  // The commands of the buttons, in form1_commands.cpp.
  void StartExperiment();     // Command1
  void StopExperiment();      // Command2
  void ContinueExperiment();  // Command3
  void ExitProgram();         // Command4
  void ClearPictures();       // Command5
  void ShowAbout();           // Command6
  void ShowBalls();           // Command7
  void SlowDown();            // Command8
  void SpeedUp();             // Command9
  void OneStep();             // Command10
  void ReverseExperiment();   // Command11
  // The menu's "Шаг назад": the timer stops, and the experiment goes back to its state one step
  // earlier, as far as the last Start.
  void StepBack();
  // "Опыт" → "Оценить точность": the run since the last Start, up to its first Reverse, estimated
  // headless (app/accuracy_window.h); the run on the screen goes on untouched.
  void EstimateAccuracyOfRun();

  // The menu's parameter files without the file dialogs (form1_files.cpp): a message box tells
  // what failed.
  bool OpenParameters(const std::string& path);
  bool SaveParameters(const std::string& path);
  // A ready experiment from the menu (form1_commands.cpp): the run stops, as Stop would, the panel
  // is filled, both pictures are cleared, as "Очистить" clears them, and the pace is the
  // experiment's steps per tick at 1 ms.
  void ChoosePreset(const Preset& preset);
  // The menu's exports without the file dialogs: the time history since the last Start or
  // Reverse as CSV, the trajectory (1) or the graph (2) as PNG as drawn now; a message box tells
  // what failed, and the run goes on.
  bool ExportHistory(const std::string& path);
  bool SavePicture(int picture, const std::string& path);

  const Experiment& Record() const { return e_; }
  // The solution steps that a tick of the timer takes, more than one only at the 1 ms floor.
  int StepsPerTick() const { return stepsPerTick_; }
  static constexpr int kMostStepsPerTick = 256;

  // The zoom of the form (form1_zoom.cpp): fixed (1 is the form's own size in pixels, as at its
  // creation, and a window too small cuts it off), or by default as large as the window shows it
  // whole, centred.
  void SetZoom(std::optional<double> zoom);
  double Zoom() const { return zoom_; }
  // The range of the zoom. The window is never made smaller than the form at the least zoom.
  static constexpr double kMinZoom = 0.5, kMaxZoom = 8;
  // The About window while it is open, otherwise null.
  Form2* AboutWindow() const;
  // "Таблица до и после" of the menu "Вид" (form1_commands.cpp): opens the table's window, or
  // brings it to the front.
  void ShowImpactTable();
  // The table of the last estimate while it is open, otherwise null.
  AccuracyWindow* AccuracyTable() const;

 protected:
  // Hands the window's keys past the fields, which would take some of them as their own.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // A control of the panel and its place in twips, within the panel or within its frame.
  struct Placed {
    QWidget* widget;
    TwipsBox box;
  };

  // form1.cpp: the controls.
  void CreateControls();

  // form1_zoom.cpp: the zoom of the form, its fonts and the restored window's size.
  // Restored, the window has the form's size on a screen of 1280 × 1024, grown with a larger
  // screen so that its text does not shrink to a few pixels.
  void ResizeRestored();
  // The font of the message boxes.
  QFont BoxFont() const;
  QRect ZoomedRect(const TwipsBox& box, double zoom) const;
  // The size of the panel at a zoom: every control and both pictures.
  QSize PanelSize(double zoom) const;
  // Zooms the form to the room between the menu bar and the time slider and centres it there.
  void Fit();
  void ApplyZoom(double zoom);
  // The font of the menus and tooltips at a zoom: the form's, never below Qt's own.
  QFont MenuFont(double zoom) const;
  // The menu bar's height with the font of a zoom, which it takes.
  int BarHeight(double zoom);

  // form1_time.cpp: the time control.
  // The slider "Время" with its label, below the room of the form.
  QWidget* CreateTimeRow();
  // The slider's row's height with the font of a zoom, which it takes.
  int TimeRowHeight(double zoom);
  // The slider follows the timeline: its range every state since the last Start, at the one shown.
  void ShowTime();
  bool TimeShown() const;
  // The commands Slower and Faster say the pace in their tooltips.
  void ShowPace();

  // form1_menus.cpp: the menus, the commands' buttons and keys.
  QMenuBar* CreateMenuBar();
  // The menu "Вид": what the pictures show beyond the usual, and the table before and after.
  void CreateViewMenu(QMenuBar* bar);
  void ShowOverlay(const OverlayInfo& overlay, bool on);
  // Draws the overlays that are on over what the pictures hold.
  void DrawOverlays();
  // Each picture's right click offers its item of the menu.
  void AddContextMenus();
  void ConnectCommands();
  // The About window's notes: where the records go and the keys of the commands.
  QString AboutNotes() const;

  // form1_files.cpp: the menu's file dialogs.
  void OpenParametersDialog();
  void SaveParametersDialog();
  void ExportHistoryDialog();
  void SavePictureDialog(int picture);

  // form1_commands.cpp: the timer's tick, the slider's state and the guard of the procedures.
  void Timer1Tick();
  // The state after `steps` steps since the last Start, stopped there.
  void GoToTime(int steps);
  // After the timeline moved, by steps or back: the run kept for the estimate of its accuracy
  // follows it, and the window refreshes.
  void Moved();
  // Runs one event procedure on the record, unless another is still in progress: a tick that
  // falls due while a step shows its message box must not start a second step.
  template <typename Procedure>
  void Run(Procedure procedure);

  // form1_window.cpp: the fields' texts on the screen.
  void ScheduleRefresh();
  // Brings the screen up to date: the fields' texts, what changed on the pictures, the time slider.
  void Refresh();

  // The screen follows the drawings at the display's pace, and a step never waits for it.
  // Repainting every field takes a few milliseconds, long enough for the 1 ms timer to drop
  // ticks, so the texts reach the screen ten times a second.
  static constexpr int kRefreshMs = 16, kTextRefreshMs = 100;

  Experiment e_;
  const std::string recordFile_;
  History history_;
  // Every step, Reverse and step back of the window goes through it.
  Timeline timeline_;
  int stepsPerTick_ = 1;
  bool inProcedure_ = false;

  // What the procedures read and write as the fields' texts, current at every step; the fields
  // show it a few times a second.
  FieldTexts texts_;
  std::array<QLineEdit*, kTextCount + 1> fields_{};
  std::bitset<kTextCount + 1> unshown_;
  QTimer* refresh_;
  QElapsedTimer textsShown_, timeShown_;

  QTimer* timer1_;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QWidget* timeRow_ = nullptr;
  QLabel* timeLabel_ = nullptr;
  QSlider* timeSlider_ = nullptr;
  QWidget* stage_ = nullptr;  // the room between the menu bar and the time slider
  QWidget* panel_ = nullptr;
  std::vector<Placed> placed_;
  ZoomStyle* style_ = nullptr;
  std::optional<double> fixedZoom_;
  double zoom_ = 1;
  bool roomKnown_ = false;  // the stage has its size: the window has been shown
  PictureBox* picture1_ = nullptr;
  PictureBox* picture2_ = nullptr;
  BallDrag* drag_ = nullptr;  // the set-up by hand on picture1_
  QPointer<Form2> about_;
  Overlays overlays_;
  // The graph has its coordinate system, which the overlays are drawn in: Clear or a Start has
  // drawn its grid.
  bool graphDrawn_ = false;
  // The record as the last Start left it, for the table before and after.
  std::optional<ImpactMoment> startMoment_;
  QPointer<ImpactTableWindow> impactTable_;
  StartedRun started_;
  QPointer<AccuracyEstimator> estimator_;
  QPointer<AccuracyWindow> accuracy_;
  // The keys of the commands and the menu.
  std::vector<QKeySequence> windowKeys_;
  FileDialogs dialogs_;
};

}  // namespace zunk
