// Window geometry is given in twips (1/1440 inch); Qt works in logical pixels.
#pragma once

#include <QRect>
#include <QSize>

namespace brindavel {

// Twips per logical pixel at 96 dots per inch. High-DPI screens scale the
// logical pixels further through Qt's device-pixel ratio.
inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel; the tables' positions are non-negative.
constexpr int twipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

inline QSize twipsSize(int width, int height) {
  return {twipsToPixels(width), twipsToPixels(height)};
}

inline QPoint twipsPoint(int left, int top) { return {twipsToPixels(left), twipsToPixels(top)}; }

inline QRect twipsRect(int left, int top, int width, int height) {
  return {twipsPoint(left, top), twipsSize(width, height)};
}

} // namespace brindavel
