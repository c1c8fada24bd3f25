// What the game asks the screens to show, recorded for the tests whether or
// not the screen is current: a link-time seam (tests/CMakeLists.txt) puts
// these wrappers in front of the map screen's lines and panels, the message
// line, the sound cues and the text drawer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct unit;
struct viewport;

// The map screen's lines and panels as last asked for.
struct map_panels_record {
  std::string name_line;
  int panel_race = -1;
  std::string panel_text;
  int entrenchment = -1;
  int experience = -1;
  int status[3] = {-1, -1, -1};  // fuel, ammunition, experience
  int panel_draws = 0;           // calls of show_unit_panel and show_unit_panel_name
  std::string tooltip;           // "class column,row" of the last hex tooltip, empty for none
  int command_panel = -1;        // last set_command_panel mode
  int ground_battle = 0;         // last set_panel_ground_battle flag
};
extern map_panels_record map_panels;
extern int last_combat_forecast[2];
extern int ground_war_asked;  // 1 ask_ground_war, 2 ask_ground_war2, 0 none
extern int unit_info_opened;  // calls of open_unit_info with a selected unit

// The last text printed in the message line, kept after it is cleared.
extern std::string last_message_line;

// Called with the cue's name ("explosion", "race_fire", "race_fire2",
// "weapon", "nuke", "select", "unit_chosen", "purchase", "repair",
// "supply", "lands", "loaded", "unloaded") and its unit (null for all
// others) whenever a cue is asked for, before it plays (or does not).
using sound_cue_observer = void (*)(const char* name, const unit* u);
void set_sound_cue_observer(sound_cue_observer observer);

namespace kvtest {

// One draw_text call.
struct drawn_text {
  const viewport* vp;
  int x, y;
  std::string text;
};
// Lists every text drawn while it lives.
class DrawnTexts {
 public:
  DrawnTexts();
  ~DrawnTexts();
  DrawnTexts(const DrawnTexts&) = delete;
  DrawnTexts& operator=(const DrawnTexts&) = delete;

  const std::vector<drawn_text>& texts() const;
  void clear();
  // The last text drawn at (x, y) of the viewport, empty when none was.
  std::string at(const viewport* vp, int x, int y) const;
};

}  // namespace kvtest
