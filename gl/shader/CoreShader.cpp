// OpenGL 2.0 core GLSL: what is its own, the support tests, the geometry
// parameters and the setters of slots 23 to 32.
#include "gl/shader/CoreShader.h"

#include "gl/extensions/ExtensionHandler.h"

namespace {

/** Loads the setters that no support test covers; their absence is not a failure. */
void LoadOptionalSetters()
{
	// The result is dropped, so an incomplete group cannot turn b_Supported false; each setter
	// hands its own pointer to b_Upload later.
	if(CGLExtensionHandler::b_SupportedExtension("GL_EXT_gpu_shader4"))
		CGLExtensionHandler::n_GetEXTGPUShader4FuncPointers();
	if(CGLExtensionHandler::b_SupportedVersion(2, 1))
		CGLExtensionHandler::n_GetGL21FuncPointers();
}

} // namespace

// The null in the middle is the geometry text. It keeps n_Shader[glsl_Geometry] at 0, so the
// geometry parameter setters refuse on such an object.
CGL_Core_shader::CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_fragment_source)
	:CGLSLBackEnd(p_s_vertex_source, nullptr, p_s_fragment_source)
{
}

CGL_Core_shader::CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_geometry_source,
	const char *p_s_fragment_source)
	:CGLSLBackEnd(p_s_vertex_source, p_s_geometry_source, p_s_fragment_source)
{
}

bool CGL_Core_shader::b_Supported(bool b_vertex, bool b_fragment)
{
	return b_Supported(b_vertex, false, b_fragment);
}

// The flags stay unnamed because the OpenGL 2.0 group holds vertex and fragment shaders together;
// only geometry needs an extension of its own.
bool CGL_Core_shader::b_Supported(bool /*b_vertex*/, bool b_geometry, bool /*b_fragment*/)
{
	// The version is tested first, so on an older context no loading is attempted. A nonzero
	// result from the loader counts as failure.
	if(!CGLExtensionHandler::b_SupportedVersion(2, 0) ||
	   CGLExtensionHandler::n_GetGL20FuncPointers() != 0)
		return false;
	if(b_geometry && (!CGLExtensionHandler::b_SupportedExtension("GL_EXT_geometry_shader4") ||
	   CGLExtensionHandler::n_GetEXTGeometryShader4FuncPointers() != 0))
		return false;
	// Reached only once the required groups are present, so a refused context does not load the
	// optional ones.
	LoadOptionalSetters();
	return true;
}

bool CGL_Core_shader::b_SetGeometryParameter(GLenum n_pname, int n_value)
{
	// OpenGL reads these parameters when it links, so a value set after b_Link would not affect
	// the linked program. The shader test also refuses an object whose geometry text was null.
	if(!b_Compiled || b_Linked || !n_Shader[glsl_Geometry] || !glep::glProgramParameteriEXT)
		return false;
	glep::glProgramParameteriEXT(n_Program, n_pname, n_value);
	// glGetError also reports an error still pending from an earlier call, so false does not prove
	// that this value was the one refused.
	return glGetError() == GL_NO_ERROR;
}

bool CGL_Core_shader::b_SetGeometryInputType(int n_primitive)
{
	return b_SetGeometryParameter(GL_GEOMETRY_INPUT_TYPE_EXT, n_primitive);
}

bool CGL_Core_shader::b_SetGeometryOutputType(int n_primitive)
{
	return b_SetGeometryParameter(GL_GEOMETRY_OUTPUT_TYPE_EXT, n_primitive);
}

// The limit has to be set before linking a geometry shader: under GL_EXT_geometry_shader4 it
// starts at 0, and a link with 0 fails.
bool CGL_Core_shader::b_SetGeometryMaxVertices(int n_vertex_num)
{
	return b_SetGeometryParameter(GL_GEOMETRY_VERTICES_OUT_EXT, n_vertex_num);
}

bool CGL_Core_shader::b_Uniform1uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniform1uivEXT, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform2uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniform2uivEXT, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform3uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniform3uivEXT, n_location, n_count, p_value);
}

// n_count counts vectors, not integers: a count of 2 reads 8 values from p_value.
bool CGL_Core_shader::b_Uniform4uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniform4uivEXT, n_location, n_count, p_value);
}

// OpenGL names the columns first: 2x4 is 2 columns of 4 rows, 8 floats per matrix, so a count of 3
// reads 24 floats. Without b_transpose they are read column by column.
bool CGL_Core_shader::b_UniformMatrix2x4fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniformMatrix2x4fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

// Also 8 floats per matrix, but as 4 columns of 2 rows, so the size of the data does not tell it
// from 2x4.
bool CGL_Core_shader::b_UniformMatrix4x2fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniformMatrix4x2fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

bool CGL_Core_shader::b_UniformMatrix2x3fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniformMatrix2x3fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

bool CGL_Core_shader::b_UniformMatrix3x2fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniformMatrix3x2fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

bool CGL_Core_shader::b_UniformMatrix3x4fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniformMatrix3x4fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

bool CGL_Core_shader::b_UniformMatrix4x3fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(true, p_state, glep::glUniformMatrix4x3fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}
