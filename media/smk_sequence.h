// Playing a video from a polling caller: is the current frame due, show it,
// go on to the next; jumps, the frame-rate override and statistics. A null
// video makes every call do nothing (due: 0).
//
//   video* v = smk_open(0, 0, "sinfo\\x.smk");
//   while (playing) {
//     if (smk_frame_due(v) == 0) { smk_decode_frame(v); show(); smk_advance(v); }
//   }
//
// Past the last frame a video goes on through its ring frame to frame 1, or
// back to frame 0 (palette from black); a caller that wants to stop counts
// frames itself.
#pragma once
#include <cstdint>

#include "media/smk_video.h"

// Locates the current frame's parts (cut to the frame) and applies its
// palette chunk; steps past the end to the ring frame or the start.
void smk_parse_frame(video* v);
// Runs a frame's palette commands over the palette (the previous palette in
// `previous`); runs and copies stop at entry 255 and at the chunk's end.
void smk_apply_palette(uint8_t palette[768], const uint8_t previous[768], const uint8_t* commands, uint32_t size);

// 0 when the current frame is due (also for a null video), 1 while early.
int smk_frame_due(video* v);
// Shows the current frame in the target: 1 when its picture was skipped to
// catch up with the sound, else 0.
int smk_decode_frame(video* v);
void smk_advance(video* v);
// Goes to frame number `frame` counted from 1 (0 as 1); a frame past the
// tables does nothing.
void smk_seek(uint32_t frame, video* v);
// Frame rate for videos opened with SMK_RATE_OVERRIDE: -(100000 / fps), or
// fps itself when it is 0 or below.
void smk_set_frame_rate(int32_t fps);
int32_t smk_frame_rate_override();
void smk_stats(smk_stats_record* record, video* v);
void smk_frame_end_stats(video* v);
