/*
 * Empties the caller's image and returns false in every mode.
 */
#include "host/interactive/screen_image.h"

namespace host {

bool RenderScreenImage(pc::Machine&, const BlinkPhase&, ScreenImage& image) {
  image = ScreenImage{};
  return false;
}

}  // namespace host
