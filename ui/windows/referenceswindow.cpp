#include "ui/windows/referenceswindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/style/twips.h"

#include <QLabel>
#include <QPushButton>

namespace brindavel {

namespace {

constexpr double kTextPoints = 14.25;
constexpr double kHeadingPoints = 15.75;

struct LabelRow {
  const char *name;
  int left, top;
  double points;
  const char *text;
};

// Bottom of the stack first. Each citation is "<n>) <authors> : <title>",
// its journal line indented below it.
constexpr LabelRow kLabels[] = {
    {"Label1", 600, 600, kTextPoints,
     "1) E. Storm and H. I. Israel : Photon cross sections from 1 keV to 100 MeV for elements "
     "Z=1 to Z=100."},
    {"Label2", 960, 960, kTextPoints, "Nuclear data Tables A7, 565-681 (1970)"},
    {"Label3", 600, 1440, kTextPoints,
     "2) R. W. Fink, R. C. Jopson, H. Mark and C. D. Swift : Atomic fluorescence yields"},
    // The two trailing spaces are part of the caption.
    {"Label4", 960, 1920, kTextPoints, "Reviews of Modern Physics, 38 (3), 513-540 (1966)  "},
    {"Label5", 600, 120, kHeadingPoints, "References"},
};

} // namespace

ReferencesWindow::ReferencesWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpWindow(this, QStringLiteral("Form4"), QStringLiteral("References"), twipsSize(12870, 2505),
              timesFont(kTextPoints));
  createControls();
  scrollWhenTooLarge(this);
  placeOnScreen(this, twipsPoint(150, 495));
}

void ReferencesWindow::createControls() {
  for (const LabelRow &row : kLabels) {
    QLabel *label =
        makeLabel(this, QString::fromLatin1(row.name),
                  QRect(twipsPoint(row.left, row.top), QSize()), QString::fromLatin1(row.text));
    label->setFont(timesFont(row.points));
    sizeToText(label);
  }

  // The only control that takes the focus, so it has it whenever shown.
  QPushButton *close = makeButton(this, QStringLiteral("Command1"),
                                  twipsRect(10920, 1920, 1335, 375), QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, [this] { m_navigator.hide(WindowId::References); });
  close->setFocus();
}

} // namespace brindavel
