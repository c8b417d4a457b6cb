// Parameter tables of a shader object: value buffers laid out by the
// object's parameter list, references into them by name, and the upload
// calls that the object's Bind makes.
#ifndef KESTRAVA_GL_SHADEROBJECT_SHADERPARAMS_H
#define KESTRAVA_GL_SHADEROBJECT_SHADERPARAMS_H

#include <cstdint>
#include <vector>

#include "gl/shaderobject/ShaderObject.h"

class CGLShaderParamRef;

/**
 * Sends one parameter to OpenGL with a single call through its entry-point
 * variable: (guard, shader, location or index, count, value). Neither the
 * guard nor the shader is used; they are there for uniformity.
 */
typedef void (*TUploadFunc)(CGLState *p_state, CGLShader *p_shader,
	int n_location, int n_count, const void *p_value);

/** One upload call of a shader object's Bind, settled at link time. */
struct TUploadEntry {
	TUploadFunc p_Upload;
	int32_t n_Offset;   ///< byte offset of the value in a table's buffer
	int32_t n_Location; ///< uniform location, or the program parameter index
	int32_t n_Count;    ///< array size
};

/**
 * A table of parameter values for one shader object. Layout of the buffer:
 * each parameter at its n_Offset, array elements one after another, each
 * component a 32-bit float, int, unsigned int or bool-as-int as its type
 * says (matrices column by column), a sampler slot its texture unit as an
 * int, an assembly program binding four floats.
 *
 * Tables come from CGLShaderObject::p_GetParameterBuffer and are deleted by
 * the caller. A table is attached to its object until it is detached: by
 * Detach, by its destructor, or by the object's Clear (a new b_Compile_Link,
 * the object's destruction). A detached table is still a valid object, but
 * holds no buffer, finds nothing and is refused by Bind; every reference it
 * handed out then reads null. Neither copyable by assignment nor movable.
 */
class CGLShaderParams {
protected:
	const std::vector<TParamInfo> *p_ParamList; ///< the owner's list; never changed here
	std::vector<CGLShaderParamRef*> v_RefList;  ///< references handed out and still alive
	CGLShaderObject *p_Owner;                   ///< null once detached
	unsigned char *p_Buffer;                    ///< owned; null once detached or when allocation failed
	uint32_t n_BufferSize;

	friend class CGLShaderObject;   // reads the buffer when binding
	friend class CGLShaderParamRef; // registers and unregisters itself

public:
	/** The default table: a zero-filled buffer of n_size bytes; not registered with the owner. */
	CGLShaderParams(const std::vector<TParamInfo> *p_param_list, uint32_t n_size,
		CGLShaderObject *p_owner);
	/**
	 * A copy of r_other's values, registered with the owner. When the buffer
	 * cannot be allocated the table has none; when registration fails it is
	 * detached.
	 */
	CGLShaderParams(const CGLShaderParams &r_other);
	/** Detaches. */
	~CGLShaderParams();
	CGLShaderParams &operator =(const CGLShaderParams &r_other) = delete;

	/** Invalidates every reference, frees the buffer and leaves the owner. Harmless twice. Returns true. */
	bool Detach();

	/**
	 * A reference to the first parameter named exactly p_s_name when it is
	 * a float scalar or vector (samplers, integers, bools and matrices are
	 * not given out); an empty one (p_Value null) otherwise and on a table
	 * without buffer or owner. Hold the result in a variable of its own: the
	 * reference is registered under its address.
	 */
	CGLShaderParamRef t_Find_Parameter(const char *p_s_name);

	/** Stores a texture unit in the slot of the sampler named exactly p_s_name (GLSL owners only). */
	bool b_SetSampler(const char *p_s_name, int n_unit);

	// inspection
	const std::vector<TParamInfo> *p_GetParamList() const { return p_ParamList; }
	const CGLShaderObject *p_GetOwner() const { return p_Owner; }
	const unsigned char *p_GetBuffer() const { return p_Buffer; }
	uint32_t n_GetBufferSize() const { return n_BufferSize; }
	/** Number of live references registered with the table. */
	size_t n_GetRefNum() const { return v_RefList.size(); }

protected:
	/** The first entry named exactly p_s_name, or null. */
	const TParamInfo *p_FindEntry(const char *p_s_name) const;
	bool b_RegisterRef(CGLShaderParamRef *p_ref);
	void UnregisterRef(CGLShaderParamRef *p_ref);
};

/**
 * A reference to one float parameter in a table: write n_Components times
 * n_Count floats at p_Value. The fields are for reading only. The reference
 * is registered with its table under its own address, so it is neither
 * copied nor moved; it reads null in p_Value and p_Table once its table is
 * detached, and unregisters itself when destroyed first.
 */
class CGLShaderParamRef {
public:
	float *p_Value;            ///< first component in the table's buffer; null when none
	int32_t n_Components;      ///< floats per element (1 to 4)
	int32_t n_Count;           ///< elements
	CGLShaderParams *p_Table;  ///< the table it is registered with; null when none

	/** Registers with p_table when given; when that fails, holds no value. */
	CGLShaderParamRef(float *p_value, int n_components, int n_count, CGLShaderParams *p_table);
	~CGLShaderParamRef();
	CGLShaderParamRef(const CGLShaderParamRef &r_other) = delete;
	CGLShaderParamRef(CGLShaderParamRef &&r_other) = delete;
	CGLShaderParamRef &operator =(const CGLShaderParamRef &r_other) = delete;
	CGLShaderParamRef &operator =(CGLShaderParamRef &&r_other) = delete;

	/** The value is gone: clears p_Value and p_Table (called by the table on detach). */
	void Invalidate();
};

#endif // KESTRAVA_GL_SHADEROBJECT_SHADERPARAMS_H
