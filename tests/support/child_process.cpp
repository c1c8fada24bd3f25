/*
 * Starts child processes with a changed environment and waits for them by polling, each wait
 * bounded by a limit in seconds. run_e2e_child adds the folder variable and goes through
 * run_test_in_child, which joins spawn and wait_exit.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/fatal.h"

extern char** environ;

namespace kvtest {

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& vars) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The '=' is part of the comparison: a var FOO=2 drops FOO=1 but keeps FOOBAR=1. Without an
    // '=' both lengths become 0 and each inherited entry would match, so vars must hold NAME=value
    // strings.
    for (const std::string& v : vars)
      replaced = replaced || entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), vars.begin(), vars.end());
  std::vector<char*> argv, envp;
  // The pointers lead into args and env, which must stay unchanged until posix_spawnp returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int wait_exit(pid_t pid, int seconds) {
  int status = 0;
  // Fifty polls of 20 ms make a second, so 5 seconds are 250 polls. A child ended by a signal
  // gives -1, as does one killed at the limit.
  for (int i = 0; i < seconds * 50; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// A maker that ends first is reaped here, so its pid must not be waited for again; 0 or less means
// there is no maker to watch.
bool wait_for(const std::string& path, int seconds, pid_t maker) {
  for (int i = 0; i < seconds * 50 && !std::filesystem::exists(path); ++i) {
    if (maker > 0 && waitpid(maker, nullptr, WNOHANG) == maker) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::filesystem::exists(path);
}

int run_test_in_child(const std::string& test_name, const std::vector<std::string>& vars, int seconds) {
  // The child runs this same test binary again, narrowed to the one test.
  const pid_t pid = spawn({"/proc/self/exe", "--gtest_filter=" + test_name}, vars);
  return pid > 0 ? wait_exit(pid, seconds) : -1;
}

std::vector<std::string> headless_vars() {
  return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
}

int run_e2e_child(const std::string& test_name, const std::string& folder,
                  const std::vector<std::string>& display_vars) {
  std::vector<std::string> vars = display_vars;
  vars.push_back(std::string(kE2EDirVar) + "=" + folder);
  return run_test_in_child(test_name, vars);
}

void copy_shared_data(const std::string& dir) {
  // The saved games other tests left in the shared folder stay there.
  for (const auto& e : std::filesystem::directory_iterator(shared_data_dir())) {
    if (e.path().filename() == "save") continue;
    std::filesystem::copy(e.path(), std::filesystem::path(dir) / e.path().filename(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace kvtest
