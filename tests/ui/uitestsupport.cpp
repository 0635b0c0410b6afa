#include "uitestsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextDocument>

namespace brindavel::test {

WorkingFolder::WorkingFolder() : m_previous(QDir::currentPath()) {
  m_valid = m_dir.isValid() && QDir::setCurrent(m_dir.path());
  // Sizes and places the windows remember stay with this folder, not the
  // user running the tests.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + "/.settings");
}

WorkingFolder::~WorkingFolder() { QDir::setCurrent(m_previous); }

bool WorkingFolder::makeDataFolder() const { return QDir(m_dir.path()).mkdir("Data"); }

bool WorkingFolder::writeDataFile(const QString &name, const QByteArray &bytes) const {
  QFile file(dataPath(name));
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString WorkingFolder::dataPath(const QString &name) const {
  const QString data = m_dir.filePath("Data");
  return name.isEmpty() ? data : data + '/' + name;
}

QByteArray elementFile(int z, int fieldCount) {
  QByteArray bytes = QByteArray::number(z);
  for (int field = 2; field <= fieldCount; ++field) {
    bytes += ',';
    if (field == 2)
      bytes += "\"E" + QByteArray::number(z) + '"';
    else if (field % 7 == 0)
      bytes += '0'; // some cells show their zero as "---"
    else
      bytes += QByteArray::number(z + field / 1000.0, 'f', 4);
  }
  return bytes + "\r\n";
}

ProgramHooks RecordedProgram::hooks() {
  return {[this](QWidget *, const QString &message) {
            messages.append(message);
            if (onFailure)
              onFailure();
          },
          [this](int status) { exitStatuses.push_back(status); }};
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString labelText(const QWidget *window, const QString &name) {
  const auto *label = window->findChild<QLabel *>(name);
  return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

QString installedTimesFamily() {
  const QString times = QStringLiteral("Times New Roman");
  return QFontDatabase::families().contains(times) ? times : QStringLiteral("Liberation Serif");
}

bool WindowTest::startProgram() {
  m_folder = std::make_unique<WorkingFolder>();
  m_program = std::make_unique<RecordedProgram>();
  m_navigator = std::make_unique<WindowNavigator>(m_program->hooks());
  return m_folder->isValid();
}

void WindowTest::stopProgram() {
  m_navigator.reset();
  flushDeletes();
  m_program.reset();
  m_folder.reset();
}

QStringList cutTexts(QWidget *window) {
  QStringList cut;
  const auto plain = [](QString text) {
    if (Qt::mightBeRichText(text)) {
      QTextDocument document;
      document.setHtml(text);
      text = document.toPlainText();
    }
    return text;
  };
  const auto check = [&](const QWidget *w, const QString &text, int needs, int has,
                         const QString &toolTip) {
    // A pixel of rounding; an elided text whose tooltip says it whole.
    if (needs > has + 1 && !plain(toolTip).contains(plain(text)))
      cut.append(QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                     .arg(w->objectName(), text.left(60))
                     .arg(needs)
                     .arg(has));
  };
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window) || w->window() != window)
      continue;
    const QFontMetrics metrics = w->fontMetrics();
    if (auto *label = qobject_cast<QLabel *>(w)) {
      if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull())
        check(w, label->text(), label->sizeHint().width(), label->contentsRect().width(),
              label->toolTip());
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
      if (!button->text().isEmpty())
        check(w, button->text(), button->sizeHint().width(), button->width(), button->toolTip());
    } else if (auto *box = qobject_cast<QComboBox *>(w)) {
      // The current item in the field's room, the arrow aside.
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.editable = box->isEditable();
      const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, box);
      check(w, box->currentText(), metrics.horizontalAdvance(box->currentText()), room.width(),
            box->itemData(box->currentIndex(), Qt::ToolTipRole).toString() + box->toolTip());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w);
               edit && !edit->parent()->inherits("QComboBox")) {
      const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
      // The frame and the text margins the line edit keeps (2 px a side).
      const int has = edit->contentsRect().width() - edit->textMargins().left() -
                      edit->textMargins().right() - 4;
      if (!text.isEmpty())
        check(w, text, metrics.horizontalAdvance(text), has, edit->toolTip());
    } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
      if (header->orientation() != Qt::Horizontal)
        continue;
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
          continue;
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        check(w, text, header->fontMetrics().horizontalAdvance(text) + 2 * margin,
              header->sectionSize(section),
              header->model()->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString());
      }
    } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
      // Every cell's one line in its column, the cell's margins aside.
      const QAbstractItemModel *model = view->model();
      const int margin =
          view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
      for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
          const QModelIndex index = model->index(row, column);
          const QRect rect = view->visualRect(index);
          if (rect.isEmpty())
            continue;
          const QString text = index.data().toString();
          if (text.isEmpty())
            continue;
          const QFontMetrics cell(index.data(Qt::FontRole).isValid()
                                      ? QFontMetrics(index.data(Qt::FontRole).value<QFont>())
                                      : view->fontMetrics());
          const QString toolTip = index.data(Qt::ToolTipRole).toString();
          // A table that wraps its cells needs the lines' height, and the
          // longest word's width; otherwise the one line's width.
          const auto *table = qobject_cast<QTableView *>(view);
          if (table && table->wordWrap()) {
            const QRect needs = cell.boundingRect(QRect(0, 0, rect.width() - 2 * margin, 100000),
                                                  Qt::TextWordWrap, text);
            check(w, text, needs.height(), rect.height(), toolTip);
            check(w, text, needs.width() + 2 * margin, rect.width(), toolTip);
          } else {
            check(w, text, cell.horizontalAdvance(text) + 2 * margin, rect.width(), toolTip);
          }
        }
    }
  }
  return cut;
}

} // namespace brindavel::test
