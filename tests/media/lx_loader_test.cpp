// The driver module loader, on LX modules made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/driver_loader.h"
#include "media/drivers.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

// Copies the bytes because the offset may be unaligned, such as 4094. There is no bounds check: at
// + 4 must not exceed the image size.
uint32_t word(const dll_image& im, size_t at) {
  uint32_t v;
  std::memcpy(&v, im.data + at, 4);
  return v;
}

// Callers pass temporary vectors, so the image must not refer to the module bytes after the load.
// A refused module gives null data; otherwise the caller releases the image with dll_free.
dll_image load(const std::vector<uint8_t>& bytes) {
  return load_driver_dll({bytes.data(), bytes.size(), nullptr}, DLL_FROM_MEMORY | DLL_ALLOCATE);
}
size_t size_of(const std::vector<uint8_t>& bytes) {
  return driver_dll_size({bytes.data(), bytes.size(), nullptr}, DLL_FROM_MEMORY);
}

// One object of `size` bytes (pattern i & 0xFF) in pages of 4096.
lx_module_plan pattern_module(uint32_t size) {
  lx_module_plan plan;
  lx_object o;
  o.virtual_size = size;
  // The last page holds only what is left: a size of 5000 gives pages of 4096 and 904 bytes.
  for (uint32_t at = 0; at < size; at += 4096) {
    lx_page p;
    for (uint32_t i = at; i < std::min(size, at + 4096); ++i) p.data.push_back(i & 0xFF);
    o.pages.push_back(p);
  }
  plan.objects.push_back(o);
  return plan;
}

TEST(LxLoader, RefusesAFileWithoutLX) {
  std::vector<uint8_t> bytes = lx_module_bytes(pattern_module(100));
  // The unaltered module must load first, or the refusals below could have another cause than the
  // changed bytes.
  dll_image good = load(bytes);
  ASSERT_NE(nullptr, good.data);
  dll_free(good);
  std::vector<uint8_t> le = bytes;
  // The module header starts at 0x80 with the letters L and X; this changes the second.
  le[0x80 + 1] = 'E';  // "LE"
  EXPECT_EQ(nullptr, load(le).data);
  EXPECT_EQ(0u, size_of(le));
  std::vector<uint8_t> far = bytes;
  far[0x3C] = 0xF0;  // header offset beyond the file
  far[0x3D] = 0xFF;
  EXPECT_EQ(nullptr, load(far).data);
  EXPECT_EQ(0u, size_of(far));
  // The header offset takes the four bytes from 0x3C to 0x3F, and a file of 0x3E bytes ends in the
  // middle of them.
  std::vector<uint8_t> tiny(0x3E, 0);  // too short for its header offset
  EXPECT_EQ(nullptr, load(tiny).data);
}

TEST(LxLoader, MultiPageObjectSizeAndPlacement) {
  const std::vector<uint8_t> bytes = lx_module_bytes(pattern_module(16780));
  // Each object adds 15 spare bytes to the size, enough for rounding its start up to 16. They are
  // counted even for a single object that needs no rounding.
  EXPECT_EQ(16780u + 15u, size_of(bytes));
  dll_image im = load(bytes);
  ASSERT_NE(nullptr, im.data);
  ASSERT_EQ(16795u, im.size);
  for (uint32_t i = 0; i < 16780; ++i) ASSERT_EQ(i & 0xFF, im.data[i]) << i;
  // The spare bytes belong to the image and must be cleared.
  for (uint32_t i = 16780; i < im.size; ++i) ASSERT_EQ(0, im.data[i]);
  dll_free(im);
}

TEST(LxLoader, LoadsFromAFileAndIntoTheCallersBlock) {
  kvtest::TempDir dir;
  platform::set_base_dir(dir.path());
  const std::vector<uint8_t> bytes = lx_module_bytes(pattern_module(5000));
  dir.write("drv/a.dll", std::string(bytes.begin(), bytes.end()));
  // The name differs from the file on disk in case and in its separator, and must still find it.
  const dll_source src{nullptr, 0, "DRV\\A.DLL"};
  const size_t n = driver_dll_size(src, 0);
  ASSERT_EQ(5015u, n);
  // A fill other than zero shows that the loader itself clears the spare bytes.
  std::vector<uint8_t> block(n, 0xEE);
  // Without DLL_ALLOCATE the image lies in the block passed in, which the vector owns, so dll_free
  // must not be called on it.
  dll_image im = load_driver_dll(src, 0, block.data(), block.size());
  EXPECT_EQ(block.data(), im.data);
  EXPECT_EQ(0x87, block[4999]);                                           // 4999 & 0xFF
  EXPECT_EQ(0, block[5000]);                                              // cleared beyond the data
  // The 5000 data bytes would fit in 5014, but the loader asks for the full size that
  // driver_dll_size reports.
  EXPECT_EQ(nullptr, load_driver_dll(src, 0, block.data(), n - 1).data);  // too small
  EXPECT_EQ(nullptr, load_driver_dll({nullptr, 0, "drv\\missing.dll"}, DLL_ALLOCATE).data);
  EXPECT_EQ(0u, driver_dll_size({nullptr, 0, "drv\\missing.dll"}, 0));
  // The base directory is global to the program; without the reset later tests would keep using
  // this test's folder.
  platform::set_base_dir(".");
}

TEST(LxLoader, FixupsPointIntoTheImageFromBaseZero) {
  // Object 1: code, object 2: data (readable and writable, so 16-aligned).
  lx_module_plan plan;
  lx_object code;
  code.virtual_size = 21;
  lx_page p;
  p.data.assign(21, 0x90);
  // The fields are source type, flags, offset in the page, target object counted from 1, and
  // offset in that object.
  p.fixups.push_back({7, 0, 0, 2, 3});   // -> object 2 + 3
  p.fixups.push_back({7, 0, 4, 1, 20});  // -> object 1 + 20
  code.pages.push_back(p);
  lx_object data;
  data.virtual_size = 8;
  data.flags = 0x0003;
  data.pages.push_back(lx_page{{1, 2, 3, 4, 5, 6, 7, 8}, {}});
  plan.objects = {code, data};
  const std::vector<uint8_t> bytes = lx_module_bytes(plan);
  EXPECT_EQ(21u + 8u + 30u, size_of(bytes));
  dll_image im = load(bytes);
  ASSERT_NE(nullptr, im.data);
  // Fixups store offsets from the start of the image, not addresses, so the values do not depend
  // on where the block lies.
  EXPECT_EQ(32u + 3u, word(im, 0));  // object 2 starts at 21 rounded up to 32
  EXPECT_EQ(20u, word(im, 4));
  EXPECT_EQ(1, im.data[32]);
  dll_free(im);
}

TEST(LxLoader, AFixupAcrossAPageBoundaryIsWrittenOnce) {
  std::vector<uint8_t> code(5000, 0x90);
  // a pointer at 4094..4097 (code offset 4094 - 4, after the 1-entry table)
  lx_module_plan plan = lx_table_module({0}, code, {{4090, 4999}});
  ASSERT_EQ(2u, plan.objects[0].pages.size());
  ASSERT_EQ(1u, plan.objects[0].pages[1].fixups.size());
  // Read as a signed 16-bit number 0xFFFE is -2, so on the second page it means 4096 - 2 = 4094,
  // where the pointer begins on the first page.
  EXPECT_EQ(0xFFFE, plan.objects[0].pages[1].fixups[0].source_offset);
  dll_image im = load(lx_module_bytes(plan));
  ASSERT_NE(nullptr, im.data);
  // The table takes the first 4 bytes, so code offset 0 is image offset 4, and target 4999 below
  // becomes 5003.
  EXPECT_EQ(4u, word(im, 0));
  EXPECT_EQ(4u + 4999u, word(im, 4094));
  dll_free(im);
}

struct refused_case {
  const char* what;
  lx_fixup fixup;
};

TEST(LxLoader, RefusesUnsupportedFixups) {
  // The first three cases change the source type and the next five the flags. The last three keep
  // the supported form but break a range: object 1 is the only one, and a 4-byte write at 30 would
  // end at 34 in an object of 32.
  const refused_case cases[] = {
      {"byte", {0, 0, 0, 1, 0}},
      {"32-bit self-relative", {8, 0, 0, 1, 0}},
      {"source list", {0x27, 0, 0, 1, 0}},
      {"16-bit additive", {7, 0x04, 0, 1, 0}},
      {"32-bit additive", {7, 0x24, 0, 1, 0}},
      {"imported by ordinal", {7, 0x01, 0, 1, 0}},
      {"16-bit object number", {7, 0x40, 0, 1, 0}},
      {"32-bit target offset", {7, 0x10, 0, 1, 0}},
      {"no such object", {7, 0, 0, 2, 0}},
      {"object 0", {7, 0, 0, 0, 0}},
      {"write beyond the object", {7, 0, 30, 1, 0}},
  };
  for (const refused_case& c : cases) {
    // A new plan for each case keeps the earlier bad records from causing the refusal.
    lx_module_plan plan = pattern_module(32);
    plan.objects[0].pages[0].fixups.push_back(c.fixup);
    EXPECT_EQ(nullptr, load(lx_module_bytes(plan)).data) << c.what;
  }
  // The supported form, at the last place it fits.
  lx_module_plan plan = pattern_module(32);
  // 28 + 4 is exactly 32, the end of the object.
  plan.objects[0].pages[0].fixups.push_back({7, 0, 28, 1, 5});
  dll_image im = load(lx_module_bytes(plan));
  ASSERT_NE(nullptr, im.data);
  EXPECT_EQ(5u, word(im, 28));
  dll_free(im);
}

TEST(LxLoader, RefusesModulesBeyondItsLimitsOrCutShort) {
  lx_module_plan many;
  for (int i = 0; i < 10; ++i) many.objects.push_back(pattern_module(16).objects[0]);
  EXPECT_EQ(nullptr, load(lx_module_bytes(many)).data);
  // Nine objects are accepted and ten are not, so this pins the limit from both sides.
  many.objects.pop_back();
  EXPECT_NE(0u, size_of(lx_module_bytes(many)));

  EXPECT_EQ(nullptr, load(lx_module_bytes(pattern_module(101 * 4096))).data);  // 101 pages

  std::vector<uint8_t> cut = lx_module_bytes(pattern_module(8000));
  cut.resize(cut.size() - 1);  // the last page's data is one byte short
  EXPECT_EQ(nullptr, load(cut).data);

  lx_module_plan with_fixup = pattern_module(64);
  with_fixup.objects[0].pages[0].fixups.push_back({7, 0, 0, 1, 0});
  std::vector<uint8_t> far_records = lx_module_bytes(with_fixup);
  // Shows that the module is accepted before its header is changed.
  ASSERT_NE(0u, size_of(far_records));
  // This is the top byte of a little-endian offset, so the change moves the records to nearly 2
  // GB.
  far_records[0x80 + 0x6C + 3] = 0x7F;  // the fixup records lie beyond the file
  EXPECT_EQ(nullptr, load(far_records).data);
}

TEST(LxLoader, DetectionModuleNameAtMostTwelveCharacters) {
  struct name_case {
    std::string name;
    // The limit of 12 fits eight characters, a dot and three more; one character beyond that is
    // refused.
    bool usable;
  } cases[] = {{"vesa480.dll", true},
               {"abcdefgh.dll", true},
               {"abcdefghi.dll", false},
               {std::string(300, 'x'), false}};
  for (const name_case& c : cases) {
    // The known content shows that a refused name leaves the buffer as it was.
    std::strcpy(driver_name_buffer, "MCGA.DLL");
    dll_image im = load(detection_module(c.name));
    ASSERT_NE(nullptr, im.data);
    const char* got = query_driver_name(im);
    if (c.usable) {
      ASSERT_NE(nullptr, got) << c.name;
      EXPECT_EQ(c.name, got);
    } else {
      EXPECT_EQ(nullptr, got) << c.name;
      EXPECT_STREQ("MCGA.DLL", driver_name_buffer);
    }
    dll_free(im);
  }
  // A name that runs to the end of the image without its NUL.
  dll_image im = load(detection_module("vesa480.dll"));
  ASSERT_NE(nullptr, im.data);
  // The first word of the image is the offset of entry 0. Its instruction is one opcode byte
  // followed by the 32-bit offset of the name, hence the + 1.
  const uint32_t name_at = word(im, word(im, 0) + 1);
  // The name has 11 characters, so this size ends just before its NUL. The shortened image shares
  // the data of im, and only im is freed.
  dll_image cut{im.data, name_at + 11};
  EXPECT_EQ(nullptr, query_driver_name(cut));
  // The table has a single 4-byte entry, so the code of entry 0 starts at offset 4.
  im.data[4] = 0x90;  // entry 0 is not "mov eax, imm32"
  EXPECT_EQ(nullptr, query_driver_name(im));
  dll_free(im);
}

TEST(LxLoader, RegisteringBindsTheBuiltInDriverByName) {
  dll_image im = load(display_driver_module("test"));
  ASSERT_NE(nullptr, im.data);
  EXPECT_FALSE(register_display_driver(im, "nosuch.dll"));
  ASSERT_TRUE(register_display_driver(im, "VESA480.DLL"));
  // Registering takes the functions from the built-in driver of that name, not from the module,
  // whose entry offsets are kept apart in display_driver_words.
  EXPECT_EQ(window_driver().drv_describe, display_driver_table.drv_describe);
  for (int i = 0; i < DRIVER_ENTRY_COUNT; ++i) {
    EXPECT_EQ(52u + i, display_driver_words[i]);  // each entry its own "ret"
    EXPECT_EQ(0xC3, im.data[display_driver_words[i]]);
  }
  // The low two bytes turn the entry's offset from 52 into 65535.
  im.data[0] = 0xFF;  // entry 0 now lies outside the image
  im.data[1] = 0xFF;
  EXPECT_FALSE(register_display_driver(im, "vesa480.dll"));
  unregister_display_driver();
  // After unregistering, the table can still be called and describes a driver with 0 bytes per
  // pixel.
  EXPECT_EQ(0, display_driver_table.drv_describe()->bytes_per_pixel);
  dll_free(im);
}

// Objects follow one another; one that is readable and writable (and not the
// first) starts on the next multiple of 16.
TEST(LxLoader, ReadableWritableObjectsAreAlignedTo16) {
  struct Case {
    uint32_t flags;
    size_t start;
  };
  // Only 0x3 and 0x7 have both the readable bit 1 and the writable bit 2, which moves the start
  // from 5 to 16. One bit alone is not enough, with or without bit 4.
  const Case cases[] = {{0x3, 16}, {0x7, 16}, {0x1, 5}, {0x2, 5}, {0x5, 5}};
  for (const Case& c : cases) {
    lx_module_plan plan;
    lx_object first;
    first.virtual_size = 5;
    first.flags = 0x3;  // the first object starts at 0 whatever its flags
    first.pages.push_back({{'A', 'A', 'A', 'A', 'A'}, {}});
    lx_object second;
    second.virtual_size = 4;
    second.flags = c.flags;
    second.pages.push_back({{'B', 'B', 'B', 'B'}, {}});
    plan.objects = {first, second};
    dll_image im = load(lx_module_bytes(plan));
    ASSERT_NE(nullptr, im.data) << c.flags;
    EXPECT_EQ('A', im.data[0]);
    EXPECT_EQ('A', im.data[4]);
    // The padding from 5 to 15 must be zero; when the second object starts at 5 the loop does not
    // run.
    for (size_t i = 5; i < c.start; ++i) EXPECT_EQ(0, im.data[i]) << c.flags << " " << i;
    for (size_t i = c.start; i < c.start + 4; ++i) EXPECT_EQ('B', im.data[i]) << c.flags << " " << i;
    dll_free(im);
  }
}

TEST(FileHelpers, AFileExactlyTheSizeOfTheCallersBufferIsRead) {
  kvtest::TempDir dir;
  platform::set_base_dir(dir.path());
  ASSERT_EQ(1, write_file("five.bin", "abcde", 5));
  uint8_t mine[5] = {};
  // The buffer needs no extra byte for a terminator: five bytes are enough for a file of five.
  const dll_image into = dll_read_file("five.bin", mine, sizeof mine);
  EXPECT_EQ(mine, into.data);
  EXPECT_EQ(5u, into.size);
  EXPECT_EQ(FILE_OK, file_error());
  EXPECT_EQ(0, std::memcmp(mine, "abcde", 5));
  platform::set_base_dir(".");
}

TEST(FileHelpers, ReadWriteAppendAndTheirErrors) {
  kvtest::TempDir dir;
  platform::set_base_dir(dir.path());
  dll_image none = dll_read_file("drv\\missing.dll");
  EXPECT_EQ(nullptr, none.data);
  EXPECT_EQ(FILE_CANNOT_OPEN, file_error());
  EXPECT_EQ(-1, file_size("missing"));

  ASSERT_EQ(1, write_file("a.bin", "abc", 3));
  ASSERT_EQ(1, append_file("a.bin", "de", 2));
  EXPECT_EQ("abcde", dir.read("a.bin"));
  EXPECT_EQ(5, file_size("A.BIN"));
  // Appending does not create a missing file.
  EXPECT_EQ(0, append_file("b.bin", "x", 1));
  EXPECT_EQ(FILE_CANNOT_OPEN, file_error());
  // Writing creates the file but not the folder that should hold it.
  EXPECT_EQ(0, write_file("nofolder\\c.bin", "x", 1));
  EXPECT_EQ(FILE_CANNOT_CREATE, file_error());

  // Without a buffer the function allocates one, which the caller releases with dll_free.
  dll_image whole = dll_read_file("a.bin");
  ASSERT_NE(nullptr, whole.data);
  EXPECT_EQ(FILE_OK, file_error());
  EXPECT_EQ(0, std::memcmp(whole.data, "abcde", 5));
  dll_free(whole);

  // A caller's buffer that is too small: the read fails, the buffer stays the caller's.
  uint8_t* mine = static_cast<uint8_t*>(std::malloc(4));
  EXPECT_EQ(nullptr, dll_read_file("a.bin", mine, 4).data);
  EXPECT_EQ(FILE_READ_FAILED, file_error());
  // The second read uses the same block again, which is valid only because the failed one did not
  // free it.
  dll_image into = dll_read_file("a.bin", mine, 4);
  EXPECT_EQ(nullptr, into.data);
  std::free(mine);  // still ours to free
  platform::set_base_dir(".");
}

}  // namespace
