#pragma once
// The savegame held whole in memory, and the replace-and-shift operation.
//
// Positions kept across edits are offsets into the image. Whoever keeps them (the player
// table, the galaxy state, ...) registers as an OffsetHolder; every Replace hands each holder
// an OffsetMap that tells where an old offset lies now.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_ops.h"

namespace q3 {

using Bytes = std::vector<std::uint8_t>;

// Where an offset of the image before a replacement lies after it: an offset moves by the
// size change of every replacement that starts strictly before it.
class OffsetMap {
 public:
  struct Change {
    std::uint32_t position;
    std::int64_t delta;
  };
  explicit OffsetMap(std::vector<Change> changes);  // sorted by position, not overlapping
  std::uint32_t operator()(std::uint32_t offset) const;
  bool Empty() const { return changes_.empty(); }

 private:
  std::vector<Change> changes_;
  std::vector<std::int64_t> sums_;  // sums_[i]: total delta of changes_[0..i]
};

class OffsetHolder {
 public:
  virtual ~OffsetHolder() = default;
  virtual void ShiftOffsets(const OffsetMap& map) = 0;
};

// One replacement of a batch: oldLength bytes at position become the new bytes.
struct Edit {
  std::uint32_t position;
  std::uint32_t oldLength;
  Bytes bytes;
};

class SaveImage {
 public:
  SaveImage() = default;
  explicit SaveImage(Bytes data) : bytes_(std::move(data)) {}
  SaveImage(const SaveImage&) = delete;
  SaveImage& operator=(const SaveImage&) = delete;

  const Bytes& Data() const { return bytes_; }
  // Puts other bytes in place of the image (undo and redo) without moving any offset: the
  // caller restores the offsets that belong to them.
  void Assign(Bytes bytes) {
    BeforeWrite();
    bytes_ = std::move(bytes);
  }
  std::uint8_t* Ptr(std::size_t offset) {
    BeforeWrite();
    return bytes_.data() + offset;
  }
  std::uint32_t Length() const { return std::uint32_t(bytes_.size()); }
  std::span<const std::uint8_t> View() const { return bytes_; }

  // Bounds-checked patches in place (no size change); false when the stretch lies outside.
  bool Patch(std::size_t offset, std::span<const std::uint8_t> bytes);
  bool PatchU8(std::size_t offset, std::uint8_t v);
  bool PatchU16(std::size_t offset, std::uint16_t v);
  bool PatchU32(std::size_t offset, std::uint32_t v);
  // Adds delta to the big-endian u32 length field at offset (a section length).
  bool AddToU32(std::size_t offset, std::int64_t delta);

  // First occurrence of the 8 tag bytes anywhere in the image.
  std::optional<std::uint32_t> FindSection(std::string_view tag) const;

  // Replaces oldLength bytes at position with the new bytes and shifts every remembered
  // offset strictly behind position. The stretch must lie inside the image.
  void Replace(std::uint32_t position, std::span<const std::uint8_t> bytes, std::uint32_t oldLength);
  // Many non-overlapping replacements in one pass over the image; the bytes and offsets come
  // out exactly as the one-by-one replacements would leave them.
  void ReplaceBatch(std::vector<Edit> edits);

  void AddHolder(OffsetHolder* holder);
  void RemoveHolder(OffsetHolder* holder);

  // Remembers the bytes as they are now for ChangedSinceMark. The copy is taken only when
  // something first writes (or asks for a writable pointer) after the mark, so an image that
  // is only read costs nothing. Unmark lets the copy go.
  void Mark() {
    marked_ = true;
    atMark_.reset();
  }
  void Unmark() {
    marked_ = false;
    atMark_.reset();
  }
  // Whether the bytes differ from those at the mark; false when nothing has written since.
  bool ChangedSinceMark() const { return atMark_ && *atMark_ != bytes_; }

  // Runs once, just before the bytes first change (or a writable pointer is handed out): for
  // whoever still has to read them as they were loaded.
  void BeforeFirstChange(std::function<void()> run) { beforeFirstChange_ = std::move(run); }

 private:
  void BeforeWrite() {
    if (beforeFirstChange_) std::exchange(beforeFirstChange_, nullptr)();
    if (marked_ && !atMark_) atMark_ = bytes_;
  }
  void Shift(const OffsetMap& map);
  Bytes bytes_;
  std::vector<OffsetHolder*> holders_;
  bool marked_ = false;
  std::optional<Bytes> atMark_;
  std::function<void()> beforeFirstChange_;
};

// Registers an OffsetHolder with an image for as long as it lives.
class OffsetRegistration {
 public:
  OffsetRegistration(SaveImage& image, OffsetHolder* holder) : image_(&image), holder_(holder) {
    image_->AddHolder(holder_);
  }
  ~OffsetRegistration() { image_->RemoveHolder(holder_); }
  OffsetRegistration(const OffsetRegistration&) = delete;
  OffsetRegistration& operator=(const OffsetRegistration&) = delete;

 private:
  SaveImage* image_;
  OffsetHolder* holder_;
};

inline constexpr std::string_view kUnableToOpenFile = "Unable to open file";
inline constexpr std::string_view kUnableToAssignMemory = "Unable to assign memory";
inline constexpr std::string_view kUnableToWriteFile = "Unable to write file";

inline constexpr std::string_view kIncompatibleFormat = "Incompatible savegame format";

// Reads a whole file. On failure, the message to report and the system's reason.
struct LoadResult {
  Bytes bytes;
  std::string error;
  std::string reason;
  bool Ok() const { return error.empty(); }
};
// Only a regular file is read ("Unable to open file" for a folder, a device or a pipe, which
// have no size to read up to). With a leading tag, a file that does not start with it is
// refused as "Incompatible savegame format" after its first bytes, before the rest is read.
LoadResult LoadImage(const std::string& path, std::string_view leadingTag = {});

// Writes the bytes as the file's new contents without ever destroying the old ones (see
// WriteFileSafely). With keepBackup, the file that was there is kept as path + ".bak"; a
// backup that cannot be made is reported in the result and does not stop the write.
FileWriteResult StoreImage(const std::string& path, std::span<const std::uint8_t> bytes, bool keepBackup = false);

}  // namespace q3
