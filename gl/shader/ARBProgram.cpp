// Assembly programs of GL_ARB_vertex_program and GL_ARB_fragment_program.
#include "gl/shader/ARBProgram.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/shader/InfoLog.h"
#include "gl/state/State.h"

#include <cstring>

namespace {

const char *const p_s_vertex_header = "=== vertex program (ARB) ===\n";
const char *const p_s_fragment_header = "=== fragment program (ARB) ===\n";

/** The program is bound outside the guard: the shared record must follow. */
void RecordDirectBinding(GLenum n_target, GLuint n_program)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(!p_shadow)
		return; // no record, nothing can go stale
	if(n_target == GL_VERTEX_PROGRAM_ARB)
		p_shadow->n_VertexProgram = n_program;
	else
		p_shadow->n_FragmentProgram = n_program;
}

/**
 * Makes one program, binds it and loads the text into it. Appends the
 * error string as a section when it is not empty. True when OpenGL accepted
 * the text and the section (if any) could be allocated.
 */
bool b_CompileStage(GLenum n_target, const char *p_s_source, const char *p_s_header,
	unsigned int &r_n_program, char **p_s_info_log)
{
	if(!glep::glGenProgramsARB || !glep::glBindProgramARB || !glep::glProgramStringARB)
		return false; // the group was not loaded (b_Supported not run or failed)
	GLuint n_program = 0;
	glep::glGenProgramsARB(1, &n_program);
	r_n_program = n_program;
	glep::glBindProgramARB(n_target, n_program);
	RecordDirectBinding(n_target, n_program);
	glep::glProgramStringARB(n_target, GL_PROGRAM_FORMAT_ASCII_ARB,
		GLsizei(std::strlen(p_s_source)), p_s_source);
	GLint n_error_position = 0; // anything but -1: a query that writes nothing is no success
	glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &n_error_position);
	const char *p_s_error = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
	if(p_s_error && *p_s_error && !b_AppendInfoLogText(p_s_info_log, p_s_header, p_s_error))
		return false;
	return n_error_position == -1;
}

/** Where the parameters of one kind go. */
struct TParameterKind {
	GLenum n_target;
	PFNGLPROGRAMENVPARAMETER4FVARBPROC p_func; ///< the env or the local setter (one signature)
};

/** The target and setter of kinds 1 to 4; false for any other kind. */
bool b_ParameterKind(int n_kind, TParameterKind &r_t_kind)
{
	switch(n_kind) {
	case 1: r_t_kind = {GL_VERTEX_PROGRAM_ARB, glep::glProgramEnvParameter4fvARB}; return true;
	case 2: r_t_kind = {GL_FRAGMENT_PROGRAM_ARB, glep::glProgramEnvParameter4fvARB}; return true;
	case 3: r_t_kind = {GL_VERTEX_PROGRAM_ARB, glep::glProgramLocalParameter4fvARB}; return true;
	case 4: r_t_kind = {GL_FRAGMENT_PROGRAM_ARB, glep::glProgramLocalParameter4fvARB}; return true;
	default: return false;
	}
}

} // namespace

CGL_ARB_program::CGL_ARB_program(const char *p_s_vertex_source, const char *p_s_fragment_source)
	:p_s_VertexSource(p_s_vertex_source), p_s_FragmentSource(p_s_fragment_source),
	b_Compiled(false), n_VertexProgram(0), n_FragmentProgram(0)
{}

CGL_ARB_program::~CGL_ARB_program()
{
	CGL_ARB_program::Delete();
}

bool CGL_ARB_program::b_Supported(bool b_vertex, bool b_fragment)
{
	if(b_vertex && (!CGLExtensionHandler::b_SupportedExtension("GL_ARB_vertex_program") ||
	   CGLExtensionHandler::n_GetARBVertexProgramFuncPointers()))
		return false;
	if(b_fragment && (!CGLExtensionHandler::b_SupportedExtension("GL_ARB_fragment_program") ||
	   CGLExtensionHandler::n_GetARBFragmentProgramFuncPointers()))
		return false;
	return true;
}

bool CGL_ARB_program::b_Compile(CGLState * /*p_state*/, char **p_s_info_log)
{
	Delete();
	const CInfoLogTarget t_log(p_s_info_log);
	p_s_info_log = t_log.p_s_Log();

	bool b_stages = true;
	if(p_s_VertexSource) {
		b_stages = b_CompileStage(GL_VERTEX_PROGRAM_ARB, p_s_VertexSource,
			p_s_vertex_header, n_VertexProgram, p_s_info_log);
	}
	if(b_stages && p_s_FragmentSource) {
		b_stages = b_CompileStage(GL_FRAGMENT_PROGRAM_ARB, p_s_FragmentSource,
			p_s_fragment_header, n_FragmentProgram, p_s_info_log);
	}
	// asked on every path: a refused text leaves GL_INVALID_OPERATION behind,
	// which belongs to this compile and must not fail the next operation checked
	const bool b_no_error = glGetError() == GL_NO_ERROR;
	b_Compiled = b_stages && b_no_error;
	return b_Compiled;
}

bool CGL_ARB_program::b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	if(!b_Compiled || !p_state)
		return false;
	Bind(p_state);
	if(n_count <= 0)
		return true; // nothing to write, whatever the kind
	TParameterKind t_kind;
	if(!p_value || !b_ParameterKind(n_kind, t_kind))
		return false; // no values, a GLSL uniform (kind 0) or an unknown kind
	const char *p_s_source = (t_kind.n_target == GL_VERTEX_PROGRAM_ARB)?
		p_s_VertexSource : p_s_FragmentSource;
	if(!p_s_source || !t_kind.p_func)
		return false; // no program of that target, or the entry point is not loaded
	for(int i = 0; i < n_count; ++i)
		t_kind.p_func(t_kind.n_target, GLuint(n_location + i), p_value + 4 * i);
	return true;
}

void CGL_ARB_program::Bind(CGLState *p_state)
{
	if(!p_state)
		return;
	if(n_VertexProgram) {
		p_state->EnableVertexProgram();
		p_state->BindVertexProgram(n_VertexProgram);
	} else
		p_state->DisableVertexProgram();
	if(n_FragmentProgram) {
		p_state->EnableFragmentProgram();
		p_state->BindFragmentProgram(n_FragmentProgram);
	} else
		p_state->DisableFragmentProgram();
}

void CGL_ARB_program::Release(CGLState *p_state)
{
	if(!p_state)
		return;
	p_state->DisableVertexProgram();
	p_state->DisableFragmentProgram();
}

void CGL_ARB_program::Delete()
{
	b_Compiled = false;
	if(n_VertexProgram) {
		if(glep::glDeleteProgramsARB)
			glep::glDeleteProgramsARB(1, &n_VertexProgram);
		CGLState::NotifyDeleteVertexProgram(n_VertexProgram);
		n_VertexProgram = 0;
	}
	if(n_FragmentProgram) {
		if(glep::glDeleteProgramsARB)
			glep::glDeleteProgramsARB(1, &n_FragmentProgram);
		CGLState::NotifyDeleteFragmentProgram(n_FragmentProgram);
		n_FragmentProgram = 0;
	}
}

int CGL_ARB_program::n_Api() const
{
	return 0;
}
