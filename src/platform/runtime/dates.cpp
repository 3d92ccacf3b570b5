/*
 * Converts between calendar dates and day numbers, and between dates and text under the SET DATE
 * format, SET CENTURY and SET EPOCH read from settings(). make_date checks year, month and day and
 * turns them into a day number, and split_date turns a day number back into them; the xBase
 * functions build on these two. parse_format finds where the day, month and year fields start in
 * the format. CTOD reads digits at those places and DTOC writes them there, while DTOS and STOD
 * use the fixed YYYYMMDD form.
 */
#include "runtime/dates.h"

#include <cctype>
#include <ctime>

#include "runtime/settings.h"

namespace rt {

namespace {
// Day number of the proleptic Gregorian calendar (Fliegel and Van Flandern).
long to_jd(int y, int m, int d) {
    // Integer division truncates toward zero, so (m - 14) / 12 is -1 for January and February and
    // 0 otherwise, counting those months at the end of the year before. Example: 2000-01-01 gives
    // 2483334 + 336 - 51 + 1 - 32075 = 2451545.
    return (1461L * (y + 4800 + (m - 14) / 12)) / 4 + (367L * (m - 2 - 12 * ((m - 14) / 12))) / 12 -
           (3L * ((y + 4900 + (m - 14) / 12) / 100)) / 4 + d - 32075;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The index m - 1 is valid only for months 1..12; make_date checks the month before it calls
    // this.
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

struct FormatParts {
    // Start of the first run of each letter in the format, or npos when the letter is absent; ylen
    // is the length of the first run of y.
    std::size_t d = std::string::npos, m = std::string::npos, y = std::string::npos;
    std::size_t ylen = 0;
};

FormatParts parse_format(const std::string& f) {
    FormatParts p;
    for (std::size_t i = 0; i < f.size();) {
        // The letters are compared case-insensitively, and j skips the whole run. Example:
        // "dd.mm.yyyy" gives d = 0, m = 3, y = 6 and ylen = 4.
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
        std::size_t j = i;
        while (j < f.size() && std::tolower(static_cast<unsigned char>(f[j])) == c) ++j;
        if (c == 'd' && p.d == std::string::npos) p.d = i;
        if (c == 'm' && p.m == std::string::npos) p.m = i;
        if (c == 'y' && p.y == std::string::npos) {
            p.y = i;
            p.ylen = j - i;
        }
        i = j;
    }
    return p;
}

// The format with the year width that SET CENTURY asks for.
std::string effective_format() {
    std::string f = settings().date_format;
    FormatParts p = parse_format(f);
    if (p.y == std::string::npos) return f;
    std::size_t want = settings().century ? 4 : 2;
    // Example: "dd.mm.yy" with SET CENTURY ON becomes "dd.mm.yyyy"; any text after the year moves
    // right.
    if (p.ylen != want) f.replace(p.y, p.ylen, std::string(want, 'y'));
    return f;
}

int read_int(std::string_view s, std::size_t pos, std::size_t len, bool& ok) {
    int v = 0;
    bool any = false;
    // Reading stops at the end of the text, so a short text gives fewer digits. Leading blanks are
    // skipped, so " 5" reads as 5, but a blank after a digit fails.
    for (std::size_t i = pos; i < pos + len && i < s.size(); ++i) {
        char c = s[i];
        if (c == ' ' && !any) continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            ok = false;
            return 0;
        }
        any = true;
        v = v * 10 + (c - '0');
    }
    // An empty or all-blank field clears ok, so a blank date turns into the empty date.
    if (!any) ok = false;
    return v;
}

// Gives the last two digits of v with a leading zero: 7 gives "07" and 2024 gives "24".
std::string two(int v) { return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }
}  // namespace

Date make_date(int y, int m, int d) {
    // Any invalid part gives the empty date, day 0. Example: 2023-02-29 fails because 2023 is not
    // a leap year.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return {};
    return Date{to_jd(y, m, d)};
}

void split_date(Date dt, int& y, int& m, int& d) {
    if (dt.empty()) {
        y = m = d = 0;
        return;
    }
    // Inverse of to_jd: day number 2451545 gives 2000, 1, 1.
    long l = dt.day + 68569;
    long n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    long j = 80 * l / 2447;
    d = static_cast<int>(l - 2447 * j / 80);
    l = j / 11;
    m = static_cast<int>(j + 2 - 12 * l);
    y = static_cast<int>(100 * (n - 49) + i + l);
}

Date DATE() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return make_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int YEAR(Date d) {
    int y, m, dd;
    split_date(d, y, m, dd);
    return y;
}
int MONTH(Date d) {
    int y, m, dd;
    split_date(d, y, m, dd);
    return m;
}
int DAY(Date d) {
    int y, m, dd;
    split_date(d, y, m, dd);
    return dd;
}
// Example: 2451545 (2000-01-01, a Saturday) gives 2451546 % 7 = 6, plus 1 = 7.
int DOW(Date d) { return d.empty() ? 0 : static_cast<int>((d.day + 1) % 7) + 1; }

Date CTOD(std::string_view text) {
    const std::string f = settings().date_format;
    FormatParts p = parse_format(f);
    if (p.d == std::string::npos || p.m == std::string::npos || p.y == std::string::npos) return {};
    bool ok = true;
    int d = read_int(text, p.d, 2, ok);
    int m = read_int(text, p.m, 2, ok);
    // The year takes the digits that stand where the format's year starts.
    std::size_t ylen = 0;
    // Counts up to four digits at the format's year position, whatever width the format gives the
    // year, so "07.03.2024" reads a four-digit year under "dd.mm.yy".
    while (p.y + ylen < text.size() && ylen < 4 &&
           std::isdigit(static_cast<unsigned char>(text[p.y + ylen])))
        ++ylen;
    int y = read_int(text, p.y, ylen == 0 ? 2 : ylen, ok);
    if (!ok) return {};
    // Example: with epoch 1950 the century is 1900, so "49" gives 1949, which is below 1950 and
    // becomes 2049, while "50" stays 1950.
    if (ylen <= 2) {
        int epoch = settings().epoch;
        int century = epoch / 100 * 100;
        y += century;
        if (y < epoch) y += 100;
    }
    return make_date(y, m, d);
}

std::string DTOC(Date dt) {
    std::string f = effective_format();
    FormatParts p = parse_format(f);
    int y, m, d;
    split_date(dt, y, m, d);
    // Every d, m and y of the format becomes a blank, so the separators stay and the empty date
    // shows as blanks.
    std::string out = f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
        if (c == 'd' || c == 'm' || c == 'y') out[i] = ' ';
    }
    if (dt.empty()) return out;
    if (p.d != std::string::npos) out.replace(p.d, 2, two(d));
    if (p.m != std::string::npos) out.replace(p.m, 2, two(m));
    if (p.y != std::string::npos) {
        // effective_format leaves the year run 2 or 4 wide. Four digits come from the century
        // digits plus the year digits: 2024 gives "20" + "24".
        if (p.ylen >= 4)
            out.replace(p.y, 4, two(y / 100) + two(y % 100));
        else
            out.replace(p.y, 2, two(y % 100));
    }
    return out;
}

std::string DTOS(Date dt) {
    if (dt.empty()) return std::string(8, ' ');
    int y, m, d;
    split_date(dt, y, m, d);
    // Example: 2024-03-07 gives "20240307".
    return two(y / 100) + two(y % 100) + two(m) + two(d);
}

Date STOD(std::string_view s) {
    // A text of blanks passes this check, but read_int fails on blanks, so the result is still the
    // empty date.
    if (s.size() < 8) return {};
    bool ok = true;
    int y = read_int(s, 0, 4, ok);
    int m = read_int(s, 4, 2, ok);
    int d = read_int(s, 6, 2, ok);
    return ok ? make_date(y, m, d) : Date{};
}

}  // namespace rt
