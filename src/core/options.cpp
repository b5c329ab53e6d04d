/*
 * Expands the option list into the definition of each static option, initialised with its listed
 * default.
 */
#include "core/options.h"

namespace Korvane {

#define KORVANE_DEFINE_BOOL(name, value) bool Options::name = value;
#define KORVANE_DEFINE_FLOAT(name, value) float Options::name = value;
KORVANE_OPTIONS(KORVANE_DEFINE_BOOL, KORVANE_DEFINE_FLOAT)
#undef KORVANE_DEFINE_BOOL
#undef KORVANE_DEFINE_FLOAT

}  // namespace Korvane
