// The two type families of the windows, sized in points as at 96 dpi.
#pragma once

#include <QFont>

namespace brindavel {

// Points as pixel sizes at 96 dpi (14.25 pt = 19 px), so a layout in twips
// holds whatever dpi the screen reports.
int pointsToPixels(double points);

// Meiryo, else Noto Sans CJK JP: the Japanese user-interface font.
QFont meiryoFont(double points);

// Times New Roman, else its metric twin Liberation Serif.
QFont timesFont(double points);

} // namespace brindavel
