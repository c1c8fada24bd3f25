/*
 * Wraps a C FILE pointer so that a call on a stream without an open file returns a fallback value
 * instead of reaching the C library. stream_open hands out heap objects, which free themselves
 * through close or through destroy with the value 2. stream_printf adds a flush to each print.
 */
#include "base/streams.h"

#include <new>

#include "platform/paths.h"

file_stream* log_stream = nullptr;

file_stream::file_stream(const char* name, const char* mode) : file_(platform::open_file(name, mode)) {}

file_stream::~file_stream() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void file_stream::destroy(int flags) {
  if (file_) std::fclose(file_);
  // Cleared before the delete, whose destructor would otherwise close the same FILE a second time.
  file_ = nullptr;
  // Needs an object made with new; no member may be touched after this.
  if (flags & 2) delete this;
}

void file_stream::close() { destroy(2); }

size_t file_stream::read(void* buffer, size_t item_size, size_t item_count) {
  if (!file_ || item_size == 0) return 0;
  return std::fread(buffer, item_size, item_count, file_);
}

size_t file_stream::write(const void* buffer, size_t item_size, size_t item_count) {
  if (!file_ || item_size == 0) return 0;
  return std::fwrite(buffer, item_size, item_count, file_);
}

int file_stream::seek(long offset, int origin) {
  if (!file_) return -1;
  static const int whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // Checked before origin is used as an index into the table of three.
  if (origin < 0 || origin > 2) return -1;
  return std::fseek(file_, offset, whence[origin]);
}

long file_stream::tell() { return file_ ? std::ftell(file_) : -1L; }

int file_stream::vprint(const char* format, va_list args) {
  if (!file_) return -1;
  return std::vfprintf(file_, format, args);
}

int file_stream::get_char() { return file_ ? std::fgetc(file_) : EOF; }

int file_stream::put_char(int c) { return file_ ? std::fputc(c, file_) : EOF; }

int file_stream::put_string(const char* text) { return file_ ? std::fputs(text, file_) : EOF; }

char* file_stream::get_line(char* buffer, int capacity) {
  if (!file_ || !buffer || capacity < 1) return nullptr;
  return std::fgets(buffer, capacity, file_);
}

int file_stream::flush() { return file_ ? std::fflush(file_) : EOF; }

int file_stream::is_open() { return file_ ? 1 : 0; }

file_stream* stream_open(const char* name, const char* mode) {
  auto* s = new (std::nothrow) file_stream(name, mode);
  if (!s) return nullptr;
  if (!s->is_open()) {
    // No FILE was opened, so this just frees the object.
    s->destroy(2);
    return nullptr;
  }
  return s;
}

int stream_printf(stream* s, const char* format, ...) {
  if (!s) return 0;
  va_list args;
  va_start(args, format);
  int n = s->vprint(format, args);
  va_end(args);
  // Hands the text to the system at once, so it survives a later crash of the program.
  s->flush();
  return n;
}
