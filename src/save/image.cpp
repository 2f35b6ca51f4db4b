#include "save/image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>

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
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.position < b.position; });
  std::size_t grown = bytes_.size();
  std::size_t end = 0;
  for (const auto& e : edits) {
    if (e.position < end || e.position > bytes_.size() || e.oldLength > bytes_.size() - e.position)
      throw std::out_of_range("ReplaceBatch");
    end = std::size_t(e.position) + e.oldLength;
    grown = grown - e.oldLength + e.bytes.size();
  }
  Bytes out;
  out.reserve(grown);
  std::size_t from = 0;
  std::vector<OffsetMap::Change> changes;
  for (auto& e : edits) {
    out.insert(out.end(), bytes_.begin() + std::ptrdiff_t(from), bytes_.begin() + std::ptrdiff_t(e.position));
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    from = std::size_t(e.position) + e.oldLength;
    const std::int64_t delta = std::int64_t(e.bytes.size()) - std::int64_t(e.oldLength);
    if (delta != 0) changes.push_back({e.position, delta});
  }
  out.insert(out.end(), bytes_.begin() + std::ptrdiff_t(from), bytes_.end());
  bytes_ = std::move(out);
  if (!changes.empty()) Shift(OffsetMap(std::move(changes)));
}

void SaveImage::Shift(const OffsetMap& map) {
  for (auto* h : holders_) h->ShiftOffsets(map);
}

void SaveImage::AddHolder(OffsetHolder* holder) { holders_.push_back(holder); }

void SaveImage::RemoveHolder(OffsetHolder* holder) { std::erase(holders_, holder); }

LoadResult LoadImage(const std::string& path) {
  LoadResult result;
  const std::filesystem::path file = PathFromUtf8(path);
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(file, ec)) {
    result.error = kUnableToOpenFile;
    return result;
  }
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) {
    result.error = kUnableToOpenFile;
    return result;
  }
  try {
    result.bytes.resize(std::size_t(size));
  } catch (const std::bad_alloc&) {
    result.error = kUnableToAssignMemory;
    return result;
  } catch (const std::length_error&) {
    result.error = kUnableToAssignMemory;
    return result;
  }
  if (!in.read(reinterpret_cast<char*>(result.bytes.data()), size)) {
    result.bytes.clear();
    result.error = kUnableToOpenFile;
  }
  return result;
}

namespace {

bool WriteAndSync(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::FILE* f = FOpen(path, "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = SyncFile(f) && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

bool StoreImage(const std::string& target, std::span<const std::uint8_t> bytes, bool keepBackup) {
  namespace fs = std::filesystem;
  const fs::path path = PathFromUtf8(target);
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::random_device rd;
  const fs::path temp = PathFromUtf8(target + ".tmp" + std::to_string(rd() % 1000000));
  if (!WriteAndSync(temp, bytes)) {
    fs::remove(temp, ec);
    return false;
  }
  if (keepBackup && fs::exists(path, ec)) {
    if (!CopyFileReplacing(path, PathFromUtf8(target + ".bak"))) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

}  // namespace q3
