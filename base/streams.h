// File streams: a small stream class over the C library's buffered files.
// Every binary record file and the log go through it.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdio>

class stream {
 public:
  virtual ~stream() = default;
  // Closes the file; with flags bit 1 (value 2) also frees the object.
  virtual void destroy(int flags) = 0;
  // Closes the file and frees the object; the caller must not use it afterwards.
  virtual void close() = 0;
  // Number of whole items read / written.
  virtual size_t read(void* buffer, size_t item_size, size_t item_count) = 0;
  virtual size_t write(const void* buffer, size_t item_size, size_t item_count) = 0;
  // origin: 0 start, 1 current, 2 end. 0 on success.
  virtual int seek(long offset, int origin) = 0;
  virtual long tell() = 0;
  virtual int vprint(const char* format, va_list args) = 0;
  virtual int get_char() = 0;
  virtual int put_char(int c) = 0;
  virtual int put_string(const char* text) = 0;
  // At most capacity - 1 characters, up to and including a line break;
  // the buffer, or null at the end of the file.
  virtual char* get_line(char* buffer, int capacity) = 0;
  virtual int flush() = 0;
  virtual int is_open() = 0;
};

class file_stream final : public stream {
 public:
  // Opens the game path with the C library mode text ("r", "wb", ...).
  file_stream(const char* name, const char* mode);
  ~file_stream() override;
  file_stream(const file_stream&) = delete;
  file_stream& operator=(const file_stream&) = delete;

  void destroy(int flags) override;
  void close() override;
  size_t read(void* buffer, size_t item_size, size_t item_count) override;
  size_t write(const void* buffer, size_t item_size, size_t item_count) override;
  int seek(long offset, int origin) override;
  long tell() override;
  int vprint(const char* format, va_list args) override;
  int get_char() override;
  int put_char(int c) override;
  int put_string(const char* text) override;
  char* get_line(char* buffer, int capacity) override;
  int flush() override;
  int is_open() override;

 private:
  FILE* file_ = nullptr;
};

// Opens a game path; null when it cannot be opened (nothing is left open).
// The caller ends the stream with close().
file_stream* stream_open(const char* name, const char* mode);

// Formatted print followed by a flush. A null stream is skipped.
int stream_printf(stream* s, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The log file "log\kvdos.out", opened at start-up; null when that failed.
extern file_stream* log_stream;
