// Checked option values and the index options shared by the commands.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/cli.h"

namespace q3::cli {

namespace {

// Lengths must match as well as letters, since the four-iterator std::equal returns false when the
// ranges differ in size. Each byte goes through unsigned char first, because std::tolower is
// undefined for the negative values that UTF-8 bytes take as plain char.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// std::from_chars takes no leading '+', so one is stripped first: "+12" gives 12 and "-5" gives
// -5. Empty text, a lone "+", leading spaces, trailing text such as "12x" and values too large for
// long long all give nullopt.
std::optional<long long> ParseWhole(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// An empty returned string means the text passed; any other string is the message CLI11 reports.
// The range text doubles as the description, so WholeNumber(0, 65535) shows "0..65535", and
// "70000" gives "70000 is outside 0..65535".
CLI::Validator WholeNumber(long long lo, long long hi) {
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& s) -> std::string {
        const auto v = ParseWhole(s);
        if (!v) return Quoted(s) + " is not a whole number (" + range + ")";
        if (*v < lo || *v > hi) return s + " is outside " + range;
        return {};
      },
      range);
}

CLI::Validator RealNumber() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        // strtod takes what the number boxes take; the whole text must be the number.
        char* end = nullptr;
        // The empty test comes first so strtod is never called with nothing to read.
        const double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
        // strtod skips leading whitespace, so the first-character test rejects " 1". The end test
        // rejects trailing text. isfinite rejects "inf", "nan" and overflowing input such as
        // "1e999", which strtod turns into infinity.
        if (s.empty() || end != s.c_str() + s.size() || std::isspace(static_cast<unsigned char>(s.front())) ||
            !std::isfinite(v))
          return Quoted(s) + " is not a number";
        return {};
      },
      "NUMBER");
}

// A name matches regardless of case, or its position matches as decimal text. Either way the text
// is rewritten to the position, so the bound value is an index. With names {"low", "high"}, both
// "HIGH" and "1" become "1", while "01" is rejected. With duplicate names, the first one wins.
CLI::Validator Choice(std::vector<std::string> names) {
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  const std::string desc = "{" + list + "}";
  return CLI::Validator(
      [names = std::move(names), list](std::string& s) -> std::string {
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (SameIgnoringCase(s, names[i]) || s == std::to_string(i)) {
            s = std::to_string(i);
            return {};
          }
        }
        return Quoted(s) + " is not one of " + list;
      },
      desc);
}

// The word is matched regardless of case and rewritten to its own spelling. With (0, 10, "all"),
// "ALL" becomes "all", "7" passes unchanged and "11" is outside.
CLI::Validator WholeNumberOr(long long lo, long long hi, std::string word) {
  const std::string desc = std::to_string(lo) + ".." + std::to_string(hi) + "|" + word;
  return CLI::Validator(
      [lo, hi, word, desc](std::string& s) -> std::string {
        if (SameIgnoringCase(s, word)) {
          s = word;
          return {};
        }
        const auto v = ParseWhole(s);
        if (!v) return Quoted(s) + " is neither a whole number nor '" + word + "'";
        if (*v < lo || *v > hi) return s + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
        return {};
      },
      desc);
}

// Given a positional name such as "SLOT", the value can be set either positionally or with the
// option. Without one, the type name is the upper-cased first letter after the two dashes, so
// "--player" shows as "P"; the option name therefore needs at least three characters.
CLI::Option* AddIndex(CLI::App& command, int& value, const std::string& option, const std::string& help,
                      const std::string& positional) {
  auto* o = command.add_option(positional.empty() ? option : positional + "," + option, value, help);
  const std::string typeName = positional.empty() ? std::string(1, char(std::toupper(option[2]))) : positional;
  return o->check(WholeNumber(0, 65535))->type_name(typeName);
}

// The value passes only if 0 <= value < count. With count 3 and value 5, the message ends "no
// player slot 5 (0..2)". A count of zero gets its own wording, so count - 1 never wraps around.
bool CheckIndex(std::string_view command, std::string_view option, int value, std::size_t count,
                std::string_view what) {
  if (value >= 0 && std::size_t(value) < count) return true;
  std::cerr << "q3save " << command << ": " << option << ' ' << value << ": no " << what << ' ' << value;
  if (count == 0)
    std::cerr << " (there are none)\n";
  else
    std::cerr << " (0.." << count - 1 << ")\n";
  return false;
}

// main adds this to every subcommand, so --game-dir can come before or after the command name.
// Both bind the same ctx.gameDir.
void AddGameDirOption(CLI::App& command, Context& ctx) {
  command.add_option("--game-dir", ctx.gameDir, "Use DIR as the game's installation folder (else Q3EDIT_GAME_DIR)")
      ->type_name("DIR");
}

// Returns 0, so an empty listing is reported on stderr but does not count as a failure.
int NothingFound(std::string_view command, std::string_view what) {
  std::cerr << "q3save " << command << ": " << what << '\n';
  return 0;
}

void TextTable::Print(std::ostream& out, std::string_view indent) const {
  // Width in characters: continuation bytes of UTF-8 take no column.
  const auto width = [](const std::string& s) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "é" is two
    // bytes but counts as one column.
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  // Escaped before measuring: the escapes take columns.
  std::vector<std::vector<std::string>> rows;
  // Only row cells are escaped; headings are measured and printed as given.
  for (const auto& r : rows_) {
    auto& shown = rows.emplace_back();
    for (const auto& cell : r) shown.push_back(TerminalText(cell));
  }
  std::vector<std::size_t> widths(headings_.size());
  for (std::size_t i = 0; i < headings_.size(); ++i) widths[i] = width(headings_[i]);
  for (const auto& r : rows)
    for (std::size_t i = 0; i < r.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], width(r[i]));
  const auto line = [&](const std::vector<std::string>& cells) {
    std::string text(indent);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      text += cells[i];
      // Pads each cell to its column width plus two spaces; the min keeps the subtraction from
      // wrapping. With widths[i] 5 and the cell "ab", that is 5 spaces. The last cell gets no
      // padding, so lines carry no trailing spaces.
      if (i + 1 < cells.size()) text += std::string(widths[i] - std::min(widths[i], width(cells[i])) + 2, ' ');
    }
    out << text << '\n';
  };
  line(headings_);
  for (const auto& r : rows) line(r);
}

}  // namespace q3::cli
