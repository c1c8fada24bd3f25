// Exact little-endian file layouts of in-memory records. One field table per
// record drives both writing and reading, so the two can never disagree.
//
//   const kv::Layout<city>& city_layout() {
//     static const auto l = kv::Layout<city>(28)
//         .i32(0, &city::hex)
//         .bytes(8, &city::name)
//         .custom(20, 4, put_next_id, get_next_id);
//     return l;
//   }
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace kv {

inline void put_le(uint8_t* out, uint64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint64_t get_le(const uint8_t* in, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
  return v;
}
inline void put_u32le(uint8_t* out, uint32_t v) { put_le(out, v, 4); }
inline uint32_t get_u32le(const uint8_t* in) { return static_cast<uint32_t>(get_le(in, 4)); }
// Sign-extends a value read with get_le from width bytes.
inline int64_t sign_extend(uint64_t v, size_t width) {
  if (width >= 8) return static_cast<int64_t>(v);
  uint64_t sign = uint64_t{1} << (8 * width - 1);
  return static_cast<int64_t>((v ^ sign) - sign);
}

template <class T>
class Layout {
 public:
  struct Field {
    size_t offset;
    size_t size;  // bytes in the file
    std::function<void(const T&, uint8_t*)> put;
    std::function<void(T&, const uint8_t*)> get;
    bool id_word = false;  // an id of another record or of owned memory
  };

  explicit Layout(size_t size) : size_(size) {}
  size_t size() const { return size_; }
  const std::vector<Field>& fields() const { return fields_; }

  // An integer (or enum) member stored in width bytes (1, 2 or 4).
  template <class M>
  Layout&& integer(size_t offset, M T::*m, size_t width) && {
    static_assert(std::is_integral_v<M> || std::is_enum_v<M>);
    switch (width) {
      case 1: fields_.push_back(integer_field<M, 1>(offset, m)); break;
      case 2: fields_.push_back(integer_field<M, 2>(offset, m)); break;
      case 4: fields_.push_back(integer_field<M, 4>(offset, m)); break;
      default:
        fields_.push_back({offset, width,
                           [m, width](const T& r, uint8_t* o) { put_le(o, static_cast<uint64_t>(r.*m), width); },
                           [m, width](T& r, const uint8_t* i) { r.*m = integer_value<M>(get_le(i, width), width); }});
    }
    return std::move(*this);
  }
  template <class M>
  Layout&& u8(size_t o, M T::*m) && { return std::move(*this).integer(o, m, 1); }
  template <class M>
  Layout&& i16(size_t o, M T::*m) && { return std::move(*this).integer(o, m, 2); }
  template <class M>
  Layout&& i32(size_t o, M T::*m) && { return std::move(*this).integer(o, m, 4); }

  // An array of integers, each stored in width bytes, one after the other.
  template <class M, size_t N>
  Layout&& array(size_t offset, M (T::*m)[N], size_t width) && {
    static_assert(std::is_integral_v<M> || std::is_enum_v<M>);
    switch (width) {
      case 1: fields_.push_back(array_field<M, N, 1>(offset, m)); break;
      case 2: fields_.push_back(array_field<M, N, 2>(offset, m)); break;
      case 4: fields_.push_back(array_field<M, N, 4>(offset, m)); break;
      default:
        fields_.push_back({offset, width * N,
                           [m, width](const T& r, uint8_t* o) {
                             for (size_t k = 0; k < N; ++k)
                               put_le(o + k * width, static_cast<uint64_t>((r.*m)[k]), width);
                           },
                           [m, width](T& r, const uint8_t* i) {
                             for (size_t k = 0; k < N; ++k)
                               (r.*m)[k] = integer_value<M>(get_le(i + k * width, width), width);
                           }});
    }
    return std::move(*this);
  }

  // A raw byte array (names, reserved bytes), copied as it is.
  template <class M, size_t N>
  Layout&& bytes(size_t offset, M (T::*m)[N]) && {
    static_assert(sizeof(M) == 1);
    fields_.push_back({offset, N, [m](const T& r, uint8_t* o) { std::memcpy(o, r.*m, N); },
                       [m](T& r, const uint8_t* i) { std::memcpy(r.*m, i, N); }});
    return std::move(*this);
  }

  // Anything else (pointers written as 32-bit ids, packed bit fields, ...).
  Layout&& custom(size_t offset, size_t size, std::function<void(const T&, uint8_t*)> put,
                  std::function<void(T&, const uint8_t*)> get) && {
    fields_.push_back({offset, size, std::move(put), std::move(get)});
    return std::move(*this);
  }
  // A 4-byte id of another record or of memory the record owns (written and
  // read through the current id scope).
  Layout&& id_word(size_t offset, std::function<void(const T&, uint8_t*)> put,
                   std::function<void(T&, const uint8_t*)> get) && {
    fields_.push_back({offset, 4, std::move(put), std::move(get), true});
    return std::move(*this);
  }

  // Bytes not covered by any field are written as zero and ignored on reading.
  void write(const T& r, uint8_t* out) const {
    std::memset(out, 0, size_);
    for (const Field& f : fields_) f.put(r, out + f.offset);
  }
  std::vector<uint8_t> write(const T& r) const {
    std::vector<uint8_t> out(size_);
    write(r, out.data());
    return out;
  }
  void read(T& r, const uint8_t* in) const {
    for (const Field& f : fields_) f.get(r, in + f.offset);
  }
  // Every field but the id words, which keep what the record holds: a reader
  // that links the records itself needs no id scope.
  void read_values(T& r, const uint8_t* in) const {
    for (const Field& f : fields_)
      if (!f.id_word) f.get(r, in + f.offset);
  }

  // True when every field lies inside the record and no two fields overlap.
  bool consistent() const {
    std::vector<bool> used(size_, false);
    for (const Field& f : fields_) {
      if (f.offset + f.size > size_) return false;
      for (size_t k = f.offset; k < f.offset + f.size; ++k) {
        if (used[k]) return false;
        used[k] = true;
      }
    }
    return true;
  }

 private:
  // The member's value of the width bytes read as v (sign-extended for a
  // signed member).
  template <class M>
  static M integer_value(uint64_t v, size_t width) {
    if constexpr (std::is_signed_v<M>)
      return static_cast<M>(sign_extend(v, width));
    else
      return static_cast<M>(v);
  }
  // The fields of the usual widths, with the width fixed when compiled.
  template <class M, size_t W>
  static Field integer_field(size_t offset, M T::*m) {
    return {offset, W, [m](const T& r, uint8_t* o) { put_le(o, static_cast<uint64_t>(r.*m), W); },
            [m](T& r, const uint8_t* i) { r.*m = integer_value<M>(get_le(i, W), W); }};
  }
  template <class M, size_t N, size_t W>
  static Field array_field(size_t offset, M (T::*m)[N]) {
    return {offset, W * N,
            [m](const T& r, uint8_t* o) {
              for (size_t k = 0; k < N; ++k) put_le(o + k * W, static_cast<uint64_t>((r.*m)[k]), W);
            },
            [m](T& r, const uint8_t* i) {
              for (size_t k = 0; k < N; ++k) (r.*m)[k] = integer_value<M>(get_le(i + k * W, W), W);
            }};
  }

  size_t size_;
  std::vector<Field> fields_;
};

}  // namespace kv
