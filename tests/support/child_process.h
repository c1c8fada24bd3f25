// Running programs (and this test program again, for one test) in processes
// of their own, so that a run can end the way the program ends: through its
// orderly exit.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace kvtest {

// Runs args with the environment plus the variables (NAME=value), output
// discarded; the process id, or -1.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& vars);
// Waits for the process to end: its exit status, or -1 when it did not end
// in time (it is then killed) or did not exit normally.
int wait_exit(pid_t pid, int seconds);
// Waits for the file to appear; false when it does not in time, or when the
// process that should make it (maker > 0) ends first.
bool wait_for(const std::string& path, int seconds, pid_t maker = -1);
// Runs only the named test of this test program in a process of its own,
// with the variables; its exit status (-1 as above).
int run_test_in_child(const std::string& test_name, const std::vector<std::string>& vars, int seconds = 120);

// The variable that names the folder of a whole-program run.
constexpr const char* kE2EDirVar = "KV_E2E_DIR";
// The variables of a headless run: the dummy drivers, and no leak check (the
// world keeps pointers in packed hex records, out of the leak checker's
// sight, so a run that built a battle ends without it).
std::vector<std::string> headless_vars();
// Runs the named test of this test program, a whole-program run, in a
// process of its own with the run's folder in kE2EDirVar and the display's
// variables (headless by default); its exit status (-1 as above).
int run_e2e_child(const std::string& test_name, const std::string& folder,
                  const std::vector<std::string>& display_vars = headless_vars());

// A copy of the builder's folder for one run of the program.
void copy_shared_data(const std::string& dir);

}  // namespace kvtest
