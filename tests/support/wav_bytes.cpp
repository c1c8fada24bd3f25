/*
 * Assembles WAVE data in strings, from little-endian numbers up through chunks to a whole file.
 * The functions nest: cd_track_bytes wraps a format chunk and a data chunk in riff_wave.
 */
#include "tests/support/wav_bytes.h"

namespace kvtest {

void put_le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void put_le32(std::string& s, uint32_t v) {
  put_le16(s, v & 0xFFFF);
  put_le16(s, v >> 16);
}

std::string riff_chunk(const char* id, const std::string& body, uint32_t length) {
  // Exactly four characters are read from id, so "fmt " needs its trailing space. The length is
  // written as given, even if it differs from the body's size.
  std::string s(id, 4);
  put_le32(s, length);
  return s + body;
}

std::string riff_chunk(const char* id, const std::string& body) {
  return riff_chunk(id, body, static_cast<uint32_t>(body.size()));
}

std::string wav_format(uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits) {
  std::string f;
  put_le16(f, format);
  put_le16(f, channels);
  put_le32(f, rate);
  // For 44100 Hz 16-bit stereo this gives 176400 bytes a second, and the next field 4 bytes a
  // frame.
  put_le32(f, rate * channels * bits / 8);
  put_le16(f, channels * bits / 8);
  put_le16(f, bits);
  return f;
}

std::string riff_wave(const std::string& chunks) {
  std::string s = "RIFF";
  // The 4 counts "WAVE"; "RIFF" and the size field itself are left out.
  put_le32(s, static_cast<uint32_t>(4 + chunks.size()));
  return s + "WAVE" + chunks;
}

std::string stereo_frames(const std::vector<std::pair<int16_t, int16_t>>& frames) {
  std::string s;
  for (auto [l, r] : frames) {
    put_le16(s, static_cast<uint16_t>(l));
    put_le16(s, static_cast<uint16_t>(r));
  }
  return s;
}

std::string cd_track_bytes(const std::string& pcm) {
  return riff_wave(riff_chunk("fmt ", wav_format(1, 2, 44100, 16)) + riff_chunk("data", pcm));
}

}  // namespace kvtest
