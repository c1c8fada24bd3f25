// The network hooks: there is no network layer, so each hook does nothing
// and answers what its callers rely on.
#include "screens/network_hooks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/game_state.h"
#include "app/main_loop.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"

namespace {

TEST(NetworkHooks, ListsStayEmptyAndNothingIsReady) {
  char names[6][24];
  std::memset(names, 'x', sizeof names);
  EXPECT_EQ(0, net_list_services(names, 6));
  EXPECT_EQ(0, net_list_sessions(names, 6));
  EXPECT_EQ('x', names[0][0]);  // nothing written
  EXPECT_EQ(0, net_open_service(0));
  EXPECT_EQ(0, net_create_session());
  EXPECT_EQ(0, net_create_player());
  EXPECT_EQ(0, net_all_ready());
  EXPECT_EQ(0, net_toggle_ai_slot(3, 1));  // no slot may switch
  EXPECT_EQ(0, net_poll());
}

TEST(NetworkHooks, HooksThatForwardTheirResultGiveTheFirstArgumentBack) {
  map_record planet;
  unit* none = nullptr;
  EXPECT_EQ(&planet, net_send_map(&planet));
  EXPECT_EQ(none, net_send_move_path(none, nullptr, 0));
  EXPECT_EQ(none, net_send_close_cargo_landing(none));
  EXPECT_EQ(1, net_send_options(1));
  EXPECT_EQ(13, net_sync_point(13, 1));
  EXPECT_EQ(2, net_send_rp_gift(2, 5, 100));
  EXPECT_EQ(7, debug_hex_hook(7));
  EXPECT_EQ(9, debug_redraw_hook(9));
  EXPECT_STREQ("report", debug_combat_hook("report"));
}

class LocalGame : public kvtest::ScreenTest {};

TEST_F(LocalGame, NeverWaitsForTheNetwork) {
  // A local game shows the status report at once: only a network game asks
  // whether every player is ready.
  int shown = 0;
  set_pump_events_hook([&] {
    shown += current_screen == status_report_screen;
    state_changed = 1;
  });
  int32_t state = MS_STATUS_REPORT;
  main_loop_step(&state);
  set_pump_events_hook(nullptr);
  EXPECT_EQ(1, shown);
}

}  // namespace
