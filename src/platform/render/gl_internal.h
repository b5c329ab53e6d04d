#pragma once
// OpenGL ES 3.0 for the drawing module's own sources only; nothing outside src/platform/render includes this.
#include <GLES3/gl3.h>
#include <cstdint>

namespace engine::gl {
// True while a render device with a live context exists.
bool Available();
// The generation of the live context (0 when none).
uint64_t Context();
}  // namespace engine::gl
