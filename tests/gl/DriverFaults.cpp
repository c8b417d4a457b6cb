// Driver faults reproduced with plain OpenGL, see DriverFaults.h.
#include "tests/gl/DriverFaults.h"
#include "tests/support/TextureLevel.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/extensions/ExtensionHandler.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <malloc.h>

#include <cstring>
#include <vector>

#include "program/process/AddressSanitizer.h"
#ifdef KESTRAVA_ADDRESS_SANITIZER
// of the sanitizer runtime (its header does not come with every compiler)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// Reproduces driver faults on the current OpenGL context and hands the outcome back as byte counts
// or pixels for a test to judge. The mipmap and heap growth runs draw into a TTarget and call
// through the glep pointers, so b_LoadFaultEntryPoints must have succeeded before them. The three
// runs put server state back with glPushAttrib and glPopAttrib, and the heap growth run takes its
// two readings from n_HeapInUse.
size_t n_HeapInUse()
{
#ifdef KESTRAVA_ADDRESS_SANITIZER
	return __sanitizer_get_current_allocated_bytes();
#else
	// glibc counts blocks it maps directly in hblkhd and not in uordblks, so without the sum large
	// allocations would go unseen.
	const struct mallinfo2 t_info = mallinfo2();
	return t_info.uordblks + t_info.hblkhd;
#endif
}

bool b_HeapCountedBySanitizer()
{
#ifdef KESTRAVA_ADDRESS_SANITIZER
	return true;
#else
	return false;
#endif
}

namespace {

void Quad()
{
	glBegin(GL_QUADS);
	glVertex2f(-1, -1);
	glVertex2f(1, -1);
	glVertex2f(1, 1);
	glVertex2f(-1, 1);
	glEnd();
}

/** A new frame buffer object drawing into a new n_size square RGBA8 texture. */
struct TTarget {
	GLuint n_texture = 0, n_framebuffer = 0;

	// Leaves both the texture and the frame buffer object bound, so drawing goes to the target at
	// once. A null p_data allocates the image without filling it.
	explicit TTarget(int n_size, const void *p_data)
	{
		glGenTextures(1, &n_texture);
		glBindTexture(GL_TEXTURE_2D, n_texture);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n_size, n_size, 0, GL_RGB, GL_UNSIGNED_BYTE, p_data);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
		glep::glGenFramebuffersEXT(1, &n_framebuffer);
		glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, n_framebuffer);
		glep::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, n_texture, 0);
		glViewport(0, 0, n_size, n_size);
	}

	bool b_Complete() const
	{
		return glep::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
	}

	~TTarget()
	{
		// The attribute stack does not cover the frame buffer binding, so it ends at 0 here,
		// whatever was bound before the target was made.
		glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
		glep::glDeleteFramebuffersEXT(1, &n_framebuffer);
		glDeleteTextures(1, &n_texture);
	}
};

void DrawWithFragmentOnlyGLSL(int n_round)
{
	const char *p_s_fragment = "uniform vec4 v_col; void main() { gl_FragColor = v_col; }\n";
	const GLuint n_shader = glep::glCreateShader(GL_FRAGMENT_SHADER);
	glep::glShaderSource(n_shader, 1, &p_s_fragment, nullptr);
	glep::glCompileShader(n_shader);
	const GLuint n_program = glep::glCreateProgram();
	glep::glAttachShader(n_program, n_shader);
	glep::glLinkProgram(n_program);
	glep::glUseProgram(n_program);
	// glUniform4f acts on the program in use, so this has to follow glUseProgram. Red cycles with
	// the round: round 5 gives 5 % 4 = 1, thus 0.25.
	glep::glUniform4f(glep::glGetUniformLocation(n_program, "v_col"), float(n_round % 4) / 4, 0, 0, 1);
	Quad();
	// A program still in use would only be marked for deletion; a current GLSL program would also
	// override the ARB fragment program drawn next.
	glep::glUseProgram(0);
	glep::glDeleteProgram(n_program);
	glep::glDeleteShader(n_shader);
}

void DrawWithARBFragmentProgram(int n_round)
{
	const char *p_s_program = "!!ARBfp1.0\nPARAM c = program.local[0];\nMOV result.color, c;\nEND\n";
	GLuint n_program = 0;
	glep::glGenProgramsARB(1, &n_program);
	glep::glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, n_program);
	glep::glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
		GLsizei(std::strlen(p_s_program)), p_s_program);
	// Local parameters belong to the bound program object, so each new program needs its own
	// value: round 5 gives 5 % 3 = 2, thus red 2/3.
	glep::glProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, float(n_round % 3) / 3, 0, 0, 1);
	glEnable(GL_FRAGMENT_PROGRAM_ARB);
	Quad();
	glDisable(GL_FRAGMENT_PROGRAM_ARB);
	glep::glDeleteProgramsARB(1, &n_program);
}

} // namespace

bool b_LoadFaultEntryPoints()
{
	// the loaders only look the names up; every call below is plain OpenGL
	return !CGLExtensionHandler::n_GetEXTFramebufferObjectFuncPointers() &&
		!CGLExtensionHandler::n_GetGL20FuncPointers() &&
		!CGLExtensionHandler::n_GetARBFragmentProgramFuncPointers();
}

size_t n_MipmapErrorAfterSmoothedLines(int n_call_num)
{
	const int n_size = 64;
	// The pattern keeps the low 8 bits of i * 37 / 8: i = 100 gives 3700 >> 3 = 462, stored as
	// 206. A row is 192 bytes, so an unpack alignment of 4 adds no padding.
	std::vector<unsigned char> v_rgb(n_size * n_size * 3);
	for(size_t i = 0; i < v_rgb.size(); ++ i)
		v_rgb[i] = (unsigned char)(i * 37 >> 3);
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	// Stays the result when the frame buffer object is incomplete, which keeps that case apart
	// from 0, a correct level 1.
	size_t n_error = size_t(-1);
	{
		// The inner block destroys the target before glPopAttrib, which then restores the caller's
		// texture binding.
		TTarget t_target(n_size, v_rgb.data());
		if(t_target.b_Complete()) {
			glDisable(GL_TEXTURE_2D);
			glEnable(GL_LINE_SMOOTH);
			// Line smoothing delivers coverage through alpha, so it takes blending to soften the
			// edges.
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			glColor3f(0, 1, 0);
			glBegin(GL_LINES);
			glVertex2f(-0.5f, -0.5f);
			glVertex2f(0.5f, 0.7f);
			glEnd();
			glDisable(GL_LINE_SMOOTH);
			glDisable(GL_BLEND);
			// Detaches drawing from the texture before its mipmaps are built from level 0.
			glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
			glBindTexture(GL_TEXTURE_2D, t_target.n_texture);
			for(int i = 0; i < n_call_num; ++ i)
				glep::glGenerateMipmapEXT(GL_TEXTURE_2D);
			GLint n_width0 = 0, n_width1 = 0;
			const std::vector<unsigned char> v_level0 = v_ReadTextureLevel(t_target.n_texture, 0, n_width0);
			const std::vector<unsigned char> v_level1 = v_ReadTextureLevel(t_target.n_texture, 1, n_width1);
			n_error = n_OffTheBoxAverage(v_level0, n_width0, v_level1, 2);
		}
	}
	glPopAttrib();
	return n_error;
}

std::vector<unsigned char> v_LevelOfTextureWithoutData()
{
	const int n_size = 256;
	glPushAttrib(GL_TEXTURE_BIT);
	glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
	GLuint n_texture = 0;
	glGenTextures(1, &n_texture);
	glBindTexture(GL_TEXTURE_2D, n_texture);
	// Must precede glTexImage2D, since it is the definition of level 0 that triggers the automatic
	// mipmaps.
	glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n_size, n_size, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	GLint n_width = 0;
	std::vector<unsigned char> v_level = v_ReadTextureLevel(n_texture, 0, n_width);
	glDeleteTextures(1, &n_texture);
	glPopClientAttrib();
	glPopAttrib();
	return v_level;
}

long long n_HeapGrowthOfProgramsDrawnInTurn(int n_round_num)
{
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	size_t n_heap_at_half = 0;
	for(int n_round = 0; n_round < n_round_num; ++ n_round) {
		{
			TTarget t_target(8, nullptr);
			DrawWithFragmentOnlyGLSL(n_round);
			DrawWithARBFragmentProgram(n_round);
		}
		// Waits until the driver has finished the round's commands, deletions included, so that
		// work still queued does not blur the heap reading.
		glFinish();
		// The first rounds, where one-time allocations fall, stay out of the measurement. With 10
		// rounds the reading is taken after round 5.
		if(n_round == n_round_num / 2)
			n_heap_at_half = n_HeapInUse();
	}
	glPopAttrib();
	// Rounds after the halfway reading: 10 - 1 - 5 = 4, namely 6 to 9. Fewer than 3 rounds leave
	// none, and the result is 0.
	const int n_measured = n_round_num - 1 - n_round_num / 2;
	// The casts to signed come before the subtraction because the heap may have shrunk, which
	// gives a negative growth.
	return (n_measured > 0)? ((long long)n_HeapInUse() - (long long)n_heap_at_half) / n_measured : 0;
}
