// The high-level shader object: picks a low-level implementation for up to
// three stage descriptors, compiles and links it, and lays its parameters
// out in a value buffer that parameter tables (ShaderParams.h) fill.
#ifndef KESTRAVA_GL_SHADEROBJECT_SHADEROBJECT_H
#define KESTRAVA_GL_SHADEROBJECT_SHADEROBJECT_H

#include "gl/shader/ParamTypeCodes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGLState;
class CGLShader;
class CGLSLShader;
class CGLShaderInfo;
class CGLShaderParams;
struct TUploadEntry;

/** Parameter kinds; the same codes as n_kind of CGLShader::b_Parameter4fv. */
enum {
	param_Uniform = 0,       ///< GLSL uniform
	param_VertexEnv = 1,     ///< env parameter of the vertex program
	param_FragmentEnv = 2,   ///< env parameter of the fragment program
	param_VertexLocal = 3,   ///< local parameter of the vertex program
	param_FragmentLocal = 4  ///< local parameter of the fragment program
};

/** One parameter of a shader object: where its value lives and how it reaches OpenGL. */
struct TParamInfo {
	char *p_s_Name;     ///< owned: the uniform name OpenGL reported, or the binding name
	int32_t n_Offset;   ///< byte offset of the value in a table's buffer
	int32_t n_Kind;     ///< one of the param_* kinds
	int32_t n_Type;     ///< type code (n_ParamTypeCode); type_Binding for a binding
	int32_t n_Location; ///< uniform location, or the program parameter index
	int32_t n_Count;    ///< array size; 1 for a plain uniform or a binding

	TParamInfo();
	/** Takes ownership of p_s_name (a new[] text). */
	TParamInfo(char *p_s_name, int n_offset, int n_kind, int n_type, int n_location, int n_count);
	/** Copies the name; the copy's name is null when it cannot be allocated. */
	TParamInfo(const TParamInfo &r_other);
	TParamInfo(TParamInfo &&r_other) noexcept;
	/** Copy or move, by the constructor that made r_other. */
	TParamInfo &operator =(TParamInfo r_other) noexcept;
	~TParamInfo();
};

/**
 * Calling order: construct with the descriptors, b_Compile_Link (again
 * whenever wanted), then p_GetParameterBuffer / Bind, then destroy while the
 * context is current. The descriptors are borrowed and read only by the
 * constructor and b_Compile_Link; they must outlive the b_Compile_Link call.
 *
 * Parameter tables handed out by p_GetParameterBuffer belong to the caller
 * but stay registered here: a new b_Compile_Link, Clear or the destructor
 * detaches them all (their references then read null).
 */
class CGLShaderObject {
protected:
	CGLShaderInfo *p_VertexInfo;    ///< borrowed, may be null
	CGLShaderInfo *p_GeometryInfo;  ///< borrowed, may be null
	CGLShaderInfo *p_FragmentInfo;  ///< borrowed, may be null
	bool b_UseHighLevel;            ///< GLSL (true) or assembly programs (false)
	CGLShader *p_Shader;            ///< owned, null until compiled
	std::vector<TParamInfo> v_ParamList; ///< sorted by location (GLSL) or in binding order
	std::vector<CGLShaderParams*> v_ParamBuffers; ///< tables handed out and still attached
	CGLShaderParams *p_DefaultParams; ///< owned; zeros and sampler units; never handed out
	TUploadEntry *p_UploadList;     ///< owned array, null unless the last build succeeded
	int32_t n_UploadNum;            ///< entries of p_UploadList; 0 without a list

	friend class CGLShaderParams; // registers and unregisters itself

public:
	/** Prefers GLSL when every given descriptor carries GLSL and GLSL is supported. No OpenGL call. */
	CGLShaderObject(CGLShaderInfo *p_vertex_info, CGLShaderInfo *p_geometry_info,
		CGLShaderInfo *p_fragment_info);
	/** Clear: deletes the shader and detaches every table still handed out. */
	~CGLShaderObject();
	CGLShaderObject(const CGLShaderObject &r_other) = delete;
	CGLShaderObject &operator =(const CGLShaderObject &r_other) = delete;

	/**
	 * Chooses the implementation (the current choice, else the other one;
	 * when neither has sources and support, returns false leaving an earlier
	 * program and its choice untouched), then clears the object, compiles,
	 * sets the geometry parameters, links (GLSL), builds the parameter list,
	 * the default table with the sampler units and the upload list. Both
	 * logs are set to null first and receive the compile and link info logs
	 * (owned by the caller, delete[], whatever the result). A failure after
	 * compiling keeps what was built, but never an upload list: Bind then
	 * uploads nothing until the next successful b_Compile_Link.
	 */
	bool b_Compile_Link(CGLState *p_state, char **p_s_compile_log, char **p_s_link_log);

	/** At least one descriptor, and every given one has a record of the asked kind. */
	bool b_HaveSources(bool b_high_level) const;
	/** Whether an implementation of the asked kind exists for the given stages (loads its entry points). */
	bool b_Supported(bool b_high_level) const;

	/** Back to unprogrammed: no shader, no parameters, no default table or upload list, tables detached. */
	void Clear();

	/**
	 * A new table (the caller deletes it) holding the default values: zeros,
	 * and the texture units in the sampler slots. Null when the object has
	 * no default table or the table cannot be allocated or registered.
	 */
	CGLShaderParams *p_GetParameterBuffer();

	/**
	 * Binds the program through the guard, then uploads every parameter of
	 * p_params. False without uploading when there is no program, when
	 * p_params is not an attached table of this object, or when the object
	 * has no upload list (its last build failed); the program is bound in
	 * the last two cases.
	 */
	bool Bind(CGLState *p_state, const CGLShaderParams *p_params);

	CGLShaderInfo *p_VertexShaderInfo() const { return p_VertexInfo; }
	CGLShaderInfo *p_GeometryShaderInfo() const { return p_GeometryInfo; }
	CGLShaderInfo *p_FragmentShaderInfo() const { return p_FragmentInfo; }
	bool b_Using_HighLevel() const { return b_UseHighLevel; }

	// inspection
	/** The low-level shader in use (n_Api tells which), or null. */
	const CGLShader *p_GetShader() const { return p_Shader; }
	const std::vector<TParamInfo> &r_ParamList() const { return v_ParamList; }
	const CGLShaderParams *p_GetDefaultParams() const { return p_DefaultParams; }
	const TUploadEntry *p_GetUploadList() const { return p_UploadList; }
	int n_GetUploadNum() const { return n_UploadNum; }
	/** Number of tables handed out and still attached. */
	size_t n_GetParamsBufferNum() const { return v_ParamBuffers.size(); }

protected:
	/** The descriptors of the three stages, in stage order (entries may be null). */
	void GetInfos(const CGLShaderInfo *p_info[3]) const;
	CGLSLShader *p_GLSLShader() const;
	bool b_BuildUniformList(size_t &r_n_buffer_size);
	bool b_BuildBindingList(size_t &r_n_buffer_size);
	bool b_AssignSamplerUnits();
	bool b_BuildUploadList();
	void FreeUploadList();
	bool b_RegisterParams(CGLShaderParams *p_params);
	void UnregisterParams(CGLShaderParams *p_params);
};

#endif // KESTRAVA_GL_SHADEROBJECT_SHADEROBJECT_H
