// What the window tests share: a throw-away working directory with a Data
// folder, and program hooks that record instead of blocking or exiting.
#pragma once

#include "ui/navigation/windownavigator.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace brindavel::test {

// The tests' own conversion from the tables' twips to pixels at 96 dpi,
// kept apart from the program's so that a slip there shows here.
inline constexpr int kTwipsPerPixelAt96Dpi = 15;
inline QRect pixels(QRect twips) {
  const int k = kTwipsPerPixelAt96Dpi;
  return {twips.x() / k, twips.y() / k, twips.width() / k, twips.height() / k};
}

// Chdirs into a fresh temporary folder for its lifetime; Data is not made
// until asked for.
class WorkingFolder {
public:
  WorkingFolder();
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder &) = delete;
  WorkingFolder &operator=(const WorkingFolder &) = delete;

  bool isValid() const { return m_valid; }
  bool makeDataFolder() const;
  bool writeDataFile(const QString &name, const QByteArray &bytes) const;
  QString dataPath(const QString &name = {}) const;

private:
  QTemporaryDir m_dir;
  QString m_previous;
  bool m_valid = false;
};

// One element file of fieldCount comma-separated fields; the values depend
// on z so that every file shows different texts. Field 2 is "E<z>".
QByteArray elementFile(int z, int fieldCount = 34);

struct RecordedProgram {
  QStringList messages;
  std::vector<int> exitStatuses;
  // Whatever the window showed while the message box was up.
  std::function<void()> onFailure;

  ProgramHooks hooks();
};

// Runs the deferred deletes endProgram and frame closes leave behind.
void flushDeletes();

// What a window test runs for each test function: a fresh working folder,
// recording hooks and a navigator with no windows registered yet, taken
// down in the order the windows need (the navigator and its deferred
// deletes first).
class WindowTest : public QObject {
protected:
  bool startProgram();
  void stopProgram();

  std::unique_ptr<WorkingFolder> m_folder;
  std::unique_ptr<RecordedProgram> m_program;
  std::unique_ptr<WindowNavigator> m_navigator;
};

QString labelText(const QWidget *window, const QString &name);

// The serif family a window should draw in on this machine: Times New Roman
// where it is installed, else its metric twin.
QString installedTimesFamily();

// Every text the window shows cut short: a caption, a box's current item,
// a field's text or hint, a heading or a table's cell that needs more room
// than it has, unless its tooltip holds the whole of it (an elided cell
// says itself there). Each as "Name \"text\" needs N px, has M".
QStringList cutTexts(QWidget *window);

} // namespace brindavel::test
