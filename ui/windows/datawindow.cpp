#include "ui/windows/datawindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/style/twips.h"
#include "ui/widgets/picturebox.h"

#include "ui/widgets/bundleddata.h"

#include "core/element/data_folder.h"
#include "core/element/element_record.h"
#include "core/element/element_table.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace brindavel {

namespace {

constexpr double kWindowPoints = 14.25;
constexpr double kListPoints = 12;
constexpr double kMarkPoints = 12;
constexpr int kCellHeight = 495;

enum class Look {
  GroupBox,     // cyan panel with a border, behind the cells it groups
  CyanHeading,  // heading cell
  WhiteHeading, // heading cell
  ValueCell,    // one of the 34 cells the element load fills
  BlueText,     // unbordered, sized to its text
  PlainText,    // unbordered, sized to its text
  WrappedText,  // transparent, wraps within its width
  RedMark,      // the "※" beside the Kα1 and Lα1 probabilities
};

struct LabelRow {
  const char *name;
  int left, top, width, height;
  const char *caption;
  Look look;
};

// Headings and notes, bottom of the stack first: the group boxes lie behind
// every other label. The note on the omitted edges reaches one pixel into
// the LⅠ and LⅡ cells above it, so it lies under them, borders and all.
constexpr LabelRow kBackLabels[] = {
    {"Label69", 7800, 2880, 4335, 2655, "", Look::GroupBox},
    {"Label70", 7800, 5760, 4335, 3015, "", Look::GroupBox},
    {"Label14", 2760, 2400, 3090, 420, "（M吸収端以降は省略）", Look::PlainText},
    {"Label61", 360, 360, 855, 420, "データ", Look::BlueText},
    {"Label62", 360, 720, 1710, 420, "ファイル選択", Look::BlueText},
    {"Label1", 2640, 240, 1335, 495, "原子番号", Look::CyanHeading},
    {"Label3", 4680, 240, 1455, 495, "元素名", Look::CyanHeading},
    {"Label5", 2640, 960, 6495, 495, "吸収端エネルギー (keV)", Look::CyanHeading},
    {"Label6", 2640, 1440, 735, 495, "K", Look::CyanHeading},
    {"Label8", 2640, 1920, 735, 495, "LⅠ", Look::CyanHeading},
    {"Label10", 4800, 1920, 735, 495, "LⅡ", Look::CyanHeading},
    {"Label12", 6960, 1920, 735, 495, "LⅢ", Look::CyanHeading},
    {"Label22", 2640, 3000, 4815, 495, "特性Ｘ線", Look::CyanHeading},
    {"Label15", 2640, 3480, 2895, 495, "エネルギー(keV)", Look::CyanHeading},
    {"Label23", 5520, 3480, 1935, 495, "相対放出確率", Look::CyanHeading},
    {"Label48", 2880, 10080, 3990, 420, "（上記以外の特性Ｘ線は省略）", Look::PlainText},
    {"Label49", 8040, 3000, 3855, 1335,
     "K吸収端エネルギー以上の    光子に対する K, L特性Ｘ線の発生確率", Look::WrappedText},
    {"Label50", 8640, 4440, 1335, 495, "K", Look::WhiteHeading},
    {"Label51", 10200, 4440, 1335, 495, "L", Look::WhiteHeading},
    {"Label54", 8040, 5880, 4095, 975,
     "K殻およびＬ殻の蛍光収率(η)\u3000 (1-η = オージェ電子放出確率)", Look::WrappedText},
    {"Label55", 8640, 6960, 1335, 495, "Ｋ殻", Look::WhiteHeading},
    {"Label56", 10200, 6960, 1335, 495, "Ｌ殻", Look::WhiteHeading},
};

struct CellRow {
  const char *name;
  int left, top, width;
};

// The value cells outside the table of lines.
constexpr CellRow kSingleCells[] = {
    {"Label2", 3960, 240, 735},     {"Label4", 6120, 240, 3015},    {"Label7", 3360, 1440, 1455},
    {"Label9", 3360, 1920, 1455},   {"Label11", 5520, 1920, 1455},  {"Label13", 7680, 1920, 1455},
    {"Label52", 8640, 4920, 1335},  {"Label53", 10200, 4920, 1335}, {"Label57", 8640, 7440, 1335},
    {"Label58", 10200, 7440, 1335},
};

// The table of the twelve characteristic lines: a heading, an energy and a
// relative-probability cell per row.
constexpr int kLineHeadingLeft = 2640;
constexpr int kLineHeadingWidth = 975;
constexpr int kEnergyLeft = 3600;
constexpr int kEnergyWidth = 1935;
constexpr int kRelativeLeft = 5520;
constexpr int kRelativeWidth = 1935;
constexpr int kMarkedRelativeWidth = 1695; // leaves room for the "※"

struct LineRow {
  int top;
  const char *heading;
  const char *caption;
  const char *energy;
  const char *relative;
  int relativeWidth;
};

constexpr LineRow kLineRows[] = {
    {4080, "Label16", "Kα1", "Label19", "Label24", kMarkedRelativeWidth},
    {4560, "Label17", "Kα2", "Label20", "Label25", kRelativeWidth},
    {5040, "Label18", "Kβ1", "Label21", "Label26", kRelativeWidth},
    {5520, "Label63", "Kβ2", "Label65", "Label67", kRelativeWidth},
    {6000, "Label64", "Kβ3", "Label66", "Label68", kRelativeWidth},
    {6600, "Label27", "Lα1", "Label30", "Label33", kMarkedRelativeWidth},
    {7080, "Label28", "Lα2", "Label31", "Label34", kRelativeWidth},
    {7560, "Label29", "Lβ1", "Label32", "Label35", kRelativeWidth},
    {8040, "Label36", "Lβ2", "Label40", "Label44", kRelativeWidth},
    {8520, "Label37", "Lβ3", "Label41", "Label45", kRelativeWidth},
    {9000, "Label38", "Lβ4", "Label42", "Label46", kRelativeWidth},
    {9480, "Label39", "Lγ1", "Label43", "Label47", kRelativeWidth},
};

// Above the cells they touch.
constexpr LabelRow kFrontLabels[] = {
    {"Label59", 7200, 4080, 240, 360, "※", Look::RedMark},
    {"Label60", 7200, 6600, 240, 360, "※", Look::RedMark},
};

struct ButtonRow {
  const char *name;
  int left, top, width, height;
  const char *caption;
};

constexpr ButtonRow kButtons[] = {
    {"Command1", 8640, 8040, 2895, 495, "グラフ表示"},
    {"Command3", 8640, 9600, 1455, 495, "文献"},
    {"Command2", 10320, 9600, 1215, 495, "終了"},
};

struct Gloss {
  const char *label;
  const char *text;
};

// Tooltips: the headings in English, for readers without Japanese, and what
// the short ones stand for.
constexpr Gloss kGlosses[] = {
    {"Label61", "Data"},
    {"Label62", "File selection"},
    {"Label1", "Atomic number"},
    {"Label3", "Element name"},
    {"Label5", "Absorption-edge energy (keV)"},
    {"Label6", "K absorption edge"},
    {"Label8", "LⅠ absorption edge"},
    {"Label10", "LⅡ absorption edge"},
    {"Label12", "LⅢ absorption edge"},
    {"Label14", "M edges and beyond omitted"},
    {"Label22", "Characteristic X-rays"},
    {"Label15", "Energy (keV)"},
    {"Label23", "Relative emission probability"},
    {"Label16", "Kα1 line (K–L3)"},
    {"Label17", "Kα2 line (K–L2)"},
    {"Label18", "Kβ1 line (K–M3)"},
    {"Label63", "Kβ2 line (K–N2,3)"},
    {"Label64", "Kβ3 line (K–M2)"},
    {"Label27", "Lα1 line (L3–M5)"},
    {"Label28", "Lα2 line (L3–M4)"},
    {"Label29", "Lβ1 line (L2–M4)"},
    {"Label36", "Lβ2 line (L3–N5)"},
    {"Label37", "Lβ3 line (L1–M3)"},
    {"Label38", "Lβ4 line (L1–M2)"},
    {"Label39", "Lγ1 line (L2–N4)"},
    {"Label59", "K lines relative to Kα1 = 100"},
    {"Label60", "L lines relative to Lα1 = 100"},
    {"Label48", "Other characteristic X-rays omitted"},
    {"Label49", "Probability of producing K and L characteristic X-rays, for photons above "
                "the K absorption-edge energy"},
    {"Label50", "K characteristic X-rays"},
    {"Label51", "L characteristic X-rays"},
    {"Label54", "Fluorescence yields η of the K and L shells; 1-η is the Auger-electron "
                "emission probability"},
    {"Label55", "K shell"},
    {"Label56", "L shell"},
};

struct CellName {
  const char *cell;
  const char *name;
};

// What a screen reader says for the value cells outside the table of lines,
// from their headings; the lines' cells are named from their rows.
constexpr CellName kCellNames[] = {
    {"Label2", "Atomic number"},
    {"Label4", "Element name"},
    {"Label7", "K absorption-edge energy (keV)"},
    {"Label9", "LⅠ absorption-edge energy (keV)"},
    {"Label11", "LⅡ absorption-edge energy (keV)"},
    {"Label13", "LⅢ absorption-edge energy (keV)"},
    {"Label52", "K X-ray production probability"},
    {"Label53", "L X-ray production probability"},
    {"Label57", "K-shell fluorescence yield"},
    {"Label58", "L-shell fluorescence yield"},
};

// A value cell to assistive technology: named by its heading, its value
// as its text.
class ValueCellAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit ValueCellAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value)
      return value();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  // QAccessibleTextInterface: the value, read-only, with no caret.
  void selection(int, int *startOffset, int *endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    return value().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(value().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint &) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int *startOffset, int *endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

private:
  QString value() const { return static_cast<const QLabel *>(widget())->text(); }
};

// Asked as soon as a label gets its first text, so it goes by the name
// the label already has.
QAccessibleInterface *valueCellFactory(const QString &, QObject *object) {
  auto *label = qobject_cast<QLabel *>(object);
  if (!label || !qobject_cast<DataWindow *>(label->window()))
    return nullptr;
  const QString name = label->objectName();
  for (const CellRule &rule : kCellRules)
    if (name == QLatin1String(rule.cellName.data(), qsizetype(rule.cellName.size())))
      return new ValueCellAccessible(label);
  return nullptr;
}

// Typing in the list picks a file by atomic number ("1", "26"), by symbol
// ("Fe", "fe") or by the start of its name ("26-F"), for names such as
// "26-Fe.dat"; keys that follow within the keyboard input interval add to
// what was typed. What matches nothing changes nothing.
class FileList : public QListView {
public:
  using QListView::QListView;

  void keyboardSearch(const QString &search) override {
    if (search.isEmpty()) {
      m_typed.clear();
      return;
    }
    if (!m_sinceKey.isValid() || m_sinceKey.elapsed() > QApplication::keyboardInputInterval())
      m_typed.clear();
    m_sinceKey.start();
    m_typed += search;
    if (const int row = rowFor(m_typed); row >= 0) {
      const QModelIndex index = model()->index(row, 0);
      setCurrentIndex(index);
      keepOnScreen(index);
    }
  }

  // The view scrolls the row just into the list, at its bottom edge if it
  // lay below; a window taller than a small or scaled screen reaches past
  // the screen there, so the row goes to the top of the list instead.
  void keepOnScreen(const QModelIndex &index) {
    const QScreen *screen = this->screen();
    if (!screen)
      return;
    const QRect area = screen->availableGeometry();
    const QRect shown = QRect(viewport()->mapFromGlobal(area.topLeft()), area.size())
                            .intersected(viewport()->rect());
    if (!shown.contains(visualRect(index)))
      scrollTo(index, PositionAtTop);
  }

  // Gives the keys of the rows, working them out on the first call.
  void setTypeAhead(std::function<const TypeAhead &()> keys) { m_keys = std::move(keys); }

private:
  int rowFor(const QString &typed) const {
    const bool ascii =
        std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (m_keys && ascii)
      return int(m_keys().find(typed.toStdString()));
    // Beyond ASCII letters fold as Qt folds them: a scan of the names.
    const int rows = model() ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
      if (model()->index(row, 0).data().toString().startsWith(typed, Qt::CaseInsensitive))
        return row;
    return -1;
  }

  std::function<const TypeAhead &()> m_keys;
  QString m_typed;
  QElapsedTimer m_sinceKey;
};

QLabel *addLabel(QWidget *parent, const LabelRow &row) {
  QLabel *label = makeLabel(parent, QString::fromLatin1(row.name),
                            twipsRect(row.left, row.top, row.width, row.height),
                            QString::fromUtf8(row.caption));
  switch (row.look) {
  case Look::GroupBox:
  case Look::CyanHeading:
    makeCell(label, kLightCyan);
    break;
  case Look::WhiteHeading:
    makeCell(label, kWhite);
    break;
  case Look::ValueCell:
    makeCell(label, kLightYellow);
    break;
  case Look::BlueText:
    setReadableTextColour(label, kBlue);
    label->setAutoFillBackground(true);
    sizeToText(label);
    break;
  case Look::PlainText:
    label->setAutoFillBackground(true);
    sizeToText(label);
    break;
  case Look::WrappedText:
    // On the cyan group boxes, so black whatever the palette's text colour.
    setTextColour(label, qRgb(0, 0, 0));
    label->setWordWrap(true);
    break;
  case Look::RedMark:
    label->setFont(meiryoFont(kMarkPoints));
    setTextColour(label, kRed);
    sizeToText(label);
    break;
  }
  return label;
}

QString folderMessage(int error, const QString &folder) {
  if (error == ENOENT || error == ENOTDIR)
    return QStringLiteral("Path not found: %1").arg(folder);
  return QStringLiteral("The data folder cannot be read (%1): %2")
      .arg(QString::fromLocal8Bit(std::strerror(error)), folder);
}

QString fileMessage(const ReadFailure &failure, const std::string &fileName) {
  const QString path = QString::fromLatin1(dataFolder().data(), qsizetype(dataFolder().size())) +
                       QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(fileName));
  return QStringLiteral("The data file %1 %2.")
      .arg(path, QString::fromLocal8Bit(describeWithReason(failure)));
}

} // namespace

// File1's rows: the folder's names as they are, each decoded only when the
// view asks for it (a folder of a million names would otherwise be copied
// into as many QStrings before the window shows).
class FileListModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  void setNames(const std::vector<std::string> *names) {
    beginResetModel();
    m_names = names;
    endResetModel();
  }

  int rowCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() || !m_names ? 0 : int(m_names->size());
  }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!m_names || !index.isValid() || index.row() >= int(m_names->size()) ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
      return {};
    const std::string &name = (*m_names)[std::size_t(index.row())];
    return QFile::decodeName(QByteArray::fromRawData(name.data(), qsizetype(name.size())));
  }

private:
  const std::vector<std::string> *m_names = nullptr;
};

DataWindow *DataWindow::create(WindowNavigator &navigator) {
  auto *window = new DataWindow(navigator);
  if (!window->load()) {
    delete window;
    return nullptr;
  }
  return window;
}

DataWindow::DataWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpWindow(this, QStringLiteral("Form1"), QStringLiteral("Brindavel"), twipsSize(12435, 10680),
              meiryoFont(kWindowPoints));
  createControls();
  brindavel::setFocusOrder(this,
                           {"Command1", "File1", "Command2", "Picture1", "Command3", "Picture2"});
  addGlosses();
  createShortcuts();
  scrollWhenTooLarge(this);
  centreOnScreen(this);
  navigator.answerSelectElementFile(
      this, [this](std::string_view fileName) { return selectFile(fileName); });
  connect(this, &DataWindow::elementShown, &navigator, &WindowNavigator::elementShown);
  m_readElement = [](const std::string &fileName) { return readElementRecord(fileName); };
  m_fileList->installEventFilter(this);
  m_fileList->viewport()->installEventFilter(this);
}

void DataWindow::createControls() {
  // Before any cell exists: a cell's accessible interface, once made, stays.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(valueCellFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  QHash<QString, QLabel *> cells;
  for (const LabelRow &row : kBackLabels)
    addLabel(this, row);
  for (const CellRow &cell : kSingleCells)
    cells.insert(QString::fromLatin1(cell.name),
                 addLabel(this, {cell.name, cell.left, cell.top, cell.width, kCellHeight, cell.name,
                                 Look::ValueCell}));
  for (const LineRow &row : kLineRows) {
    addLabel(this, {row.heading, kLineHeadingLeft, row.top, kLineHeadingWidth, kCellHeight,
                    row.caption, Look::CyanHeading});
    cells.insert(QString::fromLatin1(row.energy),
                 addLabel(this, {row.energy, kEnergyLeft, row.top, kEnergyWidth, kCellHeight,
                                 row.energy, Look::ValueCell}));
    cells.insert(QString::fromLatin1(row.relative),
                 addLabel(this, {row.relative, kRelativeLeft, row.top, row.relativeWidth,
                                 kCellHeight, row.relative, Look::ValueCell}));
  }
  for (const LabelRow &row : kFrontLabels)
    addLabel(this, row);

  // Created after the labels, so they lie above them.
  m_fileList = new FileList(this);
  m_fileList->setObjectName(QStringLiteral("File1"));
  m_fileList->setGeometry(twipsRect(480, 1200, 1575, 8730));
  m_fileList->setFont(meiryoFont(kListPoints));
  m_fileList->setUniformItemSizes(true);
  m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_fileModel = new FileListModel(this);
  static_cast<FileList *>(m_fileList)->setTypeAhead([this]() -> const TypeAhead & {
    return typeAhead();
  });
  m_fileList->setModel(m_fileModel);
  connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DataWindow::onSelectionChanged);

  auto *atom = new PictureBox(this);
  atom->setObjectName(QStringLiteral("Picture1"));
  atom->setGeometry(twipsRect(9360, 240, 2775, 2295));
  atom->setBordered(true);
  atom->setPicture(QStringLiteral(":/atom.svg"));

  auto *dog = new PictureBox(this);
  dog->setObjectName(QStringLiteral("Picture2"));
  dog->setPicture(QStringLiteral(":/dog.png"));
  dog->setGeometry(QRect(twipsPoint(11400, 8880), dog->sizeHint()));
  offerWindowsMenu(this, {m_fileList, atom, dog});

  for (const ButtonRow &row : kButtons) {
    QPushButton *button = makeButton(this, QString::fromLatin1(row.name),
                                     twipsRect(row.left, row.top, row.width, row.height),
                                     QString::fromUtf8(row.caption));
    if (qstrcmp(row.name, "Command1") == 0)
      connect(button, &QPushButton::clicked, this, [this] { m_navigator.show(WindowId::Chart); });
    else if (qstrcmp(row.name, "Command3") == 0)
      connect(button, &QPushButton::clicked, this,
              [this] { m_navigator.show(WindowId::References); });
    else
      connect(button, &QPushButton::clicked, this, [this] { m_navigator.endProgram(0); });
  }

  for (std::size_t i = 0; i < kFieldCount; ++i) {
    m_cells[i] = cells.value(QString::fromLatin1(kCellRules[i].cellName.data(),
                                                 qsizetype(kCellRules[i].cellName.size())));
    Q_ASSERT(m_cells[i]);
  }
}

void DataWindow::addGlosses() {
  for (const Gloss &gloss : kGlosses) {
    auto *label = findChild<QLabel *>(QString::fromLatin1(gloss.label), Qt::FindDirectChildrenOnly);
    Q_ASSERT(label);
    label->setToolTip(QString::fromUtf8(gloss.text));
  }

  const auto nameCell = [this](const char *cell, const QString &name) {
    auto *label = findChild<QLabel *>(QString::fromLatin1(cell), Qt::FindDirectChildrenOnly);
    Q_ASSERT(label);
    label->setAccessibleName(name);
  };
  for (const CellName &cell : kCellNames)
    nameCell(cell.cell, QString::fromUtf8(cell.name));
  for (const LineRow &row : kLineRows) {
    const QString line = QString::fromUtf8(row.caption);
    nameCell(row.energy, line + QStringLiteral(" energy (keV)"));
    nameCell(row.relative, line + QStringLiteral(" relative emission probability"));
  }
  m_fileList->setAccessibleName(QStringLiteral("Element data files"));
  findChild<QWidget *>(QStringLiteral("Picture1"))
      ->setAccessibleName(
          QStringLiteral("Atom diagram: photoabsorption, characteristic X-ray and Auger electron"));
  findChild<QWidget *>(QStringLiteral("Picture2"))->setAccessibleName(QStringLiteral("Small dog"));
}

void DataWindow::createShortcuts() {
  // Keys only: the window keeps its controls exactly as laid out.
  auto *find = new QShortcut(QKeySequence::Find, this);
  find->setContext(Qt::WindowShortcut);
  connect(find, &QShortcut::activated, this, [this] { m_navigator.show(WindowId::LineFinder); });
  auto *allLines = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  allLines->setContext(Qt::WindowShortcut);
  connect(allLines, &QShortcut::activated, this, [this] {
    // A window made just now has missed the element already shown.
    if (m_navigator.show(WindowId::AllLines) && m_shownRecord)
      emit elementShown(QByteArray::fromStdString(m_shownFile), *m_shownRecord);
  });
  auto *table = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  table->setContext(Qt::WindowShortcut);
  connect(table, &QShortcut::activated, this,
          [this] { m_navigator.show(WindowId::PeriodicTable); });
  auto *absorption = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
  absorption->setContext(Qt::WindowShortcut);
  connect(absorption, &QShortcut::activated, this,
          [this] { m_navigator.show(WindowId::Absorption); });
  auto *open = new QShortcut(QKeySequence::Open, this);
  open->setContext(Qt::WindowShortcut);
  connect(open, &QShortcut::activated, this, [this] { m_navigator.chooseSpectrumFiles(); });
  auto *copy = new QShortcut(QKeySequence::Copy, this);
  copy->setContext(Qt::WindowShortcut);
  connect(copy, &QShortcut::activated, this, &DataWindow::copyElement);
}

void DataWindow::copyElement() {
  if (!m_shownRecord)
    return;
  std::string citation = "Source: " + dataFolder() + '/' + m_shownFile;
  // The bundled source vouches only for its own files, byte for byte.
  if (isBundledElementFile(dataFolder() + '/' + m_shownFile))
    citation += "; bundled " + bundledDataSource();
  QGuiApplication::clipboard()->setText(
      QString::fromStdString(makeElementTable(*m_shownRecord, citation)));
}

bool DataWindow::selectFile(std::string_view fileName) {
  const auto found = std::find(m_fileNames.begin(), m_fileNames.end(), fileName);
  if (found == m_fileNames.end())
    return false;
  const QModelIndex index = m_fileModel->index(int(found - m_fileNames.begin()), 0);
  m_fileList->setCurrentIndex(index);
  static_cast<FileList *>(m_fileList)->keepOnScreen(index);
  return true;
}

bool DataWindow::load() {
  const std::string folder = dataFolder();
  auto names = listDataFolder(folder);
  if (!names) {
    m_navigator.fail(nullptr, folderMessage(names.error(), QDir::current().absoluteFilePath(
                                                               QString::fromStdString(folder))));
    return false;
  }
  m_fileModel->setNames(nullptr);
  m_typeAhead.reset();
  m_fileNames = std::move(*names);
  m_fileModel->setNames(&m_fileNames);
  for (QLabel *cell : m_cells) {
    // What a file holds is shown as written, never taken for markup.
    cell->setTextFormat(Qt::PlainText);
    cell->clear();
  }
  return true;
}

const TypeAhead &DataWindow::typeAhead() {
  if (!m_typeAhead)
    m_typeAhead.emplace(m_fileNames);
  return *m_typeAhead;
}

bool DataWindow::eventFilter(QObject *watched, QEvent *event) {
  // The type-ahead keys (18 ms for a million names) are worked out once the
  // list has been painted, not before the window shows; a key typed sooner
  // works them out itself.
  if (event->type() == QEvent::Paint && watched == m_fileList->viewport() && !m_typeAhead &&
      !m_typeAheadQueued) {
    m_typeAheadQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_typeAheadQueued = false;
          typeAhead();
        },
        Qt::QueuedConnection);
  }
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::InputMethod:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
    // Until control is back in the event loop, a selection change may come
    // from inside File1's own handler.
    m_inListInput = true;
    if (!m_inputResetQueued) {
      m_inputResetQueued = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            m_inListInput = false;
            m_inputResetQueued = false;
          },
          Qt::QueuedConnection);
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void DataWindow::onSelectionChanged() {
  const QModelIndexList selected = m_fileList->selectionModel()->selectedIndexes();
  if (selected.isEmpty())
    return;
  m_pendingLoads.push_back(m_fileNames[std::size_t(selected.front().row())]);
  // A change that arrives while a load processes events waits its turn, so
  // loads never interleave and the last selection is shown last.
  if (m_loading)
    return;
  // The load processes pending events. Inside File1's key or mouse handler
  // that would hand it the next key while it is still taking the last one,
  // and the list and the cells would part; so such a load starts once the
  // handler has returned.
  if (m_inListInput) {
    if (!m_loadQueued) {
      m_loadQueued = true;
      QMetaObject::invokeMethod(this, &DataWindow::runPendingLoads, Qt::QueuedConnection);
    }
    return;
  }
  runPendingLoads();
}

void DataWindow::runPendingLoads() {
  m_loadQueued = false;
  if (m_loading)
    return;
  m_loading = true;
  while (!m_pendingLoads.empty()) {
    const std::string fileName = std::move(m_pendingLoads.front());
    m_pendingLoads.pop_front();
    if (!loadElement(fileName))
      return;
  }
  m_loading = false;
}

bool DataWindow::loadElement(const std::string &fileName) {
  ReadResult record = m_readElement(fileName);
  if (!record) {
    m_navigator.fail(this, fileMessage(record.error(), fileName));
    return false;
  }
  // Lets the list draw its new selection before the cells change.
  QCoreApplication::processEvents();
  if (m_navigator.isEnding())
    return false;
  // The reader reports running out of memory itself; the rest of the load
  // must not let it escape into Qt's event handling either.
  try {
    fillCells(makeCellTexts(*record));
    m_shownRecord = std::move(*record);
    m_shownFile = fileName;
  } catch (const std::bad_alloc &) {
    m_navigator.fail(this, fileMessage(ReadFailure(ReadError::ReadFailed, ENOMEM), fileName));
    return false;
  }
  emit elementShown(QByteArray::fromStdString(m_shownFile), *m_shownRecord);
  return true;
}

void DataWindow::fillCells(const CellTexts &texts) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    m_cells[i]->setText(QString::fromUtf8(texts[i].text.data(), qsizetype(texts[i].text.size())));
}

} // namespace brindavel
