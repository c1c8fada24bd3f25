// Scripted input for the whole program: steps that each wait for a state of
// the game and then put window events in the queue, checked at the start of
// every event-pump pass. Each step taken is written to a trace file, so that
// the process that started the program can see how far it came.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kvtest {

class input_script {
 public:
  // When the condition holds (and the steps before were taken), the action
  // runs once.
  void step(const char* name, std::function<bool()> when, std::function<void()> then);
  // A step checked also before every input poll of the idle pump: the only
  // polls a computer player's turn makes, with no pump pass between its moves.
  void step_in_idle_pump(const char* name, std::function<bool()> when, std::function<void()> then);
  // Installs the script as the pump's observer.
  void start(const std::string& trace_file);

 private:
  struct entry {
    std::string name;
    std::function<bool()> when;
    std::function<void()> then;
    bool in_idle_pump = false;
  };
  void pass();
  void idle_pass();
  static int idle_poll();
  std::vector<entry> steps_;
  size_t next_ = 0;
  std::string trace_;
};

// The first steps of a run: Enter on the intro ("intro").
void add_intro_step(input_script& script);
// Exit Game once the title shows ("title").
void add_title_exit_step(input_script& script);
// Enter on the intro, then Exit Game on the title ("intro", "title").
void add_exit_game_steps(input_script& script);
// Runs the program in this process with the script; for a test run alone in
// a child process (the folder of the run names the trace file "trace").
[[noreturn]] void run_program_scripted(input_script& script, const std::string& folder);

// The names written to a trace file, one a line.
std::vector<std::string> read_trace(const std::string& trace_file);

}  // namespace kvtest
