#include "ui/windows/periodictablewindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/widgets/coretext.h"
#include "ui/widgets/elementnames.h"
#include "ui/widgets/elementset.h"
#include "ui/widgets/linetexts.h"

#include "core/element/data_folder.h"
#include "core/physics/element_set.h"
#include "core/physics/line_catalog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include "core/element/element_names.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace brindavel {

namespace {

constexpr double kTextPoints = 9.0;
constexpr int kMargin = 4;
constexpr int kColumns = 18;
constexpr QRgb kAvailableFill = 0xFFFFFF;
constexpr QRgb kMissingFill = 0xE8E8E8;
constexpr QRgb kMissingText = 0x666666; // 4.5:1 or better on the window and on a missing cell
constexpr int kPickedBorder = 3;
constexpr int kScreenMargin = 10; // pixels between the window and the screen's edge

struct Place {
  int row; // 0–6 the periods, 8 the lanthanides, 9 the actinides
  int column;
};

Place place(int z) {
  if (z == 1)
    return {0, 0};
  if (z == 2)
    return {0, 17};
  if (z <= 10)
    return {1, z <= 4 ? z - 3 : z + 7};
  if (z <= 18)
    return {2, z <= 12 ? z - 11 : z - 1};
  if (z <= 36)
    return {3, z - 19};
  if (z <= 54)
    return {4, z - 37};
  if (z <= 56)
    return {5, z - 55};
  if (z <= 71)
    return {8, z - 55};
  if (z <= 86)
    return {5, z - 69};
  if (z <= 88)
    return {6, z - 87};
  return {9, z - 87};
}

QRect placeRect(int row, int column) {
  const int cell = PeriodicTableView::kCellPixels;
  // Half a cell between the periods and the rows of lanthanides and actinides.
  const int y = row < 8 ? row * cell : 7 * cell + cell / 2 + (row - 8) * cell;
  return {kMargin + column * cell, kMargin + y, cell, cell};
}

// One cell as a screen reader sees it: a child of the table with its own
// name, place and state.
class CellAccessible : public QAccessibleInterface {
public:
  CellAccessible(PeriodicTableView *view, int z) : m_view(view), m_z(z) {}

  bool isValid() const override { return m_view; }
  QObject *object() const override { return nullptr; }
  QWindow *window() const override {
    return m_view && m_view->window() ? m_view->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface *parent() const override {
    return QAccessible::queryAccessibleInterface(m_view);
  }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override {
    if (!m_view)
      return {};
    if (kind == QAccessible::Name)
      return m_view->cellDescription(m_z);
    if (kind == QAccessible::Description)
      return PeriodicTableWindow::strongestLinesText(m_z).replace(u'\n', QStringLiteral("; "));
    return {};
  }
  void setText(QAccessible::Text, const QString &) override {}
  QRect rect() const override {
    if (!m_view)
      return {};
    const QRect cell = m_view->cellRect(m_z);
    return QRect(m_view->mapToGlobal(cell.topLeft()), cell.size());
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!m_view)
      return state;
    state.focusable = true;
    state.checkable = true;
    state.checked = m_view->set().contains(m_z);
    state.focused = m_view->hasFocus() && m_view->currentElement() == m_z;
    state.disabled = !m_view->isAvailable(m_z);
    state.invisible = !m_view->isVisible();
    return state;
  }

private:
  QPointer<PeriodicTableView> m_view;
  int m_z;
};

class TableAccessible : public QAccessibleWidget {
public:
  explicit TableAccessible(PeriodicTableView *view)
      : QAccessibleWidget(view, QAccessible::Table, PeriodicTableView::tr("Periodic table")) {}
  ~TableAccessible() override {
    for (QAccessible::Id id : m_ids)
      if (id != 0)
        QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return kLastElement; }
  QAccessibleInterface *child(int index) const override {
    if (index < 0 || index >= kLastElement)
      return nullptr;
    QAccessible::Id &id = m_ids[std::size_t(index)];
    if (id == 0)
      id = QAccessible::registerAccessibleInterface(new CellAccessible(view(), index + 1));
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface *child) const override {
    for (int index = 0; index < kLastElement; ++index)
      if (m_ids[std::size_t(index)] != 0 &&
          QAccessible::accessibleInterface(m_ids[std::size_t(index)]) == child)
        return index;
    return -1;
  }
  QAccessibleInterface *childAt(int x, int y) const override {
    const int z = view()->elementAt(view()->mapFromGlobal(QPoint(x, y)));
    return z == 0 ? nullptr : child(z - 1);
  }
  QAccessibleInterface *focusChild() const override {
    return view()->hasFocus() ? child(view()->currentElement() - 1) : nullptr;
  }

private:
  PeriodicTableView *view() const { return static_cast<PeriodicTableView *>(widget()); }
  mutable std::array<QAccessible::Id, kLastElement> m_ids{};
};

QAccessibleInterface *tableAccessible(const QString &className, QObject *object) {
  if (className == QLatin1String("brindavel::PeriodicTableView"))
    if (auto *view = qobject_cast<PeriodicTableView *>(object))
      return new TableAccessible(view);
  return nullptr;
}

} // namespace

PeriodicTableView::PeriodicTableView(const ElementSet &set, QWidget *parent)
    : QWidget(parent), m_set(set) {
  setObjectName(QStringLiteral("Table"));
  setMouseTracking(true);
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::StrongFocus);
  // Before the name: with a screen reader listening, naming the view builds
  // and keeps its accessible interface, which without the factory has no cells.
  static const bool installed = [] {
    QAccessible::installFactory(tableAccessible);
    return true;
  }();
  Q_UNUSED(installed);
  setAccessibleName(tr("Periodic table"));
  setAccessibleDescription(tr("Arrow keys move, Space adds the element to the set or "
                              "takes it out, Enter shows it in the data window"));
  connect(&set, &ElementSet::changed, this, [this] {
    update();
    if (QAccessible::isActive()) {
      QAccessibleEvent event(this, QAccessible::NameChanged);
      event.setChild(m_current - 1);
      QAccessible::updateAccessibility(&event);
    }
  });
}

QSize PeriodicTableView::sizeHint() const {
  return {2 * kMargin + kColumns * kCellPixels, placeRect(9, 0).bottom() + 1 + kMargin};
}

void PeriodicTableView::setAvailable(const std::array<bool, 93> &available) {
  m_available = available;
  update();
}

QRect PeriodicTableView::cellRect(int z) const {
  if (z < 1 || z > kLastElement)
    return {};
  const Place at = place(z);
  return placeRect(at.row, at.column);
}

int PeriodicTableView::elementAt(QPoint position) const {
  for (int z = 1; z <= kLastElement; ++z)
    if (cellRect(z).contains(position))
      return z;
  return 0;
}

void PeriodicTableView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QFont numberFont = font();
  numberFont.setPixelSize(9);
  QFont symbolFont = font();
  symbolFont.setPixelSize(15);
  symbolFont.setBold(true);
  const std::vector<int> &members = m_set.elements();

  // Where the lanthanides and actinides would stand in their periods.
  painter.setFont(numberFont);
  painter.setPen(QColor::fromRgb(kMissingText));
  painter.drawText(placeRect(5, 2), Qt::AlignCenter, QStringLiteral("57–71"));
  painter.drawText(placeRect(6, 2), Qt::AlignCenter, QStringLiteral("89–92"));

  for (int z = 1; z <= kLastElement; ++z) {
    const QRect cell = cellRect(z).adjusted(1, 1, -1, -1);
    const auto member = std::ranges::find(members, z);
    QColor fill = QColor::fromRgb(m_available[std::size_t(z)] ? kAvailableFill : kMissingFill);
    const bool picked = member != members.end();
    if (picked)
      fill = setFillColour(std::size_t(member - members.begin()));
    painter.fillRect(cell, fill);
    if (picked) {
      // The curve's own colour, thick: which curve is this element's.
      painter.setPen(QPen(setColour(std::size_t(member - members.begin())), kPickedBorder,
                          Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      painter.drawRect(QRectF(cell).adjusted(kPickedBorder / 2.0, kPickedBorder / 2.0,
                                             -kPickedBorder / 2.0, -kPickedBorder / 2.0));
    } else {
      painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (z == m_hovered) {
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (z == m_current && hasFocus()) {
      // Around the cell, outside any border of its own: black on the
      // window's light ground, far above 3:1.
      painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      painter.drawRect(QRectF(cellRect(z)).adjusted(0, 0, 0, 0));
    }
    painter.setPen(m_available[std::size_t(z)] ? Qt::black : QColor::fromRgb(kMissingText));
    painter.setFont(numberFont);
    painter.drawText(cell.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(z));
    painter.setFont(symbolFont);
    painter.drawText(cell.adjusted(0, 8, 0, 0), Qt::AlignCenter, fromUtf8(elementSymbol(z)));
  }
}

void PeriodicTableView::mousePressEvent(QMouseEvent *) { m_releaseEndsDoubleClick = false; }

void PeriodicTableView::mouseReleaseEvent(QMouseEvent *event) {
  // The double-click has undone the first click's toggle; its own release
  // must not toggle again.
  if (std::exchange(m_releaseEndsDoubleClick, false))
    return;
  const int z = elementAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && z != 0)
    setCurrentElement(z);
  if (event->button() == Qt::LeftButton && z != 0 && isAvailable(z))
    emit toggled(z);
}

void PeriodicTableView::mouseDoubleClickEvent(QMouseEvent *event) {
  const int z = elementAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || z == 0 || !isAvailable(z))
    return;
  // The first click of the two toggled it; a double-click leaves the set alone.
  m_releaseEndsDoubleClick = true;
  emit toggled(z);
  emit opened(z);
}

void PeriodicTableView::mouseMoveEvent(QMouseEvent *event) {
  const int z = elementAt(event->position().toPoint());
  if (z == m_hovered)
    return;
  m_hovered = z;
  update();
  emit hovered(z);
}

void PeriodicTableView::leaveEvent(QEvent *) {
  m_hovered = 0;
  update();
  emit hovered(0);
}

QString PeriodicTableView::cellDescription(int z) const {
  QString text = QStringLiteral("%1, %2").arg(shownElementName(z)).arg(z);
  text[0] = text[0].toUpper();
  if (m_set.contains(z))
    text += tr(", in the set");
  if (!isAvailable(z))
    text += tr(", no file in Data");
  return text;
}

void PeriodicTableView::setCurrentElement(int z) {
  if (z < 1 || z > kLastElement || z == m_current)
    return;
  update(cellRect(m_current).adjusted(-2, -2, 2, 2));
  m_current = z;
  update(cellRect(m_current).adjusted(-2, -2, 2, 2));
  announceCurrent();
  emit hovered(z);
}

void PeriodicTableView::announceCurrent() {
  if (!hasFocus() || !QAccessible::isActive())
    return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(m_current - 1);
  QAccessible::updateAccessibility(&event);
}

int PeriodicTableView::neighbour(int z, int rowStep, int columnStep) const {
  // The rows as drawn: the periods 0–6, a gap, the lanthanides and actinides.
  static constexpr int kRows[] = {0, 1, 2, 3, 4, 5, 6, 8, 9};
  const Place from = place(z);
  const auto at = [](int row, int column) {
    for (int candidate = 1; candidate <= kLastElement; ++candidate)
      if (const Place p = place(candidate); p.row == row && p.column == column)
        return candidate;
    return 0;
  };
  if (columnStep != 0) {
    for (int column = from.column + columnStep; column >= 0 && column < kColumns;
         column += columnStep)
      if (const int found = at(from.row, column))
        return found;
    return z;
  }
  const auto rowIndex = std::ranges::find(kRows, from.row) - std::begin(kRows);
  // The nearest row that has a cell in this column or beside it; else, as
  // from iron upwards, the nearest cell of the next row.
  for (const int reach : {1, kColumns})
    for (auto i = rowIndex + rowStep; i >= 0 && i < std::ssize(kRows); i += rowStep) {
      for (int spread = 0; spread <= reach; ++spread)
        for (const int column : {from.column - spread, from.column + spread})
          if (column >= 0 && column < kColumns)
            if (const int found = at(kRows[i], column))
              return found;
      if (reach == kColumns)
        break;
    }
  return z;
}

void PeriodicTableView::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Left:
    setCurrentElement(neighbour(m_current, 0, -1));
    break;
  case Qt::Key_Right:
    setCurrentElement(neighbour(m_current, 0, 1));
    break;
  case Qt::Key_Up:
    setCurrentElement(neighbour(m_current, -1, 0));
    break;
  case Qt::Key_Down:
    setCurrentElement(neighbour(m_current, 1, 0));
    break;
  case Qt::Key_Home:
    setCurrentElement(1);
    break;
  case Qt::Key_End:
    setCurrentElement(kLastElement);
    break;
  case Qt::Key_Space:
    if (isAvailable(m_current))
      emit toggled(m_current);
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (isAvailable(m_current))
      emit opened(m_current);
    break;
  default:
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void PeriodicTableView::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  update();
  announceCurrent();
  emit hovered(m_current);
}

void PeriodicTableView::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  update();
}

bool PeriodicTableView::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const int z = elementAt(help->pos());
    if (z == 0)
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), PeriodicTableWindow::strongestLinesText(z), this,
                         cellRect(z));
    return true;
  }
  return QWidget::event(event);
}

PeriodicTableWindow::PeriodicTableWindow(WindowNavigator &navigator, ElementSet &set,
                                         QWidget *parent)
    : QWidget(parent), m_navigator(navigator), m_set(set) {
  m_table = new PeriodicTableView(set, this);
  const QSize table = m_table->sizeHint();
  setUpResizableWindow(this, QStringLiteral("PeriodicTable"), tr("Periodic table"),
                       QSize(table.width() + 18, table.height() + 112), meiryoFont(kTextPoints));
  createControls();
  // At the left, leaving the right to the spectrum it drives.
  fitToAvailableArea(this);
  if (!restoreRememberedPlace(this))
    placeClearOf(this, areaEdgePlace(this, Qt::AlignLeft, kScreenMargin),
                 {m_navigator.window(WindowId::Emission)});
  reread();
}

void PeriodicTableWindow::createControls() {
  m_symbols = new QLineEdit(this);
  m_symbols->setObjectName(QStringLiteral("Symbols"));
  m_symbols->setPlaceholderText(tr("e.g. S Mo Pb"));
  m_symbols->setToolTip(tr("Element symbols separated by blanks or commas, then Enter"));
  auto *symbolsLabel = new QLabel(tr("&Elements"), this);
  symbolsLabel->setBuddy(m_symbols);
  auto *clear = new QPushButton(tr("C&lear"), this);
  makeFlatButton(clear);
  clear->setObjectName(QStringLiteral("Clear"));
  clear->setAutoDefault(false);
  auto *overlaps = new QPushButton(tr("&Overlaps and spectrum"), this);
  makeFlatButton(overlaps);
  overlaps->setObjectName(QStringLiteral("ShowSpectrum"));
  overlaps->setAutoDefault(false);

  m_hover = new QLabel(this);
  m_hover->setObjectName(QStringLiteral("Hover"));
  m_hover->setTextFormat(Qt::PlainText);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_status->setTextFormat(Qt::PlainText);

  auto *inputs = new QHBoxLayout;
  inputs->addWidget(symbolsLabel);
  inputs->addWidget(m_symbols, 1);
  inputs->addWidget(clear);
  inputs->addWidget(overlaps);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(9, 9, 9, 9);
  layout->addLayout(inputs);
  layout->addWidget(m_table, 0, Qt::AlignHCenter);
  layout->addWidget(m_hover);
  layout->addWidget(m_status);
  layout->addStretch(1);

  connect(m_symbols, &QLineEdit::returnPressed, this, &PeriodicTableWindow::applyTyped);
  connect(clear, &QPushButton::clicked, this, [this] { m_set.setElements({}); });
  connect(overlaps, &QPushButton::clicked, this, [this] { m_navigator.show(WindowId::Emission); });
  connect(m_table, &PeriodicTableView::toggled, this, &PeriodicTableWindow::toggle);
  connect(m_table, &PeriodicTableView::opened, this, &PeriodicTableWindow::openInDataWindow);
  connect(m_table, &PeriodicTableView::hovered, this, [this](int z) {
    m_hover->setText(z == 0 ? QString()
                            : strongestLinesText(z).replace(u'\n', QStringLiteral(" · ")));
  });
  connect(&m_set, &ElementSet::changed, this, &PeriodicTableWindow::showSet);

  // As laid out: the field and its buttons, then the table under them.
  setTabOrder(m_symbols, clear);
  setTabOrder(clear, overlaps);
  setTabOrder(overlaps, m_table);

  auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(refresh, &QShortcut::activated, this, &PeriodicTableWindow::reread);
  m_symbols->setFocus();
}

void PeriodicTableWindow::reread() {
  m_fileNames = {};
  std::array<bool, 93> available{};
  const auto names = listDataFolder(dataFolder());
  if (names) {
    // Files are named for their element, "26-Fe.dat": the leading number is Z.
    for (const std::string &name : *names) {
      int z = 0;
      const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), z);
      if (error != std::errc{} || z < 1 || z > kLastElement || !m_fileNames[std::size_t(z)].empty())
        continue;
      m_fileNames[std::size_t(z)] = name;
      available[std::size_t(z)] = true;
    }
  }
  m_table->setAvailable(available);
  // A table greyed out whole says why.
  if (!names)
    showStatus(
        tr("%1 cannot be read (%2): no element has a file")
            .arg(fromUtf8(dataFolder()), QString::fromLocal8Bit(std::strerror(names.error()))));
  else
    showSet();
}

void PeriodicTableWindow::applyTyped() {
  const std::string text = m_symbols->text().toStdString();
  const ParsedSymbols parsed = parseElementSet(text);
  if (!parsed.problem.empty()) {
    showStatus(coreText(parsed.problem));
    return;
  }
  QStringList missing;
  for (int z : parsed.z)
    if (!m_table->isAvailable(z))
      missing.append(fromUtf8(elementSymbol(z)));
  if (!missing.isEmpty()) {
    showStatus(tr("no file in %1 for %2").arg(fromUtf8(dataFolder()), missing.join(u", ")));
    return;
  }
  m_set.setElements(parsed.z);
  showSet();
}

void PeriodicTableWindow::toggle(int z) { m_set.toggle(z); }

void PeriodicTableWindow::showSet() {
  QStringList symbols;
  for (int z : m_set.elements())
    symbols.append(fromUtf8(elementSymbol(z)));
  // While the user types, the field keeps what they typed as long as it
  // names this very set.
  if (parseElementSet(m_symbols->text().toStdString()).z != m_set.elements())
    m_symbols->setText(symbols.join(u' '));
  showStatus(symbols.isEmpty() ? tr("Click an element to add it to the set; double-click shows it "
                                    "in the data window")
                               : tr("Set: %1").arg(symbols.join(u' ')));
}

void PeriodicTableWindow::showStatus(const QString &text) { m_status->setText(text); }

void PeriodicTableWindow::openInDataWindow(int z) {
  const std::string &fileName = m_fileNames[std::size_t(z)];
  if (fileName.empty())
    return;
  const std::optional<bool> selected = m_navigator.selectElementFile(fileName);
  // As in the finder: never bring back a data window the user closed.
  if (!selected)
    return;
  if (!*selected) {
    showStatus(tr("%1 is not in the data window's list").arg(QString::fromStdString(fileName)));
    return;
  }
  m_navigator.show(WindowId::Main);
}

QString PeriodicTableWindow::strongestLinesText(int z) {
  // The name beside the symbol, as in the plot's legend.
  QStringList rows{
      QStringLiteral("%1 %2 (%3)").arg(fromUtf8(elementSymbol(z)), shownElementName(z)).arg(z)};
  const auto lines = libraryLines(z);
  for (LineFamily family : {LineFamily::K, LineFamily::L, LineFamily::M}) {
    const CatalogLine *strongest = nullptr;
    if (lines) {
      for (const CatalogLine &line : (*lines)->lines)
        if (line.family == family && line.relative &&
            (!strongest || *line.relative > *strongest->relative))
          strongest = &line;
    }
    const QString name = fromUtf8(familyName(family));
    if (!strongest)
      rows.append(tr("%1: none known").arg(name));
    else
      rows.append(tr("%1: %2 %3%4 keV")
                      .arg(name, fromUtf8(strongest->name()),
                           strongest->approximate ? QStringLiteral("≈") : QString(),
                           QString::fromStdString(formatEnergyKeV(strongest->energyKeV))));
  }
  return rows.join(u'\n');
}

} // namespace brindavel
