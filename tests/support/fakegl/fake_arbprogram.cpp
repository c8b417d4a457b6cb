// Fakes of the assembly program entry points that are not about binding.
#include "tests/support/fakegl/fake_arbprogram.h"

#include "tests/support/fakegl/FakeBinding.h"
#include "tests/support/fakegl/FakeGL.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Stands in for the assembly program calls of OpenGL, so tests can script whether a program text
// is accepted and inspect what was loaded. The glGen, glDelete, glProgramString and parameter
// fakes log themselves, work on the one state object behind r_Fake() and finish with
// fakegl::AfterCall. Which program is bound is not kept here: it is asked from the binding fake
// through fakegl::n_BoundProgramARB, so a program must be bound before text or local parameters
// can reach it. Results scripted with SetProgramResult take effect at the next glProgramStringARB
// on that target.
struct TProgramResult {
	GLint n_error_position = -1;
	bool b_error_string = true;  ///< false: glGetString answers null
	std::string s_error_string;
};

// Env parameters are keyed by target and then index, while local parameters live inside each
// program's own record. Replacing the whole object is what resets it.
struct TARBProgramFake {
	std::map<GLuint, fakegl::TARBProgram> t_programs;
	std::map<GLenum, TProgramResult> t_results;
	std::map<GLenum, std::map<GLuint, std::array<GLfloat, 4>>> t_env;
};

// A function-local static exists from the first call on, so it is ready even when another file's
// static initialiser gets here first.
TARBProgramFake &r_Fake()
{
	static TARBProgramFake t_fake;
	return t_fake;
}

bool b_ProgramTarget(GLenum n_target)
{
	return n_target == GL_VERTEX_PROGRAM_ARB || n_target == GL_FRAGMENT_PROGRAM_ARB;
}

const std::array<GLfloat, 4> t_zero = {0, 0, 0, 0};

/** A parameter of a set, zeros when it was never set. */
std::array<GLfloat, 4> t_Parameter(const std::map<GLuint, std::array<GLfloat, 4>> &r_t_set, GLuint n_index)
{
	auto p_it = r_t_set.find(n_index);
	return (p_it != r_t_set.end())? p_it->second : t_zero;
}

// %g keeps six significant digits: 0.5 logs as 0.5, but 0.1234567 logs as 0.123457. Four such
// numbers fit the buffer with room to spare.
std::string s_Vector(const GLfloat *p_value)
{
	if(!p_value)
		return "null";
	char p_s_buffer[128];
	std::snprintf(p_s_buffer, sizeof(p_s_buffer), "[%g, %g, %g, %g]",
		p_value[0], p_value[1], p_value[2], p_value[3]);
	return p_s_buffer;
}

// A target that was never scripted gets a default entry here, which accepts the text. The result
// is not used up, so a second load reports it again.
void ApplyResult(GLenum n_target)
{
	const TProgramResult &r_t_result = r_Fake().t_results[n_target];
	fakegl::SetInteger(GL_PROGRAM_ERROR_POSITION_ARB, {r_t_result.n_error_position});
	fakegl::SetString(GL_PROGRAM_ERROR_STRING_ARB,
		(r_t_result.b_error_string)? r_t_result.s_error_string.c_str() : nullptr);
	// Position 0 is an error at the very first character, so only -1 can mean success.
	if(r_t_result.n_error_position != -1)
		fakegl::PushError(GL_INVALID_OPERATION);
}

const bool b_reset_registered = (fakegl::OnReset([]()
{
	r_Fake() = TARBProgramFake();
	// OpenGL's initial values: no error
	fakegl::SetInteger(GL_PROGRAM_ERROR_POSITION_ARB, {-1});
	fakegl::SetString(GL_PROGRAM_ERROR_STRING_ARB, "");
}), true);

void GLAPIENTRY FakeGenProgramsARB(GLsizei n, GLuint *programs)
{
	fakegl::Record("glGenProgramsARB", "%d, %s", n, (programs)? "ptr" : "null");
	if(n < 0)
		fakegl::PushError(GL_INVALID_VALUE);
	for(GLsizei i = 0; i < n && programs; ++i) {
		GLuint n_name = 1;
		// With 1 and 3 taken, a request for two names yields 2 and then 4. The record must be
		// added before the next round, or the same name would be handed out twice.
		while(r_Fake().t_programs.count(n_name))
			++n_name;
		r_Fake().t_programs[n_name] = fakegl::TARBProgram();
		programs[i] = n_name;
	}
	fakegl::AfterCall("glGenProgramsARB");
}

void GLAPIENTRY FakeDeleteProgramsARB(GLsizei n, const GLuint *programs)
{
	std::string s_names = "[";
	for(GLsizei i = 0; i < n && programs; ++i)
		s_names += ((i)? ", " : "") + std::to_string(programs[i]);
	s_names += "]";
	fakegl::Record("glDeleteProgramsARB", "%d, %s", n, (programs)? s_names.c_str() : "null");
	if(n < 0)
		fakegl::PushError(GL_INVALID_VALUE);
	for(GLsizei i = 0; i < n && programs; ++i) {
		// A name listed twice, as in [3, 3], is erased the first time and skipped the second.
		if(!programs[i] || !r_Fake().t_programs.erase(programs[i]))
			continue; // 0 and unknown names are ignored
		// as in OpenGL, a deleted program that was bound reverts to 0
		for(GLenum n_target : {GLenum(GL_VERTEX_PROGRAM_ARB), GLenum(GL_FRAGMENT_PROGRAM_ARB)}) {
			if(fakegl::n_BoundProgramARB(n_target) == programs[i])
				fakegl::SetBoundProgramARB(n_target, 0);
		}
	}
	fakegl::AfterCall("glDeleteProgramsARB");
}

void GLAPIENTRY FakeProgramStringARB(GLenum target, GLenum format, GLsizei len, const void *string)
{
	const char *p_s_text = static_cast<const char*>(string);
	// The text need not end in a null character, so the log must be bounded by len. A negative
	// precision would make printf ignore the bound, hence the clamp to 0.
	const int n_shown = (p_s_text && len > 0)? int(len) : 0;
	fakegl::Record("glProgramStringARB", "0x%04X, 0x%04X, %d, \"%.*s\"", target, format, len,
		n_shown, (p_s_text)? p_s_text : "");
	if(!b_ProgramTarget(target) || format != GL_PROGRAM_FORMAT_ASCII_ARB)
		fakegl::PushError(GL_INVALID_ENUM);
	else {
		auto p_it = r_Fake().t_programs.find(fakegl::n_BoundProgramARB(target));
		// With 0 or a name without a record bound, the text is dropped, yet the scripted result is
		// still reported.
		if(p_it != r_Fake().t_programs.end()) {
			// The record is updated before the result is applied, so a refused text is stored and
			// counted too.
			p_it->second.n_target = target;
			p_it->second.s_source.assign((p_s_text)? p_s_text : "", size_t(n_shown));
			++p_it->second.n_load_count;
		}
		ApplyResult(target);
	}
	fakegl::AfterCall("glProgramStringARB");
}

void GLAPIENTRY FakeProgramEnvParameter4fvARB(GLenum target, GLuint index, const GLfloat *params)
{
	fakegl::Record("glProgramEnvParameter4fvARB", "0x%04X, %u, %s", target, index,
		s_Vector(params).c_str());
	if(!b_ProgramTarget(target))
		fakegl::PushError(GL_INVALID_ENUM);
	else if(params)
		r_Fake().t_env[target][index] = {params[0], params[1], params[2], params[3]};
	fakegl::AfterCall("glProgramEnvParameter4fvARB");
}

// The values go to the program bound to target and survive a later load of new text. Without a
// record for that program they are dropped and no error is raised.
void GLAPIENTRY FakeProgramLocalParameter4fvARB(GLenum target, GLuint index, const GLfloat *params)
{
	fakegl::Record("glProgramLocalParameter4fvARB", "0x%04X, %u, %s", target, index,
		s_Vector(params).c_str());
	if(!b_ProgramTarget(target))
		fakegl::PushError(GL_INVALID_ENUM);
	else if(params) {
		auto p_it = r_Fake().t_programs.find(fakegl::n_BoundProgramARB(target));
		if(p_it != r_Fake().t_programs.end())
			p_it->second.t_local[index] = {params[0], params[1], params[2], params[3]};
	}
	fakegl::AfterCall("glProgramLocalParameter4fvARB");
}

/** The read-back of an env or local parameter; t_value is what a valid target reads. */
void GetParameter(const char *p_s_function, GLenum target, GLuint index, GLfloat *params,
	const std::array<GLfloat, 4> &t_value)
{
	fakegl::Record(p_s_function, "0x%04X, %u, %s", target, index, (params)? "ptr" : "null");
	if(!b_ProgramTarget(target))
		fakegl::PushError(GL_INVALID_ENUM);
	else if(params)
		std::copy(t_value.begin(), t_value.end(), params);
	fakegl::AfterCall(p_s_function);
}

void GLAPIENTRY FakeGetProgramEnvParameterfvARB(GLenum target, GLuint index, GLfloat *params)
{
	// The value is looked up before the call is logged; the lookup itself leaves no log entry.
	// GetParameter discards it when the target is invalid.
	GetParameter("glGetProgramEnvParameterfvARB", target, index, params,
		fakegl::t_ProgramEnvParameter(target, index));
}

void GLAPIENTRY FakeGetProgramLocalParameterfvARB(GLenum target, GLuint index, GLfloat *params)
{
	GetParameter("glGetProgramLocalParameterfvARB", target, index, params,
		fakegl::t_ProgramLocalParameter(fakegl::n_BoundProgramARB(target), index));
}

} // namespace

FAKEGL_ENTRY_POINT(glGenProgramsARB, FakeGenProgramsARB);
FAKEGL_ENTRY_POINT(glDeleteProgramsARB, FakeDeleteProgramsARB);
FAKEGL_ENTRY_POINT(glProgramStringARB, FakeProgramStringARB);
FAKEGL_ENTRY_POINT(glProgramEnvParameter4fvARB, FakeProgramEnvParameter4fvARB);
FAKEGL_ENTRY_POINT(glProgramLocalParameter4fvARB, FakeProgramLocalParameter4fvARB);
FAKEGL_ENTRY_POINT(glGetProgramEnvParameterfvARB, FakeGetProgramEnvParameterfvARB);
FAKEGL_ENTRY_POINT(glGetProgramLocalParameterfvARB, FakeGetProgramLocalParameterfvARB);

namespace fakegl {

// Nothing reaches the error position or error string that GL reports until the next load on
// n_target.
void SetProgramResult(GLenum n_target, GLint n_error_position, const char *p_s_error_string)
{
	TProgramResult &r_t_result = r_Fake().t_results[n_target];
	r_t_result.n_error_position = n_error_position;
	// A std::string cannot hold null, so the flag keeps null apart from "".
	r_t_result.b_error_string = p_s_error_string != nullptr;
	r_t_result.s_error_string = (p_s_error_string)? p_s_error_string : "";
}

// The live map, not a copy: later calls show through the reference, and edits by the caller change
// what the fakes see.
std::map<GLuint, TARBProgram> &ARBPrograms()
{
	return r_Fake().t_programs;
}

std::array<GLfloat, 4> t_ProgramEnvParameter(GLenum n_target, GLuint n_index)
{
	// find is used because operator[] would add an empty set for each target merely asked about.
	auto p_target = r_Fake().t_env.find(n_target);
	return (p_target != r_Fake().t_env.end())? t_Parameter(p_target->second, n_index) : t_zero;
}

std::array<GLfloat, 4> t_ProgramLocalParameter(GLuint n_program, GLuint n_index)
{
	auto p_program = r_Fake().t_programs.find(n_program);
	return (p_program != r_Fake().t_programs.end())? t_Parameter(p_program->second.t_local, n_index) : t_zero;
}

} // namespace fakegl
