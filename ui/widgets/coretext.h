// core's texts for people in the window's language: each is an identifier
// of core/messages.h, filled or not, translated in the context "core".
#pragma once

#include <QLocale>
#include <QString>

#include <string_view>

namespace brindavel {

// The translation of a text core gave: an identifier as it is, or one with
// its "%1" filled by a number (the number kept); any other text unchanged.
QString coreText(std::string_view text);

// Each decimal point between two digits of a text as the locale writes it.
QString withLocaleDecimals(QString text, const QLocale &locale = QLocale());

// A number with decimals in the window's locale, its decimal separator the
// locale's and no group separator, so that one window shows one separator.
QString localeNumber(double value, int decimals, const QLocale &locale = QLocale());

} // namespace brindavel
