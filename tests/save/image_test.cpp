#include "save/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

struct Recorder : OffsetHolder {
  std::vector<std::uint32_t> offsets;
  void ShiftOffsets(const OffsetMap& map) override {
    for (auto& o : offsets) o = map(o);
  }
};

Bytes Iota(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i);
  return b;
}

TEST(Replace, ShiftsOnlyOffsetsStrictlyBehind) {
  SaveImage image(Iota(20));
  Recorder r;
  r.offsets = {9, 10, 11, 19};
  OffsetRegistration reg(image, &r);
  const Bytes grow = {0xAA, 0xBB, 0xCC};
  image.Replace(10, grow, 1);  // one byte becomes three
  EXPECT_EQ(image.Length(), 22u);
  EXPECT_EQ(r.offsets, (std::vector<std::uint32_t>{9, 10, 13, 21}));
  EXPECT_EQ(image.Data()[9], 9);
  EXPECT_EQ(image.Data()[12], 0xCC);
  EXPECT_EQ(image.Data()[13], 11);

  image.Replace(0, Bytes{}, 3);  // shrink at the start
  EXPECT_EQ(r.offsets, (std::vector<std::uint32_t>{6, 7, 10, 18}));
  image.Replace(5, Bytes{1, 2}, 2);  // same size: nothing moves
  EXPECT_EQ(r.offsets, (std::vector<std::uint32_t>{6, 7, 10, 18}));
  EXPECT_THROW(image.Replace(18, Bytes{}, 5), std::out_of_range);
}

TEST(Replace, BatchMatchesOneByOne) {
  const std::vector<Edit> edits = {{40, 2, Bytes{9, 9, 9, 9, 9}},
                                   {3, 1, Bytes{}},
                                   {10, 0, Bytes{7, 7}},
                                   {20, 4, Bytes{1, 2, 3, 4}},
                                   {63, 1, Bytes{5, 5}}};
  SaveImage one(Iota(64)), batch(Iota(64));
  Recorder r1, r2;
  for (std::uint32_t o = 0; o < 64; ++o) r1.offsets.push_back(o);
  r2.offsets = r1.offsets;
  OffsetRegistration g1(one, &r1), g2(batch, &r2);
  // One by one from the back, so earlier positions stay valid.
  auto sorted = edits;
  std::sort(sorted.begin(), sorted.end(), [](const Edit& a, const Edit& b) { return a.position > b.position; });
  for (const auto& e : sorted) one.Replace(e.position, e.bytes, e.oldLength);
  batch.ReplaceBatch(edits);
  EXPECT_EQ(one.Data(), batch.Data());
  EXPECT_EQ(r1.offsets, r2.offsets);
  EXPECT_THROW(batch.ReplaceBatch({{1, 4, {}}, {3, 1, {}}}), std::out_of_range);  // overlapping
}

// The batch works inside the image: stretches that grow, shrink and keep their size, side by
// side and at both ends, in any mix, must come out as the one-by-one replacements leave them.
TEST(Replace, BatchInPlaceMatchesOneByOneForAnyMix) {
  std::mt19937 rng(99);
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    const std::size_t size = 1 + rng() % 200;
    std::vector<Edit> edits;
    for (std::size_t at = rng() % 4; at <= size; at += rng() % 12) {
      const std::uint32_t old = std::uint32_t(std::min<std::size_t>(rng() % 6, size - at));
      Bytes bytes(rng() % 9, std::uint8_t(0xA0 + edits.size() % 16));
      edits.push_back({std::uint32_t(at), old, bytes});
      at += std::max<std::uint32_t>(old, 1);  // touching stretches, but no two at one position
    }
    SaveImage one(Iota(size)), batch(Iota(size));
    Recorder r1, r2;
    // Remembered offsets lie at the edges of what is replaced, never inside it.
    for (std::uint32_t o = 0; o <= size; ++o) {
      const bool inside = std::any_of(edits.begin(), edits.end(),
                                      [o](const Edit& e) { return o > e.position && o < e.position + e.oldLength; });
      if (!inside) r1.offsets.push_back(o);
    }
    r2.offsets = r1.offsets;
    OffsetRegistration g1(one, &r1), g2(batch, &r2);
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) one.Replace(e->position, e->bytes, e->oldLength);
    batch.ReplaceBatch(edits);
    ASSERT_EQ(one.Data(), batch.Data());
    ASSERT_EQ(r1.offsets, r2.offsets);
  }
}

// The mark compares contents: writes that put the same bytes back are no change, and every
// way of writing counts.
TEST(Mark, ChangedOnlyWhenTheBytesDiffer) {
  SaveImage image(Iota(16));
  EXPECT_FALSE(image.ChangedSinceMark());  // no mark
  image.PatchU8(0, 9);
  EXPECT_FALSE(image.ChangedSinceMark());
  image.Mark();
  EXPECT_FALSE(image.ChangedSinceMark());
  image.PatchU8(3, 3);  // the byte it had
  EXPECT_FALSE(image.ChangedSinceMark());
  const std::uint8_t grown[] = {1, 2, 3};
  image.Replace(4, grown, 1);
  EXPECT_TRUE(image.ChangedSinceMark());
  const std::uint8_t back[] = {4};
  image.Replace(4, back, 3);
  EXPECT_FALSE(image.ChangedSinceMark());  // back as it was
  image.ReplaceBatch({Edit{5, 1, {7, 7}}});
  EXPECT_TRUE(image.ChangedSinceMark());

  image.Mark();  // a new mark starts from the bytes as they are now
  EXPECT_FALSE(image.ChangedSinceMark());
  *image.Ptr(0) ^= 1;
  EXPECT_TRUE(image.ChangedSinceMark());
  image.Mark();
  image.Assign(Iota(3));
  EXPECT_TRUE(image.ChangedSinceMark());
  image.Unmark();
  EXPECT_FALSE(image.ChangedSinceMark());
}

TEST(FindSection, FirstWholeMatchAnywhere) {
  Bytes b(30, 'x');
  const std::string tag = "VSREYALP";
  std::copy(tag.begin(), tag.end(), b.begin() + 5);
  std::copy(tag.begin(), tag.end(), b.begin() + 20);
  b[29] = 'V';
  SaveImage image(b);
  EXPECT_EQ(image.FindSection(tag), 5u);
  EXPECT_EQ(image.FindSection("VSYXALAG"), std::nullopt);
  // A tag cut off by the end of the image does not match.
  SaveImage cut(Bytes(b.begin() + 20, b.begin() + 27));
  EXPECT_EQ(cut.FindSection(tag), std::nullopt);
}

TEST(Files, LoadAndStoreAtomically) {
  test::TempDir dir;
  const auto path = dir.File("a.GAM");
  EXPECT_EQ(LoadImage(path).error, "Unable to open file");
  EXPECT_EQ(LoadImage(dir.Path().string()).error, "Unable to open file");
  ASSERT_TRUE(StoreImage(path, Bytes{1, 2, 3}));
  ASSERT_TRUE(StoreImage(path, Bytes{4, 5}, /*keepBackup=*/true));
  EXPECT_EQ(LoadImage(path).bytes, (Bytes{4, 5}));
  EXPECT_EQ(LoadImage(path + ".bak").bytes, (Bytes{1, 2, 3}));
  // The next save with a backup replaces the older backup.
  ASSERT_TRUE(StoreImage(path, Bytes{6}, /*keepBackup=*/true));
  EXPECT_EQ(LoadImage(path).bytes, (Bytes{6}));
  EXPECT_EQ(LoadImage(path + ".bak").bytes, (Bytes{4, 5}));
  // A target that cannot be written leaves nothing behind and reports failure.
  EXPECT_FALSE(StoreImage(dir.Path().string(), Bytes{1}));
  EXPECT_FALSE(StoreImage(dir.File("missing/x.GAM"), Bytes{1}));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 2u);
}

TEST(Files, LoadReadsOnlyRegularFilesThatStartWithTheTag) {
  test::TempDir dir;
  const std::string tag = "VS3RDAEH";
  const auto good = dir.File("good.GAM");
  // Within one read step, just past a step, and large enough to be faulted in ahead of the reads.
  for (const std::size_t size : {std::size_t(300000), (std::size_t(2) << 20) + 1, (std::size_t(40) << 20) + 5}) {
    Bytes bytes(tag.begin(), tag.end());
    bytes.reserve(size);
    for (std::size_t i = bytes.size(); i < size; ++i) bytes.push_back(std::uint8_t(i * 7 + i / 4099));
    test::WriteFile(good, bytes);
    EXPECT_TRUE(LoadImage(good, tag).bytes == bytes) << size;
    EXPECT_TRUE(LoadImage(good).bytes == bytes) << size;
  }

  struct Case {
    std::string name;
    std::string content;
  } cases[] = {{"empty.GAM", ""}, {"short.GAM", "VS3R"}, {"lower.GAM", "vs3rdaeh and more"}};
  for (const auto& c : cases) {
    test::WriteText(dir.File(c.name), c.content);
    const auto r = LoadImage(dir.File(c.name), tag);
    EXPECT_EQ(r.error, "Incompatible savegame format") << c.name;
    EXPECT_TRUE(r.bytes.empty()) << c.name;
  }
  // A large file that is no savegame is refused after its first bytes (the rest is a hole).
  const auto large = dir.File("large.bin");
  test::WriteText(large, "NOTASAVE");
  std::filesystem::resize_file(large, std::uintmax_t(4) << 30);
  EXPECT_EQ(LoadImage(large, tag).error, "Incompatible savegame format");
#ifndef _WIN32
  // A pipe would block Open for as long as nobody writes to it.
  const auto fifo = dir.File("pipe.GAM");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadImage(fifo, tag).error, "Unable to open file");
  EXPECT_EQ(LoadImage("/dev/null", tag).error, "Unable to open file");
#endif
}

}  // namespace
}  // namespace q3
