// The one block of scalar game state: turn control, scenario and random-war
// settings, selection, volumes and the two option words. It is saved whole
// (584 bytes) in every saved game, so its file layout is fixed.
#pragma once
#include <cstdint>

#include "base/record_layout.h"

struct map_record;
struct unit;

// ---------------------------------------------------------------------------
// Main states of the top-level loop (values are fixed; other code writes them
// by number).
enum : int32_t {
  MS_PLAY = 0,
  MS_INTRO = 1,
  MS_NOTICE = 2,
  MS_BATTLE_SELECT = 3,
  MS_LOAD_GAME = 4,
  MS_WAR_SETUP = 5,
  MS_BRIEFING = 6,
  MS_NET_CONNECT = 7,
  MS_END_SCREEN = 8,
  MS_TITLE = 9,
  MS_IDLE = 10,
  MS_RUN_SCREEN = 11,
  MS_HANDOVER = 12,
  MS_STATUS_REPORT = 13,
  MS_INVASION_RESULT = 14,
  MS_MAJOR_VICTORY = 15,
  MS_MINOR_VICTORY = 16,
  MS_NO_VICTORY = 17,
  MS_BACK_TO_TITLE = 18,
  MS_LEAVE_PLANET = 19,
};

// The main state to perform next; MS_INTRO at program load.
extern int32_t next_state;
// Set by every writer of next_state inside a screen's event loop; ends that
// loop. Cleared by run_screen_loop when it starts and when it returns.
extern int32_t state_changed;

// ---------------------------------------------------------------------------
// Turn control: the four state variables share one numbering.
enum : int32_t {
  TC_SPACE_INIT = 0,
  TC_SPACE_PLAYERS = 1,  // players' turns running
  TC_SPACE_CONCLUDE = 2,
  TC_SPACE_PLAYER_INIT = 3,
  TC_SPACE_DO_TURN = 4,
  TC_GOTO_GROUND = 5,
  TC_GROUND_PHASE = 6,  // ground phase running
  TC_BACK_FROM_GROUND = 7,
  TC_SPACE_PLAYER_DONE = 8,
  TC_GROUND_INIT = 9,
  TC_GROUND_SIDES = 10,  // sides' turns running
  TC_GROUND_CONCLUDE = 11,
  TC_GROUND_PLAYER_INIT = 12,
  TC_GROUND_DO_TURN = 13,
  TC_PLANET_CONQUERED = 14,
  TC_INVASION_FAILED = 15,
  TC_GROUND_PLAYER_DONE = 16,
};

// Player kinds.
enum : int32_t {
  PT_LOCAL_HUMAN = 0,
  PT_REMOTE_HUMAN = 1,
  PT_AI = 2,
};

// ---------------------------------------------------------------------------
// option_bits (masks).
constexpr uint32_t OPT_HIDE_AI_MOVES = 1u << 1;        // computer moves hidden (preference)
constexpr uint32_t OPT_LONG_RANGE_NAV = 1u << 2;       // strategic map opened for a long-range go-to
constexpr uint32_t OPT_AI_TURN = 1u << 3;              // a computer player's turn is running
constexpr uint32_t OPT_SUPPLY = 1u << 4;               // supply rules on (preference)
constexpr uint32_t OPT_TECH_BADGES = 1u << 5;          // tech-level badges shown (preference)
constexpr uint32_t OPT_AIR_ON_TOP = 1u << 6;           // air layer drawn on top
constexpr uint32_t OPT_BUILDING_SCENARIO = 1u << 7;    // a scenario is being built
constexpr uint32_t OPT_PLANET_TERRAIN_VIEW = 1u << 8;  // planet terrain viewed from space
constexpr uint32_t OPT_MESSAGE_LINE = 1u << 9;         // message line in use
constexpr uint32_t OPT_LANDING_MODE = 1u << 10;        // transport landing mode
constexpr uint32_t OPT_UNUSED_11 = 1u << 11;           // tested, never set
constexpr uint32_t OPT_STRATEGIC_MAP = 1u << 12;       // strategic map shown
constexpr uint32_t OPT_AI_ON_PLANET = 1u << 15;        // a computer player entered a planet map
constexpr uint32_t OPT_AI_LEAVES_EARLY = 1u << 16;     // a computer player leaves the planet early
constexpr uint32_t OPT_AI_GROUND_DEFENDER = 1u << 17;  // role of the computer's ground turn
constexpr uint32_t OPT_AI_GROUND_INVADER = 1u << 18;
constexpr uint32_t OPT_AI_GROUND_GARRISON = 1u << 19;  // planet without invasion
constexpr uint32_t OPT_AI_SPACE_PLAY = 1u << 20;       // computer's space-unit play running
constexpr uint32_t OPT_WORLD_EMPTY = 1u << 21;         // no battle built, no game loaded
constexpr uint32_t OPT_AUTOSAVE = 1u << 22;            // save at the end of each human turn
constexpr uint32_t OPT_SOUND = 1u << 24;               // sound effects on (preference)
constexpr uint32_t OPT_MUSIC = 1u << 25;               // CD music on (preference)
constexpr uint32_t OPT_UNUSED_26 = 1u << 26;           // tested, never set
constexpr uint32_t OPT_ASTEROID_EVENT = 1u << 27;      // an asteroid event is being resolved
constexpr uint32_t OPT_HOTSEAT = 1u << 28;             // several local humans (handover)
constexpr uint32_t OPT_NETWORK = 1u << 29;             // network game; never set
constexpr uint32_t OPT_UNUSED_30 = 1u << 30;           // tested, never set

// option_bits2 (masks).
constexpr uint32_t OPT2_ANIMATIONS = 1u << 1;      // map animations running
constexpr uint32_t OPT2_NET_LOCAL_TURN = 1u << 2;  // network game: local player to move
constexpr uint32_t OPT2_UNIT_INFO_OPEN = 1u << 3;  // unit information screen shows a unit
constexpr uint32_t OPT2_RP_ONLY = 1u << 4;         // start with RP only (preference)
constexpr uint32_t OPT2_PREF_FLAG = 1u << 5;       // stored preference flag (preference)
constexpr uint32_t OPT2_UNUSED_7 = 1u << 7;        // tested, never set
constexpr uint32_t OPT2_FAST_MODE = 1u << 12;      // no waits (preference)
constexpr uint32_t OPT2_NO_HUMAN = 1u << 13;       // no human player: all hostile, Enter abandons

// ---------------------------------------------------------------------------
// Settings of a random war, 104 bytes; also the tail of the preferences file.
struct war_setup_record {
  uint16_t race_present2[7] = {};  // race added as a random computer player
  uint16_t race_present[7] = {};   // race takes part
  uint16_t human[7] = {};          // race is played by a human
  uint16_t RP[7] = {};             // starting-RP choice: 1=1000 2=2000 3=5000 4=10000
  int32_t density = 0;             // planet density
  int32_t mapsize = 0;             // map size
  int32_t starting_exp = 0;        // starting experience level
  int32_t space_tech = 0;          // starting space tech level
  int32_t ground_tech = 0;         // starting ground tech level
  int32_t random_ai_players = 0;   // number of randomly added computer players
  int32_t diplomacy = 0;           // diplomacy allowed
  int32_t expansion = 0;           // expansion victory rule
  int32_t genocide = 0;            // victory needs every planet (1) or a share (0)
  int32_t reserved1 = 0;           // kept, no reader
  int32_t reserved2 = 0;           // kept, no reader
  int32_t ground_turns = 0;        // ground rounds per space turn of a random war
};
constexpr size_t WAR_SETUP_SIZE = 104;
const kv::Layout<war_setup_record>& war_setup_layout();

// Start-up values of war_setup (written by start-up, not by set_game_defaults).
void war_setup_defaults(war_setup_record& w);

// ---------------------------------------------------------------------------
constexpr int32_t SAVE_VERSION = 111901;
constexpr size_t GAME_STATE_SIZE = 584;

struct game_state_record {
  int32_t version = 0;          // save-format version
  int32_t game_over = 0;        // 1 once the game has been decided
  int32_t custom_war = 0;       // 1 random war, 0 predefined battle
  int32_t scenario_index = 0;   // index into the scenario table
  int32_t language = 0;         // text variant 0 or 1
  int32_t local_net_slot = 0;   // player slot of this machine in a network game, -1 none
  int32_t space_state = 0;
  int32_t space_player_kind = 0;
  int32_t player_state = 0;
  int32_t ground_state = 0;
  int32_t ground_player_kind = 0;
  int32_t ground_player_state = 0;
  int32_t ground_tech_base = 0;  // starting ground tech level of the battle (1..4)
  int32_t space_tech_base = 0;   // starting space tech level of the battle (1..6)
  int32_t next_unit_id = 0;      // serial of the next new unit
  int32_t turn_limit = 0;        // last space turn of the game
  int32_t ground_rounds = 0;     // ground rounds per space turn (preference)
  map_record* ground_phase_planet = nullptr;  // planet whose ground battle runs
  int32_t ai_skill = 0;          // computer players' skill 0..4 (preference)
  int32_t ai_rp_percent = 0;     // computer players' starting RP in percent
  int32_t ai_trace = 0;          // lets the computer players produce purchase trace lines
  int32_t current_planet = 0;    // index of the shown planet, -1 on the space map
  unit* selected_unit = nullptr;
  unit* planet_view_unit = nullptr;  // to select again back in the space view
  unit* marked_unit = nullptr;       // unit under the attack-target marker
  war_setup_record war_setup;
  char net_game_name[64] = {};    // network game name (at most 23 characters kept)
  char net_joined_game[40] = {};  // network game chosen on the connection screen
  int32_t defensive_fire_hex = 0;  // hex of the defensive-fire cursor, -1 none
  int32_t sound_volume = 0;       // 0..100 (preference)
  int32_t music_volume = 0;       // 0..100 (preference)
  int32_t viewing_slot = 0;       // player slot whose view is shown
  uint32_t* saved_sight_set = nullptr;  // hex bit set kept while the map view is locked
  int32_t debug_level = 0;        // configuration key DEBUGLEVEL
  int32_t races_met[7][7] = {};   // [viewer race][other race]
  int32_t set_aside_race = 0;     // random war: race not counted by the expansion test
  uint32_t option_bits = 0;
  uint32_t option_bits2 = 0;
};

// File offsets of the pointer fields; the saved-game code writes them as ids.
constexpr size_t GS_OFF_GROUND_PHASE_PLANET = 68;
constexpr size_t GS_OFF_SELECTED_UNIT = 92;
constexpr size_t GS_OFF_PLANET_VIEW_UNIT = 100;
constexpr size_t GS_OFF_MARKED_UNIT = 104;
constexpr size_t GS_OFF_SAVED_SIGHT_SET = 332;

// The 584-byte layout of every field except the five pointers, which are left
// as zero on writing and untouched on reading.
const kv::Layout<game_state_record>& game_state_layout();

extern game_state_record game_state;

// Three switches saved after the map views (12 bytes).
extern int32_t first_round_purchase_rule;  // purchases on a planet only in its first round
extern int32_t turn_order_count;           // valid entries of the space map's turn order
extern int32_t right_drag_scrolling;       // map view scrolls with a right-button drag

// Clears game_state and writes its defaults (start-up, once).
void set_game_defaults();
