// Redundant state changes: the guard compares with its record and returns.
// Each operation is measured against two baselines in the same run:
// - the floor: the least work the redundant case needs, written inline here
//   (load the recorded value, compare, branch), reading the same record; the
//   guard may cost at most twice that and must make no OpenGL call (counted);
// - the OpenGL call itself, which the driver has to receive, dispatch and
//   find redundant: reported only, since how fast the driver is says nothing
//   about the guard.
// The state is set once through the guard before the loop, so every timed
// call asks for the state that is already there. The requirement holds for
// each of the four operations and for the four in sequence, the state setup
// a caller makes before drawing; the guard keeps the redundant case of these
// operations inline.
#include "microbench/Benchmarks.h"
#include "microbench/FloatUniformProgram.h"
#include "tests/support/GLCallLog.h"
#include "microbench/Pairs.h"
#include "gl/extensions/EntryPoints.h"
#include "gl/state/State.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

/** The OpenGL calls of the raw baselines, without the counting stand-ins. */
TRealGL t_real;

/** Times the floor found the state not redundant (it must not: the case would time another path). */
int n_floor_miss_num = 0;

[[gnu::noinline]] void FloorMiss()
{
	++ n_floor_miss_num;
}

/** The objects the operations bind: a 2D texture and a GLSL program. */
struct TNames {
	GLuint n_texture;
	GLuint n_program;
};

/** A texture and, for the cases that bind one, a program, for one benchmark function. */
class CCaseObjects {
public:
	CCaseObjects(CGLState *p_guard, bool b_program)
		:p_state(p_guard)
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
 * counts the OpenGL calls of one more guarded operation when asked, then
 * times `timed`: the guarded operation, its floor or the raw call. All are
 * templates so that the loop calls the operation directly, as a caller
 * would, with no indirection of the benchmark's own.
 */
template <class TGuarded, class TTimed>
void TimeCase(benchmark::State &r_state, CGLState *p_state, bool b_program, bool b_count,
	TGuarded guarded, TTimed timed)
{
	CCaseObjects t_objects(p_state, b_program);
	if(!t_objects.s_Error().empty()) {
		r_state.SkipWithError(t_objects.s_Error().c_str());
		return;
	}
	const TNames t_names = t_objects.t_Names();
	guarded(p_state, t_names);
	if(b_count)
		CountCalls(r_state, [&] { guarded(p_state, t_names); });
	n_floor_miss_num = 0;
	for(auto _ : r_state) {
		timed(p_state, t_names);
		// the record is read again on every call, as in a caller's code
		// between draws, instead of the check being hoisted out of the loop
		benchmark::ClobberMemory();
	}
	if(n_floor_miss_num)
		r_state.SkipWithError("the floor found the state changed: the case is not redundant");
}

template <class TGuarded, class TFloor, class TRaw>
void RegisterCase(CGLState *p_state, const char *p_s_name, const char *p_s_raw,
	bool b_program, TGuarded guarded, TFloor floor, TRaw raw)
{
	RegisterPair("state guard", p_s_name,
		[=](benchmark::State &r_state) { TimeCase(r_state, p_state, b_program, true, guarded, guarded); },
		"floor: load and compare inline",
		[=](benchmark::State &r_state) { TimeCase(r_state, p_state, b_program, false, guarded, floor); },
		t_at_most_2x_floor_no_call);
	AddBaseline("state guard", p_s_name, "OpenGL", p_s_raw,
		[=](benchmark::State &r_state) { TimeCase(r_state, p_state, b_program, false, guarded, raw); });
}

// The operations, guarded, at the floor and raw: lambdas rather than
// functions, so that each is a type of its own and every loop has its call
// inlined (a function pointer would be called through). The floor reads the
// record through CGLState::p_Shadow as the guard does, but trusts it to
// exist (a guard without a record is the guard's own case, not the data's);
// its branch leads to a call that the compiler must keep.
const auto GuardEnableBlend = [](CGLState *p_state, TNames) { p_state->EnableBlend(); };
const auto FloorEnableBlend = [](CGLState *, TNames) {
	if(!CGLState::p_Shadow->b_Blend)
		FloorMiss();
};
const auto RawEnableBlend = [](CGLState *, TNames) { t_real.p_glEnable(GL_BLEND); };

const auto GuardBindTexture = [](CGLState *p_state, TNames t_names) { p_state->BindTexture2D(t_names.n_texture); };
// the record has entries only for the units it captured, and the active
// unit is OpenGL's (it may lie beyond them): reading the active unit's entry
// needs that bound, in any code that reads it (without it, this floor would
// read past the table on such a context), so the floor tests it too
const auto FloorBindTexture = [](CGLState *, TNames t_names) {
	const CGLStateShadow *p_shadow = CGLState::p_Shadow;
	const unsigned n_unit = unsigned(p_shadow->n_ActiveTextureUnit);
	if(n_unit >= unsigned(p_shadow->n_TextureUnitNum) || p_shadow->n_Texture2D[n_unit] != t_names.n_texture)
		FloorMiss();
};
const auto RawBindTexture = [](CGLState *, TNames t_names) { t_real.p_glBindTexture(GL_TEXTURE_2D, t_names.n_texture); };

const float f_red = .25f, f_green = .5f, f_blue = .75f;
const auto GuardColor = [](CGLState *p_state, TNames) { p_state->Color3f(f_red, f_green, f_blue); };
// the floor compares the 16 bytes of the recorded colour with those of the
// asked one, as two 8-byte words (compared as floats, with four branches for
// the unordered cases, it would be slower than the guard's own compare)
const float p_asked_color[4] = {f_red, f_green, f_blue, 1.0f};
const auto FloorColor = [](CGLState *, TNames) {
	uint64_t p_recorded[2], p_asked[2];
	std::memcpy(p_recorded, CGLState::p_Shadow->f_Color, sizeof(p_recorded));
	std::memcpy(p_asked, p_asked_color, sizeof(p_asked));
	if(((p_recorded[0] ^ p_asked[0]) | (p_recorded[1] ^ p_asked[1])) != 0)
		FloorMiss();
};
const auto RawColor = [](CGLState *, TNames) { t_real.p_glColor3f(f_red, f_green, f_blue); };

const auto GuardBindProgram = [](CGLState *p_state, TNames t_names) { p_state->BindProgram(t_names.n_program); };
const auto FloorBindProgram = [](CGLState *, TNames t_names) {
	if(CGLState::p_Shadow->n_Program != t_names.n_program)
		FloorMiss();
};
const auto RawBindProgram = [](CGLState *, TNames t_names) { t_real.p_glUseProgram(t_names.n_program); };

/** The four operations of one kind in sequence. */
template <class TEnable, class TTexture, class TColor, class TProgram>
auto Sequence(TEnable enable, TTexture texture, TColor color, TProgram program)
{
	return [=](CGLState *p_state, TNames t_names) {
		enable(p_state, t_names);
		texture(p_state, t_names);
		color(p_state, t_names);
		program(p_state, t_names);
	};
}

} // namespace

void RegisterStateGuardBenchmarks(CGLState *p_state)
{
	t_real = t_RealGL(); // the guard has loaded the entry points
	RegisterCase(p_state, "EnableBlend", "glEnable(GL_BLEND)", false,
		GuardEnableBlend, FloorEnableBlend, RawEnableBlend);
	RegisterCase(p_state, "BindTexture2D", "glBindTexture(GL_TEXTURE_2D, n)", false,
		GuardBindTexture, FloorBindTexture, RawBindTexture);
	RegisterCase(p_state, "Color3f", "glColor3f(r, g, b)", false,
		GuardColor, FloorColor, RawColor);
	RegisterCase(p_state, "BindProgram", "glUseProgram(n)", true,
		GuardBindProgram, FloorBindProgram, RawBindProgram);
	RegisterCase(p_state, "all four in sequence", "the four OpenGL calls", true,
		Sequence(GuardEnableBlend, GuardBindTexture, GuardColor, GuardBindProgram),
		Sequence(FloorEnableBlend, FloorBindTexture, FloorColor, FloorBindProgram),
		Sequence(RawEnableBlend, RawBindTexture, RawColor, RawBindProgram));
}
