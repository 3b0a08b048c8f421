#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Text forms of the typed values of the settings stores, by the user locale
// the program stands in for: English (United States), short date "M/d/yyyy",
// time "h:mm:ss AM/PM", decimal point ".". Readers ignore blanks around the
// text; anything else that does not fit the form makes them return false.
namespace qm {

// A date and time as days since 12/30/1899 (day 0), the time of day as the
// fraction: 2.25 is 1/1/1900 6:00:00 AM. Before day 0 the fraction still
// counts forward from midnight: -1.25 is 12/29/1899 6:00:00 AM. Dates run
// from 1/1/0001 to 12/31/9999.
using TDateTime = double;

// False when the date does not exist or lies outside years 1 to 9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// False when the time is not a time of day.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
// Date + Time following the sign rule above.
TDateTime CombineDateTime(TDateTime date, TDateTime time);

struct TDateTimeParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// False when Value is not a number or outside the date range. The time is
// rounded to the millisecond (23:59:59.9999 becomes midnight of the next day).
bool TryDecodeDateTime(TDateTime value, TDateTimeParts& parts);

// Writers. Error: "Invalid date value" when the value has no date.
std::string DateToStr(TDateTime value);   // "3/7/2004"
std::string TimeToStr(TDateTime value);   // "1:05:09 PM", seconds truncated
// The date, and the time after a blank unless the value is exactly midnight.
std::string DateTimeToStr(TDateTime value);
// Up to 15 significant digits, no trailing zeros, "E" and a plain exponent
// when the number is very large or very small ("1E20", "1.5E-7"); "NAN",
// "INF" and "-INF" for the values that are not numbers.
std::string FloatToStr(double value);
// Two upper-case hexadecimal digits per byte.
std::string BytesToHex(std::string_view bytes);

// Readers.
// Decimal, or hexadecimal after "$"; an optional sign first. Hexadecimal
// takes the full 32 bits ("$FFFFFFFF" is -1); decimal must fit the range.
bool TryStrToInt(std::string_view text, std::int32_t& result);
// Month/day/year; month and day of one or two digits, the year of one to four.
bool TryStrToDate(std::string_view text, TDateTime& result);
// Hours:minutes[:seconds], then optionally "AM" or "PM" (any case, blanks
// before it allowed): with it hours run from 1 to 12, without from 0 to 23.
bool TryStrToTime(std::string_view text, TDateTime& result);
// A date, optionally followed by blanks and a time.
bool TryStrToDateTime(std::string_view text, TDateTime& result);
// [sign] digits [. digits] [E [sign] digits], or "NAN", "INF", "-INF".
bool TryStrToFloat(std::string_view text, double& result);
// Converts pairs of hexadecimal digits (either case) up to the first pair
// that is not one, or a lone last digit; returns the bytes converted.
std::string HexToBytes(std::string_view hex);

}  // namespace qm
