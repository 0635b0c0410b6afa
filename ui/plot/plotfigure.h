// A plot as a figure to keep: SVG or PNG bytes drawn at the plot's size,
// its labels and caption included and the pointer's line left out, and the
// dialog that asks where to put it. The windows with a plot share these.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace brindavel {

class EmissionPlot;

// SVG when path ends in .svg, else PNG at twice the plot's pixels; empty
// when the picture could not be drawn. title and description go into the
// SVG's own fields.
QByteArray plotFigureBytes(const EmissionPlot &plot, const QString &path, const QString &title,
                           const QString &description);

// Asks where to save, starting where the user saved last (else the pictures
// folder, else home), and gives the path with one of the suffixes svg, png
// or csv, added from the chosen filter (SVG, PNG and CSV, in that order, in
// the window's own words) when the name has none of them. Empty when the
// user cancels.
QString askWhereToSaveFigure(QWidget *parent, const QString &caption, const QString &defaultName,
                             const QString &filters);

} // namespace brindavel
