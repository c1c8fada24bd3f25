// "shapes\citynam.txt": the city names of the seven races, one line each,
// a race letter followed by the name. The names are made from each race's
// own syllables, so every race's cities sound alike.
#include <string>
#include <vector>

#include "tools/builder/mkdata.h"
#include "world/city_names.h"

namespace mkdata {
namespace {

struct Syllables {
  std::vector<const char*> heads;
  std::vector<const char*> tails;
};

// Letters C D F H K S X are races 0 to 6.
const Syllables kRaceSyllables[7] = {
    {{"Vo", "Zir", "Iv", "Ozi", "Riv", "Vaz", "Zo", "Ivo", "Zaru", "Vir", "Oro", "Zev"},
     {"ran", "vek", "sul", "thar", "ion", "mira", "zed", "lon", "vari", "quel"}},
    {{"Ri", "Veza", "Zev", "Ar", "Rive", "Eza", "Vela", "Riza", "Ezo", "Var", "Rel"},
     {"mar", "thys", "oon", "ella", "ris", "vane", "dun", "sael", "orra", "ithe"}},
    {{"New", "Port", "Fort", "Glen", "Mill", "Stone", "Brook", "West", "East", "North", "South",
      "Oak", "Ash", "Elm", "Red"},
     {"haven", "field", "bridge", "ford", "ton", "wood", "gate", "ridge", "dale", "water"}},
    {{"De", "Rez", "Izi", "Dar", "Ezra", "Zed", "Ider", "Drez", "Eri", "Zan", "Dezi"},
     {"kor", "thul", "mok", "raz", "goth", "dun", "vor", "zak", "rim", "tesh"}},
    {{"Da", "Red", "Ara", "Der", "Dare", "Rada", "Edr", "Adr", "Dor", "Rae", "Deda"},
     {"hold", "mark", "stead", "burg", "wall", "heim", "fast", "keep", "helm", "berg"}},
    {{"Ded", "Ada", "Duv", "Eda", "Dade", "Uvo", "Deva", "Adu", "Dedu", "Vada", "Udde"},
     {"lis", "nae", "ria", "sia", "lune", "thea", "mei", "wyn", "lia", "sora"}},
    {{"Du", "Daz", "Uza", "Zud", "Adu", "Zad", "Duza", "Uda", "Zu", "Dazu"},
     {"gra", "krak", "moth", "ssk", "vrul", "ghul", "tchk", "rrah", "zug", "kesh"}},
};

std::vector<std::string> race_names(int race) {
  const Syllables& s = kRaceSyllables[race];
  std::vector<std::string> names;
  // Walk head and tail together, shifting the tail by one after each full
  // round of heads, so neighbouring names differ in both parts.
  size_t h = s.heads.size(), t = s.tails.size();
  for (size_t k = 0; names.size() < static_cast<size_t>(kCityNameCounts[race]) && k < h * t; ++k) {
    size_t head = k % h;
    size_t tail = (head + k / h) % t;
    names.push_back(std::string(s.heads[head]) + s.tails[tail]);
  }
  return names;
}

bool write_city_names(const Output& out) {
  std::string text;
  std::vector<std::string> lists[7];
  for (int r = 0; r < 7; ++r) {
    lists[r] = race_names(r);
    if (lists[r].size() != static_cast<size_t>(kCityNameCounts[r])) return false;
  }
  // Races take turns, a few names each, as a hand-kept list would.
  size_t next[7] = {};
  for (bool more = true; more;) {
    more = false;
    for (int r = 0; r < 7; ++r)
      for (int k = 0; k < 5 && next[r] < lists[r].size(); ++k) {
        text += kCityRaceLetters[r];
        text += lists[r][next[r]++];
        text += '\n';
        more = true;
      }
  }
  return out.write_text("shapes\\citynam.txt", text);
}

Register reg{"citynames", 11, &write_city_names};

}  // namespace
}  // namespace mkdata
