// Applying combat results: the units' losses, ammunition, experience and
// kills, the RP earned, the report with its sounds and explosions, the blast
// of a race-6 Manned Torpedo, retreats after ground combat, and the
// expected-losses preview of the map screen.
#pragma once

struct combat_result;
struct unit;

// Check numbers.
inline constexpr int kAttackUnitsCheck = 7401;     // a result without both units
inline constexpr int kAttackSurvivorCheck = 7402;  // a side not destroyed is no live unit
inline constexpr int kAttackStepsCheck = 7403;     // a side's phase steps do not add up to its totals
inline constexpr int kReportUnitsCheck = 7404;     // a unit of the report is dead
inline constexpr int kReportRaceCheck = 7405;      // a unit's race is not its owner's race
inline constexpr int kBlastHexCheck = 7406;        // a blast outside the space map
inline constexpr int kPreviewHexCheck = 7407;      // a preview hex outside the current map

// The mouse cursors the preview asks for (cursor ids of the map screen).
inline constexpr int kAttackCursorSpace = 1;
inline constexpr int kAttackCursorPlanet = 2;
inline constexpr int kNoPreview = -99;

// Makes the result happen; a null or not valid record does nothing.
void perform_attack(combat_result* r);
// The sounds and hit animations of a combat, ray phase first; a side marked
// destroyed is killed by its explosion.
void combat_report(combat_result* r, int shown);
// The blast of an exploding unit on the ship in a space-map hex.
void blast_damage(int hex, const unit* exploding);
// The two units face each other on their map view.
void turn_to_face(unit* attacker, unit* defender);
// The expected losses of attacking the hex with the selected unit, shown in
// the unit panel; returns the attack cursor to show, or -1. kNoPreview
// forgets the last preview.
int combat_odds_preview(int hex);
