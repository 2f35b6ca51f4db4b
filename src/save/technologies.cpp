#include "save/technologies.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "gamedata/string_table.h"
#include "save/cursor.h"

namespace q3 {

namespace {

// The smallest record: every count zero, every text empty.
constexpr std::size_t kMinTechRecord = 1 + 4 + 5 * 8 + 4 + 32 * 4 + 4 + 4 + 4 + 4 + 4;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = Upper(c);
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string NameFromLine(std::string_view line) {
  const auto space = line.find(' ');
  std::string_view text = space == std::string_view::npos ? line : line.substr(space + 1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Skips n bytes the record does not keep, noting where they lie when asked.
void SkipKept(Cursor& c, std::size_t n, KeptRanges* kept) {
  const std::size_t at = c.Pos();
  c.Skip(n);
  if (kept && n) kept->push_back({at, at + n});
}

TechRecord ReadRecord(Cursor& c, KeptRanges* kept) {
  TechRecord t;
  SkipKept(c, 1, kept);
  const std::uint32_t n = c.U32();
  if (n > c.Remaining() / 2) throw CorruptSave();
  t.storedNameLength = n;
  const std::size_t nameAt = c.Pos();
  t.storedName = GameText::FromBytes(DecodeText(c.Span(std::size_t(n) * 2)));
  // Each character's high byte is not kept.
  if (kept)
    for (std::size_t i = 0; i < n; ++i) kept->push_back({nameAt + 2 * i, nameAt + 2 * i + 1});
  t.firstTag = c.Key();
  t.category = c.Key();
  t.key = c.Key();
  t.secondTag = c.Key();
  t.fifthKey = c.Key();
  const std::uint32_t a = c.U32();
  if (a > c.Remaining() / 8) throw CorruptSave();
  t.keyList.reserve(a);
  for (std::uint32_t i = 0; i < a; ++i) t.keyList.push_back(c.Key());
  {
    // Count the grants of all groups first, so the list is allocated once.
    Cursor ahead = c;
    std::size_t total = 0;
    for (int group = 0; group < 32; ++group) {
      const std::uint32_t g = ahead.U32();
      ahead.SkipItems(g, 10);
      total += g;
    }
    t.grants.reserve(total);
  }
  for (int group = 0; group < 32; ++group) {
    const std::uint32_t g = c.U32();
    if (g > c.Remaining() / 10) throw CorruptSave();
    for (std::uint32_t i = 0; i < g; ++i) {
      SkipKept(c, 1, kept);
      TechGrant grant;
      grant.key = c.Key();
      grant.value = c.U8();
      t.grants.push_back(std::move(grant));
    }
    if (group == 31) t.lastGroupCount = g;
  }
  const std::uint32_t textLength = c.U32();
  const auto text = c.Span(textLength);
  t.text.assign(text.begin(), text.end());
  {
    // A list of 17-byte items nobody reads: its count and items are kept bytes alike.
    const std::size_t at = c.Pos();
    c.SkipItems(c.U32(), 17);
    if (kept) kept->push_back({at, c.Pos()});
  }
  const std::uint32_t v = c.U32();
  if (v > c.Remaining() / 17) throw CorruptSave();
  t.attributes.reserve(v);
  for (std::uint32_t i = 0; i < v; ++i) {
    TechAttribute attr;
    attr.name = c.Key();
    attr.value = c.Fixed48();
    attr.op = char(c.U8());
    t.attributes.push_back(std::move(attr));
  }
  SkipKept(c, 4, kept);
  t.number = c.U32();
  t.displayName = t.storedName;
  return t;
}

// Walks a record as ReadRecord does, with the same checks, keeping nothing: a list this
// accepts, ReadRecord reads to the same end.
void MeasureRecord(Cursor& c) {
  c.Skip(1);
  const std::uint32_t n = c.U32();
  if (n > c.Remaining() / 2) throw CorruptSave();
  c.Skip(std::size_t(n) * 2 + 5 * 8);
  const std::uint32_t a = c.U32();
  if (a > c.Remaining() / 8) throw CorruptSave();
  c.Skip(std::size_t(a) * 8);
  for (int group = 0; group < 32; ++group) c.SkipItems(c.U32(), 10);
  c.Skip(c.U32());
  c.SkipItems(c.U32(), 17);
  c.SkipItems(c.U32(), 17);
  c.Skip(8);
}

// Walks the list at pos behind the progress window, a call of record per record; sets the
// table's count and returns where the list ends.
template <typename F>
std::size_t WalkList(std::span<const std::uint8_t> image, std::size_t pos, TechTable& table, Progress& progress,
                     F record) {
  Cursor c(image, pos);
  table.count = c.U32();
  // A garbled count must not make us reserve gigabytes before the walk finds the end.
  if (table.count > c.Remaining() / kMinTechRecord) throw CorruptSave();
  progress.Show("Progress");
  progress.SetRange(0, int(table.count));
  progress.SetText(kReadingTechnologies);
  for (std::uint32_t i = 0; i < table.count; ++i) {
    record(c);
    progress.StepIt();
  }
  progress.Hide();
  return c.Pos();
}

}  // namespace

const std::vector<TechRecord>& TechTable::Records() const {
  if (pending_) Decode();
  return records_;
}

std::vector<TechRecord>& TechTable::Records() {
  if (pending_) Decode();
  return records_;
}

void TechTable::DecodeLater(std::span<const std::uint8_t> bytes, std::size_t pos,
                            std::shared_ptr<const StringTable> names) {
  records_.clear();
  pending_ = Pending{bytes, pos, std::move(names)};
}

void TechTable::Decode() const {
  const Pending pending = std::move(*pending_);
  pending_.reset();
  records_.reserve(count);
  try {
    Cursor c(pending.bytes, pending.pos);
    c.Skip(4);
    for (std::uint32_t i = 0; i < count; ++i) records_.push_back(ReadRecord(c, nullptr));
  } catch (const CorruptSave&) {
    // The list was measured whole before: only bytes changed since could bring us here. What
    // was read stays; nothing else is invented.
  }
  if (pending.names) AssignDisplayNames(const_cast<TechTable&>(*this), *pending.names);
}

int TechTable::FindTech(std::string_view key) const {
  const auto& records = Records();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].key == key) return int(i);
  return -1;
}

const TechAttribute* FindAttribute(const TechRecord& tech, std::string_view name, bool ignoreCase) {
  for (const auto& a : tech.attributes)
    if (ignoreCase ? EqualIgnoringCase(a.name, name) : a.name == name) return &a;
  return nullptr;
}

double ApplyOperator(double base, double value, char op) {
  switch (op) {
    case '*':
      return base * value;
    case '+':
      return base + value;
    case '-':
      return base - value;
    case '/':
      return base / value;
    default:
      return base;
  }
}

std::size_t ReadTechnologyList(std::span<const std::uint8_t> image, std::size_t pos, TechTable& table,
                               Progress& progress, KeptRanges* kept) {
  table = TechTable();
  auto& records = table.Records();
  return WalkList(image, pos, table, progress, [&](Cursor& c) {
    if (records.empty()) records.reserve(table.count);
    records.push_back(ReadRecord(c, kept));
  });
}

void AssignDisplayNames(TechTable& table, const StringTable& names) {
  // The first line containing each key, found in one pass over the lines: every window of a
  // line whose length is that of some key is looked up among the keys. Linear in the text, so
  // thousands of keys against thousands of lines stay fast.
  std::unordered_map<std::string, int> firstLine;
  std::set<std::size_t> lengths;
  auto& records = table.Records();
  for (const auto& t : records) {
    auto key = UpperCase(Trim(t.key));
    lengths.insert(key.size());
    firstLine.emplace(std::move(key), -1);
  }
  const auto& entries = names.Entries();
  std::vector<std::string> upper;
  upper.reserve(entries.size());
  for (const auto& e : entries) upper.push_back(UpperCase(e.line));

  std::size_t missing = firstLine.size();
  std::string window;
  for (std::size_t li = 0; li < upper.size() && missing > 0; ++li) {
    const std::string& line = upper[li];
    for (std::size_t len : lengths) {
      if (len > line.size()) continue;
      for (std::size_t at = 0; at + len <= line.size(); ++at) {
        window.assign(line, at, len);
        auto it = firstLine.find(window);
        if (it != firstLine.end() && it->second < 0) {
          it->second = int(li);
          --missing;
        }
      }
    }
  }
  for (auto& t : records) {
    const int li = firstLine[UpperCase(Trim(t.key))];
    t.displayName = li < 0 ? t.storedName : GameText::FromBytes(NameFromLine(entries[std::size_t(li)].line));
  }
}

std::size_t ReadTechnologies(std::span<const std::uint8_t> image, std::size_t pos, TechTable& table,
                             const std::string& technologyArchive, MessageSink& sink, Progress& progress) {
  auto names = std::make_shared<StringTable>();
  const bool haveNames = LoadStringTable(technologyArchive, std::string(kTechnologyMember), *names);
  if (!haveNames) sink.Report(std::string(kUnableToLoad) + technologyArchive + std::string(kCheckSettingsEnding));
  const std::size_t end = WalkList(image, pos, table, progress, MeasureRecord);
  table.DecodeLater(image, pos, haveNames ? std::move(names) : nullptr);
  return end;
}

}  // namespace q3
