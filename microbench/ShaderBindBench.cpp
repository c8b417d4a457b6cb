// CGLShaderObject::Bind with 1, 8 and 64 float uniforms against the same
// work written by hand: the program made current through the guard (as Bind
// does, and as any state change of this library must be) and one
// glUniform1fv per uniform (glUniform1fvARB when the object chose the ARB
// shader objects) at locations asked of OpenGL by name, with the same
// values. Bind may cost little more than that: its upload list is settled
// at link time. Both count the OpenGL calls of one operation; Bind may make
// no more than the hand-written code (the margin is reasoned in Pairs.cpp).
#include "microbench/Benchmarks.h"
#include "microbench/FloatUniformProgram.h"
#include "microbench/Pairs.h"
#include "gl/extensions/EntryPoints.h"
#include "gl/shaderobject/ShaderObject.h"
#include "gl/state/State.h"

#include <vector>

namespace {

const int p_uniform_num_list[] = {1, 8, 64};

/** One uniform call by hand; the interface is the one the shader object chose. */
struct THandUpload {
	GLint n_location;
	const GLfloat *p_value;
};

void TimeBind(benchmark::State &r_state, CGLState *p_state, int n_uniform_num)
{
	CFloatUniformProgram t_program(p_state, n_uniform_num);
	if(!t_program.b_Ready()) {
		r_state.SkipWithError(t_program.s_Error().c_str());
		return;
	}
	CGLShaderObject *p_object = t_program.p_Object();
	const CGLShaderParams *p_params = t_program.p_Params();
	CountCalls(r_state, [&] { p_object->Bind(p_state, p_params); });
	for(auto _ : r_state)
		benchmark::DoNotOptimize(p_object->Bind(p_state, p_params));
	p_state->BindProgram(0);
	p_state->BindProgramObject(0);
}

/** The hand-written uploads of one program, or an error text. */
std::string s_HandUploads(const CFloatUniformProgram &r_program, std::vector<THandUpload> &r_uploads)
{
	const bool b_core = r_program.n_Api() == 2;
	if(b_core && (!glep::glGetUniformLocation || !glep::glUniform1fv))
		return "OpenGL 2.0 uniform calls not loaded";
	if(!b_core && (!glep::glGetUniformLocationARB || !glep::glUniform1fvARB))
		return "ARB uniform calls not loaded";
	const GLuint n_program = r_program.n_Program();
	for(size_t i = 0; i < r_program.v_Values().size(); ++ i) {
		const std::string s_name = s_UniformName(int(i));
		const GLint n_location = (b_core)? glep::glGetUniformLocation(n_program, s_name.c_str()) :
			glep::glGetUniformLocationARB(n_program, s_name.c_str());
		if(n_location < 0)
			return "no location for " + s_name;
		r_uploads.push_back(THandUpload{n_location, &r_program.v_Values()[i]});
	}
	return std::string();
}

template <bool b_core>
void UploadByHand(CGLState *p_state, GLuint n_program, const std::vector<THandUpload> &r_uploads)
{
	if(b_core) {
		p_state->BindProgram(n_program);
		for(const THandUpload &r_upload : r_uploads)
			glep::glUniform1fv(r_upload.n_location, 1, r_upload.p_value);
	} else {
		p_state->BindProgramObject(n_program);
		for(const THandUpload &r_upload : r_uploads)
			glep::glUniform1fvARB(r_upload.n_location, 1, r_upload.p_value);
	}
}

template <bool b_core>
void TimeHandUploads(benchmark::State &r_state, CGLState *p_state, GLuint n_program,
	const std::vector<THandUpload> &r_uploads)
{
	CountCalls(r_state, [&] { UploadByHand<b_core>(p_state, n_program, r_uploads); });
	for(auto _ : r_state)
		UploadByHand<b_core>(p_state, n_program, r_uploads);
}

void TimeByHand(benchmark::State &r_state, CGLState *p_state, int n_uniform_num)
{
	CFloatUniformProgram t_program(p_state, n_uniform_num);
	std::vector<THandUpload> v_uploads;
	const std::string s_error = (t_program.b_Ready())?
		s_HandUploads(t_program, v_uploads) : t_program.s_Error();
	if(!s_error.empty()) {
		r_state.SkipWithError(s_error.c_str());
		return;
	}
	if(t_program.n_Api() == 2)
		TimeHandUploads<true>(r_state, p_state, t_program.n_Program(), v_uploads);
	else
		TimeHandUploads<false>(r_state, p_state, t_program.n_Program(), v_uploads);
	p_state->BindProgram(0);
	p_state->BindProgramObject(0);
}

} // namespace

void RegisterShaderBindBenchmarks(CGLState *p_state)
{
	for(int n_uniform_num : p_uniform_num_list) {
		const std::string s_num = std::to_string(n_uniform_num);
		RegisterPair("CGLShaderObject::Bind", s_num + " float uniforms",
			[p_state, n_uniform_num](benchmark::State &r_state) { TimeBind(r_state, p_state, n_uniform_num); },
			"guard bind + " + s_num + " x glUniform1fv",
			[p_state, n_uniform_num](benchmark::State &r_state) { TimeByHand(r_state, p_state, n_uniform_num); },
			t_bind_margin);
	}
}
