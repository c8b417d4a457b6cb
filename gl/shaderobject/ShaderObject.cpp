// The shader object: choice of implementation, compile and link, the
// parameter list, the default table with the sampler units, the upload list
// and binding.
#include "gl/shaderobject/ShaderObject.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/shader/ARBProgram.h"
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "gl/shaderobject/Registry.h"
#include "gl/shaderobject/ShaderInfo.h"
#include "gl/shaderobject/ShaderParams.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

namespace {

// ---- upload functions ----------------------------------------------------------
//
// Each is instantiated over the address of its entry-point variable, so the
// build of the upload list can tell whether the entry point is loaded.

template <auto *p_entry, GLenum n_target>
void UploadProgramParameter(CGLState *, CGLShader *, int n_index, int, const void *p_value)
{
	(*p_entry)(n_target, GLuint(n_index), static_cast<const GLfloat*>(p_value));
}

// All the upload functions share one signature so that the table and Bind can treat them alike.
// The state and shader arguments are therefore present but unused.
template <auto *p_entry>
void UploadFloats(CGLState *, CGLShader *, int n_location, int n_count, const void *p_value)
{
	(*p_entry)(n_location, n_count, static_cast<const GLfloat*>(p_value));
}

// Besides integer vectors this also sends booleans and sampler units, since n_UploadFunction maps
// both classes to the int functions.
template <auto *p_entry>
void UploadInts(CGLState *, CGLShader *, int n_location, int n_count, const void *p_value)
{
	(*p_entry)(n_location, n_count, static_cast<const GLint*>(p_value));
}

template <auto *p_entry>
void UploadUnsigneds(CGLState *, CGLShader *, int n_location, int n_count, const void *p_value)
{
	(*p_entry)(n_location, n_count, static_cast<const GLuint*>(p_value));
}

template <auto *p_entry>
void UploadMatrices(CGLState *, CGLShader *, int n_location, int n_count, const void *p_value)
{
	(*p_entry)(n_location, n_count, GL_FALSE, static_cast<const GLfloat*>(p_value)); // column order, untransposed
}

// The entry-point variable is read when this is called, not when the table is built. The table
// itself is constexpr and holds only addresses, so it stays correct whenever the pointers get
// loaded.
template <auto *p_entry>
bool b_Loaded()
{
	return *p_entry != nullptr;
}

// An upload function paired with the test for its own entry point. b_BuildUploadList must call
// p_Loaded before it stores p_Upload, because the upload function calls through the entry point
// without checking it.
struct TUploadFunction {
	TUploadFunc p_Upload;
	bool (*p_Loaded)();
};

// The same entry point is named twice, so that the upload function and its loaded test cannot
// refer to different variables.
#define KGL_PROGRAM_PARAM(entry, target) \
	{&UploadProgramParameter<&glep::entry, target>, &b_Loaded<&glep::entry>}
// Here kind is one of the Upload* templates above that take only an entry point.
// UploadProgramParameter needs a target as well and has its own macro.
#define KGL_UPLOAD(kind, entry) {&kind<&glep::entry>, &b_Loaded<&glep::entry>}
/** One group of GLSL uniform functions, in the order of the uniform_* offsets. */
#define KGL_UNIFORM_GROUP(suffix) \
	KGL_UPLOAD(UploadFloats, glUniform1fv##suffix), \
	KGL_UPLOAD(UploadFloats, glUniform2fv##suffix), \
	KGL_UPLOAD(UploadFloats, glUniform3fv##suffix), \
	KGL_UPLOAD(UploadFloats, glUniform4fv##suffix), \
	KGL_UPLOAD(UploadInts, glUniform1iv##suffix), \
	KGL_UPLOAD(UploadInts, glUniform2iv##suffix), \
	KGL_UPLOAD(UploadInts, glUniform3iv##suffix), \
	KGL_UPLOAD(UploadInts, glUniform4iv##suffix), \
	KGL_UPLOAD(UploadMatrices, glUniformMatrix2fv##suffix), \
	KGL_UPLOAD(UploadMatrices, glUniformMatrix3fv##suffix), \
	KGL_UPLOAD(UploadMatrices, glUniformMatrix4fv##suffix)

/** Every upload function, laid out as the upload_* offsets say. */
constexpr TUploadFunction p_upload_function_list[] = {
	// upload_ProgramParameter: the parameter kinds in their order
	KGL_PROGRAM_PARAM(glProgramEnvParameter4fvARB, GL_VERTEX_PROGRAM_ARB),
	KGL_PROGRAM_PARAM(glProgramEnvParameter4fvARB, GL_FRAGMENT_PROGRAM_ARB),
	KGL_PROGRAM_PARAM(glProgramLocalParameter4fvARB, GL_VERTEX_PROGRAM_ARB),
	KGL_PROGRAM_PARAM(glProgramLocalParameter4fvARB, GL_FRAGMENT_PROGRAM_ARB),
	// upload_ARB_Uniform: GL_ARB_shader_objects
	KGL_UNIFORM_GROUP(ARB),
	// upload_Core_Uniform: OpenGL 2.0
	KGL_UNIFORM_GROUP(),
	// upload_UnsignedEXT: GL_EXT_gpu_shader4
	KGL_UPLOAD(UploadUnsigneds, glUniform1uivEXT),
	KGL_UPLOAD(UploadUnsigneds, glUniform2uivEXT),
	KGL_UPLOAD(UploadUnsigneds, glUniform3uivEXT),
	KGL_UPLOAD(UploadUnsigneds, glUniform4uivEXT),
	// upload_NonSquare: OpenGL 2.1, in the order of the nonsquare_* offsets
	KGL_UPLOAD(UploadMatrices, glUniformMatrix2x3fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix3x2fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix2x4fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix4x2fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix3x4fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix4x3fv)
};

#undef KGL_UNIFORM_GROUP
#undef KGL_UPLOAD
#undef KGL_PROGRAM_PARAM

/** Whether the function at n_index is the given one. */
constexpr bool b_UploadAt(int n_index, TUploadFunc p_upload)
{
	// Comparing addresses works at compile time because each instantiation is a distinct function,
	// so a misplaced table entry stops the build instead of sending data through the wrong call.
	return p_upload_function_list[n_index].p_Upload == p_upload;
}

// the table against its layout: the count, and the first and last function
// of every part (a part that is longer or shorter than its offsets say moves
// every later one), each non-square matrix where its offset names it
static_assert(sizeof(p_upload_function_list) / sizeof(p_upload_function_list[0]) == upload_FunctionNum,
	"the upload table has the layout's size");
// The table holds these two functions at indices 0 and 3. The check thus ties the first and the
// last kind to them and keeps the kinds three apart, as the subtraction in n_UploadFunction
// expects.
static_assert(b_UploadAt(upload_ProgramParameter + param_VertexEnv - 1,
	&UploadProgramParameter<&glep::glProgramEnvParameter4fvARB, GL_VERTEX_PROGRAM_ARB>) &&
	b_UploadAt(upload_ProgramParameter + param_FragmentLocal - 1,
	&UploadProgramParameter<&glep::glProgramLocalParameter4fvARB, GL_FRAGMENT_PROGRAM_ARB>),
	"program parameters are indexed by their kind");
// Counted in the table, this group fills indices 4 to 14: float vectors from 4, int vectors from
// 8, square matrices from 12, with the 4x4 matrix last at 14.
static_assert(b_UploadAt(upload_ARB_Uniform + uniform_FloatVectors, &UploadFloats<&glep::glUniform1fvARB>) &&
	b_UploadAt(upload_ARB_Uniform + uniform_IntVectors, &UploadInts<&glep::glUniform1ivARB>) &&
	b_UploadAt(upload_ARB_Uniform + uniform_SquareMatrices, &UploadMatrices<&glep::glUniformMatrix2fvARB>) &&
	b_UploadAt(upload_ARB_Uniform + uniform_GroupSize - 1, &UploadMatrices<&glep::glUniformMatrix4fvARB>),
	"the GL_ARB_shader_objects group stands at its offset");
// This group has the same inner order as the one before and fills indices 15 to 25, which is why
// n_UploadFunction can switch between the two by changing only the group's base.
static_assert(b_UploadAt(upload_Core_Uniform + uniform_FloatVectors, &UploadFloats<&glep::glUniform1fv>) &&
	b_UploadAt(upload_Core_Uniform + uniform_IntVectors, &UploadInts<&glep::glUniform1iv>) &&
	b_UploadAt(upload_Core_Uniform + uniform_SquareMatrices, &UploadMatrices<&glep::glUniformMatrix2fv>) &&
	b_UploadAt(upload_Core_Uniform + uniform_GroupSize - 1, &UploadMatrices<&glep::glUniformMatrix4fv>),
	"the OpenGL 2.0 group stands at its offset");
// The four unsigned functions fill indices 26 to 29, ordered by component count, so that the count
// can serve as the offset.
static_assert(b_UploadAt(upload_UnsignedEXT, &UploadUnsigneds<&glep::glUniform1uivEXT>) &&
	b_UploadAt(upload_UnsignedEXT + 3, &UploadUnsigneds<&glep::glUniform4uivEXT>),
	"the unsigned vectors stand at their offset");
// All six are checked, not just the ends: two swapped neighbours such as 2x3 and 3x2 would leave
// the first and last entries in place and go unnoticed.
static_assert(b_UploadAt(upload_NonSquare + nonsquare_2x3, &UploadMatrices<&glep::glUniformMatrix2x3fv>) &&
	b_UploadAt(upload_NonSquare + nonsquare_3x2, &UploadMatrices<&glep::glUniformMatrix3x2fv>) &&
	b_UploadAt(upload_NonSquare + nonsquare_2x4, &UploadMatrices<&glep::glUniformMatrix2x4fv>) &&
	b_UploadAt(upload_NonSquare + nonsquare_4x2, &UploadMatrices<&glep::glUniformMatrix4x2fv>) &&
	b_UploadAt(upload_NonSquare + nonsquare_3x4, &UploadMatrices<&glep::glUniformMatrix3x4fv>) &&
	b_UploadAt(upload_NonSquare + nonsquare_4x3, &UploadMatrices<&glep::glUniformMatrix4x3fv>),
	"each non-square matrix stands where its offset names it");

/** The function of a square matrix type within a uniform group, or -1. */
int n_SquareMatrixFunction(int n_type)
{
	// The results are relative to the start of a uniform group, so the caller adds the base of the
	// ARB or the core group. The matrices stand there in the order 2, 3, 4.
	switch(n_type) {
	case type_FloatMat2: return uniform_SquareMatrices + 0;
	case type_FloatMat3: return uniform_SquareMatrices + 1;
	case type_FloatMat4: return uniform_SquareMatrices + 2;
	}
	return -1;
}

/** The offset of a non-square matrix type within its part, or -1. */
int n_NonSquareFunction(int n_type)
{
	// The result is relative to upload_NonSquare. Any type that is not listed gives -1, which
	// n_Offset passes on as "cannot be sent".
	switch(n_type) {
	case type_FloatMat2x3: return nonsquare_2x3;
	case type_FloatMat3x2: return nonsquare_3x2;
	case type_FloatMat2x4: return nonsquare_2x4;
	case type_FloatMat4x2: return nonsquare_4x2;
	case type_FloatMat3x4: return nonsquare_3x4;
	case type_FloatMat4x3: return nonsquare_4x3;
	}
	return -1;
}

/** The components of a vector type of one class with variant 0, 1 to 4, or -1. */
int n_VectorComponents(int n_type, int n_class)
{
	// The type code is rebuilt from its component count and class and compared with the original.
	// A code with any other variant does not match and is refused, even if its class and count
	// look right.
	const int n_components = n_ParamTypeComponents(n_type);
	return (n_type == n_TypeCode(n_components, n_class) && n_components >= 1 && n_components <= 4)?
		n_components : -1;
}

/** n_index plus n_offset, or -1 for an n_offset of -1. */
int n_Offset(int n_index, int n_offset)
{
	// The -1 must survive the addition. Added blindly to upload_UnsignedEXT - 1, which is 25, it
	// would give 24, a valid index of an unrelated matrix function.
	return (n_offset < 0)? -1 : n_index + n_offset;
}

/**
 * Index of the upload function for a parameter under an API kind, or -1 when
 * that API cannot send it.
 */
int n_UploadFunction(int n_api, int n_kind, int n_type)
{
	// API kind 0 is the assembly program path, where the parameter kind alone selects the
	// function: it encodes both env or local and vertex or fragment.
	if(n_api == 0) {
		// the type code is not consulted: a binding is one float vector
		return (n_kind >= param_VertexEnv && n_kind <= param_FragmentLocal)?
			upload_ProgramParameter + n_kind - param_VertexEnv : -1;
	}
	// The two GLSL APIs handle plain uniforms only; a program parameter kind reaching them has no
	// matching function.
	if((n_api != 1 && n_api != 2) || n_kind != param_Uniform)
		return -1;
	// From here on only the base differs between the APIs, except for unsigned vectors and
	// non-square matrices, which have a single part each and are refused for API 1.
	const int n_group = (n_api == 1)? upload_ARB_Uniform : upload_Core_Uniform;
	const int n_class = n_ParamTypeClass(n_type);
	switch(n_class) {
	case typeclass_Float:
		// Component counts start at 1 while the table starts at 0, hence the - 1. A
		// three-component float under API 2 gives 15 + 0 - 1 + 3 = 17, the entry of glUniform3fv.
		return n_Offset(n_group + uniform_FloatVectors - 1, n_VectorComponents(n_type, n_class));
	case typeclass_Int:
	case typeclass_Bool: // sent as int
		return n_Offset(n_group + uniform_IntVectors - 1, n_VectorComponents(n_type, n_class));
	case typeclass_Unsigned:
		return (n_api != 2)? -1 : n_Offset(upload_UnsignedEXT - 1, n_VectorComponents(n_type, n_class));
	case typeclass_SquareMatrix:
		return n_Offset(n_group, n_SquareMatrixFunction(n_type));
	case typeclass_NonSquareMatrix:
		return (n_api != 2)? -1 : n_Offset(upload_NonSquare, n_NonSquareFunction(n_type));
	case typeclass_Sampler: // its texture unit, one int
		// A sampler always uses the first int entry, the one-component function, whatever its
		// sampler type.
		return (n_type >= type_SamplerFirst && n_type <= type_SamplerLast)?
			n_group + uniform_IntVectors : -1;
	}
	return -1;
}

} // namespace

// ---- TParamInfo ------------------------------------------------------------------

TParamInfo::TParamInfo()
	:p_s_Name(nullptr), n_Offset(0), n_Kind(param_Uniform), n_Type(0), n_Location(-1), n_Count(0)
{}

// Takes over p_s_name without copying it. It must come from new[], since the destructor frees it
// with delete[], and the caller must not free it afterwards.
TParamInfo::TParamInfo(char *p_s_name, int n_offset, int n_kind, int n_type, int n_location, int n_count)
	:p_s_Name(p_s_name), n_Offset(n_offset), n_Kind(n_kind), n_Type(n_type),
	n_Location(n_location), n_Count(n_count)
{}

// The name is duplicated so that both objects can free their own. If the duplicate cannot be
// allocated the copy has a null name, and the other fields are still valid.
TParamInfo::TParamInfo(const TParamInfo &r_other)
	:p_s_Name(p_s_DupString(r_other.p_s_Name)), n_Offset(r_other.n_Offset),
	n_Kind(r_other.n_Kind), n_Type(r_other.n_Type), n_Location(r_other.n_Location),
	n_Count(r_other.n_Count)
{}

// Being noexcept lets std::vector move the entries when it reallocates. Otherwise it would copy
// them, allocating every name again and possibly losing one.
TParamInfo::TParamInfo(TParamInfo &&r_other) noexcept
	:p_s_Name(r_other.p_s_Name), n_Offset(r_other.n_Offset), n_Kind(r_other.n_Kind),
	n_Type(r_other.n_Type), n_Location(r_other.n_Location), n_Count(r_other.n_Count)
{
	// Without this both objects would delete the same name.
	r_other.p_s_Name = nullptr;
}

// The argument is taken by value, so it is copied or moved before anything here changes. One
// operator thus serves both assignments, and assigning an object to itself works.
TParamInfo &TParamInfo::operator =(TParamInfo r_other) noexcept
{
	std::swap(p_s_Name, r_other.p_s_Name); // the old name goes with r_other
	n_Offset = r_other.n_Offset;
	n_Kind = r_other.n_Kind;
	n_Type = r_other.n_Type;
	n_Location = r_other.n_Location;
	n_Count = r_other.n_Count;
	return *this;
}

TParamInfo::~TParamInfo()
{
	delete[] p_s_Name;
}

// ---- CGLShaderObject: construction and the choice of implementation --------------

CGLShaderObject::CGLShaderObject(CGLShaderInfo *p_vertex_info, CGLShaderInfo *p_geometry_info,
	CGLShaderInfo *p_fragment_info)
	:p_VertexInfo(p_vertex_info), p_GeometryInfo(p_geometry_info),
	p_FragmentInfo(p_fragment_info), b_UseHighLevel(false), p_Shader(nullptr),
	p_DefaultParams(nullptr), p_UploadList(nullptr), n_UploadNum(0)
{
	// This is only a first choice, preferring GLSL. False does not mean that the assembly path is
	// usable; b_Compile_Link checks that and may switch.
	b_UseHighLevel = b_HaveSources(true) && b_Supported(true);
}

CGLShaderObject::~CGLShaderObject()
{
	Clear();
}

// The order is fixed: vertex, geometry, fragment. Callers rely on it by index, for example
// b_BuildBindingList, which takes index 0 as the vertex stage. Missing stages are null.
void CGLShaderObject::GetInfos(const CGLShaderInfo *p_info[3]) const
{
	p_info[0] = p_VertexInfo;
	p_info[1] = p_GeometryInfo;
	p_info[2] = p_FragmentInfo;
}

// Every stage that is present must have a record of the requested kind, so a GLSL vertex stage
// with an assembly fragment stage fits neither choice. An object without any stage gives false as
// well.
bool CGLShaderObject::b_HaveSources(bool b_high_level) const
{
	const CGLShaderInfo *p_info[3];
	GetInfos(p_info);
	bool b_any = false;
	for(const CGLShaderInfo *p_stage : p_info) {
		if(!p_stage)
			continue;
		if(b_high_level? !p_stage->p_HighLevel : !p_stage->p_LowLevel)
			return false;
		b_any = true;
	}
	return b_any;
}

bool CGLShaderObject::b_Supported(bool b_high_level) const
{
	const bool b_vertex = p_VertexInfo != nullptr;
	const bool b_geometry = p_GeometryInfo != nullptr;
	const bool b_fragment = p_FragmentInfo != nullptr;
	// Assembly programs cover vertex and fragment stages only, so a geometry stage rules them out.
	if(!b_high_level)
		return !b_geometry && CGL_ARB_program::b_Supported(b_vertex, b_fragment);
	// Either GLSL implementation is enough here. Which one is used is decided in b_Compile_Link,
	// which tries the core one first.
	return (!b_geometry && CGL_ARB_shader::b_Supported(b_vertex, b_fragment)) ||
		CGL_Core_shader::b_Supported(b_vertex, b_geometry, b_fragment);
}

CGLSLShader *CGLShaderObject::p_GLSLShader() const
{
	// Gives null both when there is no shader and when it is an assembly program, so callers have
	// to test the result.
	return dynamic_cast<CGLSLShader*>(p_Shader);
}

// ---- compile and link ------------------------------------------------------------------

bool CGLShaderObject::b_Compile_Link(CGLState *p_state, char **p_s_compile_log, char **p_s_link_log)
{
	// callers that do not want a log may pass null; the log is then dropped
	char *p_s_dropped_compile_log = nullptr, *p_s_dropped_link_log = nullptr;
	// Frees the unwanted logs on every return path. It holds references, not copies, because the
	// pointers are still null here and are filled later by compiling and linking.
	struct TDropLogs {
		char *&r_p_s_compile, *&r_p_s_link;
		~TDropLogs() { delete[] r_p_s_compile; delete[] r_p_s_link; }
	} t_drop_logs = {p_s_dropped_compile_log, p_s_dropped_link_log};
	if(!p_s_compile_log)
		p_s_compile_log = &p_s_dropped_compile_log;
	if(!p_s_link_log)
		p_s_link_log = &p_s_dropped_link_log;
	*p_s_compile_log = nullptr;
	*p_s_link_log = nullptr;

	if(!b_HaveSources(b_UseHighLevel) || !b_Supported(b_UseHighLevel)) {
		if(!b_HaveSources(!b_UseHighLevel) || !b_Supported(!b_UseHighLevel))
			return false; // neither works: an earlier program stays, and so does its choice
		b_UseHighLevel = !b_UseHighLevel;
	}

	// Done only once a usable choice is known. From this point the earlier program is gone, even
	// if the new build fails.
	Clear();

	const CGLShaderInfo *p_info[3];
	GetInfos(p_info);
	const char *p_s_source[3];
	for(int i = 0; i < 3; ++ i) {
		p_s_source[i] = nullptr;
		if(p_info[i]) {
			// The record can be dereferenced without a test because b_HaveSources has confirmed it
			// for each present stage under the current choice.
			p_s_source[i] = (b_UseHighLevel)? p_info[i]->p_HighLevel->p_s_Source :
				p_info[i]->p_LowLevel->p_s_Source;
		}
	}

	// Kept beside p_Shader because the geometry setters are called on the core class. It stays
	// null for the other two implementations.
	CGL_Core_shader *p_core_shader = nullptr;
	if(b_UseHighLevel) {
		if(CGL_Core_shader::b_Supported(p_VertexInfo != nullptr, p_GeometryInfo != nullptr,
		   p_FragmentInfo != nullptr)) {
			p_Shader = p_core_shader = new(std::nothrow) CGL_Core_shader(p_s_source[0],
				p_s_source[1], p_s_source[2]);
		} else if(!p_GeometryInfo) // a geometry stage exists only in OpenGL 2.0 core GLSL
			p_Shader = new(std::nothrow) CGL_ARB_shader(p_s_source[0], p_s_source[2]);
	} else
		p_Shader = new(std::nothrow) CGL_ARB_program(p_s_source[0], p_s_source[2]);
	if(!p_Shader)
		return false;

	// The log is already in the caller's pointer at this point and outlives the deleted shader.
	if(!p_Shader->b_Compile(p_state, p_s_compile_log)) {
		delete p_Shader;
		p_Shader = nullptr;
		return false;
	}

	if(p_GeometryInfo) {
		// these take effect at linking: after compiling, before linking
		if(!p_core_shader ||
		   !p_core_shader->b_SetGeometryInputType(p_GeometryInfo->n_GeometryInputType) ||
		   !p_core_shader->b_SetGeometryOutputType(p_GeometryInfo->n_GeometryOutputType) ||
		   !p_core_shader->b_SetGeometryMaxVertices(p_GeometryInfo->n_GeometryMaxVertices))
			return false;
	}

	size_t n_buffer_size = 0;
	if(b_UseHighLevel) {
		CGLSLShader *p_glsl = p_GLSLShader();
		if(!p_glsl || !p_glsl->b_Link(p_s_link_log)) {
			delete p_Shader;
			p_Shader = nullptr;
			return false;
		}
		if(!b_BuildUniformList(n_buffer_size))
			return false;
	} else if(!b_BuildBindingList(n_buffer_size))
		return false;

	// The table gets the address of v_ParamList, not a copy, so the list must be complete, sorted
	// and have its offsets before this line.
	if(!(p_DefaultParams = new(std::nothrow) CGLShaderParams(&v_ParamList,
	   uint32_t(n_buffer_size), this)))
		return false;
	// (a default table without its buffer does not fail the build: it only
	// makes p_GetParameterBuffer hand out nothing)
	if((b_UseHighLevel && !b_AssignSamplerUnits()) || !b_BuildUploadList()) {
		FreeUploadList();
		return false;
	}
	return true;
}

bool CGLShaderObject::b_BuildUniformList(size_t &r_n_buffer_size)
{
	CGLSLShader *p_glsl = p_GLSLShader();
	const int n_uniform_num = (p_glsl)? p_glsl->n_GetActiveUniformNum() : -1;
	if(n_uniform_num < 0)
		return false; // the query failed
	// Room for every active uniform is made up front, so the push_back calls below do not
	// reallocate. Skipped built-ins merely leave some of it unused.
	if(!b_Reserve(v_ParamList, size_t(n_uniform_num)))
		return false;
	for(int i = 0; i < n_uniform_num; ++ i) {
		int n_type = 0, n_size = 0;
		char *p_s_name = p_glsl->p_s_GetActiveUniform(i, &n_type, &n_size);
		if(!p_s_name)
			return false;
		// Built-ins have to be skipped before the location query: they have no location, and the
		// -1 would make the whole build fail below.
		if(!std::strncmp(p_s_name, "gl_", 3)) { // a built-in uniform
			delete[] p_s_name;
			continue;
		}
		const int n_location = p_glsl->n_GetUniformLocation(p_s_name);
		// A missing location and a failed copy both end up as null, so one test after freeing the
		// queried name covers both.
		char *p_s_copy = (n_location != -1)? p_s_DupString(p_s_name) : nullptr;
		delete[] p_s_name;
		if(!p_s_copy)
			return false;
		v_ParamList.push_back(TParamInfo(p_s_copy, 0, param_Uniform, n_type, n_location, n_size));
	}
	// Sorting comes before the offsets are handed out, so the buffer layout follows the uniform
	// locations and not the order in which the driver lists them.
	std::stable_sort(v_ParamList.begin(), v_ParamList.end(),
		[](const TParamInfo &r_a, const TParamInfo &r_b) { return r_a.n_Location < r_b.n_Location; });

	size_t n_offset = 0;
	// Values are packed without padding, four bytes per component. An array of two three-component
	// vectors at offset 0 takes 2 * 3 * 4 = 24 bytes, so the next parameter starts at 24.
	for(TParamInfo &r_param : v_ParamList) {
		const int n_class = n_ParamTypeClass(r_param.n_Type);
		if(n_class < typeclass_Float || n_class > typeclass_Sampler || r_param.n_Type < 0 || r_param.n_Count < 1)
			return false;
		r_param.n_Offset = int32_t(n_offset);
		n_offset += size_t(r_param.n_Count) * size_t(n_ParamTypeComponents(r_param.n_Type)) * 4;
		// Checked after each addition, so the cast at the top of the next round cannot lose bits.
		if(n_offset > size_t(INT32_MAX))
			return false; // offsets would not fit their 32 bits
	}
	r_n_buffer_size = n_offset;
	return true;
}

bool CGLShaderObject::b_BuildBindingList(size_t &r_n_buffer_size)
{
	const CGLShaderInfo *p_info[3];
	GetInfos(p_info);
	size_t n_binding_num = 0;
	for(const CGLShaderInfo *p_stage : p_info) {
		if(p_stage)
			n_binding_num += size_t(p_stage->p_LowLevel->n_BindingNum);
	}
	if(!b_Reserve(v_ParamList, n_binding_num))
		return false;
	// Each binding takes 16 bytes, one vector of four floats. Three bindings get the offsets 0, 16
	// and 32 and a buffer of 48 bytes.
	int n_offset = 0;
	for(int n_stage = 0; n_stage < 3; ++ n_stage) {
		if(!p_info[n_stage])
			continue;
		const TLowLevelSource *p_source = p_info[n_stage]->p_LowLevel;
		for(int i = 0; i < p_source->n_BindingNum; ++ i) {
			const TParamBinding &r_binding = p_source->p_Bindings[i];
			char *p_s_copy = p_s_DupString(r_binding.p_s_Name);
			if(!p_s_copy)
				return false;
			// Any stage other than 0 can be treated as the fragment stage, because b_Supported
			// refuses assembly programs with a geometry stage.
			const int n_kind = (n_stage == 0)?
				((r_binding.b_Env)? param_VertexEnv : param_VertexLocal) :
				((r_binding.b_Env)? param_FragmentEnv : param_FragmentLocal);
			v_ParamList.push_back(TParamInfo(p_s_copy, n_offset, n_kind, type_Binding, r_binding.n_Index, 1));
			n_offset += 16;
		}
	}
	r_n_buffer_size = size_t(n_offset);
	return true;
}

bool CGLShaderObject::b_AssignSamplerUnits()
{
	const CGLShaderInfo *p_info[3];
	GetInfos(p_info);
	std::vector<int> v_used;
	// The first pass serves samplers named in a descriptor's list, the second all others. With
	// "diffuse|normal" listed these get units 0 and 1, and an unlisted third sampler gets 2, even
	// if its location comes first.
	for(int n_pass = 0; n_pass < 2; ++ n_pass) {
		for(const TParamInfo &r_param : v_ParamList) {
			if(n_ParamTypeClass(r_param.n_Type) != typeclass_Sampler)
				continue;
			int n_asked = -1;
			for(const CGLShaderInfo *p_stage : p_info) {
				if(p_stage && p_stage->p_HighLevel &&
				   (n_asked = p_stage->p_HighLevel->n_Find_Sampler(r_param.p_s_Name)) != -1)
					break; // the first descriptor that lists the name decides
			}
			if((n_pass == 0) != (n_asked != -1))
				continue; // listed samplers first, then the others
			int n_unit = n_asked;
			// A requested unit that is already taken falls back to the lowest free one. If the
			// vertex list puts a at 0 and the fragment list puts b at 0, the one with the lower
			// location keeps 0 and the other gets 1.
			if(n_unit < 0 || std::find(v_used.begin(), v_used.end(), n_unit) != v_used.end()) {
				for(n_unit = 0; std::find(v_used.begin(), v_used.end(), n_unit) != v_used.end(); ++ n_unit)
					;
			}
			// Growing by hand through b_Reserve turns a lack of memory into a false result, where
			// push_back would throw.
			if(v_used.size() == v_used.capacity() && !b_Reserve(v_used, 2 * v_used.capacity() + 1))
				return false;
			v_used.push_back(n_unit);
			// The unit is stored in the default table, not sent to OpenGL here. Tables from
			// p_GetParameterBuffer are copies of it, and Bind uploads the unit like any other int.
			p_DefaultParams->b_SetSampler(r_param.p_s_Name, n_unit);
		}
	}
	return true;
}

bool CGLShaderObject::b_BuildUploadList()
{
	// The function index is needed only for sorting and is dropped when the entries are copied to
	// p_UploadList.
	struct TSortEntry {
		int n_function;
		TUploadEntry t_entry;
	};
	const int n_api = p_Shader->n_Api();
	std::vector<TSortEntry> v_sorted;
	if(!b_Reserve(v_sorted, v_ParamList.size()))
		return false;
	for(const TParamInfo &r_param : v_ParamList) {
		const int n_function = n_UploadFunction(n_api, r_param.n_Kind, r_param.n_Type);
		// A single parameter that cannot be sent fails the whole list, which lets Bind call every
		// entry without further checks.
		if(n_function < 0 || !p_upload_function_list[n_function].p_Loaded())
			return false; // this API cannot send the parameter (or its entry point is missing)
		v_sorted.push_back(TSortEntry{n_function, TUploadEntry{
			p_upload_function_list[n_function].p_Upload, r_param.n_Offset,
			r_param.n_Location, r_param.n_Count}});
	}
	// Groups calls to the same function and orders them by location within the group. Offsets
	// travel with their entries, so the order of uploads need not match the buffer.
	std::stable_sort(v_sorted.begin(), v_sorted.end(),
		[](const TSortEntry &r_a, const TSortEntry &r_b) {
			return r_a.n_function < r_b.n_function || (r_a.n_function == r_b.n_function &&
				r_a.t_entry.n_Location < r_b.t_entry.n_Location);
		});
	// With no parameters this allocates an array of zero entries, which is still not null. Bind
	// therefore accepts such a shader and simply uploads nothing.
	if(!(p_UploadList = new(std::nothrow) TUploadEntry[v_sorted.size()]))
		return false;
	for(size_t i = 0; i < v_sorted.size(); ++ i)
		p_UploadList[i] = v_sorted[i].t_entry;
	n_UploadNum = int32_t(v_sorted.size());
	return true;
}

void CGLShaderObject::FreeUploadList()
{
	// Pointer and count are reset together, so this can be called repeatedly and Bind never sees a
	// count without a list.
	delete[] p_UploadList;
	p_UploadList = nullptr;
	n_UploadNum = 0;
}

void CGLShaderObject::Clear()
{
	delete p_Shader;
	p_Shader = nullptr;
	v_ParamList.clear(); // the storage stays for the next build
	delete p_DefaultParams;
	p_DefaultParams = nullptr;
	FreeUploadList();
	// detaching makes a table leave the registry: take each out first, so
	// that the walk neither skips one nor depends on the table doing it
	while(!v_ParamBuffers.empty()) {
		// Registered tables are detached, not deleted, since code outside this object may still
		// hold them.
		CGLShaderParams *p_params = v_ParamBuffers.front();
		v_ParamBuffers.erase(v_ParamBuffers.begin());
		p_params->Detach();
	}
}

// ---- tables and binding ----------------------------------------------------------------

CGLShaderParams *CGLShaderObject::p_GetParameterBuffer()
{
	if(!p_DefaultParams)
		return nullptr;
	// Copying the default table gives the new one its sampler units, so the caller does not have
	// to set them.
	CGLShaderParams *p_params = new(std::nothrow) CGLShaderParams(*p_DefaultParams);
	if(!p_params)
		return nullptr;
	// A copy lacking its buffer or its owner could never pass the checks in Bind, so it is dropped
	// here and reported as null.
	if(p_params->p_Buffer && p_params->p_Owner)
		return p_params;
	delete p_params;
	return nullptr;
}

bool CGLShaderObject::b_RegisterParams(CGLShaderParams *p_params)
{
	return b_Register(v_ParamBuffers, p_params);
}

void CGLShaderObject::UnregisterParams(CGLShaderParams *p_params)
{
	Unregister(v_ParamBuffers, p_params);
}

bool CGLShaderObject::Bind(CGLState *p_state, const CGLShaderParams *p_params)
{
	if(!p_Shader)
		return false;
	// The shader is bound before the table is checked. A false result can therefore still mean
	// that this shader is now current, only without any parameters uploaded.
	p_Shader->Bind(p_state);
	// The offsets in the upload list fit only the layout of this object's own tables, so a table
	// with another owner is refused.
	if(!p_params || p_params->p_Owner != this || !p_params->p_Buffer || !p_UploadList)
		return false;
	for(int i = 0; i < n_UploadNum; ++ i) {
		const TUploadEntry &r_entry = p_UploadList[i];
		r_entry.p_Upload(p_state, p_Shader, r_entry.n_Location, r_entry.n_Count,
			p_params->p_Buffer + r_entry.n_Offset);
	}
	return true;
}
