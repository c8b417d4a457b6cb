// Faults planted under the program from outside, for the tests of --rounds:
// loaded with LD_PRELOAD, it stands in front of libGL's entry points.
//   KESTRAVA_FAULT_DROP_DELETE_TEXTURES=K  the K-th glDeleteTextures call does nothing
//   KESTRAVA_FAULT_KEEP_ON_BIND=BYTES      every glBindTexture keeps BYTES of heap, never freed
//   KESTRAVA_FAULT_READBACK_BYTE=K         the K-th glGetTexImage has its first byte changed
//   KESTRAVA_FAULT_READBACK_ERROR=K        the K-th glGetTexImage is made with format 0, an
//                                          error of OpenGL's (GL_INVALID_ENUM), and reads nothing
// Calls are counted from 1 over the whole process.
#include <GL/gl.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

long n_Setting(const char *p_s_name)
{
	const char *p_s_value = std::getenv(p_s_name);
	return (p_s_value)? std::atol(p_s_value) : 0;
}

template <class TFunction>
TFunction p_Next(const char *p_s_name)
{
	return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, p_s_name));
}

long n_delete_num = 0, n_readback_num = 0;
/** The kept blocks, chained: a block nothing points to could be optimised away. */
void *volatile p_kept_chain = nullptr;

} // namespace

extern "C" {

void glDeleteTextures(GLsizei n_count, const GLuint *p_name)
{
	static const long n_drop = n_Setting("KESTRAVA_FAULT_DROP_DELETE_TEXTURES");
	static const auto p_next = p_Next<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
	if(++ n_delete_num == n_drop)
		return;
	p_next(n_count, p_name);
}

void glBindTexture(GLenum n_target, GLuint n_name)
{
	static const long n_keep = n_Setting("KESTRAVA_FAULT_KEEP_ON_BIND");
	static const auto p_next = p_Next<void (*)(GLenum, GLuint)>("glBindTexture");
	if(n_keep >= long(sizeof(void*))) {
		void *p_kept = std::malloc(size_t(n_keep));
		if(p_kept) {
			std::memset(p_kept, 1, size_t(n_keep)); // resident as well
			*static_cast<void**>(p_kept) = p_kept_chain;
			p_kept_chain = p_kept;
		}
	}
	p_next(n_target, n_name);
}

void glGetTexImage(GLenum n_target, GLint n_level, GLenum n_format, GLenum n_type, void *p_pixels)
{
	static const long n_change = n_Setting("KESTRAVA_FAULT_READBACK_BYTE");
	static const long n_error = n_Setting("KESTRAVA_FAULT_READBACK_ERROR");
	static const auto p_next = p_Next<void (*)(GLenum, GLint, GLenum, GLenum, void*)>("glGetTexImage");
	++ n_readback_num;
	p_next(n_target, n_level, (n_readback_num == n_error)? 0 : n_format, n_type, p_pixels);
	if(n_readback_num == n_change && p_pixels)
		static_cast<unsigned char*>(p_pixels)[0] ^= 0x55;
}

} // extern "C"
