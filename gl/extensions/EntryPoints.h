// The process-wide entry-point variables for every OpenGL function beyond
// OpenGL 1.1 that the library may call.
//
// One variable per entry-point name, of the pointer type that GL/glext.h
// declares for it, null until its group's loader finds it (and null again
// when a later lookup fails).  They live in namespace glep so that their
// names can be the entry points' own names without colliding with the
// prototypes that GL/gl.h declares for OpenGL 1.2 and 1.3; call them as
// glep::glActiveTexture(...).
#ifndef KESTRAVA_GL_EXTENSIONS_ENTRYPOINTS_H
#define KESTRAVA_GL_EXTENSIONS_ENTRYPOINTS_H

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl/extensions/EntryPointLists.h"

namespace glep {

#define KGL_DECLARE_GL_H_TYPE(type, name) using type = decltype(&::name);
KGL_GL_H_POINTER_TYPES(KGL_DECLARE_GL_H_TYPE)
#undef KGL_DECLARE_GL_H_TYPE

#define KGL_DECLARE_VARIABLE(type, name) extern type name;
KGL_ALL_VARIABLES(KGL_DECLARE_VARIABLE)
#undef KGL_DECLARE_VARIABLE

} // namespace glep

#endif // KESTRAVA_GL_EXTENSIONS_ENTRYPOINTS_H
