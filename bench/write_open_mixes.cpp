// Writes savegames of several record mixes and sizes, for timing Open as a whole process
// (`q3save info FILE`) against a plain read of the same file:
//
//   write_open_mixes DIR [MB ...]      (default sizes: 2 10 50)
//
// Mixes: "designs" (every player's designs fill the file: large designs of every component
// kind), "small-designs" (many small designs), "techs" (technologies fill it, up to 20,000,
// then designs), "galaxy" (the largest galaxy, the rest player records). Each file is
// DIR/MIX-SIZEmb.GAM.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "player_heavy.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"

namespace {

using q3::test::SaveSpec;

constexpr int kMostTechnologies = 20000;

q3::test::TechSpec Tech(int i) {
  q3::test::TechSpec t;
  t.key = q3::bench::TechKey(i);
  return t;
}

SaveSpec Base(int technologies) {
  auto plan = q3::test::DefaultSave();
  plan.header.players.resize(31);
  plan.players.records.assign(q3::bench::kPlayers, q3::test::PlayerRecordSpec{});
  for (int i = 0; i < technologies; ++i) plan.players.techs.push_back(Tech(i));
  return plan;
}

// Adds `unit` to the plan until it reaches the size asked for: units are measured once.
void FillTo(SaveSpec& plan, std::size_t target, std::size_t unitSize, const std::function<void(SaveSpec&)>& add) {
  const std::size_t base = q3::test::BuildSave(plan).size();
  for (std::size_t have = base; have + unitSize <= target; have += unitSize) add(plan);
}

q3::test::DesignSpec SmallDesign() {
  q3::test::DesignSpec d;
  d.name = "Small";
  return d;
}

void Write(const std::filesystem::path& dir, const std::string& mix, int mb, const SaveSpec& plan) {
  const auto bytes = q3::test::BuildSave(plan);
  const auto path = dir / (mix + "-" + std::to_string(mb) + "mb.GAM");
  q3::test::WriteFile(path.string(), bytes);
  std::printf("%s\t%zu bytes\n", path.string().c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: write_open_mixes DIR [MB ...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {2, 10, 50};

  for (int mb : sizes) {
    const std::size_t target = std::size_t(mb) << 20;
    int next = 0;  // the player a design goes to next, round robin
    auto addDesign = [&next](const q3::test::DesignSpec& d) {
      return [&next, d](SaveSpec& plan) {
        plan.players.records[std::size_t(next++) % plan.players.records.size()].designs.push_back(d);
      };
    };

    {
      auto plan = Base(1000);
      const auto d = q3::test::EveryKindDesign("Design");
      FillTo(plan, target, q3::test::BuildDesign(d).size() + 4, addDesign(d));
      Write(dir, "designs", mb, plan);
    }
    {
      auto plan = Base(1000);
      const auto d = SmallDesign();
      FillTo(plan, target, q3::test::BuildDesign(d).size() + 4, addDesign(d));
      Write(dir, "small-designs", mb, plan);
    }
    {
      auto plan = Base(0);
      int tech = 0;
      FillTo(plan, target, q3::test::BuildTech(Tech(0)).size(), [&tech](SaveSpec& p) {
        if (tech < kMostTechnologies) p.players.techs.push_back(Tech(tech++));
      });
      const auto d = q3::test::EveryKindDesign("Design");
      FillTo(plan, target, q3::test::BuildDesign(d).size() + 4, addDesign(d));
      Write(dir, "techs", mb, plan);
    }
    {
      auto plan = Base(1000);
      plan.after.push_back(q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(255, 9, 4)));
      const auto d = q3::test::EveryKindDesign("Design");
      FillTo(plan, target, q3::test::BuildDesign(d).size() + 4, addDesign(d));
      Write(dir, "galaxy", mb, plan);
    }
  }
  return 0;
}
