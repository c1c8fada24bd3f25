// The self-closing message box in tests that have the screen objects but no
// time to wait: while a recorder is alive, a pump pass during the box's wait
// keeps the box's text and closes the box, as the end of its 2000 ms would.
#pragma once
#include <string>

#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"

namespace kvtest {

class TimedMessages {
 public:
  TimedMessages() {
    set_pump_events_hook([this] {
      if (no_button_box == nullptr || !no_button_box->shown || !no_button_box->auto_close) return;
      last = no_button_box->text;
      ++count;
      message_box_close(no_button_box);
    });
  }
  ~TimedMessages() { set_pump_events_hook(nullptr); }
  TimedMessages(const TimedMessages&) = delete;
  TimedMessages& operator=(const TimedMessages&) = delete;

  std::string last;  // the text of the last self-closing box
  int count = 0;     // self-closing boxes shown
};

}  // namespace kvtest
