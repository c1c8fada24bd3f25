/*
 * Opens one sound output and shares six sample channels among the effects. The pool ties it
 * together: the handles fill its first handles_obtained slots, so comparing a channel with that
 * count is the test for a usable handle throughout. Starting the pool comes first, since without a
 * driver the play, stop and status functions return early. Each new sound picks its channel by
 * polling the kit, with the busy marks remembering which channels an earlier search found playing.
 */
#include "media/sound_channels.h"

#include "platform/sound_kit.h"

namespace kit = platform::kit;

sound_pool the_sound_pool;

namespace {
bool valid_channel(int channel) { return channel >= 0 && channel < SOUND_CHANNELS; }

void clear_marks(sound_pool* pool, int channel) {
  pool->busy[channel] = 0;
  pool->stop_mark[channel] = 0;
  pool->priority[channel] = 0;
}
}  // namespace

int sound_install_driver(int rate, int bits, int channels) {
  return kit::install_driver(rate, bits, channels) ? 1 : 0;
}

void sound_pool_start(sound_pool* pool) {
  *pool = sound_pool{};
  // Each retry runs only while driver is still 0, so the first format that installs is kept.
  pool->driver = sound_install_driver(22050, 8, 2);
  if (!pool->driver) pool->driver = sound_install_driver(22050, 8, 1);
  if (!pool->driver) pool->driver = sound_install_driver(11025, 8, 1);
  sound_pool_alloc(pool, SOUND_CHANNELS);
}

int sound_pool_alloc(sound_pool* pool, int count) {
  int obtained = 0;
  for (int i = 0; i < count && i < SOUND_CHANNELS; ++i) {
    const int h = kit::allocate_sample();
    // Stopping at the first failure keeps the handles in slots 0 to obtained - 1 without gaps.
    if (h < 0) break;
    pool->handle[i] = h;
    ++obtained;
  }
  pool->handles_obtained = obtained;
  return obtained;
}

void sound_pool_stop(sound_pool* pool) {
  if (!pool->driver) return;
  for (int i = 0; i < SOUND_CHANNELS; ++i) {
    if (i < pool->handles_obtained) kit::end_sample(pool->handle[i]);
    pool->data[i] = nullptr;
  }
  kit::shutdown();
  pool->driver = 0;
  pool->handles_obtained = 0;
}

int sound_channel_status(sound_pool* pool, int channel) {
  if (!pool->driver || !valid_channel(channel)) return -1;
  // The -1 for a channel without a handle differs from SOUND_PLAYING, so play_sample counts such a
  // channel as free.
  if (channel >= pool->handles_obtained) return -1;
  return kit::sample_status(pool->handle[channel]);
}

void sound_channel_stop(sound_pool* pool, int channel) {
  if (!pool->driver || !valid_channel(channel)) return;
  if (channel < pool->handles_obtained) kit::end_sample(pool->handle[channel]);
  pool->data[channel] = nullptr;
}

void sound_stop_buffer(sound_pool* pool, const uint8_t* data) {
  // The match is by pointer, and an ended sound keeps its pointer until its channel is stopped or
  // reused, so ended channels can match too.
  for (int i = 0; i < SOUND_CHANNELS; ++i)
    if (pool->data[i] == data) sound_channel_stop(pool, i);
}

void sound_pool_reap(sound_pool* pool) {
  for (int i = 0; i < SOUND_CHANNELS; ++i) {
    if (!pool->stop_mark[i]) continue;
    if (pool->busy[i] && sound_channel_status(pool, i) == SOUND_PLAYING) sound_channel_stop(pool, i);
    clear_marks(pool, i);
  }
}

int play_sample(sound_pool* pool, const uint8_t* data, int32_t size, int volume, int loops) {
  if (!pool->driver) return -1;
  sound_pool_reap(pool);
  int channel = -1;
  // A chosen channel is not marked busy here; the next search finds it playing and marks it. With
  // long sounds on an idle pool, the first call takes channel 0, and the second marks 0 and takes
  // 1.
  for (int i = 0; i < SOUND_CHANNELS && channel < 0; ++i) {
    if (pool->busy[i]) continue;
    if (sound_channel_status(pool, i) != SOUND_PLAYING)
      channel = i;
    else
      pool->busy[i] = 1;
  }
  // Reached when no unmarked channel was free: a marked one whose sound has ended since is taken
  // and its marks cleared.
  for (int i = 0; i < SOUND_CHANNELS && channel < 0; ++i) {
    if (pool->busy[i] && sound_channel_status(pool, i) != SOUND_PLAYING) {
      channel = i;
      clear_marks(pool, i);
    }
  }
  if (channel < 0) {
    // All six play: the lowest priority is cut (all are 0, so channel 0).
    int lowest = 99999;
    for (int i = 0; i < SOUND_CHANNELS; ++i) {
      if (pool->priority[i] < lowest) {
        lowest = pool->priority[i];
        channel = i;
      }
    }
    sound_channel_stop(pool, channel);
    clear_marks(pool, channel);
  }
  pool->data[channel] = data;
  if (channel < pool->handles_obtained) {
    const int h = pool->handle[channel];
    kit::init_sample(h);
    kit::set_sample_type(h, kit::TYPE_8_MONO);
    // A negative size becomes 0, as the cast alone would turn it into a huge length.
    kit::set_sample_address(h, data, size > 0 ? static_cast<size_t>(size) : 0);
    kit::set_sample_rate(h, SOUND_SAMPLE_RATE);
    kit::set_sample_volume(h, volume);
    kit::set_sample_loop_count(h, loops);
    kit::start_sample(h);
  }
  return channel;
}
