// Text functions of the runtime. Texts are code page 850 bytes; lengths, positions and
// padding count bytes. Positions start at 1, as in xBase.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

std::string ALLTRIM(std::string_view s);
std::string TRIM(std::string_view s);  // trailing blanks (RTRIM)
std::string LTRIM(std::string_view s);
// Upper case on code page 850 bytes, length kept: a-z and the accented lower-case
// letters that have a capital in the code page (ä -> Ä, ö -> Ö, ü -> Ü, é -> É, ...);
// sharp s stays one character.
std::string UPPER(std::string_view s);
std::string LOWER(std::string_view s);
std::string LEFT(std::string_view s, long n);   // n below 1 gives ""
std::string RIGHT(std::string_view s, long n);  // n below 1 gives ""
// From position start (1-based; a negative start counts from the end), count characters
// (all when count is negative).
std::string SUBSTR(std::string_view s, long start, long count = -1);
long AT(std::string_view needle, std::string_view hay);  // 0 when absent or needle empty
long LEN(const Value& v);                                // text length or array size
std::string SPACE(long n);
std::string REPLICATE(std::string_view s, long n);  // n of 0 or less gives ""
std::string PADR(std::string_view s, long n, char fill = ' ');  // cut or padded on the right
std::string PADL(std::string_view s, long n, char fill = ' ');
std::string PADC(std::string_view s, long n, char fill = ' ');
// Number right-aligned in width characters with decimals digits after the point; stars when
// it does not fit. Without width: 10, or more for big numbers.
std::string STR(double n, long width = -1, long decimals = 0);
double VAL(std::string_view s);
double INT(double n);  // fraction dropped towards zero
std::string CHR(int code);
int ASC(std::string_view s);
// a $ b: a occurs in b ("" occurs nowhere).
bool IN(std::string_view a, std::string_view b);
// NIL, blank texts (blanks, tabs, CR, LF), 0, false, the empty date and the empty array.
bool EMPTY(const Value& v);
// Soft returns become hard ones: a soft return is character 141 followed by a line feed
// (10), and its 141 becomes 13. A 141 without a line feed after it is the letter "ì" of
// code page 850 and stays.
std::string HARDCR(std::string_view s);
// MEMORY(0): free main memory in kilobytes.
double MEMORY(int what);

}  // namespace rt
