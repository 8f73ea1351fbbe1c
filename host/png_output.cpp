#include "host/png_output.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "pc/machine.h"
#include "pc/video/render.h"

namespace host {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string WritePng(const pc::Frame& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0) return "nothing to write into " + path;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return "cannot write " + path;
  return WritePng(frame, file.get(), path);
}

std::string WritePng(const pc::Frame& frame, std::FILE* file, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0) return "nothing to write into " + path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "cannot write " + path;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "cannot write " + path;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(frame.rgb.data() + static_cast<std::size_t>(y) * frame.width * 3);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file) != 0) return "cannot write " + path;
  return "";
}

std::string WriteScreenPng(pc::Machine& machine, const std::string& path) {
  return WritePng(pc::RenderScreen(machine), path);
}

}  // namespace host
