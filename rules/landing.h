// Transports and landing: a transport in orbit chooses a landing point on a
// planet, lands (destroying every unit of another race around it), and
// loads and unloads ground units between itself and the planet's hexes. A
// human lands through the transport screen's clicks; the computer players
// call the same operations directly. The transport screen also shows a
// transport's cargo from the unit information screen (cargo view).
#pragma once

#include <cstdint>
#include <vector>

// Checks: a landing operation without its transport, planet or zone; a
// cargo list longer than it can be or a selection outside it.
constexpr int kLandingStateCheck = 7470;
constexpr int kCargoListCheck = 7471;

struct map_record;
struct unit;

constexpr int kMaxCargo = 32;  // entries of the cargo list

// The one landing record; not part of the saved game.
struct landing_state_record {
  unit* transport = nullptr;  // the transport being landed or shown
  map_record* planet = nullptr;
  int zone_hex = -1;          // the chosen landing hex, -1 none
  int landed = 0;
  int cargo_view = 0;         // the screen shows a transport's cargo on the space map
  bool start_guard = false;   // start_landing runs
  unit* cargo[kMaxCargo] = {};
  int cargo_count = 0;
  int selected_cargo = -1;
  int first_shown = 0;        // cargo index in the grid's first slot
  char capacity_text[41] = {};
};
extern landing_state_record landing_state;

// ---- The human's landing and the cargo view ----
// 1 when the selected unit can land; without test_only the landing has then
// begun (the planet is current; outside the land-more-transports mode the
// planet has no side to move until its next ground round).
int start_landing(int test_only);
// A click on the map while the transport screen is shown.
void landing_hex_action(int hex);
// The transport lands on the zone hex; interactive when the screen shows it.
void land_transport(int interactive);
// Every unit of another race within two hexes of the zone is destroyed.
void clear_landing_area(int zone_hex, int animate);
// The transport screen shows a transport's cargo (from the unit information screen).
void open_cargo_view(unit* transport);
// The landing record back to idle; with clear_grid the screen's panels too.
void reset_landing_state(int clear_grid);
// The cargo list rebuilt from the transport's cargo chain.
void rebuild_cargo_list();
// "Capacity: %d   Remaining: %d" into the capacity text.
void format_capacity_line();
// The shared steps of the landing operations: the shown view drawn again;
// after a load or unload the capacity line, the cargo grid and the
// statistics; the selected cargo index kept below the count.
void redraw_landing_view();
void show_cargo_changes();
void clamp_cargo_selection();
// 1 when a transport of the race may land on the planet: no two other
// races fight there, and no unit of another race stands on the planet's
// space hex or next to it.
int landing_allowed(map_record* planet, int race);
// 1 while the transport's cargo leaves room for one more unit: below its
// type's capacity and below the cargo list's 32 entries.
int transport_has_room(const unit* transport);

// ---- The computer players' landing ----
// 1 and the planet when the transport can land on the planet next to it.
int can_transport_land(unit* transport, map_record** out_planet);
// The selected unit (a transport) lands on the zone hex.
void land_selected_transport(int zone_hex);
// The landing is over: back to the space map when the screen showed it.
void end_landing();
// The landing hexes of a Landing Zone hex of the planet; returns how many.
int landing_hexes(map_record* planet, int zone_hex, std::vector<int>* out);
// Those of them with both slots empty, in the same order.
int free_landing_hexes(map_record* planet, int zone_hex, std::vector<int>* out);
// The transport race's units that may be loaded (at most 999).
int list_loadable_units(map_record* planet, int zone_hex, std::vector<unit*>* out);
// Loads a ground unit of the landing planet; a full transport takes nothing.
void load_unit_into_transport(unit* u);
// Unloads a carried unit onto a hex of the landing planet.
void unload_unit_from_transport(unit* u, int hex);
// Fills the landing hex set of a zone, lent to the planet as its deploy set.
void mark_landing_hexes(map_record* planet, int zone_hex);
