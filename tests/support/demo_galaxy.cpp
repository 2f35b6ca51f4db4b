#include "support/demo_galaxy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "galaxy/galaxy_edit.h"

namespace q3::test {

namespace {

constexpr int kSpiralSystems = 44;

std::string SpiralName(int i) {
  static const char* const first[] = {"Vor", "Kal", "Syl", "Dra", "Meth", "Ory", "Zan", "Tel", "Ith", "Bre", "Cas"};
  static const char* const second[] = {"ax", "une", "ira", "os", "enth", "ia", "or", "ekk"};
  return std::string(first[i % 11]) + second[(i * 3 + i / 11) % 8];
}

double Distance(const SystemSpec& a, const SystemSpec& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

LaneSpec Lane(std::uint8_t type, int from, int to, const GalaxySpec& g) {
  LaneSpec l;
  l.type = type;
  l.from = std::int16_t(from);
  l.to = std::int16_t(to);
  l.value3 = l.value4 = 0;
  l.length = Distance(g.systems[std::size_t(from)], g.systems[std::size_t(to)]);
  return l;
}

// A settled planet: every region owned by the player, peopled by the player's own race (the
// demo's race records: species player - 1, code byte = the player number).
void Settle(PlanetSpec& p, std::uint8_t player, double population) {
  for (auto& r : p.regions) {
    r.owner = player;
    r.population = population;
    r.species = std::uint8_t(player - 1);
    r.raceCode = player;
    r.ecosystem = 1;
  }
}

}  // namespace

GalaxySpec DemoSpiralGalaxy() {
  GalaxySpec g = DemoGalaxy();
  const int named = int(g.systems.size());
  // Systems 0, 2, 3 and 5 keep the lanes they have; the spiral joins the rest at 1 and 4.
  auto mayJoin = [named](int s) { return s >= named || s == 1 || s == 4; };
  for (int i = 0; i < kSpiralSystems; ++i) {
    const int arm = i % 3;
    const double t = 1.0 + i / 3 * 0.45;
    const double angle = t + arm * 2 * std::numbers::pi / 3;
    const double radius = 14 + i / 3 * 5.2;
    SystemSpec s;
    s.name = SpiralName(i);
    s.kind = i % 13 == 7 ? 'N' : i % 17 == 11 ? 'B' : 'S';
    s.x = std::round(radius * std::cos(angle) * 100) / 100;
    s.y = std::round(radius * std::sin(angle) * 100) / 100;
    s.z = (i % 5 - 2) * 1.5;
    const int self = named + i;
    g.systems.push_back(s);

    // A starlane to the nearest system it may join, and on every other system a second one.
    std::vector<std::pair<double, int>> near;
    for (int o = 0; o < self; ++o)
      if (mayJoin(o)) near.emplace_back(Distance(g.systems[std::size_t(o)], g.systems.back()), o);
    std::sort(near.begin(), near.end());
    auto& lanes = g.systems.back().lanes;  // the higher-numbered end keeps the lane
    lanes.push_back(Lane('L', near[0].second, self, g));
    if (i % 2 == 1 && near.size() > 1) lanes.push_back(Lane('L', near[1].second, self, g));
    // Wormholes reach across the galaxy, from the outer systems back to the core.
    if (i % 11 == 10) lanes.push_back(Lane('H', named + i % 9, self, g));

    auto& sys = g.systems.back();
    if (sys.kind == 'N' || sys.kind == 'B') continue;
    for (int j = 0; j < 1 + (i * 7) % 4; ++j) {
      PlanetSpec p;
      p.name = sys.name + " " + RomanNumeral(j + 1);
      p.planetNumber = std::uint8_t(j);
      p.regions.assign(std::size_t(2 + (i + j) % 2), RegionSpec{});
      p.knowledge.assign(32, KnowledgeSpec{0, {}});
      p.naturalTemperature = std::uint8_t(20 + (i * 13 + j * 7) % 60);
      p.naturalAtmosphere = std::uint8_t(30 + (i * 11 + j * 5) % 70);
      p.temperature = p.naturalTemperature;
      p.atmosphere = p.naturalAtmosphere;
      p.gravity = std::uint8_t((i + j) % 5);
      p.biodiversity = std::uint8_t((i * 2 + j) % 6);
      p.mineralRichness = std::uint8_t((i + 2 * j) % 5);
      sys.planets.push_back(p);
    }
    // Each arm is one player's realm near the core; the outer systems are nobody's.
    const std::uint8_t player = std::uint8_t(arm + 1);
    if (i < 24 && i % 4 != 3) {
      Settle(sys.planets[0], player, 2.0 + i % 5);
      sys.explored[player] = 2;
    }
    if (i < 30) sys.explored[1] = 2;  // Admiral Vance has charted the inner galaxy
  }
  // A disputed planet on the border of two realms.
  auto& border = g.systems[std::size_t(named + 4)].planets[0];
  border.regions.assign(2, RegionSpec{});
  Settle(border, 2, 3.5);
  border.regions[1].owner = 3;
  border.regions[1].species = 2;
  border.regions[1].raceCode = 3;
  return g;
}

}  // namespace q3::test
