// The transport screen's display record and the operations the landing
// rules call to change it.
#include "rules/transport_display.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/streams.h"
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
// Both sizes count the closing zero, so at most 199 and 179 characters reach the panels.
constexpr int kLabelsSize = 200, kValuesSize = 180;  // the panels' text buffers
constexpr int kCargoUnitCheck = 7475;  // a selected cargo unit that is dead, an installation or a space unit

// While this is null the operations still fill transport_panels and only the drawing is skipped.
void (*redraw_hook)(int parts) = nullptr;

void changed(int parts) {
  if (redraw_hook != nullptr) redraw_hook(parts);
}

// The format must take exactly one int; a result longer than 63 characters is cut.
std::string format(const char* fmt, int value) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, value);
  return text;
}

}  // namespace

void set_transport_redraw_hook(void (*hook)(int parts)) { redraw_hook = hook; }

// The pointer is kept without ownership and is set before the null test, so clearing the lines
// also clears last_unit_summary. The steps shown are those fit to fight: strength 10 with 2 lost
// and 3 damaged gives "(5)".
void show_unit_summary(const unit* u) {
  last_unit_summary = u;
  transport_panels.prompt_hidden = false;
  if (u == nullptr) {
    transport_panels.prompt.clear();
    transport_panels.summary.clear();
    transport_panels.summary_pips = -1;
    changed(TRANSPORT_PROMPT);
    return;
  }
  // The display name and the class name with the remaining steps.
  std::string name, class_name;
  get_unit_names(u, &name, &class_name);
  char text[200];
  std::snprintf(text, sizeof text, "%s\n%s (%d)", name.c_str(), class_name.c_str(),
                u->strength - u->lost_steps - u->damaged_steps);
  transport_panels.prompt = text;
  transport_panels.prompt_offset = 0;
  // Only a ground unit gets the entrenchment line; the pips are set for a space unit as well.
  transport_panels.summary = u->type->ground ? format(game_text_entry(kEntrenchmentText), u->entrenchment) : "";
  transport_panels.summary_pips = the_rules.unit_experience(u);
  changed(TRANSPORT_PROMPT);
}

void show_cargo_unit_stats() {
  // This catches both -1 and an index left beyond a shrunken cargo list, before the array is read.
  if (landing_state.selected_cargo < 0 || landing_state.selected_cargo >= landing_state.cargo_count) {
    transport_panels.stats_labels = " ";
    transport_panels.stats_values = " ";
    changed(TRANSPORT_STATS);
    return;
  }
  const unit* u = landing_state.cargo[landing_state.selected_cargo];
  KV_CHECK(u != nullptr && u->live() && u->type != nullptr, kCargoUnitCheck);
  KV_CHECK(!is_installation(u), kCargoUnitCheck);
  // The type is dumped to the log ahead of the check, so the log shows which type failed it.
  if (!u->type->ground) {
    if (log_stream != nullptr) dump_unit_type(log_stream, u->type);
    KV_CHECK(u->type->ground, kCargoUnitCheck);
    return;
  }
  const unit_type& t = *u->type;
  // The panels' buffers hold 200 and 180 characters: a long name is cut.
  char labels[kLabelsSize];
  if (u->name.empty())
    std::snprintf(labels, sizeof labels, "%s%s", unit_type_name(t), game_text_entry(kStatisticsLabels));
  else
    std::snprintf(labels, sizeof labels, "%s (%.40s)%s", unit_type_name(t), u->name.c_str(),
                  game_text_entry(kStatisticsLabels));
  transport_panels.stats_labels = labels;
  char values[kValuesSize];
  // The two leading line breaks leave the first two lines empty. After them position alone tells
  // the values apart, with soft/hard attack and ground/air defence sharing a line, so a field
  // added or moved here shifts all values below it.
  std::snprintf(values, sizeof values, "\n\n%d\n%d\n%d\n%d\n%d\n%d/%d\n%d\n%d/%d\n%d\n%s", t.max_ammo, t.max_fuel,
                t.movement, t.spotting, t.range, t.soft_attack, t.hard_attack, t.air_attack, t.ground_defence,
                t.air_defence, t.close_defence, game_text_entry(t.target_type == 1 ? kHardText : kSoftText));
  transport_panels.stats_values = values;
  changed(TRANSPORT_STATS);
}

void fill_cargo_grid() {
  // The selection is found again on each fill: with first_shown 3 and selected_cargo 5 slot 2 is
  // framed, and with the selected unit scrolled out of the nine slots none is.
  transport_panels.grid_selected = -1;
  for (int s = 0; s < 9; ++s) {
    const int i = landing_state.first_shown + s;
    if (i >= 0 && i < landing_state.cargo_count && i < kMaxCargo && landing_state.cargo[i] != nullptr) {
      transport_panels.grid[s] = format("%d", landing_state.cargo[i]->type->tech_level);
      transport_panels.grid_shape[s] = landing_state.cargo[i]->type->shape;
      if (i == landing_state.selected_cargo) transport_panels.grid_selected = s;
    } else {
      transport_panels.grid[s].clear();
      transport_panels.grid_shape[s] = -1;
    }
  }
  changed(TRANSPORT_GRID);
}

void set_transport_emblem(const unit* transport) {
  transport_panels.emblem_race = transport != nullptr ? transport->type->race : -1;
  changed(TRANSPORT_EMBLEM);
}

// The site text appears only when the player to move on the space map owns the planet and no
// invasion is under way; otherwise the zone text does.
void refresh_landing_button() {
  const map_record* p = landing_state.planet;
  KV_CHECK(p != nullptr, kLandingStateCheck);
  if (p == nullptr) return;
  const int slot = map_current_player(&space_map);
  const int race = (slot >= 0 && slot < MAX_PLAYERS) ? players[slot].race : -1;
  show_landing_prompt(game_text_entry(p->invasion_in_progress() || p->owner != race ? kSelectZoneText : kSelectSiteText));
}

void refresh_capacity_line() {
  // This must run first, because it writes the capacity_text that is copied next.
  format_capacity_line();
  transport_panels.capacity = landing_state.capacity_text;
  changed(TRANSPORT_CAPACITY);
}

void show_landing_prompt(const char* text) {
  transport_panels.prompt_hidden = text == nullptr;
  transport_panels.prompt = text != nullptr ? text : "";
  // A unit title sets the offset to 0, so every prompt has to put the 5 back.
  transport_panels.prompt_offset = 5;
  transport_panels.summary.clear();
  transport_panels.summary_pips = -1;
  changed(TRANSPORT_PROMPT);
}

void clear_transport_panels() {
  for (std::string& slot : transport_panels.grid) slot.clear();
  for (int& shape : transport_panels.grid_shape) shape = -1;
  transport_panels.grid_selected = -1;
  transport_panels.stats_labels = " ";
  transport_panels.stats_values = " ";
  transport_panels.prompt.clear();
  transport_panels.summary.clear();
  transport_panels.summary_pips = -1;
  // The three parts go to the hook in one call, as 2 + 4 + 1 = 7. The capacity line follows in a
  // call of its own, and the emblem keeps its race.
  changed(TRANSPORT_GRID | TRANSPORT_STATS | TRANSPORT_PROMPT);
  refresh_capacity_line();
}
