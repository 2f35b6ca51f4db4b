#include "save/image.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/memory.h"
#include "platform/native.h"

namespace q3 {

OffsetMap::OffsetMap(std::vector<Change> changes) : changes_(std::move(changes)) {
  std::int64_t sum = 0;
  sums_.reserve(changes_.size());
  for (const auto& c : changes_) sums_.push_back(sum += c.delta);
}

std::uint32_t OffsetMap::operator()(std::uint32_t offset) const {
  // Changes at positions strictly before the offset move it.
  auto it = std::lower_bound(changes_.begin(), changes_.end(), offset,
                             [](const Change& c, std::uint32_t o) { return c.position < o; });
  if (it == changes_.begin()) return offset;
  return std::uint32_t(std::int64_t(offset) + sums_[std::size_t(it - changes_.begin()) - 1]);
}

bool SaveImage::Patch(std::size_t offset, std::span<const std::uint8_t> bytes) {
  if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset) return false;
  BeforeWrite();
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + std::ptrdiff_t(offset));
  return true;
}

bool SaveImage::PatchU8(std::size_t offset, std::uint8_t v) { return Patch(offset, std::span(&v, 1)); }

bool SaveImage::PatchU16(std::size_t offset, std::uint16_t v) {
  std::uint8_t b[2] = {std::uint8_t(v >> 8), std::uint8_t(v)};
  return Patch(offset, b);
}

bool SaveImage::PatchU32(std::size_t offset, std::uint32_t v) {
  std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
  return Patch(offset, b);
}

bool SaveImage::AddToU32(std::size_t offset, std::int64_t delta) {
  if (offset > bytes_.size() || bytes_.size() - offset < 4) return false;
  const std::uint32_t old = (std::uint32_t(bytes_[offset]) << 24) | (std::uint32_t(bytes_[offset + 1]) << 16) |
                            (std::uint32_t(bytes_[offset + 2]) << 8) | bytes_[offset + 3];
  return PatchU32(offset, std::uint32_t(std::int64_t(old) + delta));
}

std::optional<std::uint32_t> SaveImage::FindSection(std::string_view tag) const {
  if (tag.size() != 8 || bytes_.size() < 8) return std::nullopt;
  const auto* begin = bytes_.data();
  const auto* last = begin + bytes_.size() - 8;  // the last position a whole tag fits
  for (const auto* p = begin; p <= last;) {
    p = static_cast<const std::uint8_t*>(std::memchr(p, tag[0], std::size_t(last - p) + 1));
    if (!p) break;
    if (std::memcmp(p, tag.data(), 8) == 0) return std::uint32_t(p - begin);
    ++p;
  }
  return std::nullopt;
}

void SaveImage::Replace(std::uint32_t position, std::span<const std::uint8_t> bytes, std::uint32_t oldLength) {
  if (position > bytes_.size() || oldLength > bytes_.size() - position) throw std::out_of_range("Replace");
  BeforeWrite();
  const auto at = bytes_.begin() + std::ptrdiff_t(position);
  const std::size_t common = std::min<std::size_t>(bytes.size(), oldLength);
  std::copy_n(bytes.begin(), common, at);
  if (bytes.size() > oldLength) {
    bytes_.insert(at + std::ptrdiff_t(common), bytes.begin() + std::ptrdiff_t(common), bytes.end());
  } else if (bytes.size() < oldLength) {
    bytes_.erase(at + std::ptrdiff_t(common), at + std::ptrdiff_t(oldLength));
  }
  const std::int64_t delta = std::int64_t(bytes.size()) - std::int64_t(oldLength);
  if (delta != 0) Shift(OffsetMap({{position, delta}}));
}

void SaveImage::ReplaceBatch(std::vector<Edit> edits) {
  if (edits.empty()) return;
  BeforeWrite();
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.position < b.position; });
  const std::size_t oldSize = bytes_.size();
  std::size_t newSize = oldSize;
  std::size_t end = 0;
  for (const auto& e : edits) {
    if (e.position < end || e.position > oldSize || e.oldLength > oldSize - e.position)
      throw std::out_of_range("ReplaceBatch");
    end = std::size_t(e.position) + e.oldLength;
    newSize = newSize - e.oldLength + e.bytes.size();
  }
  // In place, so a bulk edit of a large image never holds a second copy of it: the kept
  // stretches between the edits move to where they end up, then the new bytes go in.
  struct Stretch {
    std::size_t from, to;
    std::int64_t shift;
  };
  std::vector<Stretch> kept;
  kept.reserve(edits.size() + 1);
  std::vector<OffsetMap::Change> changes;
  std::int64_t shift = 0;
  std::size_t from = 0;
  for (const auto& e : edits) {
    kept.push_back({from, e.position, shift});
    const std::int64_t delta = std::int64_t(e.bytes.size()) - std::int64_t(e.oldLength);
    if (delta != 0) changes.push_back({e.position, delta});
    shift += delta;
    from = std::size_t(e.position) + e.oldLength;
  }
  kept.push_back({from, oldSize, shift});

  if (newSize > oldSize) bytes_.resize(newSize);
  std::uint8_t* d = bytes_.data();
  auto move = [d](const Stretch& s) {
    if (s.to > s.from) std::memmove(d + std::int64_t(s.from) + s.shift, d + s.from, s.to - s.from);
  };
  // Stretches moving towards the start go first, in order; those moving towards the end then
  // go from the back. Neither lands on bytes of a stretch that has yet to move.
  for (const auto& s : kept)
    if (s.shift < 0) move(s);
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (it->shift > 0) move(*it);
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const auto& e = edits[i];
    // Edit i moves with the stretch before it.
    if (!e.bytes.empty()) std::memcpy(d + std::int64_t(e.position) + kept[i].shift, e.bytes.data(), e.bytes.size());
  }
  if (newSize < oldSize) bytes_.resize(newSize);
  if (!changes.empty()) Shift(OffsetMap(std::move(changes)));
}

void SaveImage::Shift(const OffsetMap& map) {
  for (auto* h : holders_) h->ShiftOffsets(map);
}

void SaveImage::AddHolder(OffsetHolder* holder) { holders_.push_back(holder); }

void SaveImage::RemoveHolder(OffsetHolder* holder) { std::erase(holders_, holder); }

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The image is read in steps of this size (see LoadImage).
constexpr std::size_t kStep = std::size_t(2) << 20;

// Faults the fresh pages of the image's room in a few steps ahead of the reads, on the other
// processor: for a large savegame the kernel's clearing of fresh memory costs more than the
// copy of the file into it. Close enough behind the reads that the cleared pages are still in
// the cache when the reads reach them.
class FaultAhead {
 public:
  static constexpr std::size_t kAhead = std::size_t(8) << 20;

  FaultAhead(std::uint8_t* room, std::size_t length) {
    try {
      thread_ = std::thread([this, room, length] { Run(room, length); });
    } catch (const std::system_error&) {  // no thread: the reads fault their pages in themselves
    }
  }
  ~FaultAhead() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
  }
  FaultAhead(const FaultAhead&) = delete;
  FaultAhead& operator=(const FaultAhead&) = delete;

  void ReadUpTo(std::size_t n) { read_.store(n, std::memory_order_relaxed); }

 private:
  void Run(std::uint8_t* room, std::size_t length) {
    std::size_t at = 0;
    while (!stop_.load(std::memory_order_relaxed)) {
      const std::size_t read = read_.load(std::memory_order_relaxed);
      at = std::max(at, read + kStep);
      if (at >= length) return;
      if (at >= read + kAhead) {
        std::this_thread::yield();
        continue;
      }
      PrefaultForWrite(room + at, std::min(kStep, length - at));
      at += kStep;
    }
  }

  std::atomic<std::size_t> read_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

LoadResult LoadImage(const std::string& path, std::string_view leadingTag) {
  namespace fs = std::filesystem;
  LoadResult result;
  result.error = kUnableToOpenFile;
  std::error_code ec;
  // Only a regular file is read: a FIFO or a device would hang Open or never end.
  const fs::path file = PathFromUtf8(path);
  const auto status = fs::status(file, ec);
  if (status.type() != fs::file_type::regular) {
    result.reason = ErrorText(status.type() == fs::file_type::not_found   ? ENOENT
                              : status.type() == fs::file_type::directory ? EISDIR
                                                                          : EINVAL);
    return result;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    result.reason = ErrorText(ec.value());
    return result;
  }
  File f(FOpen(file, "rb"));
  if (!f) {
    result.reason = ErrorText(errno);
    return result;
  }
  // Reads go straight into the image; a stream buffer would only add a copy.
  std::setvbuf(f.get(), nullptr, _IONBF, 0);

  std::array<std::uint8_t, 8> lead{};
  const std::size_t leadRead = std::fread(lead.data(), 1, std::min(leadingTag.size(), lead.size()), f.get());
  if (leadRead != leadingTag.size() || !std::equal(leadingTag.begin(), leadingTag.end(), lead.begin(),
                                                   [](char t, std::uint8_t b) { return std::uint8_t(t) == b; })) {
    result.error = kIncompatibleFormat;
    return result;
  }
  // Room to grow beyond the file: edits that lengthen the image (exploring every planet adds to
  // each knowledge list) then stay in this buffer instead of copying the image into a larger
  // one. Pages never written take no memory; when the room cannot be had, the file alone will do.
  const std::uintmax_t need = std::max<std::uintmax_t>(size, leadRead);
  for (const std::uintmax_t room : {need + need / 2 + (std::uintmax_t(1) << 20), need}) {
    try {
      result.bytes.reserve(std::size_t(room));
      break;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  if (result.bytes.capacity() < need) {
    result.error = kUnableToAssignMemory;
    return result;
  }
  // A large image is faulted in by the megabyte instead of by the page, where the system
  // lets a process ask for that: most of the cost of reading a large file into fresh memory.
  if (result.bytes.capacity() >= (std::size_t(4) << 20)) AdviseLargePages(result.bytes.data(), result.bytes.capacity());
  // Read straight into the image, a step at a time: each step's pages are faulted in and
  // cleared just before the read fills them, while they are still in the cache.
  result.bytes.insert(result.bytes.end(), lead.begin(), lead.begin() + std::ptrdiff_t(leadRead));
  // Past the expected size (the file grew while we read it) in small steps, so the last read
  // that finds the end stays within the room already reserved.
  constexpr std::size_t kBeyond = std::size_t(64) << 10;
  std::optional<FaultAhead> ahead;
  if (kCanPrefault && need >= (std::uintmax_t(32) << 20)) ahead.emplace(result.bytes.data(), std::size_t(need));
  try {
    for (;;) {
      const std::size_t at = result.bytes.size();
      const std::size_t want = at < need ? std::min<std::size_t>(kStep, std::size_t(need) - at) : kBeyond;
      if (at + want <= result.bytes.capacity()) {
        PrefaultForWrite(result.bytes.data() + at, want);
      } else {
        ahead.reset();  // the image is about to move
      }
      result.bytes.resize(at + want);
      const std::size_t n = std::fread(result.bytes.data() + at, 1, want, f.get());
      result.bytes.resize(at + n);
      if (ahead) ahead->ReadUpTo(result.bytes.size());
      if (n < want) break;
    }
  } catch (const std::bad_alloc&) {  // the file grew while we read it
    result.bytes = Bytes();
    result.error = kUnableToAssignMemory;
    return result;
  }
  if (std::ferror(f.get())) {
    result.bytes = Bytes();
    return result;
  }
  result.error.clear();
  return result;
}

FileWriteResult StoreImage(const std::string& path, std::span<const std::uint8_t> bytes, bool keepBackup) {
  return WriteFileSafely(path, bytes, keepBackup);
}

}  // namespace q3
