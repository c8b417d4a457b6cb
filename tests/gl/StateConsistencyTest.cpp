// The state guard on real OpenGL: after a capture, a long seeded sequence of
// guarded operations, each checked for the calls that reached the driver
// (one exactly when OpenGL's state differed, none when it was already so),
// and the whole record compared with OpenGL's state at every checkpoint.
// The sequence is cut into phases; each begins by changing state behind the
// guard's back (another active texture unit, capabilities disabled) and
// capturing again, so that later captures are checked on a used context too.
#include "gl/extensions/EntryPoints.h"
#include "gl/state/State.h"
#include "tests/gl/GLCallCounter.h"
#include "tests/gl/GLQuery.h"
#include "tests/gl/RecordMatchesOpenGL.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const unsigned n_seed = 0x4B455354; // fixed: a failure names its step and repeats
// Also the length of p_unit in the sequence test, which names one active unit per phase.
const int n_phase_num = 4;
const int n_checkpoint_num = 3;     ///< per phase
// With 4 phases of 3 checkpoints this gives 60000 steps in all.
const int n_steps_per_checkpoint = 5000;

// ---- OpenGL queries that decide whether a call is due -------------------------------

using glquery::b_Enabled;
using glquery::n_Integer;
using glquery::n_ProgramBinding;

// v_wanted needs as many elements as OpenGL writes for n_pname, four for a colour and one for the
// line width, because glGetFloatv takes no length. The -1 filled in beforehand is no value the
// sequence asks for, so a failed query counts as a difference.
bool b_FloatsDiffer(GLenum n_pname, std::vector<float> v_wanted)
{
	std::vector<float> v_value(v_wanted.size(), -1);
	glGetFloatv(n_pname, v_value.data());
	return v_value != v_wanted;
}

// Covers the five targets of p_texture_target; the rectangle is the default branch, so any target
// not listed would be queried as one.
GLenum n_TextureBindingQuery(GLenum n_target)
{
	switch(n_target) {
	case GL_TEXTURE_1D: return GL_TEXTURE_BINDING_1D;
	case GL_TEXTURE_2D: return GL_TEXTURE_BINDING_2D;
	case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
	case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
	default: return GL_TEXTURE_BINDING_RECTANGLE;
	}
}

// ---- objects the sequence binds -----------------------------------------------------

const char *const p_s_vertex_program = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";
const char *const p_s_fragment_program = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";

// Uses direct calls and does not make the program current, so it can also run in the middle of the
// sequence without disturbing the recorded binding.
GLuint n_LinkedGLSLProgram()
{
	const char *p_s_vs = "void main() { gl_Position = ftransform(); }\n";
	const char *p_s_fs = "uniform vec4 v_c; void main() { gl_FragColor = v_c; }\n";
	const GLuint n_program = glep::glCreateProgram();
	const GLenum p_type[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
	const char *p_source[2] = {p_s_vs, p_s_fs};
	for(int i = 0; i < 2; ++ i) {
		const GLuint n_shader = glep::glCreateShader(p_type[i]);
		glep::glShaderSource(n_shader, 1, &p_source[i], nullptr);
		glep::glCompileShader(n_shader);
		glep::glAttachShader(n_program, n_shader);
		glep::glDeleteShader(n_shader); // goes with the program
	}
	glep::glLinkProgram(n_program);
	GLint n_linked = GL_FALSE;
	glep::glGetProgramiv(n_program, GL_LINK_STATUS, &n_linked);
	EXPECT_EQ(GL_TRUE, n_linked);
	return n_program;
}

// glProgramStringARB loads into the program that is bound, hence the bind before it and the return
// to 0 after it. A text that is rejected raises an OpenGL error, which the check at the end of
// SetUp finds. The length excludes the terminating zero.
GLuint n_ARBProgram(GLenum n_target, const char *p_s_text)
{
	GLuint n_program = 0;
	glep::glGenProgramsARB(1, &n_program);
	glep::glBindProgramARB(n_target, n_program);
	glep::glProgramStringARB(n_target, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(std::char_traits<char>::length(p_s_text)), p_s_text);
	glep::glBindProgramARB(n_target, 0);
	return n_program;
}

/** Texture names made for one target (bound to it once, so that it sticks to them). */
std::vector<GLuint> v_Textures(GLenum n_target, int n_count)
{
	std::vector<GLuint> v_names(size_t(n_count), 0);
	glGenTextures(n_count, v_names.data());
	for(GLuint n_name : v_names)
		glBindTexture(n_target, n_name);
	glBindTexture(n_target, 0);
	return v_names;
}

// ---- the operations ---------------------------------------------------------------------

/** What one step did: its text for failure messages and the calls it must have made. */
struct TStep {
	std::string s_label;
	// Has to be worked out before the guarded operation runs; afterwards OpenGL already holds the
	// requested state and the answer would be none.
	size_t n_calls;
};

typedef std::mt19937 TRandom;
// An operation draws its own arguments from the generator, asks OpenGL what is due, runs the guard
// and returns the expectation for b_RunSteps to check.
typedef std::function<TStep(CGLState &, TRandom &)> TOperation;

// Ties a guard operation to the capability that OpenGL is asked about. Several operations may
// share one capability.
struct TCapOperation {
	const char *p_s_name;
	GLenum n_cap;
	std::function<void(CGLState &)> f_run;
};

// Builds pools of objects and a weighted list of operations on them. The operations reach the
// pools through pointers or this, so both have to live as long as the list, which the fixture
// ensures by owning them.
class StateConsistencyGLTest : public testing::Test {
protected:
	CGLState *p_guard = nullptr;
	std::vector<GLuint> v_texture[5]; ///< 1D, 2D, 3D, cube map, rectangle
	std::vector<GLuint> v_vertex_program, v_fragment_program, v_glsl_program;
	std::vector<std::pair<TOperation, int>> v_operations; ///< with their weights
	// Copied from the record once it is captured; light and clip plane indices are drawn below
	// these counts.
	int n_light_num = 0, n_plane_num = 0;

	// Same order as v_texture. Index 4, the rectangle, is the one the guard does not cache.
	static constexpr GLenum p_texture_target[5] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D,
		GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE};

	void SetUp() override
	{
		while(glGetError() != GL_NO_ERROR)
			;
		glPushAttrib(GL_ALL_ATTRIB_BITS); // the sequence leaves lights, fog, texgen ... enabled
		p_guard = new CGLState; // loads the entry points the objects below need
		const CGLStateShadow &r = *CGLState::p_Shadow;
		ASSERT_TRUE(r.b_GLSLSupported && r.b_ShaderObjectsSupported &&
			r.b_VertexProgramSupported && r.b_FragmentProgramSupported) << "needs Mesa's full context";
		ASSERT_GE(r.n_TextureUnitNum, 2);
		n_light_num = r.n_LightNum;
		n_plane_num = r.n_ClipPlaneNum;
		// Three names per target make repeated requests as common as changes of name.
		for(int i = 0; i < 5; ++ i)
			v_texture[i] = v_Textures(p_texture_target[i], 3);
		for(int i = 0; i < 3; ++ i) {
			v_vertex_program.push_back(n_ARBProgram(GL_VERTEX_PROGRAM_ARB, p_s_vertex_program));
			v_fragment_program.push_back(n_ARBProgram(GL_FRAGMENT_PROGRAM_ARB, p_s_fragment_program));
			v_glsl_program.push_back(n_LinkedGLSLProgram());
		}
		// Catches an error from any of the object calls above, including a rejected assembly
		// program, before the steps begin to check for errors.
		ASSERT_EQ(GLenum(GL_NO_ERROR), glGetError());
		// Runs last because the light and plane operations copy the counts when they are added.
		AddOperations();
	}

	void TearDown() override
	{
		// Programs are unbound before they are deleted, since a GLSL program still in use would
		// just be flagged. The attribute stack is popped after that, to match the push in SetUp.
		glep::glUseProgram(0);
		glep::glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
		glep::glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, 0);
		glDisable(GL_VERTEX_PROGRAM_ARB);
		glDisable(GL_FRAGMENT_PROGRAM_ARB);
		for(std::vector<GLuint> &r_names : v_texture)
			glDeleteTextures(GLsizei(r_names.size()), r_names.data());
		glep::glDeleteProgramsARB(GLsizei(v_vertex_program.size()), v_vertex_program.data());
		glep::glDeleteProgramsARB(GLsizei(v_fragment_program.size()), v_fragment_program.data());
		for(GLuint n_program : v_glsl_program)
			glep::glDeleteProgram(n_program);
		glPopAttrib();
		delete p_guard;
		EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
	}

	template <class TItem>
	static const TItem &r_Pick(const std::vector<TItem> &r_items, TRandom &r_random)
	{
		// The list must not be empty: size() - 1 would wrap round to the largest size_t. The
		// standard leaves the algorithm of this distribution open, so the same seed may pick other
		// items with another standard library.
		return r_items[std::uniform_int_distribution<size_t>(0, r_items.size() - 1)(r_random)];
	}

	/** A name of the pool or 0 (unbinding), 0 a quarter of the time. */
	static GLuint n_PickName(const std::vector<GLuint> &r_pool, TRandom &r_random)
	{
		// A remainder of 0 gives the name 0. With three names in the pool each of them also comes
		// up a quarter of the time: 3/4 times 1/3.
		return (r_random() % 4)? r_Pick(r_pool, r_random) : 0;
	}

	// So few values make repeats frequent, and those are the requests the guard has to hold back.
	// All three are exact in binary, so the values can be compared without a tolerance.
	static float f_PickValue(TRandom &r_random)
	{
		static const float p_value[3] = {0, 0.5f, 1};
		return p_value[r_random() % 3];
	}

	// The weight is a share of the sum of all weights: an operation of weight 3 is picked three
	// times as often as one of weight 1.
	void Add(int n_weight, TOperation f_operation)
	{
		v_operations.push_back({std::move(f_operation), n_weight});
	}

	void AddCapOperations(const std::vector<TCapOperation> &r_enables, const std::vector<TCapOperation> &r_disables)
	{
		// The lambdas copy each entry, because the lists passed in are temporaries that are gone
		// when the sequence runs.
		for(const TCapOperation &r_op : r_enables) {
			Add(1, [r_op](CGLState &r_guard, TRandom &) {
				// The expected count comes from OpenGL, not from the record: one call if the
				// capability is off, none if it is on. A wrong record therefore shows as a wrong
				// count.
				const TStep t_step = {r_op.p_s_name, size_t(!b_Enabled(r_op.n_cap))};
				r_op.f_run(r_guard);
				return t_step;
			});
		}
		for(const TCapOperation &r_op : r_disables) {
			Add(3, [r_op](CGLState &r_guard, TRandom &) { // as often as their enables together
				// The reverse of the enables: a call is due exactly when the capability is still
				// on.
				const TStep t_step = {r_op.p_s_name, size_t(b_Enabled(r_op.n_cap))};
				r_op.f_run(r_guard);
				return t_step;
			});
		}
	}

	void AddEnables()
	{
		typedef CGLState G;
		// Some capabilities appear twice, through their own function and through Enable with the
		// enum, so that both ways have to agree on one recorded value. Those without a disable
		// here, such as the depth test and fog, are switched off between phases by
		// RecaptureAfterDirectChanges.
		AddCapOperations({
			{"EnableBlend", GL_BLEND, &G::EnableBlend},
			{"Enable(GL_BLEND)", GL_BLEND, [](G &r) { r.Enable(GL_BLEND); }},
			{"EnableDepthTest", GL_DEPTH_TEST, &G::EnableDepthTest},
			{"EnableAlphaTest", GL_ALPHA_TEST, &G::EnableAlphaTest},
			{"Enable(GL_ALPHA_TEST)", GL_ALPHA_TEST, [](G &r) { r.Enable(GL_ALPHA_TEST); }},
			{"EnableCullFace", GL_CULL_FACE, &G::EnableCullFace},
			{"EnableFog", GL_FOG, &G::EnableFog},
			{"EnableLighting", GL_LIGHTING, &G::EnableLighting},
			{"EnableTexture1D", GL_TEXTURE_1D, &G::EnableTexture1D},
			{"EnableTexture2D", GL_TEXTURE_2D, &G::EnableTexture2D},
			{"EnableTexture3D", GL_TEXTURE_3D, &G::EnableTexture3D},
			{"EnableTextureCubeMap", GL_TEXTURE_CUBE_MAP, &G::EnableTextureCubeMap},
			{"EnableTexture(GL_TEXTURE_2D)", GL_TEXTURE_2D, [](G &r) { r.EnableTexture(GL_TEXTURE_2D); }},
			{"Enable(GL_TEXTURE_CUBE_MAP)", GL_TEXTURE_CUBE_MAP, [](G &r) { r.Enable(GL_TEXTURE_CUBE_MAP); }},
			{"EnableTexGenS", GL_TEXTURE_GEN_S, &G::EnableTexGenS},
			{"EnableTexGenT", GL_TEXTURE_GEN_T, &G::EnableTexGenT},
			{"EnableTexGenR", GL_TEXTURE_GEN_R, &G::EnableTexGenR},
			{"EnableTexGenQ", GL_TEXTURE_GEN_Q, &G::EnableTexGenQ},
			{"Enable(GL_TEXTURE_GEN_Q)", GL_TEXTURE_GEN_Q, [](G &r) { r.Enable(GL_TEXTURE_GEN_Q); }},
			{"EnablePolygonOffsetFill", GL_POLYGON_OFFSET_FILL, &G::EnablePolygonOffsetFill},
			{"EnablePolygonOffsetLine", GL_POLYGON_OFFSET_LINE, &G::EnablePolygonOffsetLine},
			{"Enable(GL_POLYGON_OFFSET_POINT)", GL_POLYGON_OFFSET_POINT, [](G &r) { r.Enable(GL_POLYGON_OFFSET_POINT); }},
			{"EnableVertexProgram", GL_VERTEX_PROGRAM_ARB, &G::EnableVertexProgram},
			{"EnableFragmentProgram", GL_FRAGMENT_PROGRAM_ARB, &G::EnableFragmentProgram},
		}, {
			{"DisableBlend", GL_BLEND, &G::DisableBlend},
			{"DisableTexture1D", GL_TEXTURE_1D, &G::DisableTexture1D},
			{"DisableTexture2D", GL_TEXTURE_2D, &G::DisableTexture2D},
			{"DisableTexture(GL_TEXTURE_3D)", GL_TEXTURE_3D, [](G &r) { r.DisableTexture(GL_TEXTURE_3D); }},
			{"DisableTextureCubeMap", GL_TEXTURE_CUBE_MAP, &G::DisableTextureCubeMap},
			{"DisableVertexProgram", GL_VERTEX_PROGRAM_ARB, &G::DisableVertexProgram},
			{"DisableFragmentProgram", GL_FRAGMENT_PROGRAM_ARB, &G::DisableFragmentProgram},
		});
		// lights and planes that this context has, by index and through Enable
		const int n_lights = n_light_num, n_planes = n_plane_num;
		// Draws an index below the context's count and takes either the indexed function or Enable
		// with the enum. Index 3 stands for GL_LIGHT0 + 3, which is GL_LIGHT3.
		Add(2, [n_lights](CGLState &r_guard, TRandom &r_random) {
			const int n_index = int(r_random() % unsigned(n_lights));
			const bool b_generic = r_random() % 2;
			const TStep t_step = {(b_generic? "Enable(GL_LIGHT0 + " : "EnableLight(") + std::to_string(n_index) + ")",
				size_t(!b_Enabled(GL_LIGHT0 + GLenum(n_index)))};
			if(b_generic)
				r_guard.Enable(GL_LIGHT0 + GLenum(n_index));
			else
				r_guard.EnableLight(n_index);
			return t_step;
		});
		Add(2, [n_planes](CGLState &r_guard, TRandom &r_random) {
			const int n_index = int(r_random() % unsigned(n_planes));
			// Both ways are expected to make the same number of calls, since the count depends on
			// the plane's state alone.
			const bool b_generic = r_random() % 2;
			const TStep t_step = {(b_generic? "Enable(GL_CLIP_PLANE0 + " : "EnableClipPlane(") +
				std::to_string(n_index) + ")", size_t(!b_Enabled(GL_CLIP_PLANE0 + GLenum(n_index)))};
			if(b_generic)
				r_guard.Enable(GL_CLIP_PLANE0 + GLenum(n_index));
			else
				r_guard.EnableClipPlane(n_index);
			return t_step;
		});
		// what the guard does not cache goes through every time
		Add(1, [](CGLState &r_guard, TRandom &) {
			r_guard.Enable(GL_LINE_SMOOTH);
			return TStep{"Enable(GL_LINE_SMOOTH)", 1};
		});
	}

	void AddBindings()
	{
		for(int i = 0; i < 5; ++ i) {
			const GLenum n_target = p_texture_target[i];
			// Points into the fixture instead of copying the names; the pools themselves are not
			// resized after SetUp.
			const std::vector<GLuint> *p_pool = &v_texture[i];
			Add(3, [n_target, p_pool](CGLState &r_guard, TRandom &r_random) {
				const GLuint n_name = n_PickName(*p_pool, r_random);
				const bool b_cached = n_target != GL_TEXTURE_RECTANGLE;
				// The query answers for the active unit, which is also where the guard binds.
				const bool b_differs = GLuint(n_Integer(n_TextureBindingQuery(n_target))) != n_name;
				// The rectangle is expected to cost a call even when the name is already bound,
				// because the guard keeps no record of it.
				const TStep t_step = {"BindTexture(" + std::to_string(n_target) + ", " + std::to_string(n_name) + ")",
					size_t(b_differs || !b_cached)};
				// Half of the 2D bindings take the function made for that target, so it and the
				// general one have to share the record.
				if(n_target == GL_TEXTURE_2D && r_random() % 2)
					r_guard.BindTexture2D(n_name);
				else
					r_guard.BindTexture(n_target, n_name);
				return t_step;
			});
		}
		Add(2, [this](CGLState &r_guard, TRandom &r_random) {
			// The name may be 0, which unbinds and is due like any other change.
			const GLuint n_name = n_PickName(v_vertex_program, r_random);
			const TStep t_step = {"BindVertexProgram(" + std::to_string(n_name) + ")",
				size_t(n_ProgramBinding(GL_VERTEX_PROGRAM_ARB) != n_name)};
			r_guard.BindVertexProgram(n_name);
			return t_step;
		});
		Add(2, [this](CGLState &r_guard, TRandom &r_random) {
			const GLuint n_name = n_PickName(v_fragment_program, r_random);
			const TStep t_step = {"BindFragmentProgram(" + std::to_string(n_name) + ")",
				size_t(n_ProgramBinding(GL_FRAGMENT_PROGRAM_ARB) != n_name)};
			r_guard.BindFragmentProgram(n_name);
			return t_step;
		});
		Add(3, [this](CGLState &r_guard, TRandom &r_random) {
			const GLuint n_name = n_PickName(v_glsl_program, r_random);
			const bool b_core = r_random() % 2;
			// GL_CURRENT_PROGRAM decides for both functions. A program set through one and
			// requested again through the other must make no call, so the two need one common
			// record.
			const TStep t_step = {std::string(b_core? "BindProgram(" : "BindProgramObject(") + std::to_string(n_name) + ")",
				size_t(GLuint(n_Integer(GL_CURRENT_PROGRAM)) != n_name)};
			if(b_core)
				r_guard.BindProgram(n_name);
			else
				r_guard.BindProgramObject(n_name);
			return t_step;
		});
	}

	void AddValues()
	{
		Add(3, [](CGLState &r_guard, TRandom &r_random) {
			const float f_r = f_PickValue(r_random), f_g = f_PickValue(r_random), f_b = f_PickValue(r_random);
			// The wanted alpha is 1, because a colour given by three components sets it so. A
			// current colour with the same RGB but another alpha is therefore due.
			const TStep t_step = {"Color3f", size_t(b_FloatsDiffer(GL_CURRENT_COLOR, {f_r, f_g, f_b, 1}))};
			r_guard.Color3f(f_r, f_g, f_b);
			return t_step;
		});
		Add(3, [](CGLState &r_guard, TRandom &r_random) {
			const float f_r = f_PickValue(r_random), f_a = f_PickValue(r_random);
			const TStep t_step = {"ClearColor4f", size_t(b_FloatsDiffer(GL_COLOR_CLEAR_VALUE, {f_r, 0, 0, f_a}))};
			r_guard.ClearColor4f(f_r, 0, 0, f_a);
			return t_step;
		});
		Add(2, [](CGLState &r_guard, TRandom &r_random) {
			const float f_width = float(1 + r_random() % 3);
			const TStep t_step = {"LineWidth", size_t(b_FloatsDiffer(GL_LINE_WIDTH, {f_width}))};
			r_guard.LineWidth(f_width);
			return t_step;
		});
		Add(2, [](CGLState &r_guard, TRandom &r_random) {
			const bool b_write = r_random() % 2;
			GLboolean b_mask = GL_FALSE;
			glGetBooleanv(GL_DEPTH_WRITEMASK, &b_mask);
			// Both sides are turned into bool before they are compared, as GLboolean is an integer
			// type.
			const TStep t_step = {"DepthMask", size_t(b_write != (b_mask == GL_TRUE))};
			r_guard.DepthMask(b_write);
			return t_step;
		});
		Add(3, [](CGLState &r_guard, TRandom &r_random) {
			static const GLenum p_factor[3] = {GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
			const GLenum n_src = p_factor[r_random() % 3], n_dst = p_factor[r_random() % 3];
			// BlendFunc sets the alpha factors along with the RGB ones, so one differing factor
			// among the four makes the call due.
			const bool b_differs = GLenum(n_Integer(GL_BLEND_SRC_RGB)) != n_src ||
				GLenum(n_Integer(GL_BLEND_SRC_ALPHA)) != n_src || GLenum(n_Integer(GL_BLEND_DST_RGB)) != n_dst ||
				GLenum(n_Integer(GL_BLEND_DST_ALPHA)) != n_dst;
			const TStep t_step = {"BlendFunc", size_t(b_differs)};
			r_guard.BlendFunc(n_src, n_dst);
			return t_step;
		});
	}

	/**
	 * Deletions as the library's objects make them: delete, then notify. The
	 * texture and assembly program names stay in their pools, so the sequence
	 * binds them again as new objects (a name handed out again); a GLSL
	 * program is replaced by a new one (a deleted GLSL name cannot be bound).
	 */
	void AddDeletions()
	{
		Add(1, [this](CGLState &, TRandom &r_random) {
			const int n_kind = int(r_random() % 4); // not the rectangle, which the guard does not cache
			const GLuint n_name = r_Pick(v_texture[n_kind], r_random);
			glDeleteTextures(1, &n_name);
			// Deleting a texture makes OpenGL fall back to 0 wherever the current context had it
			// bound. Say texture 5 was bound: a later request for 5 is due again, and a record
			// still holding 5 would suppress it. Without the notice the counts and the checkpoints
			// would disagree.
			CGLState::NotifyDeleteTexture(n_name);
			// The expected 0 means that neither the deletion nor the notice may cause a call that
			// is counted.
			return TStep{"delete texture " + std::to_string(n_name), 0};
		});
		Add(1, [this](CGLState &, TRandom &r_random) {
			const bool b_vertex = r_random() % 2;
			const GLuint n_name = r_Pick(b_vertex? v_vertex_program : v_fragment_program, r_random);
			// The binding of a deleted assembly program falls back to 0 as well, so the notice has
			// to go to the matching kind.
			glep::glDeleteProgramsARB(1, &n_name);
			if(b_vertex)
				CGLState::NotifyDeleteVertexProgram(n_name);
			else
				CGLState::NotifyDeleteFragmentProgram(n_name);
			return TStep{"delete assembly program " + std::to_string(n_name), 0};
		});
		Add(1, [this](CGLState &, TRandom &r_random) {
			// A reference into the pool, so that the new program takes the place of the deleted
			// one.
			GLuint &r_n_name = v_glsl_program[r_random() % v_glsl_program.size()];
			const std::string s_label = "delete GLSL program " + std::to_string(r_n_name);
			// Unlike a texture, a program in use is just flagged here, and GL_CURRENT_PROGRAM
			// keeps its name until another program is used.
			glep::glDeleteProgram(r_n_name);
			CGLState::NotifyDeleteProgramObject(r_n_name);
			r_n_name = n_LinkedGLSLProgram(); // no guarded call: glUseProgram is not among them
			return TStep{s_label, 0};
		});
	}

	void AddOperations()
	{
		// The pick walks the list in the order of adding, so reordering these calls or the entries
		// gives another sequence for the same seed.
		AddEnables();
		AddBindings();
		AddValues();
		AddDeletions();
	}

	// Draws a number below the sum of the weights and subtracts weights until it turns negative.
	// With weights 1, 3 and 2 the sum is 6; a draw of 3 becomes 2, then -1, and picks the second
	// operation.
	const TOperation &r_PickOperation(TRandom &r_random) const
	{
		int n_total = 0;
		for(const auto &r_op : v_operations)
			n_total += r_op.second;
		int n_pick = int(r_random() % unsigned(n_total));
		for(const auto &r_op : v_operations) {
			if((n_pick -= r_op.second) < 0)
				return r_op.first;
		}
		// Not reached while the draw is below the sum; it gives the function a result on each
		// path.
		return v_operations.back().first;
	}

	/** Runs the steps, checking the calls of each; false at the first wrong one. */
	bool b_RunSteps(TRandom &r_random, int n_first_step, int n_step_num)
	{
		// Ends with this function, so no counter is alive when the caller compares the record,
		// which looks up entry points again.
		CGLCallCount t_count;
		for(int i = 0; i < n_step_num; ++ i) {
			// Restarts the count, so that it belongs to this step alone.
			t_count.Clear();
			const TStep t_step = r_PickOperation(r_random)(*p_guard, r_random);
			// Both too many and too few calls are wrong: an extra one means a missed saving, a
			// missing one means that OpenGL kept the old state.
			if(t_count.n_Count() != t_step.n_calls || glGetError() != GL_NO_ERROR) {
				ADD_FAILURE() << "step " << n_first_step + i << ", " << t_step.s_label << ": " <<
					t_count.n_Count() << " calls reached OpenGL, " << t_step.n_calls << " were due";
				return false;
			}
		}
		return true;
	}

	/**
	 * Changes state behind the guard's back, as another component of a
	 * process might: another active unit, some capabilities disabled that
	 * the guard can only enable. Then the guard captures again.
	 */
	void RecaptureAfterDirectChanges(int n_unit, TRandom &r_random)
	{
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(n_unit));
		// None of these has a disable among the sequence's operations. Left alone, they would stay
		// on after their first enable, and no later phase would see an enable that is due.
		std::vector<GLenum> v_caps = {GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE, GL_FOG, GL_LIGHTING,
			GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
			GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT};
		for(int i = 0; i < n_light_num; ++ i)
			v_caps.push_back(GL_LIGHT0 + GLenum(i));
		for(int i = 0; i < n_plane_num; ++ i)
			v_caps.push_back(GL_CLIP_PLANE0 + GLenum(i));
		for(GLenum n_cap : v_caps) {
			// Each is switched off with even odds, so a capture meets a mixture. The texgen ones
			// are changed on unit n_unit only.
			if(r_random() % 2)
				glDisable(n_cap);
		}
		// From the first direct call up to here the record may be wrong, so no guarded operation
		// may come in between.
		p_guard->Update();
	}
};

// Before C++17 a static constexpr array that is indexed at run time needs this definition outside
// the class.
constexpr GLenum StateConsistencyGLTest::p_texture_target[5];

// Each phase changes state directly, captures again, then alternates runs of steps with a
// comparison of the whole record. The call counts find an error at its step; the comparison also
// finds one in values that no later step asked for.
TEST_F(StateConsistencyGLTest, RecordEqualsOpenGLThroughALongRandomSequence)
{
	TRandom t_random(n_seed);
	const CGLStateShadow &r = *CGLState::p_Shadow;
	// Takes the first unit, the last, one between and unit 1. With 8 units this gives 0, 7, 3, 1;
	// with 2 units it gives 0, 1, 1, 1. The remainder keeps the third within range.
	const int p_unit[n_phase_num] = {0, r.n_TextureUnitNum - 1, 3 % r.n_TextureUnitNum, 1};
	// Counts on through the phases, so a failure gives the position in the whole sequence; the
	// second phase starts at 15000.
	int n_step = 0;
	for(int n_phase = 0; n_phase < n_phase_num; ++ n_phase) {
		SCOPED_TRACE("phase " + std::to_string(n_phase) + ", active unit " + std::to_string(p_unit[n_phase]));
		RecaptureAfterDirectChanges(p_unit[n_phase], t_random);
		ASSERT_EQ(r.n_ActiveTextureUnit, p_unit[n_phase]);
		ASSERT_TRUE(b_RecordMatchesOpenGL(r)) << "right after the capture";
		for(int n_checkpoint = 0; n_checkpoint < n_checkpoint_num; ++ n_checkpoint) {
			// Stops at the first wrong step, as the state after it no longer says anything about
			// the following ones.
			ASSERT_TRUE(b_RunSteps(t_random, n_step, n_steps_per_checkpoint));
			n_step += n_steps_per_checkpoint;
			ASSERT_TRUE(b_RecordMatchesOpenGL(r)) << "after step " << n_step;
		}
	}
}

// Asks for each value the record already has and expects an empty list of calls. It complements
// the sequence, where such repeats arise by chance.
TEST_F(StateConsistencyGLTest, RedundantRequestsAfterTheCaptureReachNothing)
{
	// whatever the context holds now, asking for it again through the guard
	// is free: every cached operation with the recorded value
	const CGLStateShadow &r = *CGLState::p_Shadow;
	const int n_unit = r.n_ActiveTextureUnit;
	// The requests are taken from a copy, so they keep to the captured values even if an operation
	// alters the live record.
	const CGLStateShadow t_copy = r;
	CGLCallCount t_count;
	CGLState &t_guard = *p_guard;
	if(t_copy.b_Blend)
		t_guard.EnableBlend();
	else
		t_guard.DisableBlend();
	if(t_copy.b_Texture2D[n_unit])
		t_guard.EnableTexture2D();
	else
		t_guard.DisableTexture2D();
	if(t_copy.b_FragmentProgram)
		t_guard.EnableFragmentProgram();
	else
		t_guard.DisableFragmentProgram();
	// Textures are bound on the active unit, so the names are read at that unit's index.
	t_guard.BindTexture1D(t_copy.n_Texture1D[n_unit]);
	t_guard.BindTexture2D(t_copy.n_Texture2D[n_unit]);
	t_guard.BindTexture3D(t_copy.n_Texture3D[n_unit]);
	t_guard.BindTextureCubeMap(t_copy.n_TextureCubeMap[n_unit]);
	t_guard.BindVertexProgram(t_copy.n_VertexProgram);
	t_guard.BindFragmentProgram(t_copy.n_FragmentProgram);
	t_guard.BindProgram(t_copy.n_Program);
	// The second request for the same program goes through the other function, which has to find
	// it recorded too.
	t_guard.BindProgramObject(t_copy.n_Program);
	t_guard.ClearColor4f(t_copy.f_ClearColor[0], t_copy.f_ClearColor[1], t_copy.f_ClearColor[2], t_copy.f_ClearColor[3]);
	t_guard.LineWidth(t_copy.f_LineWidth);
	t_guard.DepthMask(t_copy.b_DepthMask);
	// a blend function is free only when the alpha factors are the RGB ones too
	if(t_copy.n_BlendSrc == t_copy.n_BlendSrcAlpha && t_copy.n_BlendDst == t_copy.n_BlendDstAlpha)
		t_guard.BlendFunc(t_copy.n_BlendSrc, t_copy.n_BlendDst);
	// Comparing the lists of calls instead of a count makes a failure show which calls got
	// through.
	EXPECT_EQ(std::vector<std::string>(), t_count.v_Calls());
}

} // namespace
