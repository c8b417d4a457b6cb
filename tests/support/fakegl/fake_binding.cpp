// Fakes of the program binding entry points that the state guard calls and
// the state capture reads. Each logs itself like the fake core and ends with
// fakegl::AfterCall, so that scripted errors appear right after the call.
#include "tests/support/fakegl/FakeBinding.h"

#include "tests/support/fakegl/FakeGL.h"

#include <map>
#include <utility>

namespace {

bool b_ProgramTarget(GLenum n_target)
{
	return n_target == GL_VERTEX_PROGRAM_ARB || n_target == GL_FRAGMENT_PROGRAM_ARB;
}

/** glGetProgramivARB values per (target, pname); the binding is the pname GL_PROGRAM_BINDING_ARB. */
std::map<std::pair<GLenum, GLenum>, GLint> &r_ProgramValues()
{
	static std::map<std::pair<GLenum, GLenum>, GLint> t_values;
	return t_values;
}

/** A glGetProgramivARB value; 0 when nobody set it. */
GLint n_ProgramValue(GLenum n_target, GLenum n_pname)
{
	auto p_it = r_ProgramValues().find(std::make_pair(n_target, n_pname));
	return (p_it == r_ProgramValues().end())? 0 : p_it->second;
}

void UseProgram(const char *p_s_function, GLuint n_program)
{
	fakegl::Record(p_s_function, "%u", n_program);
	// one program in use for both GLSL interfaces, as in OpenGL
	fakegl::SetInteger(GL_CURRENT_PROGRAM, {GLint(n_program)});
	fakegl::AfterCall(p_s_function);
}

void GLAPIENTRY FakeUseProgram(GLuint program)
{
	UseProgram("glUseProgram", program);
}

void GLAPIENTRY FakeUseProgramObjectARB(GLhandleARB programObj)
{
	UseProgram("glUseProgramObjectARB", GLuint(programObj));
}

void GLAPIENTRY FakeBindProgramARB(GLenum target, GLuint program)
{
	fakegl::Record("glBindProgramARB", "0x%04X, %u", target, program);
	if(b_ProgramTarget(target))
		fakegl::SetBoundProgramARB(target, program);
	else
		fakegl::PushError(GL_INVALID_ENUM);
	fakegl::AfterCall("glBindProgramARB");
}

void GLAPIENTRY FakeGetProgramivARB(GLenum target, GLenum pname, GLint *params)
{
	fakegl::Record("glGetProgramivARB", "0x%04X, 0x%04X, %s", target, pname, params? "ptr" : "null");
	if(!b_ProgramTarget(target))
		fakegl::PushError(GL_INVALID_ENUM);
	else if(params)
		*params = n_ProgramValue(target, pname);
	fakegl::AfterCall("glGetProgramivARB");
}

GLhandleARB GLAPIENTRY FakeGetHandleARB(GLenum pname)
{
	fakegl::Record("glGetHandleARB", "0x%04X", pname);
	GLhandleARB n_result = 0;
	if(pname == GL_PROGRAM_OBJECT_ARB)
		n_result = GLhandleARB(fakegl::n_Integer(GL_CURRENT_PROGRAM));
	else
		fakegl::PushError(GL_INVALID_ENUM);
	fakegl::AfterCall("glGetHandleARB");
	return n_result;
}

const bool b_reset_registered = (fakegl::OnReset([]() { r_ProgramValues().clear(); }), true);

} // namespace

FAKEGL_ENTRY_POINT(glUseProgram, FakeUseProgram);
FAKEGL_ENTRY_POINT(glUseProgramObjectARB, FakeUseProgramObjectARB);
FAKEGL_ENTRY_POINT(glBindProgramARB, FakeBindProgramARB);
FAKEGL_ENTRY_POINT(glGetProgramivARB, FakeGetProgramivARB);
FAKEGL_ENTRY_POINT(glGetHandleARB, FakeGetHandleARB);

namespace fakegl {

void SetBoundProgramARB(GLenum n_target, GLuint n_program)
{
	SetProgramivARB(n_target, GL_PROGRAM_BINDING_ARB, GLint(n_program));
}

GLuint n_BoundProgramARB(GLenum n_target)
{
	return GLuint(n_ProgramValue(n_target, GL_PROGRAM_BINDING_ARB));
}

void SetProgramivARB(GLenum n_target, GLenum n_pname, GLint n_value)
{
	r_ProgramValues()[std::make_pair(n_target, n_pname)] = n_value;
}

} // namespace fakegl
