// The blocks of the fuelled-unit chain that keep a computer player's fleet
// fit and informed: weakened ships that take replacements at a Tender or
// Space Dock (or sail toward one) and repair, the Tenders that keep out of
// fights and sail to the ships waiting for them, and the Recon ships that
// patrol their circuit, flee close enemies and mark weakened enemy units.
// Each block works on the selected unit with the space-unit working state
// and returns 1 when it ended the unit's handling, 0 to pass it on.
#pragma once

struct unit;

// A unit at or below its race's repair threshold: marks it for the Tenders
// when it has lost steps, takes replacements beside a base (elite by chance)
// or sails toward the nearest base, withdraws from contact and repairs.
int ai_weakened_ship_block(unit* u);
// A Tender: evades enemies within 4 hexes (toward a ship of Cruiser rank or
// away), takes its own replacements and repair, else sails to the nearest
// marked ship with chance 0.75. Always 1.
int ai_tender_block(unit* u);
// A Recon ship: marks weak enemies and flees a hostile unit within 3 hexes,
// else steps along its circuit of waypoints and fires at what it meets.
int ai_recon_patrol_block(unit* u);
