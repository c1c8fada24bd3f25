/*
 * Records what is asked of the panels, message line, sound cues and text drawer, then lets the
 * real functions do their work with the same arguments. Most wrappers store first and forward
 * second; the two message line wrappers store after the real call. The records are globals that
 * keep their values until the next call overwrites them, so a test that needs a fresh start must
 * reset them itself. Drawn texts are the exception: they are collected only between the
 * construction and destruction of a DrawnTexts object.
 */
#include "tests/support/seams/screen_seams.h"

#include "base/game_state.h"
#include "world/map.h"

struct font;

map_panels_record map_panels;
int last_combat_forecast[2] = {-1, -1};
int ground_war_asked = 0;
int unit_info_opened = 0;
std::string last_message_line;

// The wrapped game functions (the linker's names for them).
#define KV_SEAM(ret, name, mangled, params) \
  ret real_##name params __asm__("__real_" mangled); \
  ret wrap_##name params __asm__("__wrap_" mangled)
// Each use declares a pair bound to the symbols of the linker's wrap option: real_ reaches the
// wrapped function, wrap_ receives the calls made to it. The string must match the parameters: in
// _Z17set_command_paneli, 17 is the length of the name and i stands for int. The return type is
// not part of such a symbol, so the linker cannot notice a wrong one.
KV_SEAM(void, show_unit_panel, "_Z15show_unit_paneliPKciii",
        (int race, const char* name, int entrenchment, int pips, int refresh));
KV_SEAM(void, show_unit_panel_name, "_Z20show_unit_panel_nameiPKci", (int race, const char* name, int refresh));
KV_SEAM(void, show_name_line, "_Z14show_name_linePKci", (const char* name, int refresh));
KV_SEAM(void, show_hex_name, "_Z13show_hex_namePKcP10map_recordii",
        (const char* name, map_record* map, int hex, int refresh));
KV_SEAM(void, show_unit_status, "_Z16show_unit_statusiiii", (int fuel, int ammo, int experience, int refresh));
KV_SEAM(void, show_combat_forecast, "_Z20show_combat_forecastiii", (int attacker_loss, int defender_loss, int refresh));
KV_SEAM(void, show_hex_tooltip, "_Z16show_hex_tooltipiiiii", (int hex, int terrain_class, int column, int row, int refresh));
KV_SEAM(void, set_command_panel, "_Z17set_command_paneli", (int mode));
KV_SEAM(void, set_panel_ground_battle, "_Z23set_panel_ground_battlei", (int flag));
KV_SEAM(void, ask_ground_war, "_Z14ask_ground_warv", ());
KV_SEAM(void, ask_ground_war2, "_Z15ask_ground_war2v", ());
KV_SEAM(void, open_unit_info, "_Z14open_unit_infov", ());
KV_SEAM(void, message_line_print, "_Z18message_line_printPKciii", (const char* text, int x, int colour, int refresh));
KV_SEAM(void, message_line_show, "_Z17message_line_showPKci", (const char* text, int refresh));
KV_SEAM(int, sound_select, "_Z12sound_selectv", ());
KV_SEAM(int, sound_unit_chosen, "_Z17sound_unit_chosenv", ());
KV_SEAM(int, sound_repair, "_Z12sound_repairv", ());
KV_SEAM(int, sound_supply, "_Z12sound_supplyv", ());
KV_SEAM(int, sound_transport_lands, "_Z21sound_transport_landsv", ());
KV_SEAM(int, sound_cargo_loaded, "_Z18sound_cargo_loadedv", ());
KV_SEAM(int, sound_cargo_unloaded, "_Z20sound_cargo_unloadedv", ());
KV_SEAM(int, sound_nuke, "_Z10sound_nukev", ());
KV_SEAM(int, sound_purchase, "_Z14sound_purchasev", ());
KV_SEAM(int, sound_explosion, "_Z15sound_explosionPK4unit", (const unit* u));
KV_SEAM(int, sound_race_fire, "_Z15sound_race_firePK4unit", (const unit* u));
KV_SEAM(int, sound_race_fire2, "_Z16sound_race_fire2PK4unit", (const unit* u));
// S1_ refers back to the first parameter's whole type, so both parameters are const unit pointers.
KV_SEAM(int, sound_weapon, "_Z12sound_weaponPK4unitS1_", (const unit* firing, const unit* target));
KV_SEAM(int, draw_text, "_Z9draw_textPK8viewportiiPK4fontPKcPKh",
        (const viewport* vp, int32_t x, int32_t y, const font* f, const char* text, const uint8_t* colours));
#undef KV_SEAM

namespace {

sound_cue_observer g_cue_observer = nullptr;
bool g_recording_texts = false;
std::vector<kvtest::drawn_text> g_texts;

// Shared by both panel wrappers, so panel_draws counts them together. A null name is stored as
// empty text, because a std::string must not be assigned a null pointer.
void panel(int race, const char* name, int entrenchment, int pips) {
  map_panels.panel_race = race;
  map_panels.panel_text = name ? name : "";
  map_panels.entrenchment = entrenchment;
  map_panels.experience = pips;
  ++map_panels.panel_draws;
}

// The message line prints nothing during a computer turn.
bool message_printed(const char* text) {
  // A null or empty text counts as no print, which is why last_message_line survives a call that
  // only clears the line.
  return text != nullptr && *text != '\0' && !(game_state.option_bits & OPT_AI_TURN);
}

void tell_cue(const char* name, const unit* u) {
  if (g_cue_observer != nullptr) g_cue_observer(name, u);
}

}  // namespace

void wrap_show_unit_panel(int race, const char* name, int entrenchment, int pips, int refresh) {
  panel(race, name, entrenchment, pips);
  real_show_unit_panel(race, name, entrenchment, pips, refresh);
}

void wrap_show_unit_panel_name(int race, const char* name, int refresh) {
  // The name-only call has no entrenchment or pips, so -1 replaces whatever an earlier
  // show_unit_panel recorded.
  panel(race, name, -1, -1);
  real_show_unit_panel_name(race, name, refresh);
}

void wrap_show_name_line(const char* name, int refresh) {
  map_panels.name_line = name ? name : "";
  real_show_name_line(name, refresh);
}

void wrap_show_hex_name(const char* name, map_record* map, int hex, int refresh) {
  // Writes the same field as wrap_show_name_line, so name_line holds whichever of the two was
  // asked for last.
  map_panels.name_line = name ? name : "";
  real_show_hex_name(name, map, hex, refresh);
}

void wrap_show_unit_status(int fuel, int ammo, int experience, int refresh) {
  map_panels.status[0] = fuel;
  map_panels.status[1] = ammo;
  map_panels.status[2] = experience;
  real_show_unit_status(fuel, ammo, experience, refresh);
}

void wrap_show_combat_forecast(int attacker_loss, int defender_loss, int refresh) {
  last_combat_forecast[0] = attacker_loss;
  last_combat_forecast[1] = defender_loss;
  real_show_combat_forecast(attacker_loss, defender_loss, refresh);
}

void wrap_show_hex_tooltip(int hex, int terrain_class, int column, int row, int refresh) {
  // A negative hex means no tooltip and empties the record. Otherwise class 3 at column 12, row 7
  // is stored as "3 12,7".
  map_panels.tooltip = hex < 0 ? std::string()
                               : std::to_string(terrain_class) + " " + std::to_string(column) + "," +
                                     std::to_string(row);
  real_show_hex_tooltip(hex, terrain_class, column, row, refresh);
}

void wrap_set_command_panel(int mode) {
  map_panels.command_panel = mode;
  real_set_command_panel(mode);
}

void wrap_set_panel_ground_battle(int flag) {
  map_panels.ground_battle = flag;
  real_set_panel_ground_battle(flag);
}

void wrap_ask_ground_war() {
  // Set before the real call, so the value can already be read while that call runs. A later ask
  // of the other kind overwrites it.
  ground_war_asked = 1;
  real_ask_ground_war();
}

void wrap_ask_ground_war2() {
  ground_war_asked = 2;
  real_ask_ground_war2();
}

void wrap_open_unit_info() {
  // Tested before the real function runs, so the count depends on the selection at the moment of
  // the call.
  if (game_state.selected_unit) ++unit_info_opened;
  real_open_unit_info();
}

void wrap_message_line_print(const char* text, int x, int colour, int refresh) {
  // Decided before the real call, so a change of the option bits during it does not matter. The
  // text is stored only once that call has returned.
  const bool printed = message_printed(text);
  real_message_line_print(text, x, colour, refresh);
  if (printed) last_message_line = text;
}

void wrap_message_line_show(const char* text, int refresh) {
  const bool printed = message_printed(text);
  real_message_line_show(text, refresh);
  if (printed) last_message_line = text;
}

#define KV_CUE(name, cue_name)   \
  int wrap_##name() {            \
    tell_cue(cue_name, nullptr); \
    return real_##name();        \
  }
// Each use defines the wrapper of a cue that has no unit: the one for sound_nuke reports "nuke"
// with a null unit, then returns the result of real_sound_nuke.
KV_CUE(sound_select, "select")
KV_CUE(sound_unit_chosen, "unit_chosen")
KV_CUE(sound_repair, "repair")
KV_CUE(sound_supply, "supply")
KV_CUE(sound_transport_lands, "lands")
KV_CUE(sound_cargo_loaded, "loaded")
KV_CUE(sound_cargo_unloaded, "unloaded")
KV_CUE(sound_nuke, "nuke")
KV_CUE(sound_purchase, "purchase")
#undef KV_CUE

int wrap_sound_explosion(const unit* u) {
  tell_cue("explosion", u);
  return real_sound_explosion(u);
}

int wrap_sound_race_fire(const unit* u) {
  tell_cue("race_fire", u);
  return real_sound_race_fire(u);
}

int wrap_sound_race_fire2(const unit* u) {
  tell_cue("race_fire2", u);
  return real_sound_race_fire2(u);
}

int wrap_sound_weapon(const unit* firing, const unit* target) {
  // The observer gets the firing unit only; the target goes to the real function alone.
  tell_cue("weapon", firing);
  return real_sound_weapon(firing, target);
}

int wrap_draw_text(const viewport* vp, int32_t x, int32_t y, const font* f, const char* text, const uint8_t* colours) {
  // The text is copied, so the record does not depend on the caller's buffer, while the viewport
  // is kept as a pointer. Null text is skipped because no std::string can be made from it.
  if (g_recording_texts && text != nullptr) g_texts.push_back({vp, x, y, text});
  return real_draw_text(vp, x, y, f, text, colours);
}

void set_sound_cue_observer(sound_cue_observer observer) { g_cue_observer = observer; }

namespace kvtest {

// All objects share one list and one flag, so their lifetimes must not overlap: a second object
// would empty the first one's list, and its end would stop the recording for both.
DrawnTexts::DrawnTexts() {
  g_texts.clear();
  g_recording_texts = true;
}

DrawnTexts::~DrawnTexts() {
  g_recording_texts = false;
  g_texts.clear();
}

// The reference is to the shared list itself: later draws extend it, and clear() or the end of the
// object empties it.
const std::vector<drawn_text>& DrawnTexts::texts() const { return g_texts; }

void DrawnTexts::clear() { g_texts.clear(); }

std::string DrawnTexts::at(const viewport* vp, int x, int y) const {
  // Searches from the newest draw back, so if "A" and then "B" were drawn at one spot, "B" is
  // returned. Viewport address and both coordinates must match exactly.
  for (auto it = g_texts.rbegin(); it != g_texts.rend(); ++it)
    if (it->vp == vp && it->x == x && it->y == y) return it->text;
  return {};
}

}  // namespace kvtest
