// The names of every entry-point group, written out here from the groups'
// documented lists (the shared ARB lists expanded), independently of the
// library's own lists in gl/extensions/EntryPointLists.h: the loader tests
// check each loader's lookups against these, so that a name listed in the
// wrong group fails them.
#ifndef KESTRAVA_TESTS_UNIT_ENTRYPOINTGROUPNAMES_H
#define KESTRAVA_TESTS_UNIT_ENTRYPOINTGROUPNAMES_H

#include "gl/extensions/ExtensionHandler.h"

#include <initializer_list>
#include <vector>

namespace group_names {

// Pairs loader functions with the entry-point names they are expected to look up, as plain data
// that a test can walk. Short helper lists hold the names that several ARB groups have in common,
// v_Joined strings them together, and v_Groups builds the finished table, one TGroupNames per
// loader. A test takes an entry, makes either all names or a single one unresolvable on the fake
// OpenGL, calls the loader and compares the count it returns with the list. There is no shared
// state: the lists are built anew on each call, and the tables can be read in any order.
struct TGroupNames {
	// A label for the test trace, not a key: several entries add words after the extension's name,
	// such as "its unsigned uniform setters", so it can't be searched for in an extension string.
	const char *p_s_group;
	// Returns how many of the group's names failed to resolve, so 0 means that all were found. The
	// tests also pass this pointer to n_MissingFuncPointers, where it serves to say which group to
	// probe, so it must be the address of the loader itself and not of a wrapper around it.
	int (*p_loader)();
	// The size counts as much as the content: with nothing resolving, the loader must return
	// exactly this many, and with one name missing it must return 1. A name left out or written
	// twice breaks the first check, and a name the loader doesn't look up gives 0 in the second.
	// The list may be empty, and then the loader has to return 0. The pointers refer to string
	// literals, so nothing has to be freed and copies of the vector stay valid.
	std::vector<const char*> v_names;
};

/** The generic vertex-attribute setters and arrays, shared by the ARB vertex program and vertex shader. */
inline std::vector<const char*> v_ARBVertexAttrib()
{
	// 39 names. To check for a gap, count by form: 12 scalar setters (one to four components in s,
	// f and d) and 4Nub make 13, the vector setters for one to three components add 9, those for
	// four components 8 plain and 6 normalised (N), and the pointer, enable and disable calls 3. A
	// change here alters the expected size of both vertex groups.
	return {
		"glVertexAttrib1sARB", "glVertexAttrib1fARB", "glVertexAttrib1dARB", "glVertexAttrib2sARB",
		"glVertexAttrib2fARB", "glVertexAttrib2dARB", "glVertexAttrib3sARB", "glVertexAttrib3fARB",
		"glVertexAttrib3dARB", "glVertexAttrib4sARB", "glVertexAttrib4fARB", "glVertexAttrib4dARB",
		"glVertexAttrib4NubARB", "glVertexAttrib1svARB", "glVertexAttrib1fvARB", "glVertexAttrib1dvARB",
		"glVertexAttrib2svARB", "glVertexAttrib2fvARB", "glVertexAttrib2dvARB", "glVertexAttrib3svARB",
		"glVertexAttrib3fvARB", "glVertexAttrib3dvARB", "glVertexAttrib4bvARB", "glVertexAttrib4svARB",
		"glVertexAttrib4ivARB", "glVertexAttrib4ubvARB", "glVertexAttrib4usvARB",
		"glVertexAttrib4uivARB", "glVertexAttrib4fvARB", "glVertexAttrib4dvARB", "glVertexAttrib4NbvARB",
		"glVertexAttrib4NsvARB", "glVertexAttrib4NivARB", "glVertexAttrib4NubvARB",
		"glVertexAttrib4NusvARB", "glVertexAttrib4NuivARB", "glVertexAttribPointerARB",
		"glEnableVertexAttribArrayARB", "glDisableVertexAttribArrayARB",
	};
}

/** The vertex-attribute queries, shared by the ARB vertex program and vertex shader. */
inline std::vector<const char*> v_ARBVertexAttribQuery()
{
	// Kept apart from the setters because both groups place other names between the two lists.
	// With these four the vertex shader group comes to 39 + 3 + 4 = 46 names.
	return {"glGetVertexAttribdvARB", "glGetVertexAttribfvARB", "glGetVertexAttribivARB",
		"glGetVertexAttribPointervARB"};
}

/** The program calls but glIsProgramARB, shared by the ARB vertex and fragment programs. */
inline std::vector<const char*> v_ARBProgram()
{
	// 18 names. Both callers append glIsProgramARB themselves, which makes 19 for the fragment
	// program. Adding it here as well would list it twice and raise the expected count to 20,
	// while the loader makes 19 lookups.
	return {
		"glProgramStringARB", "glBindProgramARB", "glDeleteProgramsARB", "glGenProgramsARB",
		"glProgramEnvParameter4dARB", "glProgramEnvParameter4dvARB", "glProgramEnvParameter4fARB",
		"glProgramEnvParameter4fvARB", "glProgramLocalParameter4dARB", "glProgramLocalParameter4dvARB",
		"glProgramLocalParameter4fARB", "glProgramLocalParameter4fvARB", "glGetProgramEnvParameterdvARB",
		"glGetProgramEnvParameterfvARB", "glGetProgramLocalParameterdvARB",
		"glGetProgramLocalParameterfvARB", "glGetProgramivARB", "glGetProgramStringARB",
	};
}

// Appends the parts in the order given and keeps duplicates, so the size of the result is the sum
// of the parts' sizes. Parts must therefore not overlap within one group. Only the pointers are
// copied, not the characters.
inline std::vector<const char*> v_Joined(std::initializer_list<std::vector<const char*>> t_parts)
{
	std::vector<const char*> v_names;
	// By reference, as the elements of an initializer_list are const and could only be copied,
	// never moved out.
	for(const std::vector<const char*> &r_part : t_parts)
		v_names.insert(v_names.end(), r_part.begin(), r_part.end());
	return v_names;
}

// A loader is checked against written-out names only through its entry here, so a new loader needs
// one. Names may recur between groups but not inside one: the two vertex groups have 43 in common
// (39 + 4) and the two program groups 19. Those 62 repeats are the gap between the 409 names and
// 347 variables that ExtensionHandlerTest expects of the first thirteen groups.
inline std::vector<TGroupNames> v_Groups()
{
	// The loaders are static members, which is why their addresses fit the plain function pointer
	// in TGroupNames; a non-static one would not compile here.
	typedef CGLExtensionHandler H;
	// The braces fill the fields by position: label, loader, names. The vertex program, for
	// example, joins 39 + 18 + 4 + 1 = 62 names. Suffixes matter, since glVertexAttrib1s of OpenGL
	// 2.0 and glVertexAttrib1sARB are separate lookups. The empty list of GL_ARB_fragment_shader
	// is deliberate: its loader has nothing to look up and returns 0 even without a context.
	return {
		{"OpenGL 1.2", &H::n_GetGL12FuncPointers, {
			"glBlendColor", "glBlendEquation", "glDrawRangeElements", "glColorTable",
			"glColorTableParameterfv", "glColorTableParameteriv", "glCopyColorTable", "glGetColorTable",
			"glGetColorTableParameterfv", "glGetColorTableParameteriv", "glColorSubTable",
			"glCopyColorSubTable", "glConvolutionFilter1D", "glConvolutionFilter2D",
			"glConvolutionParameterf", "glConvolutionParameterfv", "glConvolutionParameteri",
			"glConvolutionParameteriv", "glCopyConvolutionFilter1D", "glCopyConvolutionFilter2D",
			"glGetConvolutionFilter", "glGetConvolutionParameterfv", "glGetConvolutionParameteriv",
			"glGetSeparableFilter", "glSeparableFilter2D", "glGetHistogram", "glGetHistogramParameterfv",
			"glGetHistogramParameteriv", "glGetMinmax", "glGetMinmaxParameterfv", "glGetMinmaxParameteriv",
			"glHistogram", "glMinmax", "glResetHistogram", "glResetMinmax", "glTexImage3D",
			"glTexSubImage3D", "glCopyTexSubImage3D",
		}},
		{"OpenGL 1.3", &H::n_GetGL13FuncPointers, {
			"glActiveTexture", "glClientActiveTexture", "glMultiTexCoord1d", "glMultiTexCoord1dv",
			"glMultiTexCoord1f", "glMultiTexCoord1fv", "glMultiTexCoord1i", "glMultiTexCoord1iv",
			"glMultiTexCoord1s", "glMultiTexCoord1sv", "glMultiTexCoord2d", "glMultiTexCoord2dv",
			"glMultiTexCoord2f", "glMultiTexCoord2fv", "glMultiTexCoord2i", "glMultiTexCoord2iv",
			"glMultiTexCoord2s", "glMultiTexCoord2sv", "glMultiTexCoord3d", "glMultiTexCoord3dv",
			"glMultiTexCoord3f", "glMultiTexCoord3fv", "glMultiTexCoord3i", "glMultiTexCoord3iv",
			"glMultiTexCoord3s", "glMultiTexCoord3sv", "glMultiTexCoord4d", "glMultiTexCoord4dv",
			"glMultiTexCoord4f", "glMultiTexCoord4fv", "glMultiTexCoord4i", "glMultiTexCoord4iv",
			"glMultiTexCoord4s", "glMultiTexCoord4sv",
		}},
		{"OpenGL 1.4", &H::n_GetGL14FuncPointers, {
			"glBlendFuncSeparate", "glFogCoordf", "glFogCoordfv", "glFogCoordd", "glFogCoorddv",
			"glFogCoordPointer", "glMultiDrawArrays", "glMultiDrawElements", "glPointParameterf",
			"glPointParameterfv", "glPointParameteri", "glPointParameteriv", "glSecondaryColor3b",
			"glSecondaryColor3bv", "glSecondaryColor3d", "glSecondaryColor3dv", "glSecondaryColor3f",
			"glSecondaryColor3fv", "glSecondaryColor3i", "glSecondaryColor3iv", "glSecondaryColor3s",
			"glSecondaryColor3sv", "glSecondaryColor3ub", "glSecondaryColor3ubv", "glSecondaryColor3ui",
			"glSecondaryColor3uiv", "glSecondaryColor3us", "glSecondaryColor3usv", "glSecondaryColorPointer",
			"glWindowPos2d", "glWindowPos2dv", "glWindowPos2f", "glWindowPos2fv", "glWindowPos2i",
			"glWindowPos2iv", "glWindowPos2s", "glWindowPos2sv", "glWindowPos3d", "glWindowPos3dv",
			"glWindowPos3f", "glWindowPos3fv", "glWindowPos3i", "glWindowPos3iv", "glWindowPos3s",
			"glWindowPos3sv",
		}},
		{"GL_EXT_framebuffer_object", &H::n_GetEXTFramebufferObjectFuncPointers, {
			"glIsRenderbufferEXT", "glBindRenderbufferEXT", "glDeleteRenderbuffersEXT",
			"glGenRenderbuffersEXT", "glRenderbufferStorageEXT", "glGetRenderbufferParameterivEXT",
			"glIsFramebufferEXT", "glBindFramebufferEXT", "glDeleteFramebuffersEXT", "glGenFramebuffersEXT",
			"glCheckFramebufferStatusEXT", "glFramebufferTexture1DEXT", "glFramebufferTexture2DEXT",
			"glFramebufferTexture3DEXT", "glFramebufferRenderbufferEXT",
			"glGetFramebufferAttachmentParameterivEXT", "glGenerateMipmapEXT",
		}},
		{"OpenGL 2.0", &H::n_GetGL20FuncPointers, {
			"glDeleteShader", "glDetachShader", "glCreateShader", "glShaderSource", "glCompileShader",
			"glCreateProgram", "glAttachShader", "glLinkProgram", "glUseProgram", "glDeleteProgram",
			"glValidateProgram", "glUniform1f", "glUniform2f", "glUniform3f", "glUniform4f", "glUniform1i",
			"glUniform2i", "glUniform3i", "glUniform4i", "glUniform1fv", "glUniform2fv", "glUniform3fv",
			"glUniform4fv", "glUniform1iv", "glUniform2iv", "glUniform3iv", "glUniform4iv",
			"glUniformMatrix2fv", "glUniformMatrix3fv", "glUniformMatrix4fv", "glBindAttribLocation",
			"glGetAttribLocation", "glVertexAttrib1d", "glVertexAttrib1dv", "glVertexAttrib1f",
			"glVertexAttrib1fv", "glVertexAttrib1s", "glVertexAttrib1sv", "glVertexAttrib2d",
			"glVertexAttrib2dv", "glVertexAttrib2f", "glVertexAttrib2fv", "glVertexAttrib2s",
			"glVertexAttrib2sv", "glVertexAttrib3d", "glVertexAttrib3dv", "glVertexAttrib3f",
			"glVertexAttrib3fv", "glVertexAttrib3s", "glVertexAttrib3sv", "glVertexAttrib4Nbv",
			"glVertexAttrib4Niv", "glVertexAttrib4Nsv", "glVertexAttrib4Nub", "glVertexAttrib4Nubv",
			"glVertexAttrib4Nuiv", "glVertexAttrib4Nusv", "glVertexAttrib4bv", "glVertexAttrib4d",
			"glVertexAttrib4dv", "glVertexAttrib4f", "glVertexAttrib4fv", "glVertexAttrib4iv",
			"glVertexAttrib4s", "glVertexAttrib4sv", "glVertexAttrib4ubv", "glVertexAttrib4uiv",
			"glVertexAttrib4usv", "glVertexAttribPointer", "glEnableVertexAttribArray",
			"glDisableVertexAttribArray", "glGetVertexAttribdv", "glGetVertexAttribfv",
			"glGetVertexAttribiv", "glGetVertexAttribPointerv", "glIsShader", "glIsProgram", "glGetShaderiv",
			"glGetProgramiv", "glGetAttachedShaders", "glGetShaderInfoLog", "glGetProgramInfoLog",
			"glGetUniformLocation", "glGetActiveUniform", "glGetUniformfv", "glGetUniformiv",
			"glGetShaderSource", "glGetActiveAttrib", "glDrawBuffers", "glStencilFuncSeparate",
			"glStencilOpSeparate", "glStencilMaskSeparate", "glBlendEquationSeparate",
		}},
		{"GL_ARB_vertex_program", &H::n_GetARBVertexProgramFuncPointers,
			v_Joined({v_ARBVertexAttrib(), v_ARBProgram(), v_ARBVertexAttribQuery(), {"glIsProgramARB"}})},
		{"GL_ARB_fragment_program", &H::n_GetARBFragmentProgramFuncPointers,
			v_Joined({v_ARBProgram(), {"glIsProgramARB"}})},
		{"GL_ARB_vertex_shader", &H::n_GetARBVertexShaderFuncPointers,
			v_Joined({v_ARBVertexAttrib(), {"glBindAttribLocationARB", "glGetActiveAttribARB",
				"glGetAttribLocationARB"}, v_ARBVertexAttribQuery()})},
		{"GL_ARB_fragment_shader", &H::n_GetARBFragmentShaderFuncPointers, {
		}},
		{"GL_ARB_shader_objects", &H::n_GetARBShaderObjectsFuncPointers, {
			"glDeleteObjectARB", "glGetHandleARB", "glDetachObjectARB", "glCreateShaderObjectARB",
			"glShaderSourceARB", "glCompileShaderARB", "glCreateProgramObjectARB", "glAttachObjectARB",
			"glLinkProgramARB", "glUseProgramObjectARB", "glValidateProgramARB", "glUniform1fARB",
			"glUniform2fARB", "glUniform3fARB", "glUniform4fARB", "glUniform1iARB", "glUniform2iARB",
			"glUniform3iARB", "glUniform4iARB", "glUniform1fvARB", "glUniform2fvARB", "glUniform3fvARB",
			"glUniform4fvARB", "glUniform1ivARB", "glUniform2ivARB", "glUniform3ivARB", "glUniform4ivARB",
			"glUniformMatrix2fvARB", "glUniformMatrix3fvARB", "glUniformMatrix4fvARB",
			"glGetObjectParameterfvARB", "glGetObjectParameterivARB", "glGetInfoLogARB",
			"glGetAttachedObjectsARB", "glGetUniformLocationARB", "glGetActiveUniformARB",
			"glGetUniformfvARB", "glGetUniformivARB", "glGetShaderSourceARB",
		}},
		{"GL_ARB_vertex_buffer_object", &H::n_GetARBVertexBufferObjectFuncPointers, {
			"glBindBufferARB", "glDeleteBuffersARB", "glGenBuffersARB", "glIsBufferARB", "glBufferDataARB",
			"glBufferSubDataARB", "glGetBufferSubDataARB", "glMapBufferARB", "glUnmapBufferARB",
			"glGetBufferParameterivARB", "glGetBufferPointervARB",
		}},
		{"GL_EXT_geometry_shader4", &H::n_GetEXTGeometryShader4FuncPointers, {
			"glProgramParameteriEXT", "glFramebufferTextureEXT", "glFramebufferTextureLayerEXT",
			"glFramebufferTextureFaceEXT",
		}},
		{"GL_EXT_blend_minmax", &H::n_GetEXTBlendMinmaxFuncPointers, {
			"glBlendEquationEXT",
		}},
		{"GL_EXT_gpu_shader4, its unsigned uniform setters", &H::n_GetEXTGPUShader4FuncPointers, {
			"glUniform1uivEXT", "glUniform2uivEXT", "glUniform3uivEXT", "glUniform4uivEXT",
		}},
		{"OpenGL 2.1, its non-square matrix setters", &H::n_GetGL21FuncPointers, {
			"glUniformMatrix2x3fv", "glUniformMatrix3x2fv", "glUniformMatrix2x4fv", "glUniformMatrix4x2fv",
			"glUniformMatrix3x4fv", "glUniformMatrix4x3fv",
		}},
		{"GL_KHR_debug, its messages, groups and labels", &H::n_GetKHRDebugFuncPointers, {
			"glDebugMessageControl", "glDebugMessageCallback", "glPushDebugGroup", "glPopDebugGroup",
			"glObjectLabel",
		}},
		{"GL_ARB_debug_output, its messages", &H::n_GetARBDebugOutputFuncPointers, {
			"glDebugMessageControlARB", "glDebugMessageCallbackARB",
		}},
	};
}

} // namespace group_names

#endif // KESTRAVA_TESTS_UNIT_ENTRYPOINTGROUPNAMES_H
