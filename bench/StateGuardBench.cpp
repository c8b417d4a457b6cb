// Redundant state changes: the guard compares with its record and returns,
// the baseline makes the same OpenGL call, which the driver has to receive,
// dispatch and find redundant itself. The state is set once through the
// guard before the loop, so every timed call asks for the state that is
// already there.
//
// The requirement (at least 5 times cheaper) holds for each of the four
// operations and for the four in sequence, the state setup a caller makes
// before drawing. Mesa answers a redundant glEnable or glColor3f in a few
// nanoseconds, about what any call that is not inlined costs: that is why
// the guard keeps the redundant case of these operations inline.
#include "bench/Benchmarks.h"
#include "bench/FloatUniformProgram.h"
#include "bench/Pairs.h"
#include "gl/extensions/EntryPoints.h"
#include "gl/state/State.h"

#include <memory>

namespace {

/** The objects the operations bind: a 2D texture and a GLSL program. */
struct TNames {
	GLuint n_texture;
	GLuint n_program;
};

/** A texture and, for the cases that bind one, a program, for one benchmark function. */
class CCaseObjects {
public:
	CCaseObjects(CGLState *p_state, bool b_program)
		:p_state(p_state)
	{
		glGenTextures(1, &n_texture);
		if(!n_texture)
			s_error = "no texture name";
		else if(b_program)
			MakeProgram();
	}

	~CCaseObjects()
	{
		if(n_texture) {
			glDeleteTextures(1, &n_texture);
			CGLState::NotifyDeleteTexture(n_texture);
		}
		if(p_program)
			p_state->BindProgram(0); // before the program goes
	}

	TNames t_Names() const { return TNames{n_texture, (p_program)? p_program->n_Program() : 0}; }
	const std::string &s_Error() const { return s_error; }

private:
	CGLState *p_state;
	std::unique_ptr<CFloatUniformProgram> p_program;
	GLuint n_texture = 0;
	std::string s_error;

	void MakeProgram()
	{
		if(!CGLState::p_Shadow->b_GLSLSupported || !glep::glUseProgram) {
			s_error = "no OpenGL 2.0 programs on this context"; // the guard would bind nothing
			return;
		}
		p_program = std::make_unique<CFloatUniformProgram>(p_state, 1);
		if(!p_program->b_Ready())
			s_error = p_program->s_Error();
	}
};

/**
 * Sets the state once through the guard (so that record and OpenGL agree),
 * then times `timed`: the guarded operation or the raw call. Both are
 * templates so that the loop calls the operation directly, as a caller
 * would, with no indirection of the benchmark's own.
 */
template <class TGuarded, class TTimed>
void TimeCase(benchmark::State &r_state, CGLState *p_state, bool b_program,
	TGuarded guarded, TTimed timed)
{
	CCaseObjects t_objects(p_state, b_program);
	if(!t_objects.s_Error().empty()) {
		r_state.SkipWithError(t_objects.s_Error().c_str());
		return;
	}
	const TNames t_names = t_objects.t_Names();
	guarded(p_state, t_names);
	for(auto _ : r_state) {
		timed(p_state, t_names);
		// the record is read again on every call, as in a caller's code
		// between draws, instead of the check being hoisted out of the loop
		benchmark::ClobberMemory();
	}
}

template <class TGuarded, class TRaw>
void RegisterCase(CGLState *p_state, const char *p_s_name, const char *p_s_baseline,
	bool b_program, TGuarded guarded, TRaw raw, const TRequirement &r_requirement = t_report_only)
{
	RegisterPair("state guard", p_s_name,
		[=](benchmark::State &r_state) { TimeCase(r_state, p_state, b_program, guarded, guarded); },
		p_s_baseline,
		[=](benchmark::State &r_state) { TimeCase(r_state, p_state, b_program, guarded, raw); },
		r_requirement);
}

// The operations, guarded and raw: lambdas rather than functions, so that
// each is a type of its own and every loop has its call inlined (a function
// pointer would be called through).
const auto GuardEnableBlend = [](CGLState *p_state, TNames) { p_state->EnableBlend(); };
const auto RawEnableBlend = [](CGLState *, TNames) { glEnable(GL_BLEND); };
const auto GuardBindTexture = [](CGLState *p_state, TNames t_names) { p_state->BindTexture2D(t_names.n_texture); };
const auto RawBindTexture = [](CGLState *, TNames t_names) { glBindTexture(GL_TEXTURE_2D, t_names.n_texture); };
const auto GuardColor = [](CGLState *p_state, TNames) { p_state->Color3f(.25f, .5f, .75f); };
const auto RawColor = [](CGLState *, TNames) { glColor3f(.25f, .5f, .75f); };
const auto GuardBindProgram = [](CGLState *p_state, TNames t_names) { p_state->BindProgram(t_names.n_program); };
const auto RawBindProgram = [](CGLState *, TNames t_names) { glep::glUseProgram(t_names.n_program); };

} // namespace

void RegisterStateGuardBenchmarks(CGLState *p_state)
{
	RegisterCase(p_state, "EnableBlend", "glEnable(GL_BLEND)", false,
		GuardEnableBlend, RawEnableBlend, t_at_least_5x_cheaper);
	RegisterCase(p_state, "BindTexture2D", "glBindTexture(GL_TEXTURE_2D, n)", false,
		GuardBindTexture, RawBindTexture, t_at_least_5x_cheaper);
	RegisterCase(p_state, "Color3f", "glColor3f(r, g, b)", false,
		GuardColor, RawColor, t_at_least_5x_cheaper);
	RegisterCase(p_state, "BindProgram", "glUseProgram(n)", true,
		GuardBindProgram, RawBindProgram, t_at_least_5x_cheaper);
	RegisterCase(p_state, "all four in sequence", "the four OpenGL calls", true,
		[](CGLState *p_state, TNames t_names) {
			GuardEnableBlend(p_state, t_names);
			GuardBindTexture(p_state, t_names);
			GuardColor(p_state, t_names);
			GuardBindProgram(p_state, t_names);
		},
		[](CGLState *p_state, TNames t_names) {
			RawEnableBlend(p_state, t_names);
			RawBindTexture(p_state, t_names);
			RawColor(p_state, t_names);
			RawBindProgram(p_state, t_names);
		},
		t_at_least_5x_cheaper);
}
