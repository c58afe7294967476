#include "view/picture_png.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

#include "companion/problem.h"

// The text of the picture is laid out through fontconfig, whose caches live as long as the
// program and are never freed: not this program's leaks, for a build with the leak checker.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace view {

namespace {

struct HandleFree {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct StreamFree {
  void operator()(GInputStream* stream) const { g_object_unref(stream); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

[[noreturn]] void CannotRender(GError* error) {
  std::string why = error ? error->message : "no reason given";
  if (error) g_error_free(error);
  companion::Fail("librsvg cannot render the picture: " + why);
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string RenderPng(std::string_view svg) {
  // The picture is this program's own: the limits that guard against hostile files would
  // refuse a large one (a million points make millions of elements).
  GError* error = nullptr;
  std::unique_ptr<GInputStream, StreamFree> stream(
      g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr));
  std::unique_ptr<RsvgHandle, HandleFree> handle(rsvg_handle_new_from_stream_sync(
      stream.get(), nullptr, RSVG_HANDLE_FLAG_UNLIMITED, nullptr, &error));
  if (!handle) CannotRender(error);

  gdouble width = 0, height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height))
    companion::Fail("librsvg cannot tell the size of the picture");
  int columns = static_cast<int>(std::ceil(width)), rows = static_cast<int>(std::ceil(height));
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns, rows));
  std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
    companion::Fail("cairo cannot make an image of " + std::to_string(columns) + " by " +
                    std::to_string(rows) + " pixels");
  RsvgRectangle viewport = {0, 0, width, height};
  if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error))
    CannotRender(error);

  std::string png;
  cairo_surface_flush(surface.get());
  if (cairo_surface_write_to_png_stream(surface.get(), Append, &png) != CAIRO_STATUS_SUCCESS)
    companion::Fail("cairo cannot encode the picture as PNG");
  return png;
}

}  // namespace view
