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

template <auto *p_entry>
void UploadFloats(CGLState *, CGLShader *, int n_location, int n_count, const void *p_value)
{
	(*p_entry)(n_location, n_count, static_cast<const GLfloat*>(p_value));
}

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

template <auto *p_entry>
bool b_Loaded()
{
	return *p_entry != nullptr;
}

struct TUploadFunction {
	TUploadFunc p_Upload;
	bool (*p_Loaded)();
};

#define KGL_PROGRAM_PARAM(entry, target) \
	{&UploadProgramParameter<&glep::entry, target>, &b_Loaded<&glep::entry>}
#define KGL_UPLOAD(kind, entry) {&kind<&glep::entry>, &b_Loaded<&glep::entry>}

/** Every upload function; its index is the sort key of the upload list. */
const TUploadFunction p_upload_function_list[] = {
	KGL_PROGRAM_PARAM(glProgramEnvParameter4fvARB, GL_VERTEX_PROGRAM_ARB),     // 0
	KGL_PROGRAM_PARAM(glProgramEnvParameter4fvARB, GL_FRAGMENT_PROGRAM_ARB),   // 1
	KGL_PROGRAM_PARAM(glProgramLocalParameter4fvARB, GL_VERTEX_PROGRAM_ARB),   // 2
	KGL_PROGRAM_PARAM(glProgramLocalParameter4fvARB, GL_FRAGMENT_PROGRAM_ARB), // 3
	// GL_ARB_shader_objects, from 4
	KGL_UPLOAD(UploadFloats, glUniform1fvARB),
	KGL_UPLOAD(UploadFloats, glUniform2fvARB),
	KGL_UPLOAD(UploadFloats, glUniform3fvARB),
	KGL_UPLOAD(UploadFloats, glUniform4fvARB),
	KGL_UPLOAD(UploadInts, glUniform1ivARB),
	KGL_UPLOAD(UploadInts, glUniform2ivARB),
	KGL_UPLOAD(UploadInts, glUniform3ivARB),
	KGL_UPLOAD(UploadInts, glUniform4ivARB),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix2fvARB),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix3fvARB),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix4fvARB),
	// OpenGL 2.0, from 15
	KGL_UPLOAD(UploadFloats, glUniform1fv),
	KGL_UPLOAD(UploadFloats, glUniform2fv),
	KGL_UPLOAD(UploadFloats, glUniform3fv),
	KGL_UPLOAD(UploadFloats, glUniform4fv),
	KGL_UPLOAD(UploadInts, glUniform1iv),
	KGL_UPLOAD(UploadInts, glUniform2iv),
	KGL_UPLOAD(UploadInts, glUniform3iv),
	KGL_UPLOAD(UploadInts, glUniform4iv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix2fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix3fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix4fv),
	// GL_EXT_gpu_shader4, from 26
	KGL_UPLOAD(UploadUnsigneds, glUniform1uivEXT),
	KGL_UPLOAD(UploadUnsigneds, glUniform2uivEXT),
	KGL_UPLOAD(UploadUnsigneds, glUniform3uivEXT),
	KGL_UPLOAD(UploadUnsigneds, glUniform4uivEXT),
	// OpenGL 2.1, from 30
	KGL_UPLOAD(UploadMatrices, glUniformMatrix2x3fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix3x2fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix2x4fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix4x2fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix3x4fv),
	KGL_UPLOAD(UploadMatrices, glUniformMatrix4x3fv)
};

#undef KGL_UPLOAD
#undef KGL_PROGRAM_PARAM

enum {
	upload_ARB_Uniform = 4,
	upload_Core_Uniform = 15,
	upload_UnsignedEXT = 26,
	upload_NonSquare = 30
};

/**
 * Index of the upload function for a parameter under an API kind, or -1 when
 * that API cannot send it. The GLSL uniform functions are laid out alike for
 * both APIs: 0 to 3 float vectors, 4 to 7 int vectors, 8 to 10 square matrices.
 */
int n_UploadFunction(int n_api, int n_kind, int n_type)
{
	if(n_api == 0) {
		// the type code is not consulted: a binding is one float vector
		return (n_kind >= param_VertexEnv && n_kind <= param_FragmentLocal)? n_kind - 1 : -1;
	}
	if((n_api != 1 && n_api != 2) || n_kind != param_Uniform)
		return -1;
	const int n_base = (n_api == 1)? upload_ARB_Uniform : upload_Core_Uniform;
	const int n_components = n_type >> 12;
	switch(n_ParamTypeClass(n_type)) {
	case 1: // float
		return (n_type == (n_components << 12 | 0x100) && n_components >= 1 &&
			n_components <= 4)? n_base + n_components - 1 : -1;
	case 2: // int
	case 3: // bool, sent as int
		return ((n_type & 0xff) == 0 && n_components >= 1 && n_components <= 4)?
			n_base + 4 + n_components - 1 : -1;
	case 4: // unsigned int
		if(n_api != 2 || n_type != (n_components << 12 | 0x400) || n_components < 1 || n_components > 4)
			return -1;
		return upload_UnsignedEXT + n_components - 1;
	case 5: // square matrix
		switch(n_type) {
		case 0x4500: return n_base + 8;
		case 0x9500: return n_base + 9;
		case 0x10500: return n_base + 10;
		}
		return -1;
	case 6: // non-square matrix
		if(n_api != 2)
			return -1;
		switch(n_type) {
		case 0x6600: return upload_NonSquare + 0; // 2x3
		case 0x6602: return upload_NonSquare + 1; // 3x2
		case 0x8601: return upload_NonSquare + 2; // 2x4
		case 0x8604: return upload_NonSquare + 3; // 4x2
		case 0xC603: return upload_NonSquare + 4; // 3x4
		case 0xC605: return upload_NonSquare + 5; // 4x3
		}
		return -1;
	case 7: // sampler: its texture unit
		return (n_type >= 0x1700 && n_type <= 0x171d)? n_base + 4 : -1;
	}
	return -1;
}

} // namespace

// ---- TParamInfo ------------------------------------------------------------------

TParamInfo::TParamInfo()
	:p_s_Name(nullptr), n_Offset(0), n_Kind(param_Uniform), n_Type(0), n_Location(-1), n_Count(0)
{}

TParamInfo::TParamInfo(char *p_s_name, int n_offset, int n_kind, int n_type, int n_location, int n_count)
	:p_s_Name(p_s_name), n_Offset(n_offset), n_Kind(n_kind), n_Type(n_type),
	n_Location(n_location), n_Count(n_count)
{}

TParamInfo::TParamInfo(const TParamInfo &r_other)
	:p_s_Name(p_s_DupString(r_other.p_s_Name)), n_Offset(r_other.n_Offset),
	n_Kind(r_other.n_Kind), n_Type(r_other.n_Type), n_Location(r_other.n_Location),
	n_Count(r_other.n_Count)
{}

TParamInfo::TParamInfo(TParamInfo &&r_other) noexcept
	:p_s_Name(r_other.p_s_Name), n_Offset(r_other.n_Offset), n_Kind(r_other.n_Kind),
	n_Type(r_other.n_Type), n_Location(r_other.n_Location), n_Count(r_other.n_Count)
{
	r_other.p_s_Name = nullptr;
}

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
	b_UseHighLevel = b_HaveSources(true) && b_Supported(true);
}

CGLShaderObject::~CGLShaderObject()
{
	Clear();
}

void CGLShaderObject::GetInfos(const CGLShaderInfo *p_info[3]) const
{
	p_info[0] = p_VertexInfo;
	p_info[1] = p_GeometryInfo;
	p_info[2] = p_FragmentInfo;
}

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
	if(!b_high_level)
		return !b_geometry && CGL_ARB_program::b_Supported(b_vertex, b_fragment);
	return (!b_geometry && CGL_ARB_shader::b_Supported(b_vertex, b_fragment)) ||
		CGL_Core_shader::b_Supported(b_vertex, b_geometry, b_fragment);
}

CGLSLShader *CGLShaderObject::p_GLSLShader() const
{
	return dynamic_cast<CGLSLShader*>(p_Shader);
}

// ---- compile and link ------------------------------------------------------------------

bool CGLShaderObject::b_Compile_Link(CGLState *p_state, char **p_s_compile_log, char **p_s_link_log)
{
	// callers that do not want a log may pass null; the log is then dropped
	char *p_s_dropped_compile_log = nullptr, *p_s_dropped_link_log = nullptr;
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

	Clear();

	const CGLShaderInfo *p_info[3];
	GetInfos(p_info);
	const char *p_s_source[3];
	for(int i = 0; i < 3; ++ i) {
		p_s_source[i] = nullptr;
		if(p_info[i]) {
			p_s_source[i] = (b_UseHighLevel)? p_info[i]->p_HighLevel->p_s_Source :
				p_info[i]->p_LowLevel->p_s_Source;
		}
	}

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
	if(!b_Reserve(v_ParamList, size_t(n_uniform_num)))
		return false;
	for(int i = 0; i < n_uniform_num; ++ i) {
		int n_type = 0, n_size = 0;
		char *p_s_name = p_glsl->p_s_GetActiveUniform(i, &n_type, &n_size);
		if(!p_s_name)
			return false;
		if(!std::strncmp(p_s_name, "gl_", 3)) { // a built-in uniform
			delete[] p_s_name;
			continue;
		}
		const int n_location = p_glsl->n_GetUniformLocation(p_s_name);
		char *p_s_copy = (n_location != -1)? p_s_DupString(p_s_name) : nullptr;
		delete[] p_s_name;
		if(!p_s_copy)
			return false;
		v_ParamList.push_back(TParamInfo(p_s_copy, 0, param_Uniform, n_type, n_location, n_size));
	}
	std::stable_sort(v_ParamList.begin(), v_ParamList.end(),
		[](const TParamInfo &r_a, const TParamInfo &r_b) { return r_a.n_Location < r_b.n_Location; });

	size_t n_offset = 0;
	for(TParamInfo &r_param : v_ParamList) {
		const int n_class = n_ParamTypeClass(r_param.n_Type);
		if(n_class < 1 || n_class > 7 || r_param.n_Type < 0 || r_param.n_Count < 1)
			return false;
		r_param.n_Offset = int32_t(n_offset);
		n_offset += size_t(r_param.n_Count) * size_t(r_param.n_Type >> 12) * 4;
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
			const int n_kind = (n_stage == 0)?
				((r_binding.b_Env)? param_VertexEnv : param_VertexLocal) :
				((r_binding.b_Env)? param_FragmentEnv : param_FragmentLocal);
			v_ParamList.push_back(TParamInfo(p_s_copy, n_offset, n_kind, 0x4100, r_binding.n_Index, 1));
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
	for(int n_pass = 0; n_pass < 2; ++ n_pass) {
		for(const TParamInfo &r_param : v_ParamList) {
			if(n_ParamTypeClass(r_param.n_Type) != 7)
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
			if(n_unit < 0 || std::find(v_used.begin(), v_used.end(), n_unit) != v_used.end()) {
				for(n_unit = 0; std::find(v_used.begin(), v_used.end(), n_unit) != v_used.end(); ++ n_unit)
					;
			}
			if(v_used.size() == v_used.capacity() && !b_Reserve(v_used, 2 * v_used.capacity() + 1))
				return false;
			v_used.push_back(n_unit);
			p_DefaultParams->b_SetSampler(r_param.p_s_Name, n_unit);
		}
	}
	return true;
}

bool CGLShaderObject::b_BuildUploadList()
{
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
		if(n_function < 0 || !p_upload_function_list[n_function].p_Loaded())
			return false; // this API cannot send the parameter (or its entry point is missing)
		v_sorted.push_back(TSortEntry{n_function, TUploadEntry{
			p_upload_function_list[n_function].p_Upload, r_param.n_Offset,
			r_param.n_Location, r_param.n_Count}});
	}
	std::stable_sort(v_sorted.begin(), v_sorted.end(),
		[](const TSortEntry &r_a, const TSortEntry &r_b) {
			return r_a.n_function < r_b.n_function || (r_a.n_function == r_b.n_function &&
				r_a.t_entry.n_Location < r_b.t_entry.n_Location);
		});
	if(!(p_UploadList = new(std::nothrow) TUploadEntry[v_sorted.size()]))
		return false;
	for(size_t i = 0; i < v_sorted.size(); ++ i)
		p_UploadList[i] = v_sorted[i].t_entry;
	n_UploadNum = int32_t(v_sorted.size());
	return true;
}

void CGLShaderObject::FreeUploadList()
{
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
	CGLShaderParams *p_params = new(std::nothrow) CGLShaderParams(*p_DefaultParams);
	if(!p_params)
		return nullptr;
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
	p_Shader->Bind(p_state);
	if(!p_params || p_params->p_Owner != this || !p_params->p_Buffer || !p_UploadList)
		return false;
	for(int i = 0; i < n_UploadNum; ++ i) {
		const TUploadEntry &r_entry = p_UploadList[i];
		r_entry.p_Upload(p_state, p_Shader, r_entry.n_Location, r_entry.n_Count,
			p_params->p_Buffer + r_entry.n_Offset);
	}
	return true;
}
