// Building RIFF WAVE files byte by byte for the CD track tests.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

void put_le16(std::string& s, uint32_t v);
void put_le32(std::string& s, uint32_t v);
// A chunk: its id, the length written in its header, then the body.
std::string riff_chunk(const char* id, const std::string& body, uint32_t length);
std::string riff_chunk(const char* id, const std::string& body);
// The 16 bytes of a "fmt " chunk's body.
std::string wav_format(uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits);
// "RIFF", the size, "WAVE" and the chunks.
std::string riff_wave(const std::string& chunks);
// Stereo 16-bit frames (left, right) as PCM bytes.
std::string stereo_frames(const std::vector<std::pair<int16_t, int16_t>>& frames);
// A track as the disc holds it: PCM 44100 Hz 16-bit stereo.
std::string cd_track_bytes(const std::string& pcm);

}  // namespace kvtest
