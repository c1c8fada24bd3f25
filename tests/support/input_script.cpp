/*
 * Takes a list of steps in order while the program polls for input. The pump's observer calls
 * pass(), which takes at most one step, and the first pass also wraps the idle pump's poll so that
 * steps marked for it can be taken there. A step whose condition never holds keeps back those
 * after it, and the trace then ends with the step before it.
 */
#include "tests/support/input_script.h"

#include <fstream>

#include "base/idle.h"
#include "app/startup.h"
#include "platform/paths.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"

namespace kvtest {

namespace {
input_script* idle_script = nullptr;
int (*idle_inner_poll)() = nullptr;
}  // namespace

void input_script::step(const char* name, std::function<bool()> when, std::function<void()> then) {
  steps_.push_back(entry{name, std::move(when), std::move(then)});
}

void input_script::step_in_idle_pump(const char* name, std::function<bool()> when, std::function<void()> then) {
  steps_.push_back(entry{name, std::move(when), std::move(then), true});
}

void input_script::start(const std::string& trace_file) {
  trace_ = trace_file;
  next_ = 0;
  // The observer keeps a pointer to this script, so the script must outlive its use by the pump.
  set_pump_observer([this] { pass(); });
}

int input_script::idle_poll() {
  // The script goes first, so that events it queues are there when the real poll runs.
  if (idle_script) idle_script->idle_pass();
  return idle_inner_poll ? idle_inner_poll() : 0;
}

void input_script::pass() {
  // Start-up has registered the idle pump's services by the first pass:
  // its input polls go through the script from now on.
  if (idle_script != this) {
    idle_services services = registered_idle_services();
    idle_inner_poll = services.poll_event;
    services.poll_event = &input_script::idle_poll;
    set_idle_services(services);
    // Marks the wrapping as done: on a later pass of this script, idle_poll would otherwise be
    // saved as its own inner poll and call itself without end.
    idle_script = this;
  }
  if (next_ >= steps_.size() || !steps_[next_].when()) return;
  // next_ moves on before the action runs, so a pass begun from within the action meets the
  // following step and not this one again.
  entry& e = steps_[next_++];
  // The temporary stream is closed at the end of this statement, so the name is in the file even
  // if the action ends the process.
  std::ofstream(trace_, std::ios::app) << e.name << "\n";
  e.then();
}

void input_script::idle_pass() {
  // An ordinary step next in line waits for a pump pass, and also holds back marked steps behind
  // it.
  if (next_ < steps_.size() && steps_[next_].in_idle_pump) pass();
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
