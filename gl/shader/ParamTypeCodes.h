// The library's uniform type codes by name, and the layout of the shader
// object's upload table that those codes select from: both are built here
// from names, so that the code table (Shader.cpp), the choice of an upload
// function and the upload table itself (ShaderObject.cpp) cannot drift
// apart; ShaderObject.cpp checks its table against this layout statically.
#ifndef KESTRAVA_GL_SHADER_PARAMTYPECODES_H
#define KESTRAVA_GL_SHADER_PARAMTYPECODES_H

/** The classes of the type codes. */
enum {
	typeclass_Float = 1,
	typeclass_Int = 2,
	typeclass_Bool = 3,
	typeclass_Unsigned = 4,
	typeclass_SquareMatrix = 5,
	typeclass_NonSquareMatrix = 6,
	typeclass_Sampler = 7
};

/** Code of a type: scalar components << 12 | class << 8 | variant. */
constexpr int n_TypeCode(int n_components, int n_class, int n_variant = 0)
{
	return (n_components << 12) | (n_class << 8) | n_variant;
}

/** The class of a type code (one of the typeclass_* values for a valid code). */
constexpr int n_ParamTypeClass(int n_type)
{
	return (n_type >> 8) & 0xf;
}

/** The number of scalar components of a type code. */
constexpr int n_ParamTypeComponents(int n_type)
{
	return n_type >> 12;
}

enum : int {
	type_Float = n_TypeCode(1, typeclass_Float),
	type_FloatVec4 = n_TypeCode(4, typeclass_Float),
	type_Int = n_TypeCode(1, typeclass_Int),
	type_Bool = n_TypeCode(1, typeclass_Bool),
	type_Unsigned = n_TypeCode(1, typeclass_Unsigned),
	// square matrices: the component count is the number of floats
	type_FloatMat2 = n_TypeCode(4, typeclass_SquareMatrix),
	type_FloatMat3 = n_TypeCode(9, typeclass_SquareMatrix),
	type_FloatMat4 = n_TypeCode(16, typeclass_SquareMatrix),
	// non-square matrices: the variants follow the order of OpenGL's enumerants
	type_FloatMat2x3 = n_TypeCode(6, typeclass_NonSquareMatrix, 0),
	type_FloatMat2x4 = n_TypeCode(8, typeclass_NonSquareMatrix, 1),
	type_FloatMat3x2 = n_TypeCode(6, typeclass_NonSquareMatrix, 2),
	type_FloatMat3x4 = n_TypeCode(12, typeclass_NonSquareMatrix, 3),
	type_FloatMat4x2 = n_TypeCode(8, typeclass_NonSquareMatrix, 4),
	type_FloatMat4x3 = n_TypeCode(12, typeclass_NonSquareMatrix, 5),
	/** Samplers: one component, told apart by the variant. */
	sampler_VariantNum = 30,
	type_SamplerFirst = n_TypeCode(1, typeclass_Sampler, 0),
	type_SamplerLast = n_TypeCode(1, typeclass_Sampler, sampler_VariantNum - 1),
	/** What a binding of an assembly program holds: one float vector. */
	type_Binding = type_FloatVec4
};

/**
 * The upload table: the assembly program parameters, then one group of
 * GLSL uniform functions for each of the two GLSL interfaces, laid out
 * alike, then the unsigned vectors and the non-square matrices (OpenGL 2.0
 * core only). A function's index is the sort key of the upload list.
 */
enum {
	// within a GLSL uniform group
	uniform_FloatVectors = 0,                                   ///< 1 to 4 components
	uniform_IntVectors = uniform_FloatVectors + 4,              ///< 1 to 4 components, int and bool
	uniform_SquareMatrices = uniform_IntVectors + 4,            ///< 2x2, 3x3, 4x4
	uniform_GroupSize = uniform_SquareMatrices + 3,

	// the non-square matrix functions, in the table's order
	nonsquare_2x3 = 0,
	nonsquare_3x2,
	nonsquare_2x4,
	nonsquare_4x2,
	nonsquare_3x4,
	nonsquare_4x3,
	nonsquare_Num,

	// the table: env vertex, env fragment, local vertex, local fragment
	upload_ProgramParameter = 0,
	upload_ProgramParameterNum = 4,
	upload_ARB_Uniform = upload_ProgramParameter + upload_ProgramParameterNum,
	upload_Core_Uniform = upload_ARB_Uniform + uniform_GroupSize,
	upload_UnsignedEXT = upload_Core_Uniform + uniform_GroupSize, ///< 1 to 4 components
	upload_NonSquare = upload_UnsignedEXT + 4,
	upload_FunctionNum = upload_NonSquare + nonsquare_Num
};

#endif // KESTRAVA_GL_SHADER_PARAMTYPECODES_H
