#include "tests/support/input_script.h"

#include <fstream>

#include "app/startup.h"
#include "platform/paths.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"

namespace kvtest {

void input_script::step(const char* name, std::function<bool()> when, std::function<void()> then) {
  steps_.push_back(entry{name, std::move(when), std::move(then)});
}

void input_script::start(const std::string& trace_file) {
  trace_ = trace_file;
  next_ = 0;
  set_pump_observer([this] { pass(); });
}

void input_script::pass() {
  if (next_ >= steps_.size() || !steps_[next_].when()) return;
  entry& e = steps_[next_++];
  std::ofstream(trace_, std::ios::app) << e.name << "\n";
  e.then();
}

void add_intro_step(input_script& script) {
  script.step("intro", [] { return current_screen && current_screen == intro_screen; },
              [] { key(SDLK_RETURN); });
}

void add_exit_game_steps(input_script& script) {
  add_intro_step(script);
  add_title_exit_step(script);
}

void add_title_exit_step(input_script& script) {
  script.step("title", [] { return current_screen && current_screen == title_screen; }, [] {
    const widget& exit = title_screen->form[2];
    click(exit.x + exit.w / 2, exit.y + exit.h / 2);
  });
}

void run_program_scripted(input_script& script, const std::string& folder) {
  platform::set_base_dir(folder);
  script.start(folder + "/trace");
  run_program();
}

std::vector<std::string> read_trace(const std::string& trace_file) {
  std::vector<std::string> names;
  std::ifstream f(trace_file);
  for (std::string line; std::getline(f, line);) names.push_back(line);
  return names;
}

}  // namespace kvtest
