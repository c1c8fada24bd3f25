#include "rules/standins.h"

#include <cstdio>

#include "app/exception.h"
#include "app/game_state.h"
#include "app/game_text.h"
#include "rules/labels.h"
#include "rules/landing.h"
#include "rules/selection.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

transport_panels_record transport_panels;
const unit* last_unit_summary = nullptr;

namespace {

constexpr int kEntrenchmentText = 73;
constexpr int kStatisticsLabels = 70;
constexpr int kHardText = 71, kSoftText = 72;
constexpr int kSelectZoneText = 66, kSelectSiteText = 67;
constexpr int kCargoUnitCheck = 7475;  // a selected cargo unit that is dead, an installation or a space unit

std::string format(const char* fmt, int value) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, value);
  return text;
}

}  // namespace

void show_unit_summary(const unit* u) {
  last_unit_summary = u;
  transport_panels.prompt_hidden = false;
  if (u == nullptr) {
    transport_panels.prompt.clear();
    transport_panels.summary.clear();
    transport_panels.summary_pips = -1;
    return;
  }
  char text[200];
  unit_panel_text(u, text, sizeof text);
  transport_panels.prompt = text;
  transport_panels.summary = u->type->ground ? format(game_text_entry(kEntrenchmentText), u->entrenchment) : "";
  transport_panels.summary_pips = the_rules.unit_experience(u);
}

void show_cargo_unit_stats() {
  const landing_state_record& L = landing_state;
  if (L.selected_cargo < 0 || L.selected_cargo >= L.cargo_count) {
    transport_panels.stats_labels = " ";
    transport_panels.stats_values = " ";
    return;
  }
  const unit* u = L.cargo[L.selected_cargo];
  KV_CHECK(u != nullptr && u->live() && u->type != nullptr, kCargoUnitCheck);
  KV_CHECK(!is_installation(u), kCargoUnitCheck);
  KV_CHECK(u->type->ground, kCargoUnitCheck);
  const unit_type& t = *u->type;
  std::string labels = unit_type_name(t);
  if (!u->name.empty()) labels += " (" + u->name + ")";
  transport_panels.stats_labels = labels + game_text_entry(kStatisticsLabels);
  char values[180];
  std::snprintf(values, sizeof values, "\n\n%d\n%d\n%d\n%d\n%d\n%d/%d\n%d\n%d/%d\n%d\n%s", t.max_ammo, t.max_fuel,
                t.movement, t.spotting, t.range, t.soft_attack, t.hard_attack, t.air_attack, t.ground_defence,
                t.air_defence, t.close_defence, game_text_entry(t.target_type == 1 ? kHardText : kSoftText));
  transport_panels.stats_values = values;
}

void fill_cargo_grid() {
  const landing_state_record& L = landing_state;
  transport_panels.grid_selected = -1;
  for (int s = 0; s < 9; ++s) {
    const int i = L.first_shown + s;
    if (i >= 0 && i < L.cargo_count && L.cargo[i] != nullptr) {
      transport_panels.grid[s] = format("%d", L.cargo[i]->type->tech_level);
      if (i == L.selected_cargo) transport_panels.grid_selected = s;
    } else {
      transport_panels.grid[s].clear();
    }
  }
}

void set_transport_emblem(const unit* transport) {
  transport_panels.emblem_race = transport != nullptr ? transport->type->race : -1;
}

void refresh_landing_button() {
  const map_record* p = landing_state.planet;
  KV_CHECK(p != nullptr, 7470);
  const int slot = map_current_player(&space_map);
  const int race = (slot >= 0 && slot < MAX_PLAYERS) ? players[slot].race : -1;
  show_landing_prompt(game_text_entry(p->invasion_in_progress() || p->owner != race ? kSelectZoneText : kSelectSiteText));
}

void refresh_capacity_line() {
  format_capacity_line();
  transport_panels.capacity = landing_state.capacity_text;
}

void show_landing_prompt(const char* text) {
  transport_panels.prompt_hidden = text == nullptr;
  transport_panels.prompt = text != nullptr ? text : "";
  transport_panels.summary.clear();
  transport_panels.summary_pips = -1;
}

void clear_transport_panels() {
  for (std::string& slot : transport_panels.grid) slot.clear();
  transport_panels.grid_selected = -1;
  transport_panels.stats_labels = " ";
  transport_panels.stats_values = " ";
  transport_panels.prompt.clear();
  transport_panels.summary.clear();
  transport_panels.summary_pips = -1;
  refresh_capacity_line();
}

screen* diplomacy_screen = nullptr;
