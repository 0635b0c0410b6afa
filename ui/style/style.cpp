#include "ui/style/style.h"

#include "ui/style/twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QString>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
// The taskbar state is X11's; built where Qt and the system have xcb.
#if defined(BRINDAVEL_HAVE_XCB) && __has_include(<xcb/xcb.h>)
#define BRINDAVEL_X11_STATE 1
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#else
#define BRINDAVEL_X11_STATE 0
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace brindavel {

namespace {

// Qt::Tool makes a utility window; on X11 that alone does not keep it out
// of the taskbar (see SkipTaskbar below).
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint |
                                         Qt::MSWindowsFixedSizeDialogHint;

// A resizable window's frame may be larger than a fixed one's, whose
// margins stand in before its own are known (openbox adds a resize handle
// under it).
constexpr int kResizeHandleSlack = 8;

QScreen *screenOf(const QWidget *window) {
  QScreen *screen = window->screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

#if BRINDAVEL_X11_STATE
struct StateAtoms {
  xcb_atom_t state = XCB_ATOM_NONE;
  xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
};

// Interned once for the program, both requests sent before either reply is
// awaited: one round trip to the X server instead of two on every showing.
const StateAtoms &stateAtoms(xcb_connection_t *connection) {
  static const StateAtoms atoms = [connection] {
    const auto request = [connection](const char *name) {
      return xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    };
    const auto reply = [connection](xcb_intern_atom_cookie_t cookie) {
      xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(connection, cookie, nullptr);
      const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
      std::free(r);
      return atom;
    };
    const xcb_intern_atom_cookie_t state = request("_NET_WM_STATE");
    const xcb_intern_atom_cookie_t skip = request("_NET_WM_STATE_SKIP_TASKBAR");
    return StateAtoms{reply(state), reply(skip)};
  }();
  return atoms;
}

#endif

// Adds _NET_WM_STATE_SKIP_TASKBAR to the state of a window about to be
// mapped. Qt merges what it finds there with its own states when it maps
// the window, and the window manager keeps it while mapped; a withdrawn
// window loses it, so it goes on before every showing.
class SkipTaskbar : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && !event->spontaneous())
      if (auto *window = qobject_cast<QWidget *>(watched); window && window->isWindow())
        addState(window->winId());
    return false;
  }

private:
  static void addState([[maybe_unused]] WId id) {
#if BRINDAVEL_X11_STATE
    if (QGuiApplication::platformName() != QLatin1String("xcb") || id == 0)
      return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
      return;
    const auto window = xcb_window_t(id);
    const xcb_atom_t state = stateAtoms(connection).state;
    const xcb_atom_t skip = stateAtoms(connection).skipTaskbar;
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
      return;
    std::vector<xcb_atom_t> atoms;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
      if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *begin = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        atoms.assign(begin, begin + xcb_get_property_value_length(reply) / 4);
      }
      std::free(reply);
    }
    if (std::find(atoms.begin(), atoms.end(), skip) != atoms.end())
      return;
    atoms.push_back(skip);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        std::uint32_t(atoms.size()), atoms.data());
    xcb_flush(connection);
#endif
  }
};

// Keeps a resizable window's size and place as it hides.
class RememberPlace : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Hide)
      if (auto *window = qobject_cast<QWidget *>(watched); window && window->isWindow())
        QSettings().setValue(settingsKey(window), window->geometry());
    return false;
  }

public:
  static QString settingsKey(const QWidget *window) {
    return QStringLiteral("windows/%1/geometry").arg(window->objectName());
  }
};

// The first placement of a window has to guess its frame; once the window
// manager has drawn it, again is called once on the real one (centring,
// fitting the screen), and after that the window stays where it, or the
// user, puts it.
class AgainWhenFramed : public QObject {
public:
  AgainWhenFramed(QWidget *window, void (*again)(QWidget *)) : QObject(window), m_again(again) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize &&
        event->type() != QEvent::WindowActivate)
      return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isVisible() || window->frameGeometry() == window->geometry())
      return false;
    window->removeEventFilter(this);
    deleteLater();
    m_again(window);
    return false;
  }

private:
  void (*m_again)(QWidget *);
};

QObject *rememberPlace() {
  static auto *filter = new RememberPlace(qApp);
  return filter;
}

QObject *skipTaskbar() {
  static auto *filter = new SkipTaskbar(qApp);
  return filter;
}

// Buttons drawn by the application's style, frame and all, with the face
// inside the frame painted flat in the button colour: the styles that take
// a background colour (Fusion) shade it into a gradient.
class FlatButtonStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_PanelButtonCommand)
      return;
    QColor face = option->palette.color(QPalette::Button);
    if (option->state & (State_Sunken | State_On))
      face = face.darker(110);
    // Inside the frame's outline and its inner shading line.
    const QRectF inside = QRectF(option->rect).adjusted(2, 2, -2, -2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(face);
    painter->drawRect(inside);
    painter->restore();
  }
};

QStyle *flatButtonStyle() {
  // Over the application's style, whichever it is.
  static auto *style = new FlatButtonStyle(QStyleFactory::create(QApplication::style()->name()));
  return style;
}

// Re-fits a readable text colour when the palette changes.
class ReadableText : public QObject {
public:
  ReadableText(QRgb wanted, QObject *parent) : QObject(parent), m_wanted(wanted) {}

  void apply(QWidget *widget) const {
    const QColor colour = readableOn(QColor(m_wanted), widget->palette().color(QPalette::Window));
    if (widget->palette().color(QPalette::WindowText) != colour)
      setTextColour(widget, colour.rgb());
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::PaletteChange)
      apply(static_cast<QWidget *>(watched));
    return false;
  }

private:
  QRgb m_wanted;
};

double relativeLuminance(QColor colour) {
  const auto channel = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

// In whole 8-bit steps, as the palette keeps it.
QColor mixed(QColor from, QColor to, double t) {
  const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

// Where the frame lies around the client area, if the window system has
// said so for this window or for another of the program's windows; empty
// when no window has been framed yet.
QMargins knownFrameMargins(const QWidget *window) {
  const auto margins = [](const QWidget *w) {
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
  };
  if (const QMargins own = margins(window); !own.isNull())
    return own;
  for (const QWidget *other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible())
      if (const QMargins found = margins(other); !found.isNull())
        return found;
  return {};
}

bool hasWindowManagerFrames() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The frame around the client area as known, or before the first frame is
// known (and where window managers draw frames), room for a generous title bar.
QMargins frameMarginsOrGuess(const QWidget *window) {
  const QMargins known = knownFrameMargins(window);
  if (!known.isNull() || !hasWindowManagerFrames())
    return known;
  const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QMargins(4, titleBar + 8, 4, 4);
}

// Places the client area at client, or, when its frame would leave the
// available area, the frame as near as fits with its top-left on the area.
void placeClient(QWidget *window, QRect client) {
  QScreen *screen = screenOf(window);
  if (!screen) {
    window->setGeometry(client);
    return;
  }
  const QRect area = screen->availableGeometry();
  const bool guessed = hasWindowManagerFrames() && !window->isVisible();
  const QMargins margins = frameMarginsOrGuess(window);
  const QRect frame = client.marginsAdded(margins);
  const auto fit = [](int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength)
      return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
  };
  const QPoint fitted(fit(frame.left(), frame.width(), area.left(), area.width()),
                      fit(frame.top(), frame.height(), area.top(), area.height()));
  if (fitted == frame.topLeft()) {
    window->setGeometry(client);
  } else if (guessed) {
    // The window manager puts the real frame's top-left there.
    window->resize(client.size());
    window->move(fitted);
  } else {
    window->setGeometry(client.translated(fitted - frame.topLeft()));
  }
}

constexpr const char *kNamedBox = "brindavelNamedBox";

class NamedComboBox : public QAccessibleWidget {
public:
  explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
  QString text(QAccessible::Text kind) const override {
    const auto *box = static_cast<const QComboBox *>(widget());
    if (kind == QAccessible::Name)
      return box->accessibleName();
    if (kind == QAccessible::Value)
      return box->currentText();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << showMenuAction();
  }
  void doAction(const QString &action) override {
    if (action == showMenuAction())
      static_cast<QComboBox *>(widget())->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface *namedComboBoxFactory(const QString &className, QObject *object) {
  if (className == QLatin1String("QComboBox") && object->property(kNamedBox).toBool())
    return new NamedComboBox(static_cast<QComboBox *>(object));
  return nullptr;
}

constexpr const char *kChart = "brindavelChart";

QAccessibleInterface *chartFactory(const QString &, QObject *object) {
  if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->property(kChart).toBool())
    return new QAccessibleWidget(widget, QAccessible::Chart);
  return nullptr;
}

} // namespace

void exposeAsChart(QWidget *plot, const QString &name) {
  static const bool installed = [] {
    QAccessible::installFactory(chartFactory);
    return true;
  }();
  Q_UNUSED(installed);
  plot->setProperty(kChart, true);
  plot->setAccessibleName(name);
}

void nameComboBox(QComboBox *box, const QString &name) {
  static const bool installed = [] {
    QAccessible::installFactory(namedComboBoxFactory);
    return true;
  }();
  Q_UNUSED(installed);
  box->setProperty(kNamedBox, true);
  box->setAccessibleName(name);
  // The box's value changes are still told.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
    QAccessibleValueChangeEvent event(box, box->currentText());
    QAccessible::updateAccessibility(&event);
  });
}

double contrastRatio(QColor a, QColor b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(QColor colour, QColor background) {
  constexpr double kReadable = 4.5;
  if (contrastRatio(colour, background) >= kReadable)
    return colour;
  // The smaller change wins: a dark ground lightens the colour, a light one
  // darkens it. Black or white always reach 4.5 on one side or the other.
  constexpr int kSteps = 100;
  for (int step = 1; step <= kSteps; ++step) {
    const double t = double(step) / kSteps;
    for (const QColor end : {QColor(Qt::white), QColor(Qt::black)})
      if (const QColor shade = mixed(colour, end, t); contrastRatio(shade, background) >= kReadable)
        return shade;
  }
  return relativeLuminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

const QIcon &programIcon() {
  // The program's own bitmap, from its resources: looking the icon up in the
  // installed icon themes cost a fifth of start-up under X, and the
  // desktop's menus and panels take the installed sizes from the theme
  // through the desktop entry anyway. With the format named and guessing
  // off, only the PNG reader is asked.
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
  window->installEventFilter(skipTaskbar());
  window->setWindowTitle(caption);
  window->setWindowIcon(programIcon());
  window->setFont(font);
  window->setFixedSize(clientSize);
}

void setUpResizableWindow(QWidget *window, const QString &objectName, const QString &caption,
                          QSize defaultSize, const QFont &font) {
  window->setObjectName(objectName);
  window->setWindowFlags((kWindowFlags & ~Qt::MSWindowsFixedSizeDialogHint) |
                         Qt::WindowMaximizeButtonHint);
  window->installEventFilter(skipTaskbar());
  window->installEventFilter(rememberPlace());
  window->setWindowTitle(caption);
  window->setWindowIcon(programIcon());
  window->setFont(font);
  window->setMinimumSize(defaultSize);
  window->resize(defaultSize);
  // Placeholders ("e.g. 6.40") read at 4.5:1 on the fields' ground; the
  // style's half-transparent text gives about 3.5:1.
  QPalette palette = window->palette();
  palette.setColor(QPalette::PlaceholderText,
                   readableOn(QColor(0x76, 0x76, 0x76), palette.color(QPalette::Base)));
  window->setPalette(palette);
}

bool restoreRememberedPlace(QWidget *window) {
  const QRect saved = QSettings().value(RememberPlace::settingsKey(window)).toRect();
  if (!saved.isValid())
    return false;
  QSize size = saved.size().expandedTo(window->minimumSize());
  if (const QScreen *screen = screenOf(window)) {
    const QSize room = screen->availableGeometry().size().shrunkBy(frameMarginsOrGuess(window));
    size = size.boundedTo(room);
  }
  window->resize(size);
  // A settings file may hold any number: one near INT_MIN overflowed the
  // frame arithmetic. No arrangement of screens reaches a million pixels,
  // and placeClient brings the window onto the area from there.
  constexpr int kFarthest = 1 << 20;
  const QPoint at(std::clamp(saved.left(), -kFarthest, kFarthest),
                  std::clamp(saved.top(), -kFarthest, kFarthest));
  placeClient(window, QRect(at, size));
  return true;
}

QPoint areaEdgePlace(const QWidget *window, Qt::AlignmentFlag edge, int margin) {
  const QScreen *screen = screenOf(window);
  if (!screen)
    return {};
  const QRect area = screen->availableGeometry();
  const QMargins frame = frameMarginsOrGuess(window);
  const QSize outer = window->size().grownBy(frame);
  const int left =
      edge == Qt::AlignRight ? area.right() + 1 - margin - outer.width() : area.left() + margin;
  const int top = area.top() + std::max(0, (area.height() - outer.height()) / 2);
  return QPoint(left + frame.left(), top + frame.top());
}

void placeClearOf(QWidget *window, QPoint preferredClientTopLeft,
                  std::initializer_list<const QWidget *> others) {
  const QScreen *screen = screenOf(window);
  if (!screen) {
    window->move(preferredClientTopLeft);
    return;
  }
  const QRect area = screen->availableGeometry();
  const QMargins frame = frameMarginsOrGuess(window);
  // A guessed frame may be a little smaller than the one drawn.
  const bool guessed = hasWindowManagerFrames() && !window->isVisible();
  const QSize outer = window->size().grownBy(frame) +
                      (guessed ? QSize(kResizeHandleSlack, kResizeHandleSlack) : QSize());
  std::vector<QRect> covered;
  for (const QWidget *other : others)
    if (other && other != window && other->isVisible())
      covered.push_back(other->frameGeometry());
  // Frame top-left corners to try, each kept on the area.
  const auto onArea = [&](QPoint p) {
    return QPoint(
        std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
        std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
  };
  const QPoint preferred = onArea(preferredClientTopLeft - QPoint(frame.left(), frame.top()));
  std::vector<QPoint> candidates{
      preferred,
      area.topLeft(),
      {area.right() + 1 - outer.width(), area.top()},
      {area.left(), area.bottom() + 1 - outer.height()},
      {area.right() + 1 - outer.width(), area.bottom() + 1 - outer.height()}};
  for (const QRect &other : covered) {
    candidates.push_back({other.right() + 1, other.top()});
    candidates.push_back({other.left() - outer.width(), other.top()});
    candidates.push_back({other.left(), other.bottom() + 1});
    candidates.push_back({other.left(), other.top() - outer.height()});
    candidates.push_back({other.right() + 1, preferred.y()});
    candidates.push_back({other.left() - outer.width(), preferred.y()});
  }
  const auto coverAt = [&](QPoint at) {
    const QRect placed(at, outer);
    qint64 cover = 0;
    for (const QRect &other : covered) {
      const QRect both = placed.intersected(other);
      if (!both.isEmpty())
        cover += qint64(both.width()) * both.height();
    }
    return cover;
  };
  QPoint best = preferred;
  qint64 bestCover = coverAt(preferred);
  qint64 bestDistance = 0;
  // Away from the preferred place only to uncover a tenth of the window or more.
  const qint64 worthMoving = qint64(outer.width()) * outer.height() / 10;
  for (const QPoint &candidate : candidates) {
    const QPoint at = onArea(candidate);
    const qint64 cover = coverAt(at);
    const qint64 distance = (at - preferred).manhattanLength();
    const qint64 gain = bestCover - cover;
    if ((best == preferred ? gain >= std::min(worthMoving, bestCover) && gain > 0 : gain > 0) ||
        (cover == bestCover && distance < bestDistance)) {
      best = at;
      bestCover = cover;
      bestDistance = distance;
    }
  }
  placeClient(window, QRect(best + QPoint(frame.left(), frame.top()), window->size()));
}

void centreOnScreen(QWidget *window) {
  QRect client(QPoint(), window->size());
  if (QScreen *screen = screenOf(window)) {
    // The frame, as far as it is known, is what sits in the middle.
    const QMargins margins = knownFrameMargins(window);
    if (hasWindowManagerFrames() && !window->isVisible())
      window->installEventFilter(new AgainWhenFramed(window, centreOnScreen));
    QRect frame = client.marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    client = frame.marginsRemoved(margins);
  }
  placeClient(window, client);
}

void placeOnScreen(QWidget *window, QPoint clientTopLeft) {
  QPoint origin;
  if (QScreen *screen = screenOf(window))
    origin = screen->geometry().topLeft();
  placeClient(window, QRect(origin + clientTopLeft, window->size()));
}

void fitToAvailableArea(QWidget *window) {
  const QScreen *screen = screenOf(window);
  if (!screen)
    return;
  QSize room = screen->availableGeometry().size().shrunkBy(frameMarginsOrGuess(window));
  const bool resizable = window->minimumSize() != window->maximumSize();
  if (resizable && hasWindowManagerFrames() && !window->isVisible())
    room -= QSize(kResizeHandleSlack, kResizeHandleSlack);
  const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSizeHint());
  if (resizable) {
    // Resizable: its smallest size shrinks with it.
    window->setMinimumSize(window->minimumSize().boundedTo(size));
    window->resize(size);
  } else if (size != window->size()) {
    window->setFixedSize(size);
  }
}

namespace {

constexpr const char *kDesignedContent = "brindavelDesignedContent";

// The client size that shows as much of a content of this size as the room
// takes, with a scroll bar along each side that does not fit.
QSize scrolledClientSize(QSize content, QSize room, int scrollBar) {
  QSize need = content;
  bool tall = need.height() > room.height();
  bool wide = need.width() > room.width();
  // One bar may take the room that makes the other needed.
  for (int pass = 0; pass < 2; ++pass) {
    if (tall)
      wide = wide || content.width() + scrollBar > room.width();
    if (wide)
      tall = tall || content.height() + scrollBar > room.height();
  }
  need = content + QSize(tall ? scrollBar : 0, wide ? scrollBar : 0);
  return need.boundedTo(room);
}

// In stacking order, bottom first, as each move puts the control on top.
void moveControls(QWidget *from, QWidget *to, const QWidget *besides) {
  const QObjectList children = from->children();
  for (QObject *child : children) {
    auto *control = qobject_cast<QWidget *>(child);
    if (!control || control == besides || control->isWindow())
      continue;
    const bool shown = !control->isHidden();
    control->setParent(to);
    control->setVisible(shown);
  }
}

void fitDesignedWindow(QWidget *window) {
  const QScreen *screen = screenOf(window);
  if (!screen)
    return;
  const QSize room = screen->availableGeometry().size().shrunkBy(frameMarginsOrGuess(window));
  auto *scroll =
      window->findChild<QScrollArea *>(QLatin1String(kDesignedContent), Qt::FindDirectChildrenOnly);
  const QSize content = scroll ? scroll->widget()->size() : window->size();
  const bool fits = content.width() <= room.width() && content.height() <= room.height();
  if (fits) {
    if (scroll) {
      // A guessed frame larger than the drawn one: the layout as designed.
      moveControls(scroll->widget(), window, scroll);
      window->setFixedSize(content);
      scroll->deleteLater();
      scroll->setParent(nullptr);
      if (window->isVisible())
        placeClient(window, window->geometry());
    }
    return;
  }
  if (!scroll) {
    scroll = new QScrollArea(window);
    scroll->setObjectName(QLatin1String(kDesignedContent));
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, the area scrolling to each; the
    // area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("DesignedLayout"));
    inner->setFixedSize(content);
    inner->setAutoFillBackground(window->autoFillBackground());
    moveControls(window, inner, scroll);
    scroll->setWidget(inner);
  }
  const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize client = scrolledClientSize(content, room, bar);
  window->setFixedSize(client);
  scroll->setGeometry(QRect(QPoint(), client));
  if (window->isVisible())
    placeClient(window, window->geometry());
}

} // namespace

void scrollWhenTooLarge(QWidget *window) {
  fitDesignedWindow(window);
  if (hasWindowManagerFrames() && !window->isVisible())
    window->installEventFilter(new AgainWhenFramed(window, fitDesignedWindow));
}

void placeAtAreaRight(QWidget *window, int margin, Qt::AlignmentFlag edge, int fromEdge) {
  const QScreen *screen = window->screen();
  if (!screen)
    return;
  // placeOnScreen counts from the screen's top-left, not the area's.
  const QRect area = screen->availableGeometry().translated(-screen->geometry().topLeft());
  const int top = edge == Qt::AlignBottom
                      ? std::max(area.top(), area.bottom() + 1 - window->height() - fromEdge)
                      : area.top() + fromEdge;
  placeOnScreen(window,
                QPoint(std::max(area.left(), area.right() + 1 - window->width() - margin), top));
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QRect &geometry,
                        const QString &caption) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(objectName);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setStyle(flatButtonStyle());
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, QColor(kLightYellow));
  palette.setColor(QPalette::ButtonText, QColor(Qt::black));
  button->setPalette(palette);
  return button;
}

void makeFlatButton(QPushButton *button) {
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setStyle(flatButtonStyle());
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, QColor(kLightYellow));
  palette.setColor(QPalette::ButtonText, QColor(Qt::black));
  button->setPalette(palette);
}

void addLabelledField(QGridLayout *grid, int row, int column, const QString &caption,
                      QWidget *field) {
  auto *label = new QLabel(caption, field->parentWidget());
  label->setBuddy(field);
  grid->addWidget(label, row, column * 2);
  grid->addWidget(field, row, column * 2 + 1);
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

void setReadableTextColour(QWidget *widget, QRgb colour) {
  auto *readable = new ReadableText(colour, widget);
  readable->apply(widget);
  widget->installEventFilter(readable);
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
    const QString objectName = QString::fromLatin1(name);
    // A field inside a group box is no direct child; a missing one left the
    // chain broken (and asserted in debug builds).
    auto *widget = window->findChild<QWidget *>(objectName, Qt::FindDirectChildrenOnly);
    if (!widget)
      widget = window->findChild<QWidget *>(objectName);
    Q_ASSERT(widget);
    if (!widget)
      continue;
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
