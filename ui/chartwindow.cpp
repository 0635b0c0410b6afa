#include "chartwindow.h"

#include "fonts.h"
#include "picturebox.h"
#include "style.h"
#include "twips.h"
#include "windownavigator.h"

#include <QPushButton>

namespace brindavel {

namespace {

constexpr double kButtonPoints = 14.25;

} // namespace

ChartWindow::ChartWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpWindow(this, QStringLiteral("Form2"), QStringLiteral("Radiation yields"),
              twipsSize(9120, 9120), timesFont(kButtonPoints));
  createControls();
  setTabOrder(m_chart, findChild<QWidget *>(QStringLiteral("Command1")));
  // Only here: once the user has moved the window, it stays where it was left.
  placeOnScreen(this, twipsPoint(150, 495));
}

void ChartWindow::createControls() {
  // Bottom of the stack first.
  m_chart = new PictureBox(this);
  m_chart->setObjectName(QStringLiteral("Picture1"));
  m_chart->setGeometry(twipsRect(360, 240, 8295, 8295));
  m_chart->setBordered(true);
  // Larger than the box on purpose: the right-hand frame line and the end of
  // "100" fall outside it.
  m_chart->setPicture(QStringLiteral(":/chart.svg"));

  QPushButton *close = makeButton(this, QStringLiteral("Command1"),
                                  twipsRect(7440, 8520, 1095, 495), QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, [this] { m_navigator.hide(WindowId::Chart); });
}

void ChartWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Every showing starts on the chart, even after "Close" took the focus.
  m_chart->setFocus();
}

} // namespace brindavel
