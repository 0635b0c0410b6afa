#include "ui/windows/chartwindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/style/twips.h"
#include "ui/widgets/picturebox.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

constexpr double kButtonPoints = 14.25;

// The grid of the chart drawing (tools/make_chart.py draws the rest), in
// the drawing's twips: a line every 10 in Z and every 0.1 in yield.
constexpr int kPlotLeft = 1464;
constexpr int kPlotTop = 309;
constexpr int kPlotSide = 7000;
constexpr int kGridStep = 700;
constexpr double kGridWidthTwips = 8;

// The chart with its grid drawn in whole device pixels under it: at a
// drawing's scale the thin grid falls between pixels and blurs to a pale,
// uneven grey.
class ChartPicture : public PictureBox {
public:
  using PictureBox::PictureBox;

protected:
  void paintBackdrop(QPainter &painter) override {
    painter.save();
    // From here on coordinates are device pixels.
    const QTransform toDevice = painter.deviceTransform();
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto device = [&](double twipsX, double twipsY) {
      const QPointF p = toDevice.map(QPointF(twipsX, twipsY) / kTwipsPerPixel);
      return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
    };
    const int width =
        std::max(1, int(std::lround(kGridWidthTwips / kTwipsPerPixel * toDevice.m11())));
    const QPoint topLeft = device(kPlotLeft, kPlotTop);
    const QPoint bottomRight = device(kPlotLeft + kPlotSide, kPlotTop + kPlotSide);
    const QColor grey(kGrey);
    for (int step = kGridStep; step < kPlotSide; step += kGridStep) {
      const QPoint at = device(kPlotLeft + step, kPlotTop + step);
      painter.fillRect(QRect(at.x() - width / 2, topLeft.y(), width, bottomRight.y() - topLeft.y()),
                       grey);
      painter.fillRect(QRect(topLeft.x(), at.y() - width / 2, bottomRight.x() - topLeft.x(), width),
                       grey);
    }
    painter.restore();
  }
};

} // namespace

ChartWindow::ChartWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpWindow(this, QStringLiteral("Form2"), QStringLiteral("Radiation yields"),
              twipsSize(9120, 9120), timesFont(kButtonPoints));
  createControls();
  setTabOrder(m_chart, findChild<QWidget *>(QStringLiteral("Command1")));
  scrollWhenTooLarge(this);
  // Only here: once the user has moved the window, it stays where it was left.
  placeOnScreen(this, twipsPoint(150, 495));
}

void ChartWindow::createControls() {
  // Bottom of the stack first.
  m_chart = new ChartPicture(this);
  m_chart->setObjectName(QStringLiteral("Picture1"));
  m_chart->setGeometry(twipsRect(360, 240, 8295, 8295));
  m_chart->setBordered(true);
  // Larger than the box on purpose: the right-hand frame line and the end of
  // "100" fall outside it.
  m_chart->setPicture(QStringLiteral(":/chart.svg"));
  m_chart->setAccessibleName(
      QStringLiteral("Fluorescence yields of the K and L shells against atomic number"));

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
