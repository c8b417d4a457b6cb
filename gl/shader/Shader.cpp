// The uniform type codes of the low-level shader interface.
#include "gl/shader/Shader.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

namespace {

/** One OpenGL uniform type and the library's code for it. */
struct TTypeCode {
	int n_gl_type;
	int n_code;
};

/** Code of a type: components << 12 | class << 8 | variant. */
constexpr int n_Code(int n_components, int n_class, int n_variant)
{
	return (n_components << 12) | (n_class << 8) | n_variant;
}

const TTypeCode p_type_code_table[] = {
	// float
	{GL_FLOAT, n_Code(1, 1, 0)},
	{GL_FLOAT_VEC2, n_Code(2, 1, 0)},
	{GL_FLOAT_VEC3, n_Code(3, 1, 0)},
	{GL_FLOAT_VEC4, n_Code(4, 1, 0)},
	// signed int
	{GL_INT, n_Code(1, 2, 0)},
	{GL_INT_VEC2, n_Code(2, 2, 0)},
	{GL_INT_VEC3, n_Code(3, 2, 0)},
	{GL_INT_VEC4, n_Code(4, 2, 0)},
	// bool
	{GL_BOOL, n_Code(1, 3, 0)},
	{GL_BOOL_VEC2, n_Code(2, 3, 0)},
	{GL_BOOL_VEC3, n_Code(3, 3, 0)},
	{GL_BOOL_VEC4, n_Code(4, 3, 0)},
	// unsigned int
	{GL_UNSIGNED_INT, n_Code(1, 4, 0)},
	{GL_UNSIGNED_INT_VEC2_EXT, n_Code(2, 4, 0)},
	{GL_UNSIGNED_INT_VEC3_EXT, n_Code(3, 4, 0)},
	{GL_UNSIGNED_INT_VEC4_EXT, n_Code(4, 4, 0)},
	// square matrices: the component count is the number of floats
	{GL_FLOAT_MAT2, n_Code(4, 5, 0)},
	{GL_FLOAT_MAT3, n_Code(9, 5, 0)},
	{GL_FLOAT_MAT4, n_Code(16, 5, 0)},
	// non-square matrices, variants in the order of the enumerants
	{GL_FLOAT_MAT2x3, n_Code(6, 6, 0)},
	{GL_FLOAT_MAT2x4, n_Code(8, 6, 1)},
	{GL_FLOAT_MAT3x2, n_Code(6, 6, 2)},
	{GL_FLOAT_MAT3x4, n_Code(12, 6, 3)},
	{GL_FLOAT_MAT4x2, n_Code(8, 6, 4)},
	{GL_FLOAT_MAT4x3, n_Code(12, 6, 5)},
	// samplers: one component, the variant tells them apart
	{GL_SAMPLER_1D, n_Code(1, 7, 0)},
	{GL_SAMPLER_2D, n_Code(1, 7, 1)},
	{GL_SAMPLER_3D, n_Code(1, 7, 2)},
	{GL_SAMPLER_CUBE, n_Code(1, 7, 3)},
	{GL_SAMPLER_1D_SHADOW, n_Code(1, 7, 4)},
	{GL_SAMPLER_2D_SHADOW, n_Code(1, 7, 5)},
	{GL_SAMPLER_2D_RECT_ARB, n_Code(1, 7, 6)},
	{GL_SAMPLER_2D_RECT_SHADOW_ARB, n_Code(1, 7, 7)},
	{GL_SAMPLER_1D_ARRAY_EXT, n_Code(1, 7, 8)},
	{GL_SAMPLER_2D_ARRAY_EXT, n_Code(1, 7, 9)},
	{GL_SAMPLER_BUFFER_EXT, n_Code(1, 7, 10)},
	{GL_SAMPLER_1D_ARRAY_SHADOW_EXT, n_Code(1, 7, 11)},
	{GL_SAMPLER_2D_ARRAY_SHADOW_EXT, n_Code(1, 7, 12)},
	{GL_SAMPLER_CUBE_SHADOW_EXT, n_Code(1, 7, 13)},
	{GL_INT_SAMPLER_1D_EXT, n_Code(1, 7, 14)},
	{GL_INT_SAMPLER_2D_EXT, n_Code(1, 7, 15)},
	{GL_INT_SAMPLER_3D_EXT, n_Code(1, 7, 16)},
	{GL_INT_SAMPLER_CUBE_EXT, n_Code(1, 7, 17)},
	{GL_INT_SAMPLER_2D_RECT_EXT, n_Code(1, 7, 18)},
	{GL_INT_SAMPLER_1D_ARRAY_EXT, n_Code(1, 7, 19)},
	{GL_INT_SAMPLER_2D_ARRAY_EXT, n_Code(1, 7, 20)},
	{GL_INT_SAMPLER_BUFFER_EXT, n_Code(1, 7, 21)},
	{GL_UNSIGNED_INT_SAMPLER_1D_EXT, n_Code(1, 7, 22)},
	{GL_UNSIGNED_INT_SAMPLER_2D_EXT, n_Code(1, 7, 23)},
	{GL_UNSIGNED_INT_SAMPLER_3D_EXT, n_Code(1, 7, 24)},
	{GL_UNSIGNED_INT_SAMPLER_CUBE_EXT, n_Code(1, 7, 25)},
	{GL_UNSIGNED_INT_SAMPLER_2D_RECT_EXT, n_Code(1, 7, 26)},
	{GL_UNSIGNED_INT_SAMPLER_1D_ARRAY_EXT, n_Code(1, 7, 27)},
	{GL_UNSIGNED_INT_SAMPLER_2D_ARRAY_EXT, n_Code(1, 7, 28)},
	{GL_UNSIGNED_INT_SAMPLER_BUFFER_EXT, n_Code(1, 7, 29)},
};

} // namespace

int n_ParamTypeCode(int n_gl_type)
{
	for(const TTypeCode &r_t_entry : p_type_code_table) {
		if(r_t_entry.n_gl_type == n_gl_type)
			return r_t_entry.n_code;
	}
	return -1;
}
