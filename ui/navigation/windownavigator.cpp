#include "ui/navigation/windownavigator.h"
#include "ui/navigation/localfilename.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QWidget>

#include <vector>

namespace brindavel {

namespace {

// What each key of the data window opens, in the order the menu lists them.
struct MenuEntry {
  QKeySequence key;
  const char *text;
};

const std::vector<MenuEntry> &menuEntries() {
  static const std::vector<MenuEntry> entries{
      {QKeySequence(QKeySequence::Find), QT_TRANSLATE_NOOP("WindowsMenu", "Line finder")},
      {QKeySequence(Qt::CTRL | Qt::Key_L),
       QT_TRANSLATE_NOOP("WindowsMenu", "All lines and edges of this element")},
      {QKeySequence(Qt::CTRL | Qt::Key_T),
       QT_TRANSLATE_NOOP("WindowsMenu", "Periodic table: overlaps and spectrum")},
      {QKeySequence(QKeySequence::Open), QT_TRANSLATE_NOOP("WindowsMenu", "Measured spectrum…")},
      {QKeySequence(Qt::CTRL | Qt::Key_A),
       QT_TRANSLATE_NOOP("WindowsMenu", "Absorption and edges")},
      {QKeySequence(QKeySequence::Copy),
       QT_TRANSLATE_NOOP("WindowsMenu", "Copy the element as a table")},
      {QKeySequence(Qt::CTRL | Qt::Key_Q), QT_TRANSLATE_NOOP("WindowsMenu", "End the program")},
  };
  return entries;
}

} // namespace

QMenu *makeWindowsMenu(QWidget *window) {
  auto *menu = new QMenu(window);
  menu->setObjectName(QStringLiteral("WindowsMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QList<QShortcut *> shortcuts = window->findChildren<QShortcut *>();
  for (const MenuEntry &entry : menuEntries())
    for (QShortcut *shortcut : shortcuts)
      if (shortcut->key() == entry.key) {
        // Shown beside the text; the key itself stays the window's.
        QAction *action = menu->addAction(QCoreApplication::translate("WindowsMenu", entry.text));
        action->setShortcut(entry.key);
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, shortcut, &QShortcut::activated);
        break;
      }
  return menu;
}

void offerWindowsMenu(QWidget *window, std::initializer_list<QWidget *> on) {
  for (QWidget *widget : on) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        widget, &QWidget::customContextMenuRequested, window,
        [window, widget](QPoint at) { makeWindowsMenu(window)->popup(widget->mapToGlobal(at)); });
  }
}

ProgramHooks ProgramHooks::standard() {
  return {
      [](QWidget *parent, const QString &message) {
        // Messages carry file names and file contents: text, never markup.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Brindavel"), message,
                        QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
      },
      [](int status) { QApplication::exit(status); },
  };
}

WindowNavigator::WindowNavigator(ProgramHooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)) {}

WindowNavigator::~WindowNavigator() {
  for (Slot &s : m_slots)
    delete s.window.data();
}

void WindowNavigator::registerWindow(WindowId id, Factory factory, OnFrameClose onFrameClose) {
  Slot &s = slot(id);
  s.factory = std::move(factory);
  s.onFrameClose = onFrameClose;
}

QWidget *WindowNavigator::show(WindowId id) {
  if (m_ending)
    return nullptr;
  Slot &s = slot(id);
  if (!s.window) {
    if (!s.factory)
      return nullptr;
    QWidget *created = s.factory();
    if (!created || m_ending) {
      delete created;
      return nullptr;
    }
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->installEventFilter(this);
    addShortcuts(id, created);
    created->setAcceptDrops(bool(m_fileDrop));
    s.window = created;
  }
  QWidget *w = s.window;
  // A window that appears comes up in front; one in view has to be raised.
  if (w->isVisible())
    w->raise();
  else
    w->show();
  w->activateWindow();
  return w;
}

void WindowNavigator::addShortcuts(WindowId id, QWidget *window) {
  // As "終了" and "Exit" do, from any window.
  auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
  quit->setContext(Qt::WindowShortcut);
  connect(quit, &QShortcut::activated, this, [this] { endProgram(0); });
  // As "Close" does, on the windows the program can do without: Ctrl+W,
  // and Escape as in a dialog. A window's own Escape shortcut would make
  // the key ambiguous, so this is the only one.
  if (slot(id).onFrameClose == OnFrameClose::DestroyWindow) {
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
      auto *close = new QShortcut(key, window);
      close->setContext(Qt::WindowShortcut);
      connect(close, &QShortcut::activated, this, [this, id] { hide(id); });
    }
  }
}

void WindowNavigator::hide(WindowId id) {
  if (QWidget *w = slot(id).window) {
    w->hide();
    // Hidden, a window keeps its widgets but not its pixels, which Qt keeps
    // otherwise; showing it again paints it anew. One pixel, as a size of
    // nothing is not one every platform takes.
    if (QBackingStore *store = w->backingStore())
      store->resize(QSize(1, 1));
  }
}

QWidget *WindowNavigator::window(WindowId id) const { return slot(id).window; }

void WindowNavigator::endProgram(int status) {
  if (m_ending)
    return;
  m_ending = true;
  for (Slot &s : m_slots) {
    if (QWidget *w = s.window) {
      s.window = nullptr;
      w->hide();
      // Later, not now: the call may come from inside one of these windows.
      w->deleteLater();
    }
  }
  m_hooks.exitProgram(status);
}

void WindowNavigator::fail(QWidget *parent, const QString &message) {
  if (m_ending)
    return;
  // Over the window in front, so the message shows where the user looks.
  m_hooks.showFailure(parent ? parent : QApplication::activeWindow(), message);
  endProgram(1);
}

void WindowNavigator::setFileDropHandler(std::function<void(const QStringList &)> handler) {
  m_fileDrop = std::move(handler);
  for (Slot &s : m_slots)
    if (s.window)
      s.window->setAcceptDrops(bool(m_fileDrop));
}

namespace {

QStringList localFiles(const QMimeData *mime) {
  QStringList paths;
  if (mime && mime->hasUrls())
    for (const QUrl &url : mime->urls())
      if (url.isLocalFile())
        paths.append(localFileName(url));
  return paths;
}

} // namespace

bool WindowNavigator::eventFilter(QObject *watched, QEvent *event) {
  if (m_fileDrop && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
    auto *drop = static_cast<QDropEvent *>(event);
    const QStringList paths = localFiles(drop->mimeData());
    if (paths.isEmpty())
      return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
      m_fileDrop(paths);
    return true;
  }
  if (event->type() != QEvent::Close)
    return false;
  for (Slot &s : m_slots) {
    if (s.window != watched)
      continue;
    // None of the windows refuses a close, so it is gone from here on:
    // WA_DeleteOnClose destroys it and the next show() builds it anew.
    s.window = nullptr;
    if (s.onFrameClose == OnFrameClose::EndProgram)
      endProgram(0);
    break;
  }
  return false;
}

void WindowNavigator::answerSelectElementFile(QWidget *dataWindow,
                                              std::function<bool(std::string_view)> select) {
  m_selectElementFile = {dataWindow, std::move(select)};
}

void WindowNavigator::answerChooseSpectrumFiles(QWidget *spectrumWindow,
                                                std::function<void()> choose) {
  m_chooseSpectrumFiles = {spectrumWindow, std::move(choose)};
}

void WindowNavigator::answerFindEnergy(QWidget *lineFinder,
                                       std::function<void(double energyKeV)> find) {
  m_findEnergy = {lineFinder, std::move(find)};
}

std::optional<bool> WindowNavigator::selectElementFile(std::string_view fileName) const {
  if (const auto *select = answerOf(m_selectElementFile, WindowId::Main))
    return (*select)(fileName);
  return std::nullopt;
}

void WindowNavigator::chooseSpectrumFiles() {
  show(WindowId::Spectrum);
  if (const auto *choose = answerOf(m_chooseSpectrumFiles, WindowId::Spectrum))
    (*choose)();
}

void WindowNavigator::findEnergy(double energyKeV) {
  show(WindowId::LineFinder);
  if (const auto *find = answerOf(m_findEnergy, WindowId::LineFinder))
    (*find)(energyKeV);
}

} // namespace brindavel
