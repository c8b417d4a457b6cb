// The extension handler on a real context (Mesa under Xvfb).
#include "gl/extensions/ExtensionHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Compares the extension handler's answers with what the driver itself reports. The first test
// takes the version from OpenGL's own string, the second asks for names that must and must not be
// found, and the third runs the loader of each group the context offers and expects 0 from it. The
// tests call static functions, so they share no fixture, but a context must be current before any
// of them starts.
TEST(ExtensionHandlerGL, VersionAgreesWithTheVersionString)
{
	const char *p_s_version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	ASSERT_NE(p_s_version, nullptr);
	int n_major = 0, n_minor = 0;
	ASSERT_EQ(std::sscanf(p_s_version, "%d.%d", &n_major, &n_minor), 2);
	// The handler packs the version as major * 10 + minor, so a string that starts with "4.5" must
	// give 45. Text after the two numbers is ignored by sscanf.
	EXPECT_EQ(CGLExtensionHandler::n_OpenGL_Version(), n_major * 10 + n_minor);
	EXPECT_TRUE(CGLExtensionHandler::b_SupportedVersion(n_major, n_minor));
	// For 4.5 these two ask for 4.6 and 5.0, the nearest versions above the context's own.
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedVersion(n_major, n_minor + 1));
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedVersion(n_major + 1, 0));
}

TEST(ExtensionHandlerGL, ListedExtensionsAreFoundAndTheirTailsAreNot)
{
	const char *p_s_list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
	ASSERT_NE(p_s_list, nullptr);
	EXPECT_TRUE(CGLExtensionHandler::b_SupportedExtension("GL_EXT_framebuffer_object"));
	EXPECT_TRUE(CGLExtensionHandler::b_SupportedExtension("GL_ARB_fragment_program"));
	// This name is the tail of a listed one and the next is the head of one. A bare substring
	// search of the list would find both, so the handler has to match whole names.
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedExtension("EXT_framebuffer_object"));
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_EXT_framebuffer"));
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_KESTRAVA_no_such_extension"));
}

TEST(ExtensionHandlerGL, EveryAdvertisedGroupLoadsComplete)
{
	struct TCase {
		const char *p_s_what;
		bool b_advertised;
		int (*p_loader)();
	};
	// The support queries run while this table is built, before any loader is called. The entry
	// for GL_ARB_fragment_shader is marked true outright, so its loader runs whatever the context
	// lists.
	const TCase p_cases[] = {
		{"OpenGL 1.2", CGLExtensionHandler::b_SupportedVersion(1, 2), &CGLExtensionHandler::n_GetGL12FuncPointers},
		{"OpenGL 1.3", CGLExtensionHandler::b_SupportedVersion(1, 3), &CGLExtensionHandler::n_GetGL13FuncPointers},
		{"OpenGL 1.4", CGLExtensionHandler::b_SupportedVersion(1, 4), &CGLExtensionHandler::n_GetGL14FuncPointers},
		{"GL_EXT_framebuffer_object", CGLExtensionHandler::b_SupportedExtension("GL_EXT_framebuffer_object"),
			&CGLExtensionHandler::n_GetEXTFramebufferObjectFuncPointers},
		{"OpenGL 2.0", CGLExtensionHandler::b_SupportedVersion(2, 0), &CGLExtensionHandler::n_GetGL20FuncPointers},
		{"GL_ARB_vertex_program", CGLExtensionHandler::b_SupportedExtension("GL_ARB_vertex_program"),
			&CGLExtensionHandler::n_GetARBVertexProgramFuncPointers},
		{"GL_ARB_fragment_program", CGLExtensionHandler::b_SupportedExtension("GL_ARB_fragment_program"),
			&CGLExtensionHandler::n_GetARBFragmentProgramFuncPointers},
		{"GL_ARB_vertex_shader", CGLExtensionHandler::b_SupportedExtension("GL_ARB_vertex_shader"),
			&CGLExtensionHandler::n_GetARBVertexShaderFuncPointers},
		{"GL_ARB_fragment_shader", true, &CGLExtensionHandler::n_GetARBFragmentShaderFuncPointers},
		{"GL_ARB_shader_objects", CGLExtensionHandler::b_SupportedExtension("GL_ARB_shader_objects"),
			&CGLExtensionHandler::n_GetARBShaderObjectsFuncPointers},
		{"GL_ARB_vertex_buffer_object", CGLExtensionHandler::b_SupportedExtension("GL_ARB_vertex_buffer_object"),
			&CGLExtensionHandler::n_GetARBVertexBufferObjectFuncPointers},
		{"GL_EXT_geometry_shader4", CGLExtensionHandler::b_SupportedExtension("GL_EXT_geometry_shader4"),
			&CGLExtensionHandler::n_GetEXTGeometryShader4FuncPointers},
		{"GL_EXT_blend_minmax", CGLExtensionHandler::b_SupportedExtension("GL_EXT_blend_minmax"),
			&CGLExtensionHandler::n_GetEXTBlendMinmaxFuncPointers},
		{"GL_EXT_gpu_shader4", CGLExtensionHandler::b_SupportedExtension("GL_EXT_gpu_shader4"),
			&CGLExtensionHandler::n_GetEXTGPUShader4FuncPointers},
		{"OpenGL 2.1", CGLExtensionHandler::b_SupportedVersion(2, 1), &CGLExtensionHandler::n_GetGL21FuncPointers},
		{"GL_KHR_debug", CGLExtensionHandler::b_SupportedExtension("GL_KHR_debug"),
			&CGLExtensionHandler::n_GetKHRDebugFuncPointers},
		{"GL_ARB_debug_output", CGLExtensionHandler::b_SupportedExtension("GL_ARB_debug_output"),
			&CGLExtensionHandler::n_GetARBDebugOutputFuncPointers},
	};
	// Counts the groups really tried, so that a context offering next to nothing cannot pass by
	// skipping the loop's body.
	int n_advertised = 0;
	for(const TCase &t_case : p_cases) {
		if(!t_case.b_advertised)
			continue;
		++ n_advertised;
		EXPECT_EQ(t_case.p_loader(), 0) << t_case.p_s_what;
	}
	// llvmpipe offers every group of the benchmark's path
	EXPECT_GE(n_advertised, 10);
	// Checked after the loop because the loaders run there. Neither check depends on the table, so
	// a context without these entry points fails here.
	EXPECT_NE(glep::glBindFramebufferEXT, nullptr);
	EXPECT_NE(glep::glUseProgram, nullptr);
}

} // namespace
