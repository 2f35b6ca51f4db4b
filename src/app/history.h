#pragma once
// Undo and redo of committed edits. Each step keeps what one edit changed: the stretch of the
// image between the bytes both sides share at the front and at the back, and the small tables
// an edit can touch (settings, player slots, races). Undo and redo then restore the whole
// document as it was, so a step is never half applied.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document.h"

namespace q3 {

// Everything an edit can change, taken whole.
struct DocumentState {
  bool hasImage = true;  // false: taken for an edit that leaves the image alone (settings)
  Bytes image;
  GameSettings settings;
  std::optional<std::uint32_t> playerSection;
  std::vector<PlayerSlot> slots;
  std::vector<RaceRecord> races;
};
DocumentState CaptureState(const Document& doc, bool withImage = true);
// Puts a captured state in place of the document's (an edit made on a copy taken over whole).
void RestoreState(Document& doc, DocumentState state);
// A separate document holding the same state (for comparing it while it stays open).
std::unique_ptr<Document> CloneDocument(const Document& doc);

// The Undo menu's words for what the player editor's OK changed: "Rename Player" when only
// names changed, "Edit Race" when only race records did, else "Edit Players".
std::string DescribePlayerEdit(const DocumentState& before, const Document& after);

class History {
 public:
  // Bounds: the oldest steps go first once either is passed.
  explicit History(std::size_t maxSteps = 100, std::size_t maxBytesPerImageByte = 20)
      : maxSteps_(maxSteps), bytesPerImageByte_(maxBytesPerImageByte) {}

  // Records the edit that turned `before` into the document as it is now, named for the menu
  // ("Rename Player"). Drops the steps that could be redone. Nothing is recorded when the
  // document did not change. With mergeWithLast, an edit of the same name that follows the
  // last step at once joins it (typing a number), unless that step is the saved state.
  void Record(DocumentState before, const Document& after, std::string name, bool mergeWithLast = false);
  // Save rewrites a few bytes of the image (markers, the header) and may move offsets; the
  // steps next to the current position must start and end at the document as it is now.
  // `imageBefore` is the image as it was before the save.
  void Rebase(const Bytes& imageBefore, const Document& doc);

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < steps_.size(); }
  std::string UndoName() const { return CanUndo() ? steps_[position_ - 1].name : std::string(); }
  std::string RedoName() const { return CanRedo() ? steps_[position_].name : std::string(); }
  // False when there is nothing to undo or redo, or the image is not the one the step expects
  // (then nothing changed).
  bool Undo(Document& doc);
  bool Redo(Document& doc);

  // The document is as saved at the current position; `edited` follows from it after undo
  // and redo.
  void MarkSaved() { saved_ = position_; }
  bool AtSavedState() const { return saved_ && *saved_ == position_; }
  void Clear();

  std::size_t StepCount() const { return steps_.size(); }
  std::size_t Position() const { return position_; }
  // Bytes the history holds (deltas and tables), for the memory bound and the benchmark.
  std::size_t MemoryBytes() const;

 private:
  // What one edit changed in the image: stretches held as they are on either side, in file
  // order. Only the last may change size, so every offset holds on both sides.
  struct Patch {
    std::size_t offset = 0;
    Bytes before, after;
  };
  struct Delta {
    std::size_t sizeBefore = 0, sizeAfter = 0;
    std::vector<Patch> patches;
    bool Empty() const { return patches.empty(); }
    bool Apply(Bytes& image, bool forward) const;
    void Invert();
    std::size_t Size() const;
  };
  struct Tables {
    GameSettings settings;
    std::optional<std::uint32_t> playerSection;
    std::vector<PlayerSlot> slots;
    std::vector<RaceRecord> races;
    std::size_t Size() const;
  };
  struct Step {
    std::string name;
    std::vector<Delta> deltas;  // applied in order going forward, in reverse going back
    Tables before, after;
    std::size_t Size() const;
  };
  static Delta MakeDelta(const Bytes& before, const Bytes& after);
  static Tables TablesOf(const Document& doc);
  static void Restore(Document& doc, Bytes image, const Tables& tables);
  bool Move(Document& doc, const Step& step, bool forward);
  void Trim(std::size_t imageSize);

  std::size_t maxSteps_, bytesPerImageByte_;
  std::deque<Step> steps_;
  std::size_t position_ = 0;              // steps_[0..position_) are done
  std::optional<std::size_t> saved_ = 0;  // none: the saved state was dropped
};

}  // namespace q3
