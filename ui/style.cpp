#include "style.h"

#include "twips.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace brindavel {

namespace {

// Qt::Tool is how X11 and Windows keep a top-level window out of the
// taskbar (a utility window transient for the program's group).
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint |
                                         Qt::MSWindowsFixedSizeDialogHint;

QScreen *screenOf(const QWidget *window) {
  QScreen *screen = window->screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

const QIcon &programIcon() {
  // With the format named and guessing off, only the PNG reader is asked;
  // guessing would load and query every image-format plugin first.
  static const QIcon icon = [] {
    QImageReader reader(QStringLiteral(":/icon.png"), "png");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
  }();
  return icon;
}

void setUpWindow(QWidget *window, const QString &objectName, const QString &caption,
                 QSize clientSize, const QFont &font) {
  window->setObjectName(objectName);
  window->setWindowFlags(kWindowFlags);
  window->setWindowTitle(caption);
  window->setWindowIcon(programIcon());
  window->setFont(font);
  window->setFixedSize(clientSize);
}

void centreOnScreen(QWidget *window) {
  QRect client(QPoint(), window->size());
  if (QScreen *screen = screenOf(window))
    client.moveCenter(screen->geometry().center());
  window->setGeometry(client);
}

void placeOnScreen(QWidget *window, QPoint clientTopLeft) {
  QPoint origin;
  if (QScreen *screen = screenOf(window))
    origin = screen->geometry().topLeft();
  window->setGeometry(QRect(origin + clientTopLeft, window->size()));
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QRect &geometry,
                        const QString &caption) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(objectName);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  button->setDefault(false);
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, QColor(kLightYellow));
  button->setPalette(palette);
  return button;
}

QLabel *makeLabel(QWidget *parent, const QString &objectName, const QRect &geometry,
                  const QString &text) {
  auto *label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setIndent(0);
  label->setMargin(0);
  label->setGeometry(geometry);
  return label;
}

void makeCell(QLabel *label, QRgb background) {
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setLineWidth(1);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setTextColour(label, qRgb(0, 0, 0));
  fillBackground(label, background);
}

void fillBackground(QWidget *widget, QRgb background) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor(background));
  widget->setPalette(palette);
  widget->setBackgroundRole(QPalette::Window);
  widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, QRgb colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, QColor(colour));
  widget->setPalette(palette);
}

void sizeToText(QLabel *label) {
  const QFontMetrics metrics(label->font());
  const QString text = label->text();
  // The box the text draws in (its height rounds up the line's fractional
  // height); an italic's last glyph may reach past the advance.
  const QRect drawn = metrics.boundingRect(QRect(), Qt::TextSingleLine, text);
  // Trailing spaces count, as in the advance.
  const int width = std::max(
      {metrics.horizontalAdvance(text), drawn.width(), metrics.boundingRect(text).right() + 1});
  const int frame = 2 * label->frameWidth();
  label->resize(width + frame, drawn.height() + frame);
}

void setFocusOrder(QWidget *window, std::initializer_list<const char *> objectNames) {
  QWidget *first = nullptr;
  QWidget *previous = nullptr;
  for (const char *name : objectNames) {
    auto *widget =
        window->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(widget);
    if (previous)
      QWidget::setTabOrder(previous, widget);
    else
      first = widget;
    previous = widget;
  }
  if (first)
    first->setFocus();
}

} // namespace brindavel
