// Soak test on real OpenGL: textures, frame buffers, the three low-level
// shader back ends and shader objects with parameter tables are created,
// used and deleted thousands of times in one process. The guard's record
// must stay equal to OpenGL's state, a name that OpenGL hands out again must
// be bound again (the guard forgot the deleted object), and the heap must
// not grow once the driver has warmed up. Growth in rounds that draw, and
// only there, is the driver's when plain OpenGL drawing the same kinds of
// programs grows it too (zink over lavapipe keeps memory per draw).
//
// It runs in a child process of this binary started with Mesa's option
// force_gl_names_reuse, so that Mesa hands freed names out again at once
// (by default it counts names upwards and the reuse this test is about
// would never happen). KESTRAVA_SOAK_ITERATIONS sets the number of rounds.
#include "program/stages/RenderTarget.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/extensions/EntryPoints.h"
#include "gl/shader/ARBProgram.h"
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "gl/shaderobject/ShaderInfo.h"
#include "gl/shaderobject/ShaderObject.h"
#include "gl/shaderobject/ShaderParams.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/gl/ChildRun.h"
#include "tests/gl/DriverFaults.h"
#include "tests/gl/GLQuery.h"
#include "tests/gl/RecordMatchesOpenGL.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

/**
 * Rounds: about 10 s in the plain build on llvmpipe; the sanitizer build,
 * slower per round, makes fewer (about 7 s).
 */
int n_RoundNum()
{
	if(const char *p_s_rounds = std::getenv("KESTRAVA_SOAK_ITERATIONS"))
		return std::max(1, std::atoi(p_s_rounds));
	return (b_HeapCountedBySanitizer())? 2000 : 5000;
}

/** Fewer rounds leave too few after the warm-up to tell a leak from the driver's settling. */
const int n_min_rounds_for_heap = 2000;

// ---- program texts ----------------------------------------------------------------------

const char *const p_s_arb_vp =
	"!!ARBvp1.0\nMOV result.position, vertex.position;\nMOV result.color, vertex.color;\nEND\n";
const char *const p_s_arb_fp =
	"!!ARBfp1.0\nPARAM c = program.local[0];\nMOV result.color, c;\nEND\n";
const char *const p_s_glsl_vs = "void main() { gl_Position = gl_Vertex; }\n";
const char *const p_s_glsl_fs = "uniform vec4 v_col; void main() { gl_FragColor = v_col; }\n";

const int n_size = 8; ///< textures and frame buffers are n_size by n_size

using glquery::n_Integer;
using glquery::n_ProgramBinding;

std::string s_Take(char *&r_p_s_log)
{
	std::string s_log = (r_p_s_log)? r_p_s_log : "";
	delete[] r_p_s_log;
	r_p_s_log = nullptr;
	return s_log;
}

/**
 * Whether OpenGL hands out the name of the object of the round before again
 * (kept without allocating: the test measures the heap).
 */
struct TNameLog {
	GLuint n_last = 0;
	int n_reused = 0;

	void Add(GLuint n_name)
	{
		n_reused += n_name == n_last;
		n_last = n_name;
	}
};

class SoakGLTest : public testing::Test {
protected:
	CGLState *p_guard = nullptr;
	TNameLog t_textures, t_vertex_programs, t_fragment_programs, t_arb_shader_programs, t_core_programs;
	unsigned char p_pixels[n_size * n_size * 4];
	float p_colour[4] = {0, 0, 0, 1};

	void SetUp() override
	{
		if(!std::getenv("KESTRAVA_SOAK_CHILD"))
			GTEST_SKIP() << "runs only as the child of SoakParentGLTest";
		while(glGetError() != GL_NO_ERROR)
			;
		p_guard = new CGLState;
		p_guard->Update();
		ASSERT_TRUE(CGLFrameBuffer::b_Supported());
		ASSERT_TRUE(CGL_ARB_program::b_Supported(true, true));
		ASSERT_TRUE(CGL_ARB_shader::b_Supported(true, true));
		ASSERT_TRUE(CGL_Core_shader::b_Supported(true, true));
		for(size_t i = 0; i < sizeof(p_pixels); ++ i)
			p_pixels[i] = (unsigned char)(i * 37);
	}

	void TearDown() override
	{
		delete p_guard;
	}

	/** The round's colour: differs from round to round, so uploads really change something. */
	const float *p_Colour(int n_round)
	{
		p_colour[0] = float(n_round % 4) / 4;
		p_colour[1] = float(n_round % 3) / 3;
		p_colour[2] = float(n_round % 5) / 5;
		return p_colour;
	}

	/** The texture, made current through the guard by its constructor. */
	CGLTexture_2D *p_Texture()
	{
		CGLTexture_2D *p_texture = new CGLTexture_2D(p_guard, n_size, n_size, GL_RGBA8, false, 0,
			GL_RGBA, GL_UNSIGNED_BYTE, p_pixels);
		EXPECT_NE(0u, p_texture->n_Id);
		t_textures.Add(p_texture->n_Id);
		// bound on OpenGL's side too, also when the name is one it had handed out before
		EXPECT_EQ(GLint(p_texture->n_Id), n_Integer(GL_TEXTURE_BINDING_2D));
		return p_texture;
	}

	/** Renders a quad into the texture through a frame buffer object with a depth buffer. */
	void RenderInto(CGLTexture_2D &r_texture, bool b_draw)
	{
		CGLFrameBuffer t_fbo(n_size, n_size, 1, true, GL_RGBA8, true, false, GL_DEPTH_COMPONENT24,
			false, false, 0);
		ASSERT_TRUE(t_fbo.b_Status());
		ASSERT_TRUE(t_fbo.Bind());
		ASSERT_TRUE(t_fbo.BindColorTexture(r_texture, GL_TEXTURE_2D, 0));
		ASSERT_TRUE(t_fbo.b_Status());
		glViewport(0, 0, n_size, n_size);
		p_guard->ClearColor4f(0, 0, 0, 0);
		p_guard->DepthMask(true);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		if(b_draw)
			DrawWholeTargetQuad(false);
		ASSERT_TRUE(t_fbo.BindColorTexture(0u, GL_TEXTURE_2D, 0));
		ASSERT_TRUE(t_fbo.Release());
	}

	void UseARBProgram(int n_round)
	{
		CGL_ARB_program *p_program = new CGL_ARB_program(p_s_arb_vp, p_s_arb_fp);
		char *p_s_log = nullptr;
		ASSERT_TRUE(p_program->b_Compile(p_guard, &p_s_log)) << s_Take(p_s_log);
		s_Take(p_s_log);
		t_vertex_programs.Add(p_program->n_GetVertexProgram());
		t_fragment_programs.Add(p_program->n_GetFragmentProgram());
		ASSERT_TRUE(p_program->b_Parameter4fv(p_guard, param_FragmentLocal, 0, p_Colour(n_round), 1));
		p_program->Bind(p_guard);
		EXPECT_EQ(p_program->n_GetVertexProgram(), n_ProgramBinding(GL_VERTEX_PROGRAM_ARB));
		EXPECT_EQ(p_program->n_GetFragmentProgram(), n_ProgramBinding(GL_FRAGMENT_PROGRAM_ARB));
		// deleted while bound every other round: OpenGL unbinds it, the guard must forget it
		if(n_round % 2)
			p_program->Release(p_guard);
		delete p_program;
		p_guard->DisableVertexProgram();
		p_guard->DisableFragmentProgram();
	}

	template <class TShader>
	void UseGLSLShader(int n_round, TNameLog &r_names)
	{
		TShader *p_shader = new TShader(p_s_glsl_vs, p_s_glsl_fs);
		char *p_s_log = nullptr;
		ASSERT_TRUE(p_shader->b_Compile(p_guard, &p_s_log)) << s_Take(p_s_log);
		s_Take(p_s_log);
		ASSERT_TRUE(p_shader->b_Link(&p_s_log)) << s_Take(p_s_log);
		s_Take(p_s_log);
		const int n_location = p_shader->n_GetUniformLocation("v_col");
		ASSERT_GE(n_location, 0);
		ASSERT_TRUE(p_shader->b_Parameter4fv(p_guard, param_Uniform, n_location, p_Colour(n_round), 1));
		p_shader->Bind(p_guard);
		const GLuint n_program = GLuint(n_Integer(GL_CURRENT_PROGRAM));
		EXPECT_NE(0u, n_program);
		EXPECT_EQ(CGLState::p_Shadow->n_Program, n_program);
		r_names.Add(n_program);
		// OpenGL keeps a GLSL program deleted while in use until another is made
		// current; released first every other round only
		if(n_round % 2)
			p_shader->Release(p_guard);
		delete p_shader;
		p_guard->BindProgram(0);
		EXPECT_EQ(0, n_Integer(GL_CURRENT_PROGRAM));
	}

	/** A shader object of one fragment descriptor, a table written through a reference, bound. */
	void UseShaderObject(const CGLShaderInfo &r_info, int n_round, CGLTexture_2D &r_target, bool b_draw)
	{
		CGLShaderInfo t_info = r_info; // descriptors are copied and freed every round too
		CGLShaderObject *p_object = new CGLShaderObject(nullptr, nullptr, &t_info);
		char *p_s_compile_log = nullptr, *p_s_link_log = nullptr;
		ASSERT_TRUE(p_object->b_Compile_Link(p_guard, &p_s_compile_log, &p_s_link_log)) <<
			s_Take(p_s_compile_log) << s_Take(p_s_link_log);
		s_Take(p_s_compile_log);
		s_Take(p_s_link_log);
		CGLShaderParams *p_params = p_object->p_GetParameterBuffer();
		ASSERT_NE(nullptr, p_params);
		{
			CGLShaderParamRef t_colour = p_params->t_Find_Parameter("v_col");
			ASSERT_NE(nullptr, t_colour.p_Value);
			std::memcpy(t_colour.p_Value, p_Colour(n_round), 4 * sizeof(float));
		}
		ASSERT_TRUE(p_object->Bind(p_guard, p_params));
		RenderInto(r_target, b_draw);
		if(b_draw)
			ExpectColour(r_target, p_Colour(n_round));
		delete p_params;
		delete p_object; // while bound: its program goes, the guard keeps up
		p_guard->DisableFragmentProgram();
		p_guard->BindProgram(0);
	}

	/** The texture holds the colour (read back through the guard's binding). */
	void ExpectColour(CGLTexture_2D &r_texture, const float *p_value)
	{
		r_texture.Bind(p_guard);
		unsigned char p_read[n_size * n_size * 4];
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p_read);
		for(int i = 0; i < 4; ++ i)
			EXPECT_NEAR(p_value[i] * 255, p_read[i], 1.0) << "component " << i;
	}

	/**
	 * One round. A draw makes the driver compile code for the new program:
	 * every 4th round of those that may draw. The library's calls are the
	 * same whether the round draws or not.
	 */
	void Round(int n_round, const CGLShaderInfo &r_glsl_info, const CGLShaderInfo &r_arb_info, bool b_may_draw)
	{
		const bool b_draw = b_may_draw && !(n_round % 4);
		CGLTexture_2D *p_texture = p_Texture();
		RenderInto(*p_texture, false);
		UseARBProgram(n_round);
		UseGLSLShader<CGL_ARB_shader>(n_round, t_arb_shader_programs);
		UseGLSLShader<CGL_Core_shader>(n_round, t_core_programs);
		UseShaderObject(r_glsl_info, n_round, *p_texture, b_draw);
		UseShaderObject(r_arb_info, n_round, *p_texture, b_draw);
		p_texture->Bind_Enable(p_guard);
		delete p_texture; // while bound and enabled
		p_guard->DisableTexture2D();
		// the driver frees what deleted objects held once the work queued on them is done
		glFinish();
		EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "round " << n_round;
	}
};

TEST_F(SoakGLTest, ObjectsComeAndGoWithoutStaleStateOrGrowth)
{
	const int n_round_num = n_RoundNum();
	// the first half warms up: Mesa's heap grows by steps of up to 64 KiB
	// in the first few hundred rounds (its tables of names settling)
	const int n_warm_up = n_round_num / 2;
	const CGLShaderInfo t_glsl_info("soak", 0, p_s_glsl_fs, "");
	const CGLShaderInfo t_arb_info("soak", 0, p_s_arb_fp, "v_col:l:0", "");
	// After the warm-up the heap is measured over segments: first of rounds
	// that never draw, then of rounds that draw as in the warm-up. The
	// library makes the same calls in both, so growth where nothing is drawn
	// is ours (or the driver's outside drawing), while growth in the drawing
	// segments only is the driver's. (Quiet segments between drawing ones
	// would see a driver that keeps memory per draw still settling.)
	const int n_segment_num = 6;
	const int n_segment_rounds = (n_round_num - n_warm_up) / n_segment_num;
	std::vector<size_t> v_heap;
	v_heap.reserve(n_segment_num + 1); // before the measurements: no allocation between them
	for(int n_round = 0; n_round < n_round_num; ++ n_round) {
		const int n_past_warm_up = n_round - n_warm_up;
		const bool b_may_draw = n_past_warm_up < 0 || n_segment_rounds <= 0 ||
			n_past_warm_up / n_segment_rounds >= n_segment_num / 2;
		Round(n_round, t_glsl_info, t_arb_info, b_may_draw);
		if(HasFailure()) {
			ADD_FAILURE() << "stopped in round " << n_round;
			return;
		}
		if(!(n_round % 100) || n_round == n_round_num - 1) {
			ASSERT_TRUE(b_RecordMatchesOpenGL(*CGLState::p_Shadow)) << "after round " << n_round;
		}
		const int n_done_past_warm_up = n_past_warm_up + 1;
		if(n_done_past_warm_up >= 0 && n_segment_rounds > 0 && !(n_done_past_warm_up % n_segment_rounds) &&
		   v_heap.size() < size_t(n_segment_num + 1))
			v_heap.push_back(n_HeapInUse());
	}
	const size_t n_heap_after_warm_up = (v_heap.empty())? 0 : v_heap.front();
	const size_t n_heap_at_end = (v_heap.empty())? 0 : v_heap.back();
	std::printf("soak: %d rounds; heap %zu bytes after warm-up, %zu at the end; names of the round "
		"before handed out again: %d textures, %d vertex and %d fragment programs, %d and %d GLSL "
		"programs (shader objects, core)\n", n_round_num, n_heap_after_warm_up, n_heap_at_end,
		t_textures.n_reused, t_vertex_programs.n_reused, t_fragment_programs.n_reused,
		t_arb_shader_programs.n_reused, t_core_programs.n_reused);

	// freed names came back, so the binding checks above saw names bound
	// again; Mesa counts assembly program names upwards even with the
	// option, so those only show that deletion while bound is survived
	const int n_expected_reuse = n_round_num / 2;
	EXPECT_GE(t_textures.n_reused, n_expected_reuse);
	EXPECT_GE(t_arb_shader_programs.n_reused, n_expected_reuse);
	EXPECT_GE(t_core_programs.n_reused, n_expected_reuse);

	// Tolerance: 24 bytes per round after warm-up, three quarters of the
	// smallest block glibc's malloc hands out, so one block lost per round (a
	// log text, a descriptor copy, a table, a reference) exceeds it. Mesa's
	// own heap still creeps by a few bytes a round (its table of assembly
	// program names, which it counts upwards), and zink's wanders by up to
	// 4 KB over a segment of 250 rounds that draw nothing (16 runs measured:
	// -2.1 to +3.9 KB after the first segment); both stay below it. Without the
	// glFinish of each round the driver would hold every deleted texture
	// until its next flush.
	if(n_round_num < n_min_rounds_for_heap) {
		std::printf("soak: heap not compared below %d rounds\n", n_min_rounds_for_heap);
		return;
	}
	// A leak grows the heap in every segment and keeps what it took; Mesa
	// may still take one more step of its own (up to 64 KiB) now and then,
	// which shows in one segment only, and a block that a driver's thread
	// takes and gives back (llvmpipe: some 85 KB) shows as a segment that
	// grows and a later one that shrinks as much. So a segment grows when the
	// heap stays above its start by more than the tolerance until the last
	// segment of its kind ends, and at most one of each kind may grow.
	ASSERT_EQ(v_heap.size(), size_t(n_segment_num + 1));
	const size_t n_tolerance = 24 * size_t(n_segment_rounds);
	int p_growing_num[2] = {0, 0}; // without, with draws
	std::string s_growth;
	for(int i = 0; i < n_segment_num; ++ i) {
		const long long n_growth = (long long)v_heap[i + 1] - (long long)v_heap[i];
		const bool b_drawing = i >= n_segment_num / 2;
		const int n_kind_end = (b_drawing)? n_segment_num : n_segment_num / 2;
		long long n_kept = n_growth;
		for(int j = i + 2; j <= n_kind_end; ++ j)
			n_kept = std::min(n_kept, (long long)v_heap[j] - (long long)v_heap[i]);
		s_growth += std::string((b_drawing)? " drawing " : " quiet ") + std::to_string(n_growth);
		if(n_kept > (long long)n_tolerance)
			++ p_growing_num[b_drawing];
	}
	const std::string s_detail = "; by segment after the warm-up (bytes):" + s_growth + "; tolerance " +
		std::to_string(n_tolerance) + " per segment of " + std::to_string(n_segment_rounds) + " rounds";
	EXPECT_LE(p_growing_num[0], 1) << "the heap grew in " << p_growing_num[0] << " of " << n_segment_num / 2 <<
		" segments of rounds that draw nothing, where only the library's calls remain" << s_detail;
	if(p_growing_num[1] <= 1 || p_growing_num[0] > 1)
		return; // flat, or growing everywhere (failed above)
	// grown only where the rounds draw: the driver's, if the same draws with
	// plain OpenGL calls grow the heap too
	ASSERT_TRUE(b_LoadFaultEntryPoints());
	const long long n_plain_growth = n_HeapGrowthOfProgramsDrawnInTurn(64);
	std::printf("soak: the heap grew in rounds that draw only; plain OpenGL drawing a fragment-only GLSL "
		"program and an ARB fragment program in turn grows it by %lld bytes a round: the driver keeps "
		"memory of what was drawn, glFinish does not free it%s\n", n_plain_growth, s_detail.c_str());
	EXPECT_GT(n_plain_growth, 16) << "the heap grew in rounds that draw, but the same draws with plain "
		"OpenGL do not grow it" << s_detail;
}

/** Runs the soak test in a child of this binary with Mesa handing freed names out again. */
TEST(SoakParentGLTest, RunsTheSoakTestWithNamesHandedOutAgain)
{
	// the child's summary and what it found about the driver
	PrintChildLines(s_ExpectChildTestsPass("KESTRAVA_SOAK_CHILD=1 force_gl_names_reuse=true", "SoakGLTest.*"),
		"soak: ");
}

} // namespace
