// Shader source descriptors: one stage of a shader program (vertex, geometry
// or fragment) described before anything reaches OpenGL, with the sampler
// list and, for assembly programs, the parameter-binding list.
#ifndef KESTRAVA_GL_SHADEROBJECT_SHADERINFO_H
#define KESTRAVA_GL_SHADEROBJECT_SHADERINFO_H

#include <cstdint>

/** A new copy of p_s_text (delete[] it), or null when it cannot be allocated or p_s_text is null. */
char *p_s_DupString(const char *p_s_text);

/**
 * Number of items of a list separated by n_separator: 0 for a null or empty
 * list, otherwise the number of separators plus one (so "a|" and "|" are
 * two items each).
 */
int n_Count_Items(const char *p_s_list, int n_separator);

/** An entry of a sampler list: a name and the texture unit it asks for. */
struct TNamedIndex {
	char *p_s_Name;   ///< owned, null until set
	int32_t n_Index;  ///< sampler: its position in the list; binding: the parameter index

	TNamedIndex();
	~TNamedIndex();
	TNamedIndex(const TNamedIndex &r_other) = delete;
	TNamedIndex &operator =(const TNamedIndex &r_other) = delete;

	/**
	 * Replaces the name by the first n_length characters of p_s_text (all of
	 * it when n_length is negative) and stores the index. Returns false, with
	 * the name null and the index unchanged, when the copy cannot be
	 * allocated (or p_s_text is null).
	 */
	bool b_Set(const char *p_s_text, int n_length, int n_index);
};

/** An entry of a parameter-binding list: the name of a program env or local parameter. */
struct TParamBinding : public TNamedIndex {
	bool b_Env; ///< true: env parameter, false: local parameter

	TParamBinding();
};

/**
 * GLSL source with its sampler list. A record whose p_s_Source is null is a
 * failed one (construction or copy did not complete); it stays safe to
 * destroy.
 */
struct THighLevelSource {
	TNamedIndex *p_Samplers; ///< owned array of n_SamplerNum entries, null when empty
	int32_t n_SamplerNum;
	char *p_s_Source;        ///< owned copy of the source, null when failed

	/** An empty, failed record (no source); b_Copy fills it. */
	THighLevelSource();
	/** Copies the source and parses the sampler list ("name|name|..."; null or "" is empty). */
	THighLevelSource(const char *p_s_source, const char *p_s_sampler_list);
	~THighLevelSource();
	THighLevelSource(const THighLevelSource &r_other) = delete;
	THighLevelSource &operator =(const THighLevelSource &r_other) = delete;

	/** Replaces the content by a deep copy of r_other; false when a copy failed. */
	bool b_Copy(const THighLevelSource &r_other);
	/** Texture unit asked for by the first sampler named exactly p_s_name, or -1. */
	int n_Find_Sampler(const char *p_s_name) const;

protected:
	void FreeSamplers();
};

/**
 * An assembly program with its parameter bindings (and a sampler list, kept
 * but not used by the shader object). The binding list is
 * "name:letter:digits" items joined by "|": the letter is e/E (env) or l/L
 * (local), the digits the parameter index (none means 0). Any item that
 * breaks this form, or whose index does not fit in 32 bits, fails the record.
 */
struct TLowLevelSource : public THighLevelSource {
	TParamBinding *p_Bindings; ///< owned array of n_BindingNum entries, null when empty
	int32_t n_BindingNum;

	TLowLevelSource();
	TLowLevelSource(const char *p_s_source, const char *p_s_binding_list,
		const char *p_s_sampler_list);
	~TLowLevelSource();

	bool b_Copy(const TLowLevelSource &r_other);

private:
	bool b_ParseBindings(const char *p_s_binding_list);
	void FreeBindings();
};

/**
 * A shader stage descriptor. A usable descriptor has a name and exactly one
 * source record; a construction that fails (out of memory, a malformed
 * binding item, a null name or source text) leaves it without any source
 * record and without a name, which makes every shader object using it fail.
 * The geometry fields are set directly by whoever builds a geometry stage.
 */
class CGLShaderInfo {
public:
	int32_t n_UserValue;              ///< the caller's value, kept and copied only
	char *p_s_Name;                   ///< owned copy, null when none
	int32_t n_GeometryInputType;      ///< default GL_TRIANGLES
	int32_t n_GeometryOutputType;     ///< default GL_TRIANGLE_STRIP
	int32_t n_GeometryMaxVertices;    ///< default 0
	THighLevelSource *p_HighLevel;    ///< owned, may be null
	TLowLevelSource *p_LowLevel;      ///< owned, may be null

	/** No name, no source records, user value 0, geometry defaults. */
	CGLShaderInfo();
	/** A GLSL stage. */
	CGLShaderInfo(const char *p_s_name, int n_user_value, const char *p_s_glsl_source,
		const char *p_s_sampler_list);
	/** An assembly program stage. */
	CGLShaderInfo(const char *p_s_name, int n_user_value, const char *p_s_program_source,
		const char *p_s_binding_list, const char *p_s_sampler_list);
	/** A deep copy, as by assignment. */
	CGLShaderInfo(const CGLShaderInfo &r_other);
	~CGLShaderInfo();

	/**
	 * Replaces the whole content by deep copies of r_other's. Assigning a
	 * descriptor without a name (default-constructed or failed) yields an
	 * empty descriptor: no name and no records, with r_other's user value and
	 * geometry fields. A copy that runs out of memory leaves this descriptor
	 * partly filled (possibly a name without a record), safe to destroy and
	 * to assign again; it is then unusable like a failed one.
	 */
	CGLShaderInfo &operator =(const CGLShaderInfo &r_other);

private:
	void Free();
	bool b_Assign(const CGLShaderInfo &r_other);
	/** Keeps the name when the record was built, else drops the record. */
	void FinishConstruction(const char *p_s_name);
};

#endif // KESTRAVA_GL_SHADEROBJECT_SHADERINFO_H
