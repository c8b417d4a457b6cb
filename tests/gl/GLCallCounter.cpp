// The counting definitions of the OpenGL 1.1 calls and the wrappers of the
// program-binding entry points (see GLCallCounter.h).
#include "tests/gl/GLCallCounter.h"

#include "gl/extensions/EntryPoints.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool b_counting = false;
std::vector<std::string> v_calls;

void Count(const char *p_s_function)
{
	if(b_counting)
		v_calls.push_back(p_s_function);
}

/** The driver's definition of a function this binary defines again. */
template <class TFunc>
TFunc p_Driver(const char *p_s_name)
{
	void *p_func = dlsym(RTLD_NEXT, p_s_name);
	if(!p_func) {
		std::fprintf(stderr, "GLCallCounter: the driver has no %s\n", p_s_name);
		std::abort();
	}
	return reinterpret_cast<TFunc>(p_func);
}

#define KESTRAVA_DRIVER(name) \
	static const auto p_driver = p_Driver<decltype(&::name)>(#name)

decltype(glep::glBindProgramARB) p_bind_program_arb = nullptr;
decltype(glep::glUseProgram) p_use_program = nullptr;
decltype(glep::glUseProgramObjectARB) p_use_program_object = nullptr;

void APIENTRY CountedBindProgramARB(GLenum n_target, GLuint n_program)
{
	Count("glBindProgramARB");
	p_bind_program_arb(n_target, n_program);
}

void APIENTRY CountedUseProgram(GLuint n_program)
{
	Count("glUseProgram");
	p_use_program(n_program);
}

void APIENTRY CountedUseProgramObjectARB(GLhandleARB n_program)
{
	Count("glUseProgramObjectARB");
	p_use_program_object(n_program);
}

/** Points the variable at the wrapper, keeping the driver's function for it. */
template <class TFunc>
void Wrap(TFunc &r_variable, TFunc &r_saved, TFunc p_wrapper)
{
	r_saved = r_variable;
	if(r_variable)
		r_variable = p_wrapper;
}

} // namespace

extern "C" {

void GLAPIENTRY glEnable(GLenum n_cap)
{
	KESTRAVA_DRIVER(glEnable);
	Count("glEnable");
	p_driver(n_cap);
}

void GLAPIENTRY glDisable(GLenum n_cap)
{
	KESTRAVA_DRIVER(glDisable);
	Count("glDisable");
	p_driver(n_cap);
}

void GLAPIENTRY glBindTexture(GLenum n_target, GLuint n_texture)
{
	KESTRAVA_DRIVER(glBindTexture);
	Count("glBindTexture");
	p_driver(n_target, n_texture);
}

void GLAPIENTRY glColor3f(GLfloat f_r, GLfloat f_g, GLfloat f_b)
{
	KESTRAVA_DRIVER(glColor3f);
	Count("glColor3f");
	p_driver(f_r, f_g, f_b);
}

void GLAPIENTRY glClearColor(GLclampf f_r, GLclampf f_g, GLclampf f_b, GLclampf f_a)
{
	KESTRAVA_DRIVER(glClearColor);
	Count("glClearColor");
	p_driver(f_r, f_g, f_b, f_a);
}

void GLAPIENTRY glLineWidth(GLfloat f_width)
{
	KESTRAVA_DRIVER(glLineWidth);
	Count("glLineWidth");
	p_driver(f_width);
}

void GLAPIENTRY glDepthMask(GLboolean b_flag)
{
	KESTRAVA_DRIVER(glDepthMask);
	Count("glDepthMask");
	p_driver(b_flag);
}

void GLAPIENTRY glBlendFunc(GLenum n_src, GLenum n_dst)
{
	KESTRAVA_DRIVER(glBlendFunc);
	Count("glBlendFunc");
	p_driver(n_src, n_dst);
}

} // extern "C"

CGLCallCount::CGLCallCount()
{
	v_calls.clear();
	Wrap(glep::glBindProgramARB, p_bind_program_arb, &CountedBindProgramARB);
	Wrap(glep::glUseProgram, p_use_program, &CountedUseProgram);
	Wrap(glep::glUseProgramObjectARB, p_use_program_object, &CountedUseProgramObjectARB);
	b_counting = true;
}

CGLCallCount::~CGLCallCount()
{
	b_counting = false;
	glep::glBindProgramARB = p_bind_program_arb;
	glep::glUseProgram = p_use_program;
	glep::glUseProgramObjectARB = p_use_program_object;
}

const std::vector<std::string> &CGLCallCount::r_Calls() const
{
	return v_calls;
}

void CGLCallCount::Clear()
{
	v_calls.clear();
}
