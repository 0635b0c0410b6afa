// The look the four windows share: colours, window frame, buttons and cells.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <initializer_list>

class QComboBox;
class QFont;
class QGridLayout;
class QIcon;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace brindavel {

inline constexpr QRgb kLightYellow = qRgb(0xFF, 0xFF, 0xC0); // value cells, buttons
inline constexpr QRgb kLightCyan = qRgb(0xC0, 0xFF, 0xFF);   // headings, group boxes
inline constexpr QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);
inline constexpr QRgb kBlue = qRgb(0x00, 0x00, 0xFF);
inline constexpr QRgb kRed = qRgb(0xFF, 0x00, 0x00);
inline constexpr QRgb kYellow = qRgb(0xFF, 0xFF, 0x00);
inline constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);

// The icon of the program and of every window, loaded once.
const QIcon &programIcon();

// A fixed dialog frame with title bar and close box only, the window icon,
// the window font, and a client area of exactly clientSize.
void setUpWindow(QWidget *window, const QString &objectName, const QString &caption,
                 QSize clientSize, const QFont &font);

// A window laid out by Qt's layouts that the user may resize: a frame with
// a maximise box, defaultSize its first size and its minimum (as far as the
// screen's available area allows), its size and place remembered between
// runs (QSettings, under its object name) as it hides.
void setUpResizableWindow(QWidget *window, const QString &objectName, const QString &caption,
                          QSize defaultSize, const QFont &font);

// Puts the window where it was when it last hid, kept within the available
// area, and returns true; false, leaving it where it is, when nothing is
// remembered for it.
bool restoreRememberedPlace(QWidget *window);

// Moves the window to the place, among the preferred one and those beside
// each of the others, where its frame covers the least of the visible
// others; of equals, the one nearest the preferred place. Kept on the
// screen's available area.
void placeClearOf(QWidget *window, QPoint preferredClientTopLeft,
                  std::initializer_list<const QWidget *> others);

// The top-left corner for the client area that puts the window at this
// edge of the available area (Qt::AlignLeft / AlignRight), margin pixels in
// and centred from top to bottom, in the screen's coordinates.
QPoint areaEdgePlace(const QWidget *window, Qt::AlignmentFlag edge, int margin);

// Centres the window on its screen's available area (the screen less its
// panels).
void centreOnScreen(QWidget *window);

// Puts the client area's top-left corner at a fixed position from the
// screen's top-left, moved only as far as it takes to keep the frame on the
// available area.
void placeOnScreen(QWidget *window, QPoint clientTopLeft);

// A window laid out by Qt's layouts rather than in twips shrinks, as far as
// its layout allows, so that its frame fits the screen's available area
// (a small or scaled screen); its status line stays in view.
void fitToAvailableArea(QWidget *window);

// A window laid out in twips keeps its exact layout where its frame fits
// the screen's available area; where it does not (a small or scaled
// screen), its controls move, as laid out, into a scroll area that fills a
// window as large as fits. Judged again once the window manager has framed
// the window. Call before placing the window.
void scrollWhenTooLarge(QWidget *window);

// Against the right edge of the screen's available area, margin pixels in,
// and fromEdge pixels below its top (Qt::AlignTop) or above its bottom
// (Qt::AlignBottom), kept on that area.
void placeAtAreaRight(QWidget *window, int margin, Qt::AlignmentFlag edge, int fromEdge);

// Flat light-yellow push button with the platform's frame and black text,
// that never acts as a default button.
QPushButton *makeButton(QWidget *parent, const QString &objectName, const QRect &geometry,
                        const QString &caption);

// The look of makeButton for a button laid out by a layout: flat light
// yellow inside the style's frame, black text, never a default button.
void makeFlatButton(QPushButton *button);

// A field with its caption before it in a grid of label–field pairs: the
// label in column 2·column, the field beside it, the label the field's buddy
// (so the caption's mnemonic reaches it).
void addLabelledField(QGridLayout *grid, int row, int column, const QString &caption,
                      QWidget *field);

// Label showing its text as plain text, left and top aligned, no frame,
// transparent, not wrapping: the base the other label looks build on.
QLabel *makeLabel(QWidget *parent, const QString &objectName, const QRect &geometry,
                  const QString &text = {});

// Single-line black border, opaque background, text centred from the top:
// the value cells (light yellow) and the heading cells (cyan or white).
void makeCell(QLabel *label, QRgb background);

// Opaque background without changing anything else.
void fillBackground(QWidget *widget, QRgb background);

// A fixed text colour, for text on a background the window fixes too.
void setTextColour(QWidget *widget, QRgb colour);

// Text in this colour on the window's own background, whatever the palette
// makes that: the colour itself where it reads at 4.5:1 or better, else the
// nearest lighter or darker shade that does. Follows palette changes.
void setReadableTextColour(QWidget *widget, QRgb colour);

// The WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(QColor a, QColor b);

// colour, or the nearest shade of it mixed towards white or black that has
// a contrast ratio of at least 4.5 with background.
QColor readableOn(QColor colour, QColor background);

// A drop-down box that a screen reader names by name (as "Detector
// material, Si") rather than by its current text alone, which is all Qt
// gives on X11.
void nameComboBox(QComboBox *box, const QString &name);

// A widget that draws a plot, told to assistive technology as a chart by
// this name (a bare widget is a "filler" to AT-SPI). Call before anything
// else names the widget.
void exposeAsChart(QWidget *plot, const QString &name);

// Chains the named direct children in this keyboard focus order and gives
// the focus to the first of them.
void setFocusOrder(QWidget *window, std::initializer_list<const char *> objectNames);

// Grows or shrinks the label to one line of its text, keeping its top-left.
void sizeToText(QLabel *label);

} // namespace brindavel
