// The window rules for every window, in one place.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/element/element_record.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

class QMenu;
class QWidget;

namespace brindavel {

enum class WindowId {
  Title /*Form3*/,
  Main /*Form1*/,
  Chart /*Form2*/,
  References /*Form4*/,
  LineFinder,
  AllLines,      // every line and edge of the shown element
  PeriodicTable, // picks a set of elements
  Emission,      // overlaps and the simulated spectrum of the set
  Absorption,    // the absorption calculator and the edge finder
  Spectrum,      // measured spectra
};

// What a failure and the end of the program do; tests replace both so they
// neither block on a message box nor leave the test.
struct ProgramHooks {
  std::function<void(QWidget *parent, const QString &message)> showFailure;
  std::function<void(int status)> exitProgram;

  // A critical message box; QCoreApplication::exit.
  static ProgramHooks standard();
};

// Owns the windows: at most one of each, created on first showing, kept
// while hidden, destroyed when closed through the frame and created anew on
// the next showing. All windows are modeless.
class WindowNavigator : public QObject {
  Q_OBJECT

public:
  // Builds the window, not yet shown, or returns nullptr after reporting its
  // failure through fail(). The window places itself.
  using Factory = std::function<QWidget *()>;

  enum class OnFrameClose {
    DestroyWindow, // the window alone goes
    EndProgram,    // a window the program cannot run without
  };

  explicit WindowNavigator(ProgramHooks hooks = ProgramHooks::standard(),
                           QObject *parent = nullptr);
  ~WindowNavigator() override;

  void registerWindow(WindowId id, Factory factory,
                      OnFrameClose onFrameClose = OnFrameClose::DestroyWindow);

  // Creates the window on first showing, shows a hidden one as it was, and
  // raises and activates it. nullptr when the window has no factory, its
  // creation failed, or the program is ending.
  QWidget *show(WindowId id);
  void hide(WindowId id);
  // nullptr while the window does not exist.
  QWidget *window(WindowId id) const;

  // Closes every window and ends the program with this exit status. Later
  // calls and later show() do nothing.
  void endProgram(int status);
  // What files dropped on any window do (the measured spectra open them).
  void setFileDropHandler(std::function<void(const QStringList &paths)> handler);
  // Shows the failure message, then ends the program with status 1.
  void fail(QWidget *parent, const QString &message);
  bool isEnding() const { return m_ending; }

  // What one window asks of another, relayed here so that no window names
  // another's class. A window answers a request from its constructor; the
  // request reaches it only while it is the navigator's window of its id.
  void answerSelectElementFile(QWidget *dataWindow, std::function<bool(std::string_view)> select);
  void answerChooseSpectrumFiles(QWidget *spectrumWindow, std::function<void()> choose);
  void answerFindEnergy(QWidget *lineFinder, std::function<void(double energyKeV)> find);

  // Selects fileName in the data window without creating one the user
  // closed: nullopt without a data window, else whether its list holds it.
  std::optional<bool> selectElementFile(std::string_view fileName) const;
  // Shows the measured spectra and asks them for files to open.
  void chooseSpectrumFiles();
  // Shows the line finder and finds the lines near energyKeV.
  void findEnergy(double energyKeV);

signals:
  // The data window's cells now show record, read from Data/fileName.
  void elementShown(const QByteArray &fileName, const brindavel::ElementRecord &record);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct Slot {
    Factory factory;
    OnFrameClose onFrameClose = OnFrameClose::DestroyWindow;
    QPointer<QWidget> window;
  };
  static constexpr std::size_t kWindowCount = 10;

  // Ctrl+Q ends the program; Ctrl+W hides a window that is not needed.
  void addShortcuts(WindowId id, QWidget *window);
  Slot &slot(WindowId id) { return m_slots[static_cast<std::size_t>(id)]; }
  const Slot &slot(WindowId id) const { return m_slots[static_cast<std::size_t>(id)]; }

  // A request's answer and the window that gives it.
  template <class Signature> struct Answer {
    QPointer<QWidget> by;
    std::function<Signature> call;
  };
  // The answer, when its window is still the one shown under id.
  template <class Signature>
  const std::function<Signature> *answerOf(const Answer<Signature> &answer, WindowId id) const {
    return answer.by && answer.by == window(id) && answer.call ? &answer.call : nullptr;
  }

  ProgramHooks m_hooks;
  Answer<bool(std::string_view)> m_selectElementFile;
  Answer<void()> m_chooseSpectrumFiles;
  Answer<void(double)> m_findEnergy;
  std::function<void(const QStringList &)> m_fileDrop;
  std::array<Slot, kWindowCount> m_slots;
  bool m_ending = false;
};

// A right-click (or the Menu key, or Shift+F10) on any of these widgets
// lists the windows the keys of window open, each with its key, so that a
// user finds them without the README; nothing on the window changes.
void offerWindowsMenu(QWidget *window, std::initializer_list<QWidget *> on);
// The menu as offerWindowsMenu shows it, not yet shown.
QMenu *makeWindowsMenu(QWidget *window);

} // namespace brindavel
