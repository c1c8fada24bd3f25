/*
 * Brings the screen framework up and down around a test, feeds it input and looks at the picture
 * that comes out. start_screens loads the data, starts the display and creates the screens;
 * stop_screens takes them apart and resets the global state they share, ready for the next test.
 * The key, text and mouse calls only queue SDL events, so a screen reacts to them when pump runs
 * pump_events. Results are read from the shown picture or from the back buffer.
 */
#include "tests/support/screen_fixture.h"

#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "app/startup.h"
#include "media/display.h"
#include "media/drivers.h"
#include "media/font.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/movie_pane.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sdl_input.h"
#include "platform/sdl_video.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "world/tactical_map.h"
#include "ui/timers.h"
#include "world/census.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"

namespace kvtest {

namespace {

void free_fonts_and_shapes() {
  // Both names may stand for one font, which must be freed only once; the comparison has to come
  // before text_font is freed and cleared.
  if (label_font != text_font) font_free(label_font);
  font_free(text_font);
  text_font = panel_font = label_font = nullptr;
  shape_table_free(experience_pip_shapes);
  shape_table_free(race_emblem_shapes);
  experience_pip_shapes = race_emblem_shapes = nullptr;
}

// SDL copies the event into its queue, so callers can pass a local one.
void push(SDL_Event& e) { SDL_PushEvent(&e); }

void push_key(SDL_Keycode key, uint16_t mod, bool down) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  push(e);
}

void push_button(int x, int y, int button, bool down) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = static_cast<uint8_t>(button);
  e.button.x = x;
  e.button.y = y;
  push(e);
}

// Globals, because the driver table holds a plain function pointer that cannot carry a
// CopyCounter. Only one counter may live at a time: a second would store counting_refresh as the
// real driver, and it would then call itself without end.
int g_copies = 0;
decltype(display_driver_table.drv_refresh_viewport) g_real_refresh = nullptr;

void counting_refresh(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ++g_copies;
  g_real_refresh(vp, x0, y0, x1, y1);
}

}  // namespace

// A failed ASSERT leaves only this function: the later steps are skipped, the failure is recorded
// and the caller goes on.
void start_screens(const std::string& folder) {
  // As the program does first: the idle pump and refreshes reach the screens.
  kv::install_service_hooks();
  ASSERT_EQ(0, load_built_definitions());
  build_type_census();  // destroyed units are counted by their design
  if (!folder.empty()) platform::set_base_dir(folder);
  set_game_defaults();
  war_setup_defaults(game_state.war_setup);
  read_battle_texts("shapes\\ebattle.txt");
  load_fonts();
  experience_pip_shapes = read_shape_file(kExperiencePipFile);
  race_emblem_shapes = read_shape_file(kRaceEmblemFile);
  reset_display();
  ASSERT_EQ(0, graphics_start());
  load_palette_bmp();
  ASSERT_EQ(0, init_mouse());
  load_cursors();
  select_cursor(0);
  timer_table_clear();
  reset_event_pump();
  reset_text_entry();
  create_screens();
  timers_enabled = 1;
  // Drops what was queued before or during the start in SDL's queue and in both input layers, so
  // that a test meets only the events it pushes itself.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  platform::input_clear();
  input_reset();
  next_state = MS_INTRO;
  state_changed = 0;
}

void stop_played_war() {
  // The hook and the drivers go first, so that nothing of the war is called while its maps are
  // being freed; the shown view is let go before the maps for the same reason.
  set_pump_events_hook(nullptr);
  set_computer_player_drivers({});
  set_shown_view(nullptr);
  fatal_code_of([] { free_loaded_maps(); });
  clear_relations();
  stop_screens();
  next_state = MS_INTRO;
  state_changed = 0;
}

void stop_screens() {
  // A video a screen left playing closes with its screens.
  movie_pane_close(&the_movie_pane);
  free_screens();
  reset_cursors();
  timer_table_clear();
  reset_event_pump();
  reset_text_entry();
  timers_enabled = 0;
  reset_idle_pump();
  // The idle services, the fatal shutdown and the quit handler are unset here because the screens
  // are already freed and a later test must not reach them through an old callback.
  set_idle_services({});
  kv::set_fatal_shutdown(nullptr);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  platform::input_clear();
  input_reset();
  set_quit_handler(nullptr);
  reset_display();
  free_fonts_and_shapes();
  reset_battle_texts();
  unload_built_definitions();
  set_game_defaults();
}

TestClock::TestClock() {
  // The source reads now_ through this at each call, so set and advance show at the next reading.
  // In ScreenTest the clock is a member and so is in place from before SetUp until after TearDown.
  platform::set_clock_source([this] { return now_; });
}
TestClock::~TestClock() { platform::set_clock_source(nullptr); }

void key_down(SDL_Keycode k, uint16_t mod) { push_key(k, mod, true); }
void key_up(SDL_Keycode k, uint16_t mod) { push_key(k, mod, false); }
void key(SDL_Keycode k, uint16_t mod) {
  key_down(k, mod);
  key_up(k, mod);
}

void type_text(const char* utf8) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  // The event was zeroed and the last byte is left alone, so the text stays terminated. SDL2's
  // field holds 32 bytes: longer text is cut after 31, even within a multi-byte character.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  push(e);
}

void mouse_move(int x, int y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  push(e);
}

void mouse_down(int x, int y, int button) { push_button(x, y, button, true); }
void mouse_up(int x, int y, int button) { push_button(x, y, button, false); }

void click(int x, int y, int button) {
  mouse_move(x, y);
  mouse_down(x, y, button);
  mouse_up(x, y, button);
}

void close_window() {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_QUIT;
  push(e);
}

// Runs passes until SDL's queue and the input layer are both empty; the limit of 1000 keeps a
// screen that goes on producing events from hanging the test. The default then adds 3 + 2 = 5
// passes.
void pump(int extra_passes) {
  for (int guard = 0; guard < 1000; ++guard) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
        !platform::kbd_hit())
      break;
    pump_events();
  }
  // The last window event may still wait in the input layer.
  for (int i = 0; i < extra_passes + 2; ++i) pump_events();
}

CopyCounter::CopyCounter() {
  g_copies = 0;
  g_real_refresh = display_driver_table.drv_refresh_viewport;
  display_driver_table.drv_refresh_viewport = counting_refresh;
}
CopyCounter::~CopyCounter() { display_driver_table.drv_refresh_viewport = g_real_refresh; }
int CopyCounter::copies() const { return g_copies; }
void CopyCounter::reset() { g_copies = 0; }

std::vector<uint8_t> solid_shape(int width, int height, uint8_t colour) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height), colour);
  bitmap b;
  b.data = pixels.data();
  // The maxima are the last valid coordinates, not sizes: 8 x 4 pixels give 7 and 3.
  b.x_max = width - 1;
  b.y_max = height - 1;
  const viewport vp{&b, 0, 0, width - 1, height - 1};
  // Encoded twice: the pass without a target only returns the length, the second fills a buffer of
  // just that size.
  std::vector<uint8_t> shape(static_cast<size_t>(encode_shape(&vp, 0, 0, 0, nullptr)));
  encode_shape(&vp, 0, 0, 0, shape.data());
  return shape;
}

int shown_pixel(int x, int y) {
  const uint8_t* p = platform::video_pixels();
  // -1 cannot be mistaken for a palette index, which is 0 to 255.
  if (!p || x < 0 || y < 0 || x >= platform::video_width() || y >= platform::video_height()) return -1;
  return p[static_cast<size_t>(y) * static_cast<size_t>(platform::video_width()) + static_cast<size_t>(x)];
}

// Compares the whole buffer before and after draw, then copies the old pixels back. A draw that
// changes nothing at all also gives true; a missing or empty buffer gives false. draw must leave
// the bitmap's memory in place, as b is used again after it.
bool back_buffer_holds(const std::function<void()>& draw) {
  const bitmap* b = screen_viewport.bitmap;
  if (!b || !b->data || b->x_max < 0 || b->y_max < 0) return false;
  const size_t size = static_cast<size_t>(b->x_max + 1) * static_cast<size_t>(b->y_max + 1);
  const std::vector<uint8_t> before(b->data, b->data + size);
  draw();
  const bool same = std::memcmp(before.data(), b->data, size) == 0;
  std::memcpy(b->data, before.data(), size);
  return same;
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0;;) {
    const size_t end = text.find('\n', at);
    // Text without a line end gives one line, even when empty; "a\n" gives "a" and an empty one.
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return lines;
    at = end + 1;
  }
}

}  // namespace kvtest
