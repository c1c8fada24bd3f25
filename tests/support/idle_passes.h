// The idle pump's passes that did work, counted while a counter lives by
// wrapping the registered input poll (every such pass polls first).
#pragma once

namespace kvtest {
class IdlePassCounter {
 public:
  IdlePassCounter();
  ~IdlePassCounter();
  IdlePassCounter(const IdlePassCounter&) = delete;
  IdlePassCounter& operator=(const IdlePassCounter&) = delete;
  int count() const;
};
}  // namespace kvtest
