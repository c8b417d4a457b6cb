// The uniform type codes of the low-level shader interface.
#include "gl/shader/Shader.h"

#include "gl/shader/ParamTypeCodes.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

namespace {

/** One OpenGL uniform type and the library's code for it. */
struct TTypeCode {
	int n_gl_type;
	int n_code;
};

const TTypeCode p_type_code_table[] = {
	// float
	{GL_FLOAT, n_TypeCode(1, typeclass_Float)},
	{GL_FLOAT_VEC2, n_TypeCode(2, typeclass_Float)},
	{GL_FLOAT_VEC3, n_TypeCode(3, typeclass_Float)},
	{GL_FLOAT_VEC4, n_TypeCode(4, typeclass_Float)},
	// signed int
	{GL_INT, n_TypeCode(1, typeclass_Int)},
	{GL_INT_VEC2, n_TypeCode(2, typeclass_Int)},
	{GL_INT_VEC3, n_TypeCode(3, typeclass_Int)},
	{GL_INT_VEC4, n_TypeCode(4, typeclass_Int)},
	// bool
	{GL_BOOL, n_TypeCode(1, typeclass_Bool)},
	{GL_BOOL_VEC2, n_TypeCode(2, typeclass_Bool)},
	{GL_BOOL_VEC3, n_TypeCode(3, typeclass_Bool)},
	{GL_BOOL_VEC4, n_TypeCode(4, typeclass_Bool)},
	// unsigned int
	{GL_UNSIGNED_INT, n_TypeCode(1, typeclass_Unsigned)},
	{GL_UNSIGNED_INT_VEC2_EXT, n_TypeCode(2, typeclass_Unsigned)},
	{GL_UNSIGNED_INT_VEC3_EXT, n_TypeCode(3, typeclass_Unsigned)},
	{GL_UNSIGNED_INT_VEC4_EXT, n_TypeCode(4, typeclass_Unsigned)},
	// square matrices: the component count is the number of floats
	{GL_FLOAT_MAT2, type_FloatMat2},
	{GL_FLOAT_MAT3, type_FloatMat3},
	{GL_FLOAT_MAT4, type_FloatMat4},
	// non-square matrices, variants in the order of the enumerants
	{GL_FLOAT_MAT2x3, type_FloatMat2x3},
	{GL_FLOAT_MAT2x4, type_FloatMat2x4},
	{GL_FLOAT_MAT3x2, type_FloatMat3x2},
	{GL_FLOAT_MAT3x4, type_FloatMat3x4},
	{GL_FLOAT_MAT4x2, type_FloatMat4x2},
	{GL_FLOAT_MAT4x3, type_FloatMat4x3}
};

/** The sampler types; the index of each is its variant. */
const int p_sampler_type_list[] = {
	GL_SAMPLER_1D,
	GL_SAMPLER_2D,
	GL_SAMPLER_3D,
	GL_SAMPLER_CUBE,
	GL_SAMPLER_1D_SHADOW,
	GL_SAMPLER_2D_SHADOW,
	GL_SAMPLER_2D_RECT_ARB,
	GL_SAMPLER_2D_RECT_SHADOW_ARB,
	GL_SAMPLER_1D_ARRAY_EXT,
	GL_SAMPLER_2D_ARRAY_EXT,
	GL_SAMPLER_BUFFER_EXT,
	GL_SAMPLER_1D_ARRAY_SHADOW_EXT,
	GL_SAMPLER_2D_ARRAY_SHADOW_EXT,
	GL_SAMPLER_CUBE_SHADOW_EXT,
	GL_INT_SAMPLER_1D_EXT,
	GL_INT_SAMPLER_2D_EXT,
	GL_INT_SAMPLER_3D_EXT,
	GL_INT_SAMPLER_CUBE_EXT,
	GL_INT_SAMPLER_2D_RECT_EXT,
	GL_INT_SAMPLER_1D_ARRAY_EXT,
	GL_INT_SAMPLER_2D_ARRAY_EXT,
	GL_INT_SAMPLER_BUFFER_EXT,
	GL_UNSIGNED_INT_SAMPLER_1D_EXT,
	GL_UNSIGNED_INT_SAMPLER_2D_EXT,
	GL_UNSIGNED_INT_SAMPLER_3D_EXT,
	GL_UNSIGNED_INT_SAMPLER_CUBE_EXT,
	GL_UNSIGNED_INT_SAMPLER_2D_RECT_EXT,
	GL_UNSIGNED_INT_SAMPLER_1D_ARRAY_EXT,
	GL_UNSIGNED_INT_SAMPLER_2D_ARRAY_EXT,
	GL_UNSIGNED_INT_SAMPLER_BUFFER_EXT,
};
static_assert(sizeof(p_sampler_type_list) / sizeof(p_sampler_type_list[0]) == sampler_VariantNum,
	"one variant per sampler type");

} // namespace

int n_ParamTypeCode(int n_gl_type)
{
	for(const TTypeCode &r_t_entry : p_type_code_table) {
		if(r_t_entry.n_gl_type == n_gl_type)
			return r_t_entry.n_code;
	}
	for(int i = 0; i < sampler_VariantNum; ++ i) {
		if(p_sampler_type_list[i] == n_gl_type)
			return n_TypeCode(1, typeclass_Sampler, i);
	}
	return -1;
}
