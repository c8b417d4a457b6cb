// GLSL through GL_ARB_shader_objects: what is its own, the support test.
#include "gl/shader/ARBShader.h"

#include "gl/extensions/ExtensionHandler.h"

// Builds the back end with no geometry text and decides whether it can run: the support test loads
// entry points as it goes, so it has to succeed before an object is used.
CGL_ARB_shader::CGL_ARB_shader(const char *p_s_vertex_source, const char *p_s_fragment_source)
	:CGLSLBackEnd(p_s_vertex_source, nullptr, p_s_fragment_source)
{
}

bool CGL_ARB_shader::b_Supported(bool b_vertex, bool b_fragment)
{
	if(!CGLExtensionHandler::b_SupportedExtension("GL_ARB_shading_language_100"))
		return false;
	if(b_vertex && (!CGLExtensionHandler::b_SupportedExtension("GL_ARB_vertex_shader") ||
	   CGLExtensionHandler::n_GetARBVertexShaderFuncPointers() != 0))
		return false;
	if(b_fragment && (!CGLExtensionHandler::b_SupportedExtension("GL_ARB_fragment_shader") ||
	   CGLExtensionHandler::n_GetARBFragmentShaderFuncPointers() != 0))
		return false;
	// Needed whatever the flags say, since program objects, linking and uniforms come from this
	// group.
	return CGLExtensionHandler::b_SupportedExtension("GL_ARB_shader_objects") &&
		CGLExtensionHandler::n_GetARBShaderObjectsFuncPointers() == 0;
}
