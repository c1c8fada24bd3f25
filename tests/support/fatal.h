// Observing numbered fatal checks in tests without ending the test program.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/exception.h"

namespace kvtest {

struct FatalCheck {
  int code;
};

// Installs a fatal handler that throws FatalCheck for as long as it lives.
class FatalTrap {
 public:
  FatalTrap();
  ~FatalTrap();
  FatalTrap(const FatalTrap&) = delete;
  FatalTrap& operator=(const FatalTrap&) = delete;

 private:
  kv::fatal_handler previous_;
};

// Runs fn; returns the number of the check that failed, or 0 when none did.
template <typename Fn>
int fatal_code_of(Fn&& fn) {
  FatalTrap trap;
  try {
    fn();
  } catch (const FatalCheck& f) {
    return f.code;
  }
  return 0;
}

// Runs fn with a fatal handler that notes each failed check and returns, as
// exception() does while another fatal error is being handled; the code after
// a failed check then runs on. Returns the checks in the order they failed.
std::vector<int> checks_while_handling_another(const std::function<void()>& fn);

// A fresh empty temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& rel) const { return path_ + "/" + rel; }
  void write(const std::string& rel, const std::string& bytes) const;
  std::string read(const std::string& rel) const;

 private:
  std::string path_;
};

// Runs the data builder into dir; true when it succeeded.
bool run_mkdata(const std::string& dir);

// A folder written by mkdata and shared by the tests, which only read it: the
// one the test run built (while newer than the builder), else one per test
// program.
const std::string& shared_data_dir();

}  // namespace kvtest

#define EXPECT_FATAL(code, stmt) EXPECT_EQ((code), ::kvtest::fatal_code_of([&] { stmt; }))
#define EXPECT_NO_FATAL(stmt) EXPECT_EQ(0, ::kvtest::fatal_code_of([&] { stmt; }))
