/*
 * Records undoable edits as steps. Each step holds byte deltas for the image and the tables as
 * they were before and after. Record compares a captured DocumentState with the edited document,
 * builds a Delta with MakeDelta, and keeps the step at position_. Trim then drops the oldest steps
 * beyond the count or memory budget. Undo and Redo run a step's deltas on a copy of the image in
 * reverse or forward order, then put that step's tables in place with Restore. Rebase folds the
 * bytes a save rewrote into the steps on either side of position_, so both still match the current
 * image.
 */
#include "app/history.h"

#include <algorithm>

namespace q3 {

DocumentState CaptureState(const Document& doc, bool withImage) {
  return {withImage, withImage ? doc.image.Data() : Bytes(), doc.settings, doc.players.sectionOffset, doc.players.slots,
          doc.races};
}

// The image is replaced only when the state was captured with one; otherwise the document keeps
// its current image.
void RestoreState(Document& doc, DocumentState state) {
  if (state.hasImage) doc.image.Assign(std::move(state.image));
  doc.settings = state.settings;
  doc.players.sectionOffset = state.playerSection;
  doc.players.slots = std::move(state.slots);
  doc.races = std::move(state.races);
}

std::unique_ptr<Document> CloneDocument(const Document& doc) {
  auto copy = std::make_unique<Document>(doc.image.Data());
  copy->settings = doc.settings;
  copy->players.sectionOffset = doc.players.sectionOffset;
  copy->players.slots = doc.players.slots;
  copy->races = doc.races;
  copy->species = doc.species;
  copy->techs = doc.techs;
  copy->path = doc.path;
  copy->edited = doc.edited;
  return copy;
}

// The loop stops at the first slot with a non-name difference, and "Edit Players" follows from
// that anyway; a change in slot count counts as such a difference before the loop runs.
std::string DescribePlayerEdit(const DocumentState& before, const Document& after) {
  const auto& slots = after.players.slots;
  bool names = false, others = before.slots.size() != slots.size();
  for (std::size_t i = 0; !others && i < slots.size(); ++i) {
    const auto &a = before.slots[i], &b = slots[i];
    names = names || a.name != b.name;
    others = a.colour != b.colour || a.flag != b.flag || a.speciesByte != b.speciesByte || a.raceName != b.raceName;
  }
  const bool races = before.races != after.races;
  if (names && !others && !races) return "Rename Player";
  if (races && !names && !others) return "Edit Race";
  return "Edit Players";
}

// Prefix and suffix never overlap inside the shorter image. Example: two 1000-byte images
// differing only at bytes 10 and 500 give at=10, suffix=499 and end=501, so there are two patches,
// [10,11) and [500,501). Identical images give no patches, so the delta is Empty.
History::Delta History::MakeDelta(const Bytes& before, const Bytes& after) {
  Delta d;
  d.sizeBefore = before.size();
  d.sizeAfter = after.size();
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t at = std::size_t(
      std::mismatch(before.begin(), before.begin() + std::ptrdiff_t(shorter), after.begin()).first - before.begin());
  const std::size_t suffix =
      std::size_t(std::mismatch(before.rbegin(), before.rbegin() + std::ptrdiff_t(shorter - at), after.rbegin()).first -
                  before.rbegin());
  const std::size_t endBefore = before.size() - suffix, endAfter = after.size() - suffix;
  // Same-length patches while the two sides line up again behind a change (a length field,
  // then a renamed record far behind it); whatever is left becomes the last patch.
  constexpr std::size_t kRun = 64;  // equal bytes that end a patch
  const std::size_t aligned = std::min(endBefore, endAfter);
  while (at < std::max(endBefore, endAfter)) {
    std::size_t end = at, run = 0;
    // Scanning stops at the shorter side's end, because beyond it the two sides no longer share
    // offsets.
    while (end < aligned && run < kRun) {
      run = before[end] == after[end] ? run + 1 : 0;
      ++end;
    }
    // A run of 64 equal bytes closes a same-length patch at end-64; the equal bytes after it are
    // skipped, so the next patch starts at a differing byte.
    if (run == kRun) {
      const std::size_t stop = end - kRun;
      d.patches.push_back({at, Bytes(before.begin() + std::ptrdiff_t(at), before.begin() + std::ptrdiff_t(stop)),
                           Bytes(after.begin() + std::ptrdiff_t(at), after.begin() + std::ptrdiff_t(stop))});
      at = end;
      while (at < aligned && before[at] == after[at]) ++at;
      continue;
    }
    // Only this final patch may differ in length, so every earlier patch's offset is valid on both
    // sides.
    d.patches.push_back({at, Bytes(before.begin() + std::ptrdiff_t(at), before.begin() + std::ptrdiff_t(endBefore)),
                         Bytes(after.begin() + std::ptrdiff_t(at), after.begin() + std::ptrdiff_t(endAfter))});
    break;
  }
  return d;
}

bool History::Delta::Apply(Bytes& image, bool forward) const {
  // Every patch is checked before anything is written, so a mismatch returns false with the image
  // untouched.
  if (image.size() != (forward ? sizeBefore : sizeAfter)) return false;
  for (const auto& p : patches) {
    const Bytes& from = forward ? p.before : p.after;
    if (p.offset + from.size() > image.size() ||
        !std::equal(from.begin(), from.end(), image.begin() + std::ptrdiff_t(p.offset)))
      return false;
  }
  for (const auto& p : patches) {
    const Bytes& from = forward ? p.before : p.after;
    const Bytes& to = forward ? p.after : p.before;
    const auto at = image.begin() + std::ptrdiff_t(p.offset);
    if (from.size() == to.size()) {
      std::copy(to.begin(), to.end(), at);
    } else {
      // Earlier patches keep their lengths, so a size change here moves no offset that was already
      // applied.
      image.erase(at, at + std::ptrdiff_t(from.size()));
      image.insert(image.begin() + std::ptrdiff_t(p.offset), to.begin(), to.end());
    }
  }
  return true;
}

void History::Delta::Invert() {
  std::swap(sizeBefore, sizeAfter);
  for (auto& p : patches) std::swap(p.before, p.after);
}

std::size_t History::Delta::Size() const {
  std::size_t n = sizeof(Delta);
  for (const auto& p : patches) n += sizeof(Patch) + p.before.size() + p.after.size();
  return n;
}

std::size_t History::Tables::Size() const {
  std::size_t n = sizeof(Tables) + slots.size() * sizeof(PlayerSlot) + races.size() * sizeof(RaceRecord);
  for (const auto& slot : slots) n += slot.designs.size() * sizeof(DesignLocation);
  for (const auto& race : races) n += race.modifiers.size() * sizeof(RaceModifier);
  return n;
}

std::size_t History::Step::Size() const {
  std::size_t n = sizeof(Step) + name.size() + before.Size() + after.Size();
  for (const auto& d : deltas) n += d.Size();
  return n;
}

std::size_t History::MemoryBytes() const {
  std::size_t n = 0;
  for (const auto& step : steps_) n += step.Size();
  return n;
}

History::Tables History::TablesOf(const Document& doc) {
  return {doc.settings, doc.players.sectionOffset, doc.players.slots, doc.races};
}

void History::Restore(Document& doc, Bytes image, const Tables& tables) {
  doc.image.Assign(std::move(image));
  doc.settings = tables.settings;
  doc.players.sectionOffset = tables.playerSection;
  doc.players.slots = tables.slots;
  doc.races = tables.races;
}

void History::Record(DocumentState before, const Document& after, std::string name, bool mergeWithLast) {
  Step step;
  step.name = std::move(name);
  // With no captured image, the image is taken as unchanged and only the tables are compared.
  Delta delta = before.hasImage ? MakeDelta(before.image, after.image.Data()) : Delta{};
  const bool imageSame = delta.Empty();
  step.before = {before.settings, before.playerSection, std::move(before.slots), std::move(before.races)};
  step.after = TablesOf(after);
  // playerSection is not compared, so a change of it alone records nothing.
  if (imageSame && step.before.settings == step.after.settings && step.before.slots == step.after.slots &&
      step.before.races == step.after.races)
    return;
  // Merging only replaces the last step's "after" tables and keeps its "before". It requires no
  // redo steps, a table-only last step and an unchanged image, so undoing once reverts the whole
  // run.
  if (mergeWithLast && imageSame && position_ > 0 && position_ == steps_.size() && !AtSavedState() &&
      steps_.back().name == step.name && steps_.back().deltas.empty()) {
    steps_.back().after = std::move(step.after);
    return;
  }
  if (!imageSame) step.deltas.push_back(std::move(delta));
  steps_.erase(steps_.begin() + std::ptrdiff_t(position_), steps_.end());
  // A saved position among the dropped redo steps can no longer be reached, so the document stays
  // edited until the next save.
  if (saved_ && *saved_ > position_) saved_.reset();
  steps_.push_back(std::move(step));
  ++position_;
  Trim(after.image.Length());
}

void History::Trim(std::size_t imageSize) {
  // Example: a 100000-byte image with the default 20 allows 2000000 bytes of history. The max with
  // 1 keeps the budget above zero for an empty image.
  const std::size_t budget = std::max<std::size_t>(imageSize, 1) * bytesPerImageByte_;
  std::size_t total = MemoryBytes();
  // The newest step always stays, whatever its size.
  while (steps_.size() > 1 && (steps_.size() > maxSteps_ || total > budget)) {
    total -= steps_.front().Size();
    steps_.pop_front();
    --position_;
    // Shifting saved_ along with the dropped front step keeps it pointing at the same state; a
    // saved state of 0 is lost.
    if (saved_) saved_ = *saved_ == 0 ? std::nullopt : std::optional<std::size_t>(*saved_ - 1);
  }
}

void History::Rebase(const Bytes& imageBefore, const Document& doc) {
  Delta delta = MakeDelta(imageBefore, doc.image.Data());
  const Tables now = TablesOf(doc);
  const bool imageSame = delta.Empty();
  if (position_ > 0) {
    Step& done = steps_[position_ - 1];
    // Undo applies deltas in reverse, so this appended delta runs first and takes away the save's
    // bytes before the edit is undone.
    if (!imageSame) done.deltas.push_back(delta);
    done.after = now;
  }
  if (position_ < steps_.size()) {
    Step& next = steps_[position_];
    if (!imageSame) {
      delta.Invert();
      // Inverted and placed first, it turns the saved image back into the one this step's deltas
      // expect when redoing.
      next.deltas.insert(next.deltas.begin(), std::move(delta));
    }
    next.before = now;
  }
}

bool History::Move(Document& doc, const Step& step, bool forward) {
  // Work happens on a copy, so a delta that does not match leaves the document as it was.
  Bytes image = doc.image.Data();
  if (forward) {
    for (const auto& d : step.deltas)
      if (!d.Apply(image, true)) return false;
  } else {
    for (auto d = step.deltas.rbegin(); d != step.deltas.rend(); ++d)
      if (!d->Apply(image, false)) return false;
  }
  Restore(doc, std::move(image), forward ? step.after : step.before);
  return true;
}

bool History::Undo(Document& doc) {
  if (!CanUndo() || !Move(doc, steps_[position_ - 1], false)) return false;
  --position_;
  doc.edited = !AtSavedState();
  return true;
}

bool History::Redo(Document& doc) {
  if (!CanRedo() || !Move(doc, steps_[position_], true)) return false;
  ++position_;
  doc.edited = !AtSavedState();
  return true;
}

void History::Clear() {
  steps_.clear();
  position_ = 0;
  // An empty history counts as the saved state, so undo and redo report the document unedited
  // there.
  saved_ = 0;
}

}  // namespace q3
