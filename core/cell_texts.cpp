#include "cell_texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace brindavel {

namespace {
using F = CellForm;
} // namespace

const std::array<CellRule, kFieldCount> kCellRules = {{
    {"Label2", F::General, false},  // 1 atomic number
    {"Label4", F::AsRead, false},   // 2 element name
    {"Label7", F::Fixed3, false},   // 3 K edge
    {"Label9", F::Fixed3, true},    // 4 LI edge
    {"Label11", F::Fixed3, true},   // 5 LII edge
    {"Label13", F::Fixed3, true},   // 6 LIII edge
    {"Label19", F::Fixed3, true},   // 7 Ka1 energy
    {"Label24", F::General, true},  // 8 Ka1 relative
    {"Label20", F::Fixed3, true},   // 9 Ka2 energy
    {"Label25", F::General, true},  // 10 Ka2 relative
    {"Label21", F::Fixed3, true},   // 11 Kb1 energy
    {"Label26", F::General, true},  // 12 Kb1 relative
    {"Label65", F::Fixed3, true},   // 13 Kb2 energy
    {"Label67", F::General, true},  // 14 Kb2 relative
    {"Label66", F::Fixed3, true},   // 15 Kb3 energy
    {"Label68", F::General, true},  // 16 Kb3 relative
    {"Label30", F::Fixed3Bare, true}, // 17 La1 energy
    {"Label33", F::General, true},  // 18 La1 relative
    {"Label31", F::Fixed3, true},   // 19 La2 energy
    {"Label34", F::General, true},  // 20 La2 relative
    {"Label32", F::Fixed3, true},   // 21 Lb1 energy
    {"Label35", F::General, true},  // 22 Lb1 relative
    {"Label40", F::Fixed3, true},   // 23 Lb2 energy
    {"Label44", F::General, true},  // 24 Lb2 relative
    {"Label41", F::Fixed3, true},   // 25 Lb3 energy
    {"Label45", F::General, true},  // 26 Lb3 relative
    {"Label42", F::Fixed3, true},   // 27 Lb4 energy
    {"Label46", F::General, true},  // 28 Lb4 relative
    {"Label43", F::Fixed3, true},   // 29 Lg1 energy
    {"Label47", F::General, true},  // 30 Lg1 relative
    {"Label52", F::General, true},  // 31 K production
    {"Label53", F::General, true},  // 32 L production
    {"Label57", F::General, true},  // 33 K-shell yield
    {"Label58", F::General, true},  // 34 L-shell yield
}};

std::string formatGeneral(double value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0.0)
    return "0"; // also for -0
  // Rounding to 15 significant digits first decides both the digits and
  // which form applies (999999999999999.9 becomes 1E+15).
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  std::string digits;
  const char *p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.')
      digits.push_back(*p);
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  if (exponent < -4 || exponent >= 15) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + tail;
  }
  if (exponent < 0)
    return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integerDigits)
    return out + digits + std::string(integerDigits - digits.size(), '0');
  return out + digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
}

std::string formatFixed3(std::string_view literal, bool bare) {
  // Work on the decimal digits as written: 7.1125 is a tie and rounds up,
  // although the nearest double lies just below it.
  std::size_t i = 0;
  bool negative = false;
  if (i < literal.size() && (literal[i] == '+' || literal[i] == '-'))
    negative = literal[i++] == '-';
  std::string mantissa;
  long pointPosition = 0; // digits before the decimal point
  bool seenPoint = false;
  for (; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c >= '0' && c <= '9') {
      mantissa.push_back(c);
      if (!seenPoint)
        ++pointPosition;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (mantissa.empty())
    return std::string(literal);
  if (i < literal.size()) {
    if (literal[i] != 'e' && literal[i] != 'E')
      return std::string(literal);
    ++i;
    bool negativeExponent = false;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-'))
      negativeExponent = literal[i++] == '-';
    if (i == literal.size())
      return std::string(literal);
    long exponent = 0;
    for (; i < literal.size(); ++i) {
      if (literal[i] < '0' || literal[i] > '9')
        return std::string(literal);
      exponent = std::min(exponent * 10 + (literal[i] - '0'), 1'000'000L);
    }
    pointPosition += negativeExponent ? -exponent : exponent;
  }
  const std::size_t leadingZeros = mantissa.find_first_not_of('0');
  if (leadingZeros == std::string::npos) {
    mantissa.clear();
  } else {
    mantissa.erase(0, leadingZeros);
    pointPosition -= static_cast<long>(leadingZeros);
  }
  if (!mantissa.empty() && pointPosition > 4000)
    return std::string(literal); // no double is that large

  // Keep the digits down to the thousandths, then round on the next one.
  const long keep = mantissa.empty() ? 0 : std::max(pointPosition + 3, -1L);
  std::string kept;
  bool roundUp = false;
  if (keep >= 0) {
    const auto k = static_cast<std::size_t>(keep);
    kept = mantissa.substr(0, std::min(k, mantissa.size()));
    kept.resize(k, '0');
    roundUp = k < mantissa.size() && mantissa[k] >= '5';
  }
  if (roundUp) {
    std::size_t j = kept.size();
    while (j > 0 && kept[j - 1] == '9')
      kept[--j] = '0';
    if (j == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[j - 1];
  }
  if (kept.size() < 4)
    kept.insert(0, 4 - kept.size(), '0');
  std::string integerPart = kept.substr(0, kept.size() - 3);
  const std::string fraction = kept.substr(kept.size() - 3);
  integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size() - 1));
  if (bare && integerPart == "0")
    integerPart.clear();
  const bool isZero = kept.find_first_not_of('0') == std::string::npos;
  return (negative && !isZero ? "-" : "") + integerPart + "." + fraction;
}

CellTexts makeCellTexts(const ElementRecord &record) {
  CellTexts texts;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const CellRule &rule = kCellRules[i];
    const FieldValue &value = record.fields[i];
    texts[i].cellName = rule.cellName;
    std::string &text = texts[i].text;
    if (rule.dashIfZero && (value.isEmpty() || (value.isNumber() && value.number == 0.0))) {
      text = kDash;
      continue;
    }
    switch (value.kind) {
    case FieldValue::Kind::Empty:
      break;
    case FieldValue::Kind::Text:
      text = value.text;
      break;
    case FieldValue::Kind::Number:
      if (rule.form == CellForm::Fixed3 || rule.form == CellForm::Fixed3Bare)
        text = formatFixed3(value.text, rule.form == CellForm::Fixed3Bare);
      else if (rule.form == CellForm::General)
        text = formatGeneral(value.number);
      else
        text = value.text;
      break;
    }
  }
  return texts;
}

} // namespace brindavel
