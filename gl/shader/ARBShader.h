// GLSL through the extensions GL_ARB_shader_objects, GL_ARB_vertex_shader,
// GL_ARB_fragment_shader and GL_ARB_shading_language_100.
#ifndef KESTRAVA_GL_SHADER_ARBSHADER_H
#define KESTRAVA_GL_SHADER_ARBSHADER_H

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl/shader/GLSLBackEnd.h"

/**
 * Life cycle: constructed (no OpenGL objects), b_Compile (program object
 * with its shader objects attached), optionally attribute locations, b_Link
 * (once per compile), then uniform queries and setters. The source texts
 * are not copied and must outlive every b_Compile call. b_Supported must
 * have succeeded before the object is used: it loads the entry points the
 * object calls. Operations whose entry point is not loaded fail without
 * calling OpenGL. The operations are those of CGLSLBackEnd, which also
 * says how this back end differs from the OpenGL 2.0 one (an OpenGL error
 * pending after the link fails b_Link here).
 */
class CGL_ARB_shader : public CGLSLBackEnd<TARBShaderEntryPoints> {
public:
	CGL_ARB_shader(const char *p_s_vertex_source, const char *p_s_fragment_source);

	/**
	 * GL_ARB_shading_language_100, the shader extensions the flags ask for
	 * and GL_ARB_shader_objects, each listed and with its entry points all
	 * found; the first missing one gives false. Uncached by design: it asks
	 * OpenGL again on every call.
	 */
	static bool b_Supported(bool b_vertex, bool b_fragment);

	/** The program object's handle, 0 for none. */
	GLhandleARB n_GetProgramObject() const { return n_Program; }
};

#endif // KESTRAVA_GL_SHADER_ARBSHADER_H
