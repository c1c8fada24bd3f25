// The computer players' Merchants: each shuttles between the race's first
// two planets (the move itself earns the trade income), and the race may buy
// one more Merchant a turn.
#pragma once

// Moves every Merchant of the race one step along its route and may buy
// one. Nothing without a planet.
void ai_merchants_turn(int race);
