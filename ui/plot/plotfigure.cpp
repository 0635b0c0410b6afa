#include "ui/plot/plotfigure.h"

#include "ui/plot/emissionplot.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgGenerator>

namespace brindavel {

QByteArray plotFigureBytes(const EmissionPlot &plot, const QString &path, const QString &title,
                           const QString &description) {
  const QSize size = plot.size();
  const EmissionPlot::PaintOptions figure{.labels = true, .caption = true, .hover = false};
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter painter;
    if (!painter.begin(&svg))
      return {};
    painter.setFont(plot.font());
    plot.paint(painter, size, figure);
    if (!painter.end())
      return {};
    return buffer.data();
  }
  QImage image(size * 2, QImage::Format_RGB32);
  image.setDevicePixelRatio(2.0);
  QPainter painter(&image);
  painter.setFont(plot.font());
  plot.paint(painter, size, figure);
  painter.end();
  if (!image.save(&buffer, "PNG"))
    return {};
  return buffer.data();
}

QString askWhereToSaveFigure(QWidget *parent, const QString &caption, const QString &defaultName,
                             const QString &filters) {
  // The installed data folder is read-only: start where pictures go, or
  // where the user saved last.
  QSettings settings;
  QString folder = settings.value(QStringLiteral("save/folder")).toString();
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QDir::homePath();
  QString filter;
  const QString path = QFileDialog::getSaveFileName(
      parent, caption, QDir(folder).filePath(defaultName), filters, &filter);
  if (path.isEmpty())
    return {};
  QString target = path;
  const QString suffix = QFileInfo(target).suffix().toLower();
  if (suffix != u"svg" && suffix != u"png" && suffix != u"csv" && suffix != u"msa")
    target += filter.contains(QStringLiteral("*.png"))   ? QStringLiteral(".png")
              : filter.contains(QStringLiteral("*.csv")) ? QStringLiteral(".csv")
              : filter.contains(QStringLiteral("*.msa")) ? QStringLiteral(".msa")
                                                         : QStringLiteral(".svg");
  settings.setValue(QStringLiteral("save/folder"), QFileInfo(target).absolutePath());
  return target;
}

} // namespace brindavel
