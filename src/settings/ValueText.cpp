#include "settings/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/Locale.h"

namespace qm {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Day numbers of 1/1/0001 and 12/31/9999.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;
// Days between day 0 (12/30/1899) and 1/1/1970, the origin of the civil day count.
constexpr std::int64_t kDay0ToEpoch = 25569;

// Days since 1/1/1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::string_view TrimBlanks(std::string_view text) { return TrimOf(text, " "); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads 1 to MaxDigits decimal digits at Pos.
bool ReadNumber(std::string_view text, size_t& pos, int maxDigits, int& value) {
  size_t start = pos;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && static_cast<int>(pos - start) < maxDigits)
    value = value * 10 + (text[pos++] - '0');
  return pos > start && (pos >= text.size() || !IsDigit(text[pos]));
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool ScanDate(std::string_view text, size_t& pos, TDateTime& result) {
  int month, day, year;
  return ReadNumber(text, pos, 2, month) && Expect(text, pos, '/') && ReadNumber(text, pos, 2, day) &&
         Expect(text, pos, '/') && ReadNumber(text, pos, 4, year) && TryEncodeDate(year, month, day, result);
}

bool ScanTime(std::string_view text, size_t& pos, TDateTime& result) {
  int hour, minute, second = 0;
  if (!ReadNumber(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, minute))
    return false;
  if (Expect(text, pos, ':') && !ReadNumber(text, pos, 2, second)) return false;
  size_t after = pos;
  while (after < text.size() && text[after] == ' ') ++after;
  std::string rest = AsciiUpperCase(text.substr(after));
  if (rest.rfind("AM", 0) == 0 || rest.rfind("PM", 0) == 0) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (rest[0] == 'P' ? 12 : 0);
    pos = after + 2;
  }
  return TryEncodeTime(hour, minute, second, 0, result);
}

TDateTimeParts DecodeOrThrow(TDateTime value) {
  TDateTimeParts parts;
  if (!TryDecodeDateTime(value, parts)) throw EAppError("Invalid date value");
  return parts;
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  result = static_cast<double>(DaysFromCivil(year, month, day) + kDay0ToEpoch);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return false;
  result = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) /
           static_cast<double>(kMsPerDay);
  return true;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

bool TryDecodeDateTime(TDateTime value, TDateTimeParts& parts) {
  if (!std::isfinite(value) || value < static_cast<double>(kFirstDay - 1) ||
      value > static_cast<double>(kLastDay + 1))
    return false;
  auto days = static_cast<std::int64_t>(std::trunc(value));
  std::int64_t ms = std::llround(std::fabs(value - static_cast<double>(days)) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += value < 0 ? -1 : 1;
  }
  if (days < kFirstDay || days > kLastDay) return false;
  CivilFromDays(days - kDay0ToEpoch, parts.Year, parts.Month, parts.Day);
  parts.Hour = static_cast<int>(ms / 3600000);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.Millisecond = static_cast<int>(ms % 1000);
  return true;
}

std::string DateToStr(TDateTime value) {
  TDateTimeParts p = DecodeOrThrow(value);
  return std::to_string(p.Month) + "/" + std::to_string(p.Day) + "/" + std::to_string(p.Year);
}

std::string TimeToStr(TDateTime value) {
  TDateTimeParts p = DecodeOrThrow(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", p.Hour % 12 == 0 ? 12 : p.Hour % 12, p.Minute,
                p.Second, p.Hour < 12 ? "AM" : "PM");
  return buffer;
}

std::string DateTimeToStr(TDateTime value) {
  TDateTimeParts p = DecodeOrThrow(value);
  std::string text = DateToStr(value);
  if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0) {
    text += ' ';
    text += TimeToStr(value);
  }
  return text;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";  // no "-0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  size_t e = text.find('e');
  if (e == std::string::npos) return text;
  // "1.5e-07" -> "1.5E-7"
  std::string mantissa = text.substr(0, e);
  bool negative = text[e + 1] == '-';
  size_t digits = e + 2;
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  return mantissa + "E" + (negative ? "-" : "") + text.substr(digits);
}

std::string BytesToHex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

bool TryStrToInt(std::string_view text, std::int32_t& result) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  if (!text.empty() && text[0] == '$') {
    text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
      int digit = HexDigit(c);
      if (digit < 0) return false;
      value = value * 16 + digit;
      if (value > 0xFFFFFFFFLL) return false;
    }
    // Hexadecimal spans all 32 bits.
    auto bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    result = static_cast<std::int32_t>(bits);
    return true;
  }
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
    if (value > 0x80000000LL) return false;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) return false;
  result = static_cast<std::int32_t>(value);
  return true;
}

bool TryStrToDate(std::string_view text, TDateTime& result) {
  text = TrimBlanks(text);
  size_t pos = 0;
  TDateTime date;
  if (!ScanDate(text, pos, date) || pos != text.size()) return false;
  result = date;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& result) {
  text = TrimBlanks(text);
  size_t pos = 0;
  TDateTime time;
  if (!ScanTime(text, pos, time) || pos != text.size()) return false;
  result = time;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& result) {
  text = TrimBlanks(text);
  size_t pos = 0;
  TDateTime date, time = 0;
  if (!ScanDate(text, pos, date)) return false;
  if (pos < text.size()) {
    if (text[pos] != ' ') return false;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (!ScanTime(text, pos, time) || pos != text.size()) return false;
  }
  result = CombineDateTime(date, time);
  return true;
}

bool TryStrToFloat(std::string_view text, double& result) {
  text = TrimBlanks(text);
  std::string upper = AsciiUpperCase(text);
  if (upper == "NAN" || upper == "INF" || upper == "-INF") {
    result = upper == "NAN" ? std::nan("") : upper == "INF" ? HUGE_VAL : -HUGE_VAL;
    return true;
  }
  // Check the whole form first: the library parser would also take "inf",
  // hexadecimal and a bare prefix.
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  size_t mantissaDigits = 0;
  while (pos < text.size() && IsDigit(text[pos])) ++pos, ++mantissaDigits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    size_t exponentDigits = 0;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (pos != text.size()) return false;
  if (text[0] == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  result = value;
  return true;
}

std::string HexToBytes(std::string_view hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace qm
