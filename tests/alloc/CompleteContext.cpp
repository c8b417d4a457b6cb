// The complete context of the allocation-failure tests.
#include "tests/alloc/CompleteContext.h"

#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/fakegl/fake_arbprogram.h"
#include "tests/support/fakegl/fake_glsl.h"

namespace alloc {

// Pointers to literals are set before any dynamic initialization, so the back end table in
// InfoLogAllocTest.cpp can build its expected sections from them in any file order.
const char *const p_s_vertex_warning = "0:1: vertex warning";
const char *const p_s_geometry_warning = "0:2: geometry warning";
const char *const p_s_fragment_warning = "0:3: fragment warning";
const char *const p_s_link_warning = "link warning";
const char *const p_s_vertex_program_warning = "vertex program warning";
const char *const p_s_fragment_program_warning = "fragment program warning";

void ScriptCompleteContext()
{
	fakegl::Reset();
	fakegl::SetLogging(false);
	// The literals join into one list; the space that ends each piece but the last keeps two names
	// apart.
	fakegl::SetExtensions("GL_EXT_framebuffer_object GL_ARB_draw_buffers "
		"GL_ARB_vertex_program GL_ARB_fragment_program GL_ARB_shader_objects "
		"GL_ARB_vertex_shader GL_ARB_fragment_shader GL_ARB_shading_language_100 "
		"GL_EXT_geometry_shader4 GL_EXT_gpu_shader4");
	// Each warning gives its stage a log section that takes one allocation: three stages make
	// three points in the core back end's compile sweep.
	fakegl::SetCompileResult(GL_VERTEX_SHADER, true, p_s_vertex_warning);
	fakegl::SetCompileResult(GL_GEOMETRY_SHADER_EXT, true, p_s_geometry_warning);
	fakegl::SetCompileResult(GL_FRAGMENT_SHADER, true, p_s_fragment_warning);
	fakegl::SetLinkResult(true, p_s_link_warning);
	// -1 is the error position OpenGL reports for a program that loaded, so the text is only a
	// warning.
	fakegl::SetProgramResult(GL_VERTEX_PROGRAM_ARB, -1, p_s_vertex_program_warning);
	fakegl::SetProgramResult(GL_FRAGMENT_PROGRAM_ARB, -1, p_s_fragment_program_warning);
	// the box filter's uniforms, in the order a driver may well report them
	fakegl::SetActiveUniforms({{"v_pix", GL_FLOAT_VEC4, 1, 1}, {"n_tex", GL_SAMPLER_2D, 1, 0}});
}

} // namespace alloc
