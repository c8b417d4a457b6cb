// Assembly programs on real OpenGL: compile, binding through the guard,
// parameters, Mesa's error strings in the log, and the box filter programs.
#include "gl/shader/ARBProgram.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/state/State.h"
#include "tests/support/LogText.h"
#include "tests/gl/GLQuery.h"
#include "tests/gl/FilterPrograms.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sum makes each program read one env and one local parameter, both at index 3, the index at
// which the parameter cases below start writing.
const char *const p_s_vp =
	"!!ARBvp1.0\n"
	"PARAM e = program.env[3];\n"
	"PARAM l = program.local[3];\n"
	"MOV result.position, vertex.position;\n"
	"ADD result.color, e, l;\n"
	"END\n";
const char *const p_s_fp =
	"!!ARBfp1.0\n"
	"PARAM e = program.env[3];\n"
	"PARAM l = program.local[3];\n"
	"ADD result.color, e, l;\n"
	"END\n";
/** Refused: an unknown instruction on line 2. */
const char *const p_s_bad_vp = "!!ARBvp1.0\nFOO result.position, vertex.position;\nEND\n";
const char *const p_s_bad_fp = "!!ARBfp1.0\nMOV result.color, nothing;\nEND\n";
// A log has to begin with exactly one of these headers, line feed included; the tests compare them
// as prefixes.
const char *const p_s_vertex_header = "=== vertex program (ARB) ===\n";
const char *const p_s_fragment_header = "=== fragment program (ARB) ===\n";

using testlog::s_TakeLog; // "(null)" for no log; frees it as the callers do

using glquery::n_ProgramBinding;

// Arrays and vectors compare by value, so a whole range of parameters is checked with one
// EXPECT_EQ.
typedef std::vector<std::array<GLfloat, 4>> TVectors;

class ARBProgramGLTest : public testing::Test {
protected:
	std::unique_ptr<CGLState> p_state;
	// Declared after the guard, so that even plain member destruction deletes the programs while
	// the guard still exists.
	std::vector<std::unique_ptr<CGL_ARB_program>> v_programs;

	void SetUp() override
	{
		ASSERT_TRUE(CGL_ARB_program::b_Supported(true, true));
		// One glGetError call returns and clears a single flag, hence the loop; a leftover error
		// would otherwise be blamed on this test by TearDown.
		while(glGetError() != GL_NO_ERROR)
			; // not ours: start clean
		p_state.reset(new CGLState());
	}

	void TearDown() override
	{
		// leave OpenGL as found: no programs of ours, both targets off
		v_programs.clear();
		p_state->DisableVertexProgram();
		p_state->DisableFragmentProgram();
		p_state.reset();
		// Asks OpenGL itself and not the guard, so a guard whose record differs from the real
		// state is noticed here.
		EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
		EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	}

	// Makes a program that the fixture owns; the caller only borrows the pointer. It stays valid
	// when more programs are added, because the vector moves its unique_ptrs and not the objects.
	// Null for a stage leaves that stage out.
	CGL_ARB_program *p_Program(const char *p_s_vertex, const char *p_s_fragment)
	{
		v_programs.emplace_back(new CGL_ARB_program(p_s_vertex, p_s_fragment));
		return v_programs.back().get();
	}
};

TEST_F(ARBProgramGLTest, ProgramsCompileBindThroughTheGuardAndTakeParameters)
{
	CGL_ARB_program *p_program = p_Program(p_s_vp, p_s_fp);
	char *p_s_log = nullptr;
	// The streamed s_TakeLog is evaluated only when the assertion fails, and then the test
	// returns, so the log is never taken twice.
	ASSERT_TRUE(p_program->b_Compile(p_state.get(), &p_s_log)) << s_TakeLog(p_s_log);
	EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
	ASSERT_NE(p_program->n_GetVertexProgram(), 0u);
	ASSERT_NE(p_program->n_GetFragmentProgram(), 0u);

	p_program->Bind(p_state.get());
	EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
	EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
	EXPECT_EQ(n_ProgramBinding(GL_VERTEX_PROGRAM_ARB), p_program->n_GetVertexProgram());
	EXPECT_EQ(n_ProgramBinding(GL_FRAGMENT_PROGRAM_ARB), p_program->n_GetFragmentProgram());

	struct TCase {
		int n_kind;
		GLenum n_target;
		bool b_env;
	};
	// The kinds b_Parameter4fv accepts: 1 and 2 are env parameters of the vertex and the fragment
	// target, 3 and 4 the local ones in the same order.
	const TCase p_cases[] = {
		{1, GL_VERTEX_PROGRAM_ARB, true}, {2, GL_FRAGMENT_PROGRAM_ARB, true},
		{3, GL_VERTEX_PROGRAM_ARB, false}, {4, GL_FRAGMENT_PROGRAM_ARB, false},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.n_kind);
		// Both getters have the same signature. The local one reads from the program bound to the
		// target, so this loop depends on the Bind above.
		PFNGLGETPROGRAMENVPARAMETERFVARBPROC p_get = (t_case.b_env)?
			glep::glGetProgramEnvParameterfvARB : glep::glGetProgramLocalParameterfvARB;
		TVectors v_before(2);
		for(int i = 0; i < 2; ++i)
			p_get(t_case.n_target, GLuint(3 + i), v_before[size_t(i)].data());
		// The base differs for each kind, so values that land in the wrong target or the wrong set
		// are seen: kind 3 writes 31, 32, 33, 34 to index 3 and -30, 0.5, 0.25, 1e6 to index 4.
		const float f_base = float(t_case.n_kind) * 10;
		const float p_values[8] = {f_base + 1, f_base + 2, f_base + 3, f_base + 4,
			-f_base, 0.5f, 0.25f, 1e6f};
		EXPECT_TRUE(p_program->b_Parameter4fv(p_state.get(), t_case.n_kind, 3, p_values, 2));
		TVectors v_after(2);
		for(int i = 0; i < 2; ++i)
			p_get(t_case.n_target, GLuint(3 + i), v_after[size_t(i)].data());
		EXPECT_EQ(v_after, (TVectors{{p_values[0], p_values[1], p_values[2], p_values[3]},
			{p_values[4], p_values[5], p_values[6], p_values[7]}}));
		if(t_case.b_env) { // env parameters outlive the programs: put them back
			for(int i = 0; i < 2; ++i)
				glep::glProgramEnvParameter4fvARB(t_case.n_target, GLuint(3 + i), v_before[size_t(i)].data());
		}
	}
	const float p_value[4] = {1, 2, 3, 4};
	// Kind 0 lies outside 1 to 4 and is reported through the return value.
	EXPECT_FALSE(p_program->b_Parameter4fv(p_state.get(), 0, 0, p_value, 1));

	p_program->Release(p_state.get());
	EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
	EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
	// Release only switches the targets off; the program stays bound until something else is bound
	// or it is deleted.
	EXPECT_EQ(n_ProgramBinding(GL_FRAGMENT_PROGRAM_ARB), p_program->n_GetFragmentProgram());

	const GLuint n_fragment = p_program->n_GetFragmentProgram();
	p_program->Delete();
	EXPECT_FALSE(glep::glIsProgramARB(n_fragment));
	// OpenGL sets the binding back to 0 when the bound program is deleted.
	EXPECT_EQ(n_ProgramBinding(GL_FRAGMENT_PROGRAM_ARB), 0u);
}

TEST_F(ARBProgramGLTest, CompilingAnotherObjectDoesNotHideTheNextBind)
{
	CGL_ARB_program *p_first = p_Program(nullptr, p_s_fp), *p_second = p_Program(nullptr, p_s_fp);
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_first->b_Compile(p_state.get(), &p_s_log));
	p_first->Bind(p_state.get());
	// A program string is loaded into whatever program is bound, so this compile moves the binding
	// to the second program. If the guard's record still named the first, the Bind that follows
	// would be skipped as redundant and the second would stay bound.
	ASSERT_TRUE(p_second->b_Compile(p_state.get(), &p_s_log));
	p_first->Bind(p_state.get());
	EXPECT_EQ(n_ProgramBinding(GL_FRAGMENT_PROGRAM_ARB), p_first->n_GetFragmentProgram());
}

TEST_F(ARBProgramGLTest, MesasErrorStringGoesIntoTheSectionOfTheStage)
{
	struct TCase {
		const char *p_s_name;
		const char *p_s_vertex, *p_s_fragment;
		const char *p_s_header;
		bool b_fragment_made;
	};
	// The last field shows the order of the compile: a refused vertex program ends it before a
	// fragment program is made, so its name stays 0, while a refused fragment program keeps its
	// name.
	const TCase p_cases[] = {
		{"vertex refused", p_s_bad_vp, p_s_fp, p_s_vertex_header, false},
		{"fragment refused", p_s_vp, p_s_bad_fp, p_s_fragment_header, true},
		{"fragment only refused", nullptr, p_s_bad_fp, p_s_fragment_header, true},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		CGL_ARB_program *p_program = p_Program(t_case.p_s_vertex, t_case.p_s_fragment);
		char *p_s_log = nullptr;
		EXPECT_FALSE(p_program->b_Compile(p_state.get(), &p_s_log));
		const std::string s_log = s_TakeLog(p_s_log);
		const std::string s_header = t_case.p_s_header;
		// one section only: the accepted vertex program of a pair has no message
		ASSERT_EQ(s_log.compare(0, s_header.size(), s_header), 0) << s_log;
		EXPECT_NE(s_log.find("line 2"), std::string::npos) << s_log;
		EXPECT_NE(s_log.find("error"), std::string::npos) << s_log;
		// Mesa's message may already end with a line feed; a second one added to it would show up
		// as an empty line.
		EXPECT_EQ(s_log.find("\n\n"), std::string::npos) << s_log;
		EXPECT_EQ(p_program->n_GetFragmentProgram() != 0, t_case.b_fragment_made);
		// the refusal's GL_INVALID_OPERATION went with the compile
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	}
}

TEST_F(ARBProgramGLTest, TheStagesNVFilterIsRefusedWithMesasText)
{
	CGL_ARB_program *p_program = p_Program(nullptr, filter_programs::p_s_nv_box_filter);
	char *p_s_log = nullptr;
	EXPECT_FALSE(p_program->b_Compile(p_state.get(), &p_s_log));
	EXPECT_EQ(s_TakeLog(p_s_log), std::string(p_s_fragment_header) +
		"line 2, char 8: error: invalid ARB fragment program option\n"); // Mesa ends it with a line feed
	// OpenGL keeps the error position until the next program string is loaded, and a successful
	// load sets it to -1, so it must be read before any other compile.
	GLint n_position = 0;
	glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &n_position);
	EXPECT_EQ(n_position, 30);
	EXPECT_FALSE(p_program->b_IsCompiled());
}

/**
 * The portable filter over a 3 by 3 texture, sampled at its centre into a
 * 1 by 1 frame buffer object (a context from EGL has no window to draw into)
 * with a step of one texel: each texel in turn is white, the others black,
 * so each output is the kernel weight of that texel.
 */
TEST_F(ARBProgramGLTest, ThePortableFilterCompilesAndWeighsTheNeighbours)
{
	CGL_ARB_program *p_program = p_Program(nullptr, filter_programs::p_s_arb_box_filter);
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_program->b_Compile(p_state.get(), &p_s_log)) << s_TakeLog(p_s_log);
	EXPECT_EQ(s_TakeLog(p_s_log), "(null)");

	// The texture binding and the viewport are saved by hand because the attribute groups pushed
	// below do not include them.
	GLint n_old_texture = 0, p_old_viewport[4];
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_old_texture);
	glGetIntegerv(GL_VIEWPORT, p_old_viewport);
	glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_BLEND);
	// Without a vertex program the fixed-function transform applies; with identity matrices the
	// quad from -1 to 1 covers the whole target.
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	glViewport(0, 0, 1, 1);
	CGLFrameBuffer t_target(1, 1, 1, false, GL_RGBA8, false, false, GL_DEPTH_COMPONENT24, false, false, 0);
	ASSERT_TRUE(t_target.Bind());
	ASSERT_TRUE(t_target.b_Status());
	GLuint n_texture = 0;
	glGenTextures(1, &n_texture);
	glBindTexture(GL_TEXTURE_2D, n_texture);
	// The default minification filter needs mipmaps, and with level 0 alone the texture would be
	// incomplete. Nearest filtering also makes each sample exactly one texel.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

	// A third of the texture is one texel: from the centre at 0.5 the samples fall on 1/6, 1/2 and
	// 5/6, the texel centres. Local parameters stay with the program, so setting them once serves
	// all nine draws.
	const float p_step[4] = {1 / 3.0f, 1 / 3.0f, -1 / 3.0f, 0};
	ASSERT_TRUE(p_program->b_Parameter4fv(p_state.get(), 4, 0, p_step, 1));
	// Asked while the frame buffer object is bound, so the answer describes the target that is
	// read back.
	GLint n_alpha_bits = 0;
	glGetIntegerv(GL_ALPHA_BITS, &n_alpha_bits);
	const int n_channel_num = (n_alpha_bits > 0)? 4 : 3; // a target may keep no alpha
	const int p_weight[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}; // of 16, [row][column]
	for(int n_texel = 0; n_texel < 9; ++n_texel) {
		SCOPED_TRACE("white texel " + std::to_string(n_texel));
		unsigned char p_image[9 * 4] = {0};
		// Alpha is set along with the colours, so all four channels carry the same weight.
		for(int i = 0; i < 4; ++i)
			p_image[n_texel * 4 + i] = 255;
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, p_image);
		// Grey reads back as about 128, far from every expected value, so a draw that leaves the
		// pixel untouched fails.
		glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
		glClear(GL_COLOR_BUFFER_BIT);
		p_program->Bind(p_state.get());
		glBegin(GL_QUADS);
		glTexCoord2f(0, 0); glVertex2f(-1, -1);
		glTexCoord2f(1, 0); glVertex2f(1, -1);
		glTexCoord2f(1, 1); glVertex2f(1, 1);
		glTexCoord2f(0, 1); glVertex2f(-1, 1);
		glEnd();
		unsigned char p_pixel[4] = {0};
		glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
		glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p_pixel);
		// Texel 5 is row 1, column 2 with weight 2, so 255 * 2 / 16 = 31.9 is expected; corners
		// give 15.9 and the centre 63.75. The tolerance of 1.5 allows for rounding yet keeps the
		// three weights apart.
		const float f_expected = 255.0f * float(p_weight[n_texel / 3][n_texel % 3]) / 16;
		for(int i = 0; i < n_channel_num; ++i)
			EXPECT_NEAR(float(p_pixel[i]), f_expected, 1.5f) << "channel " << i;
	}
	p_program->Release(p_state.get());
	ASSERT_TRUE(t_target.Release());

	glDeleteTextures(1, &n_texture);
	// The texture was deleted directly through OpenGL, so the guard has to be told: OpenGL may
	// hand out the same name again, and a stale record would take the new texture for one already
	// bound.
	CGLState::NotifyDeleteTexture(n_texture);
	glBindTexture(GL_TEXTURE_2D, GLuint(n_old_texture));
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	// Each matrix mode has a stack of its own, so each is selected before its pop.
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glViewport(p_old_viewport[0], p_old_viewport[1], p_old_viewport[2], p_old_viewport[3]);
	glPopAttrib();
}

} // namespace
