// Definitions of the entry-point variables: all null until a loader runs.
#include "gl/extensions/EntryPoints.h"

namespace glep {

#define KGL_DEFINE_VARIABLE(type, name) type name = nullptr;
KGL_ALL_VARIABLES(KGL_DEFINE_VARIABLE)
#undef KGL_DEFINE_VARIABLE

} // namespace glep
