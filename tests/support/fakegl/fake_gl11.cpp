// The OpenGL 1.0/1.1 functions that the library calls, defined with the C
// linkage of GL/gl.h so that the unit tests link them in place of libGL, plus
// glActiveTexture, which is reached through the lookup like every entry point
// beyond 1.1. Each logs itself, acts on the store of FakeGL.cpp and ends with
// fakegl::AfterCall, so that scripted errors appear right after the call.
#include "tests/support/fakegl/FakeGL.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Only the presence of a pointer goes into the log. Its address would differ from run to run, and
// a test could not compare the logged call with a fixed text.
const char *p_s_Ptr(const void *p_pointer)
{
	return p_pointer? "ptr" : "null";
}

/**
 * OpenGL forbids everything but vertex attributes between glBegin and glEnd;
 * a call that breaks the rule only raises GL_INVALID_OPERATION. Faking that
 * catches state changes that a caller issues in the middle of a primitive.
 */
bool b_OutsideBeginEnd()
{
	if(!fakegl::b_InsideBeginEnd())
		return true;
	// A refusal shows in two ways: the queued error, and the false result that tells the caller to
	// leave the store alone. The callers still go on to their AfterCall, so a refused call is
	// logged and can carry a scripted error like an accepted one.
	fakegl::PushError(GL_INVALID_OPERATION);
	return false;
}

/** The texture object bound to a target on the active unit; null for the default texture 0. */
fakegl::TTexture *p_BoundTexture(GLenum n_target)
{
	const GLuint n_name = fakegl::n_BoundTexture(n_target, fakegl::n_ActiveUnit());
	if(!n_name)
		return nullptr;
	// A bound name without an entry in the store also gives null, so the callers treat it like the
	// default texture and do nothing.
	auto p_it = fakegl::Textures().find(n_name);
	return (p_it == fakegl::Textures().end())? nullptr : &p_it->second;
}

/** Writes a query's values to the caller, unless glBegin/glEnd refuses the query. */
template <class TValue>
void Answer(const std::vector<TValue> &r_v_values, TValue *p_params)
{
	// The state test comes first in the condition so that the error is raised even when p_params
	// is null. The number of values written is the length of the store's answer, so the caller's
	// array must have room for all of them.
	if(b_OutsideBeginEnd() && p_params)
		std::copy(r_v_values.begin(), r_v_values.end(), p_params);
}

// Says how many values one parameter has: four for the border colour, one for anything else. The
// vector setters read exactly this many elements from the caller's array, so a new parameter with
// several values has to be added here first.
size_t n_TexParameterCount(GLenum n_pname)
{
	return (n_pname == GL_TEXTURE_BORDER_COLOR)? 4 : 1;
}

/**
 * Parameters set on the default texture (name 0) are not kept: the library
 * only sets parameters on textures it created, and 0 reads OpenGL's initial values.
 */
void SetTexParameter(GLenum n_target, GLenum n_pname, std::vector<GLfloat> v_values)
{
	if(fakegl::TTexture *p_texture = p_BoundTexture(n_target))
		p_texture->t_params[n_pname] = std::move(v_values);
}

// Hands on the bound name rather than the object, because name 0 has no object in the store and
// still needs an answer.
std::vector<GLfloat> v_TexParameter(GLenum n_target, GLenum n_pname)
{
	return fakegl::GetTexParameter(fakegl::n_BoundTexture(n_target, fakegl::n_ActiveUnit()), n_pname);
}

// Rounds to the nearest integer with halves going away from zero: 2.5 gives 3 and -2.5 gives -3. A
// plain cast would cut the fraction off instead.
GLint n_Round(double f_value)
{
	return GLint(std::lround(f_value));
}

/** Bytes per pixel of client memory in this format and type; 0 when the fake does not know it. */
int n_PixelBytes(GLenum n_format, GLenum n_type)
{
	// These types pack a whole pixel into one 32-bit word, so the size is 4 whatever the format,
	// and the component count below is not needed.
	if(n_type == GL_UNSIGNED_INT_8_8_8_8 || n_type == GL_UNSIGNED_INT_8_8_8_8_REV)
		return 4;
	int n_components;
	switch(n_format) {
	case GL_RGBA: case GL_BGRA: n_components = 4; break;
	case GL_RGB: case GL_BGR: n_components = 3; break;
	case GL_LUMINANCE_ALPHA: n_components = 2; break;
	case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_LUMINANCE:
	case GL_DEPTH_COMPONENT: case GL_STENCIL_INDEX:
		n_components = 1; break;
	default: return 0;
	}
	// The size is the component size times the component count: GL_RGB with GL_UNSIGNED_SHORT
	// takes 2 * 3 = 6 bytes. Callers test for 0 before they touch client memory.
	switch(n_type) {
	case GL_UNSIGNED_BYTE: case GL_BYTE: return n_components;
	case GL_UNSIGNED_SHORT: case GL_SHORT: return 2 * n_components;
	case GL_UNSIGNED_INT: case GL_INT: case GL_FLOAT: return 4 * n_components;
	default: return 0;
	}
}

/** Row stride of client memory under the alignment pname (GL_PACK_ or GL_UNPACK_ALIGNMENT). */
size_t n_RowStride(int n_width, int n_pixel_bytes, GLenum n_alignment_pname)
{
	// The lower bound of 1 keeps the division below from dividing by zero if the store holds 0 for
	// the alignment.
	const size_t n_alignment = size_t(std::max(1, fakegl::n_Integer(n_alignment_pname)));
	// Both factors are widened before the multiplication so that a large row does not overflow
	// int. A negative width would turn into a huge number here, which is why glTexImage2D and
	// glReadPixels refuse one before they get this far.
	const size_t n_row = size_t(n_width) * size_t(n_pixel_bytes);
	// Rounds up to the next multiple of the alignment. Three GL_RGB pixels take 9 bytes; with an
	// alignment of 4 that is (9 + 3) / 4 * 4 = 12. A row that is already a multiple, such as 12,
	// stays as it is.
	return (n_row + n_alignment - 1) / n_alignment * n_alignment;
}

/** One component of client memory as a byte. */
unsigned char n_Component(const unsigned char *p_pixel, int n_index, GLenum n_type)
{
	// n_index counts components, not bytes, so a float component lies at four times the index. The
	// value is copied out with memcpy because the client's pointer is a byte pointer that need not
	// be aligned for a float.
	if(n_type == GL_FLOAT) {
		GLfloat f_value;
		std::memcpy(&f_value, p_pixel + 4 * n_index, sizeof(f_value));
		// Values outside [0, 1] are clamped before scaling, as they would not fit a byte: 1.7
		// gives 255 and -0.3 gives 0. Within the range the result is rounded, so 0.5 becomes 127.5
		// and then 128.
		return (unsigned char)(std::lround(std::min(1.0f, std::max(0.0f, f_value)) * 255));
	}
	// Every other type is read as one byte per component. That holds because b_ToBGRA, the caller,
	// lets in GL_UNSIGNED_BYTE and GL_FLOAT only; a wider type admitted there needs its own branch
	// here.
	return p_pixel[n_index];
}

/** Converts uploaded client pixels to BGRA bytes; false for a layout the fake does not read. */
bool b_ToBGRA(const unsigned char *p_src, int n_width, int n_height, GLenum n_format,
	GLenum n_type, std::vector<unsigned char> &r_v_bgra)
{
	if(n_type != GL_UNSIGNED_BYTE && n_type != GL_FLOAT)
		return false;
	const int n_pixel_bytes = n_PixelBytes(n_format, n_type);
	// Depth and stencil have a known pixel size, which glReadPixels uses, but no colour to
	// convert, so they are turned away here along with the formats of unknown size.
	if(!n_pixel_bytes || n_format == GL_DEPTH_COMPONENT || n_format == GL_STENCIL_INDEX)
		return false;
	const size_t n_stride = n_RowStride(n_width, n_pixel_bytes, GL_UNPACK_ALIGNMENT);
	// The destination must already hold width * height * 4 bytes; glTexImage2D sizes it before the
	// call. It is filled without gaps, 4 bytes a pixel, while the source is addressed by its
	// stride because client rows may end in padding.
	unsigned char *p_dest = r_v_bgra.data();
	for(int y = 0; y < n_height; ++y) {
		for(int x = 0; x < n_width; ++x, p_dest += 4) {
			const unsigned char *p_pixel = p_src + size_t(y) * n_stride + size_t(x) * size_t(n_pixel_bytes);
			// These defaults stand for components the format does not carry: black for colour,
			// opaque for alpha. A GL_RED pixel of 200 is therefore stored as the bytes 0, 0, 200,
			// 255.
			unsigned char r = 0, g = 0, b = 0, a = 0xFF;
			switch(n_format) {
			case GL_RGBA: a = n_Component(p_pixel, 3, n_type); // fall through
			case GL_RGB:
				r = n_Component(p_pixel, 0, n_type);
				g = n_Component(p_pixel, 1, n_type);
				b = n_Component(p_pixel, 2, n_type);
				break;
			case GL_BGRA: a = n_Component(p_pixel, 3, n_type); // fall through
			case GL_BGR:
				b = n_Component(p_pixel, 0, n_type);
				g = n_Component(p_pixel, 1, n_type);
				r = n_Component(p_pixel, 2, n_type);
				break;
			// Luminance spreads to all three colours, so a luminance of 10 with an alpha of 20 is
			// stored as 10, 10, 10, 20.
			case GL_LUMINANCE_ALPHA: a = n_Component(p_pixel, 1, n_type); // fall through
			case GL_LUMINANCE: r = g = b = n_Component(p_pixel, 0, n_type); break;
			case GL_ALPHA: a = n_Component(p_pixel, 0, n_type); break;
			case GL_RED: r = n_Component(p_pixel, 0, n_type); break;
			case GL_GREEN: g = n_Component(p_pixel, 0, n_type); break;
			case GL_BLUE: b = n_Component(p_pixel, 0, n_type); break;
			// An unknown format does not get this far, since n_PixelBytes has already answered 0
			// for it. A format added there but not here would end up on this line.
			default: return false;
			}
			p_dest[0] = b;
			p_dest[1] = g;
			p_dest[2] = r;
			p_dest[3] = a;
		}
	}
	return true;
}

/** Which matrix the current matrix mode edits, or 0 for a mode the fake does not track. */
GLenum n_CurrentMatrixPname()
{
	// The result 0 doubles as false: glLoadIdentity and glTranslatef test it and leave the store
	// unchanged for an untracked mode, without raising an error.
	switch(GLenum(fakegl::n_Integer(GL_MATRIX_MODE))) {
	case GL_MODELVIEW: return GL_MODELVIEW_MATRIX;
	case GL_PROJECTION: return GL_PROJECTION_MATRIX;
	case GL_TEXTURE: return GL_TEXTURE_MATRIX;
	default: return 0;
	}
}

// Shared body of the core and the ARB entry point. The name is passed in so that the log and
// AfterCall see the function the caller really used.
void ActiveTexture(const char *p_s_function, GLenum n_texture)
{
	fakegl::Record(p_s_function, "0x%04X", n_texture);
	// The unit is kept as an offset from GL_TEXTURE0, so GL_TEXTURE2 selects unit 2. Later texture
	// and texture generation calls act on that unit. An enumerant out of range leaves the old unit
	// active.
	if(b_OutsideBeginEnd()) {
		// GL_TEXTURE0 to GL_TEXTURE31 are all the unit enumerants OpenGL defines.
		if(n_texture < GL_TEXTURE0 || n_texture > GL_TEXTURE31)
			fakegl::PushError(GL_INVALID_ENUM);
		else
			fakegl::SetActiveUnit(int(n_texture - GL_TEXTURE0));
	}
	fakegl::AfterCall(p_s_function);
}

void GLAPIENTRY FakeActiveTexture(GLenum texture)
{
	ActiveTexture("glActiveTexture", texture);
}

void GLAPIENTRY FakeActiveTextureARB(GLenum texture)
{
	ActiveTexture("glActiveTextureARB", texture);
}

} // namespace

FAKEGL_ENTRY_POINT(glActiveTexture, FakeActiveTexture);
FAKEGL_ENTRY_POINT(glActiveTextureARB, FakeActiveTextureARB);

extern "C" {

// ---- queries ----------------------------------------------------------------

const GLubyte *GLAPIENTRY glGetString(GLenum name)
{
	fakegl::Record("glGetString", "0x%04X", name);
	// A refused call returns null, so a caller that uses the string unchecked fails at once in a
	// test.
	const GLubyte *p_s_result = b_OutsideBeginEnd()? fakegl::p_String(name) : nullptr;
	fakegl::AfterCall("glGetString");
	return p_s_result;
}

GLenum GLAPIENTRY glGetError(void)
{
	fakegl::Record("glGetError", "%s", "");
	// The error is taken before AfterCall runs. An error that AfterCall raises for glGetError
	// itself is therefore reported by the next call and not by this one.
	const GLenum n_error = fakegl::n_PopError();
	fakegl::AfterCall("glGetError");
	return n_error;
}

void GLAPIENTRY glGetIntegerv(GLenum pname, GLint *params)
{
	fakegl::Record("glGetIntegerv", "0x%04X, %s", pname, p_s_Ptr(params));
	// The store is asked before Answer tests for an open primitive, but a refused query writes
	// nothing and the caller's array keeps its old content. The float and double queries work the
	// same way.
	Answer(fakegl::GetIntegers(pname), params);
	fakegl::AfterCall("glGetIntegerv");
}

void GLAPIENTRY glGetFloatv(GLenum pname, GLfloat *params)
{
	fakegl::Record("glGetFloatv", "0x%04X, %s", pname, p_s_Ptr(params));
	Answer(fakegl::GetFloats(pname), params);
	fakegl::AfterCall("glGetFloatv");
}

void GLAPIENTRY glGetDoublev(GLenum pname, GLdouble *params)
{
	fakegl::Record("glGetDoublev", "0x%04X, %s", pname, p_s_Ptr(params));
	Answer(fakegl::GetDoubles(pname), params);
	fakegl::AfterCall("glGetDoublev");
}

void GLAPIENTRY glGetBooleanv(GLenum pname, GLboolean *params)
{
	fakegl::Record("glGetBooleanv", "0x%04X, %s", pname, p_s_Ptr(params));
	// The test is written out here because Answer needs values of the caller's type. Going through
	// doubles keeps fractions: 0.5 is non-zero and reads as GL_TRUE, where a conversion to integer
	// could have lost it.
	if(b_OutsideBeginEnd() && params) {
		for(GLdouble f_value : fakegl::GetDoubles(pname))
			*params ++ = (f_value != 0)? GL_TRUE : GL_FALSE;
	}
	fakegl::AfterCall("glGetBooleanv");
}

GLboolean GLAPIENTRY glIsEnabled(GLenum cap)
{
	fakegl::Record("glIsEnabled", "0x%04X", cap);
	// A refused call answers GL_FALSE besides raising the error, so the capability looks disabled
	// whatever the store says.
	const GLboolean b_result = (b_OutsideBeginEnd() && fakegl::b_Enabled(cap))? GL_TRUE : GL_FALSE;
	fakegl::AfterCall("glIsEnabled");
	return b_result;
}

void GLAPIENTRY glGetLightfv(GLenum light, GLenum pname, GLfloat *params)
{
	fakegl::Record("glGetLightfv", "0x%04X, 0x%04X, %s", light, pname, p_s_Ptr(params));
	Answer(fakegl::GetLight(light, pname), params);
	fakegl::AfterCall("glGetLightfv");
}

void GLAPIENTRY glGetMaterialfv(GLenum face, GLenum pname, GLfloat *params)
{
	fakegl::Record("glGetMaterialfv", "0x%04X, 0x%04X, %s", face, pname, p_s_Ptr(params));
	Answer(fakegl::GetMaterial(face, pname), params);
	fakegl::AfterCall("glGetMaterialfv");
}

void GLAPIENTRY glGetTexGeniv(GLenum coord, GLenum pname, GLint *params)
{
	fakegl::Record("glGetTexGeniv", "0x%04X, 0x%04X, %s", coord, pname, p_s_Ptr(params));
	if(b_OutsideBeginEnd() && params) {
		// Texture generation state is looked up for the active unit, so the result depends on the
		// last glActiveTexture. The store answers in floats, which are rounded for this integer
		// query.
		for(GLfloat f_value : fakegl::GetTexGen(fakegl::n_ActiveUnit(), coord, pname))
			*params ++ = n_Round(f_value);
	}
	fakegl::AfterCall("glGetTexGeniv");
}

void GLAPIENTRY glGetTexGenfv(GLenum coord, GLenum pname, GLfloat *params)
{
	fakegl::Record("glGetTexGenfv", "0x%04X, 0x%04X, %s", coord, pname, p_s_Ptr(params));
	Answer(fakegl::GetTexGen(fakegl::n_ActiveUnit(), coord, pname), params);
	fakegl::AfterCall("glGetTexGenfv");
}

// ---- enables ----------------------------------------------------------------

void GLAPIENTRY glEnable(GLenum cap)
{
	fakegl::Record("glEnable", "0x%04X", cap);
	if(b_OutsideBeginEnd())
		fakegl::SetEnabled(cap, true);
	fakegl::AfterCall("glEnable");
}

void GLAPIENTRY glDisable(GLenum cap)
{
	fakegl::Record("glDisable", "0x%04X", cap);
	if(b_OutsideBeginEnd())
		fakegl::SetEnabled(cap, false);
	fakegl::AfterCall("glDisable");
}

// ---- texture objects --------------------------------------------------------

void GLAPIENTRY glGenTextures(GLsizei n, GLuint *textures)
{
	fakegl::Record("glGenTextures", "%d, %s", n, p_s_Ptr(textures));
	if(b_OutsideBeginEnd()) {
		// A negative count raises the error and nothing else: the loop below ends before its first
		// pass, so no name is created.
		if(n < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		std::map<GLuint, fakegl::TTexture> &r_textures = fakegl::Textures();
		for(GLsizei i = 0; i < n && textures; ++i) {
			// The lowest free name, so that a test sees a deleted name handed out again.
			GLuint n_name = 1;
			// The search starts from 1 for each name. With 1 and 3 in use, a request for two names
			// yields 2 and then 4.
			while(r_textures.count(n_name))
				++n_name;
			// The entry is made at once, so the next pass of the loop sees the name as taken. Its
			// target is still unset, which is how glIsTexture tells a reserved name from a
			// texture.
			r_textures[n_name] = fakegl::TTexture();
			textures[i] = n_name;
		}
	}
	fakegl::AfterCall("glGenTextures");
}

void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint *textures)
{
	fakegl::Record("glDeleteTextures", "%d, %s", n, p_s_Ptr(textures));
	if(b_OutsideBeginEnd()) {
		if(n < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		// The erase succeeds once per name, so a name listed twice is harmless. Removing the
		// bindings matters because glGenTextures hands names out again: a binding left behind
		// would silently refer to the next texture of that name.
		for(GLsizei i = 0; i < n && textures; ++i) {
			// OpenGL silently ignores 0 and names that are not textures.
			if(textures[i] && fakegl::Textures().erase(textures[i]))
				fakegl::UnbindEverywhere(textures[i]);
		}
	}
	fakegl::AfterCall("glDeleteTextures");
}

GLboolean GLAPIENTRY glIsTexture(GLuint texture)
{
	fakegl::Record("glIsTexture", "%u", texture);
	GLboolean b_result = GL_FALSE;
	if(b_OutsideBeginEnd()) {
		// A generated name becomes a texture only when it is first bound.
		auto p_it = fakegl::Textures().find(texture);
		if(p_it != fakegl::Textures().end() && p_it->second.n_target)
			b_result = GL_TRUE;
	}
	fakegl::AfterCall("glIsTexture");
	return b_result;
}

void GLAPIENTRY glBindTexture(GLenum target, GLuint texture)
{
	fakegl::Record("glBindTexture", "0x%04X, %u", target, texture);
	if(b_OutsideBeginEnd()) {
		bool b_bind = true;
		// Name 0 skips this block: it has no entry and no fixed target, so it can be bound to any
		// target.
		if(texture) {
			// OpenGL 1.1 creates a texture for any unused name on its first binding.
			fakegl::TTexture &r_texture = fakegl::Textures()[texture];
			// The first binding fixes the target for the texture's life. Binding it to the same
			// target again changes nothing here.
			if(!r_texture.n_target)
				r_texture.n_target = target;
			else if(r_texture.n_target != target) {
				// A texture first bound to GL_TEXTURE_2D and then to GL_TEXTURE_3D ends here. The
				// earlier binding of the requested target stays in force, as b_bind prevents the
				// update below.
				fakegl::PushError(GL_INVALID_OPERATION);
				b_bind = false;
			}
		}
		if(b_bind)
			fakegl::SetBoundTexture(target, fakegl::n_ActiveUnit(), texture);
	}
	fakegl::AfterCall("glBindTexture");
}

void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param)
{
	fakegl::Record("glTexParameteri", "0x%04X, 0x%04X, %d", target, pname, param);
	// The store keeps parameters as floats, whichever setter they come from. Enumerants survive
	// the conversion: GL_LINEAR is 9729, well below the 2^24 up to which a float holds every
	// integer.
	if(b_OutsideBeginEnd())
		SetTexParameter(target, pname, {GLfloat(param)});
	fakegl::AfterCall("glTexParameteri");
}

void GLAPIENTRY glTexParameterf(GLenum target, GLenum pname, GLfloat param)
{
	fakegl::Record("glTexParameterf", "0x%04X, 0x%04X, %g", target, pname, param);
	if(b_OutsideBeginEnd())
		SetTexParameter(target, pname, {param});
	fakegl::AfterCall("glTexParameterf");
}

void GLAPIENTRY glTexParameteriv(GLenum target, GLenum pname, const GLint *params)
{
	fakegl::Record("glTexParameteriv", "0x%04X, 0x%04X, %s", target, pname, p_s_Ptr(params));
	// The state test stands before the null test so that a call within a primitive raises its
	// error even with a null array.
	if(b_OutsideBeginEnd() && params) {
		// An integer border colour is a colour: OpenGL maps the integer range onto [-1, 1].
		const double f_scale = (pname == GL_TEXTURE_BORDER_COLOR)? 1 / 2147483647.0 : 1;
		// For a border colour 2147483647 is stored as 1.0 and 0 as 0.0; other parameters are
		// multiplied by 1. The scaling is done in double, because a float cannot represent
		// 2147483647 exactly.
		std::vector<GLfloat> v_values;
		for(size_t i = 0; i < n_TexParameterCount(pname); ++i)
			v_values.push_back(GLfloat(params[i] * f_scale));
		SetTexParameter(target, pname, v_values);
	}
	fakegl::AfterCall("glTexParameteriv");
}

void GLAPIENTRY glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params)
{
	fakegl::Record("glTexParameterfv", "0x%04X, 0x%04X, %s", target, pname, p_s_Ptr(params));
	if(b_OutsideBeginEnd() && params)
		SetTexParameter(target, pname, std::vector<GLfloat>(params, params + n_TexParameterCount(pname)));
	fakegl::AfterCall("glTexParameterfv");
}

void GLAPIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint *params)
{
	fakegl::Record("glGetTexParameteriv", "0x%04X, 0x%04X, %s", target, pname, p_s_Ptr(params));
	if(b_OutsideBeginEnd() && params) {
		const double f_scale = (pname == GL_TEXTURE_BORDER_COLOR)? 2147483647.0 : 1;
		// Undoes the scaling of glTexParameteriv: a stored border component of 1.0 reads as
		// 2147483647. The limits are applied while the value is still a double, since a component
		// such as 2.0 would otherwise exceed the range of GLint in the cast.
		for(GLfloat f_value : v_TexParameter(target, pname))
			*params ++ = GLint(std::llround(std::min(2147483647.0, std::max(-2147483647.0, f_value * f_scale))));
	}
	fakegl::AfterCall("glGetTexParameteriv");
}

void GLAPIENTRY glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params)
{
	fakegl::Record("glGetTexParameterfv", "0x%04X, 0x%04X, %s", target, pname, p_s_Ptr(params));
	Answer(v_TexParameter(target, pname), params);
	fakegl::AfterCall("glGetTexParameterfv");
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
	GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid *pixels)
{
	fakegl::Record("glTexImage2D", "0x%04X, %d, %d, %d, %d, %d, 0x%04X, 0x%04X, %s", target, level,
		internalformat, width, height, border, format, type, p_s_Ptr(pixels));
	if(b_OutsideBeginEnd()) {
		// The sizes are checked before the target and level are looked at, so a bad value raises
		// its error even for an image the fake would not keep. A refused call leaves the previous
		// image in place.
		if(width < 0 || height < 0 || border < 0 || border > 1 || level < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		else if(target == GL_TEXTURE_2D && level == 0) {
			// Only level 0 of 2D textures is kept: that is what the snapshot reads back.
			if(fakegl::TTexture *p_texture = p_BoundTexture(GL_TEXTURE_2D)) {
				// Width, height and image are replaced together. glGetTexImage depends on it: it
				// computes its source offsets from the size and does not check them against the
				// length of v_bgra.
				p_texture->n_width = width;
				p_texture->n_height = height;
				p_texture->n_internal_format = internalformat;
				// The buffer gets its full size here because b_ToBGRA writes through a raw
				// pointer; a 2 by 3 image takes 24 bytes. OpenGL leaves the content undefined when
				// pixels is null, so in that case the fill byte comes from n_FreshImageByte.
				p_texture->v_bgra.assign(size_t(width) * size_t(height) * 4,
					(pixels)? 0 : fakegl::n_FreshImageByte());
				// A layout that b_ToBGRA does not read raises no error; the texture then has the
				// requested size and all bytes zero.
				if(pixels && !b_ToBGRA(static_cast<const unsigned char*>(pixels),
				   width, height, format, type, p_texture->v_bgra))
					p_texture->v_bgra.assign(p_texture->v_bgra.size(), 0);
			}
		}
	}
	fakegl::AfterCall("glTexImage2D");
}

void GLAPIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels)
{
	fakegl::Record("glGetTexImage", "0x%04X, %d, 0x%04X, 0x%04X, %s", target, level, format,
		type, p_s_Ptr(pixels));
	if(b_OutsideBeginEnd()) {
		// Matches what glTexImage2D keeps: another target, another level or the default texture
		// gives null, and the caller's memory is left untouched.
		const fakegl::TTexture *p_texture = (target == GL_TEXTURE_2D && level == 0)?
			p_BoundTexture(GL_TEXTURE_2D) : nullptr;
		// Any other format or type is passed over without an error and without writing, so a
		// caller sees its own old bytes.
		const bool b_known = type == GL_UNSIGNED_BYTE && (format == GL_BGRA ||
			format == GL_RGBA || format == GL_BGR || format == GL_RGB);
		if(p_texture && pixels && b_known) {
			const int n_pixel_bytes = n_PixelBytes(format, type);
			// Rows in the caller's memory are padded to GL_PACK_ALIGNMENT, while the stored image
			// has no padding. For 3 pixels of GL_RGB and an alignment of 4, rows start 12 bytes
			// apart, 9 are written and 3 are skipped.
			const size_t n_stride = n_RowStride(p_texture->n_width, n_pixel_bytes, GL_PACK_ALIGNMENT);
			const bool b_swap = format == GL_RGBA || format == GL_RGB; // the store holds BGRA
			unsigned char *p_dest = static_cast<unsigned char*>(pixels);
			for(int y = 0; y < p_texture->n_height; ++y) {
				for(int x = 0; x < p_texture->n_width; ++x) {
					const unsigned char *p_src = p_texture->v_bgra.data() +
						4 * (size_t(y) * size_t(p_texture->n_width) + size_t(x));
					unsigned char *p_pixel = p_dest + size_t(y) * n_stride + size_t(x) * size_t(n_pixel_bytes);
					p_pixel[0] = b_swap? p_src[2] : p_src[0];
					p_pixel[1] = p_src[1];
					p_pixel[2] = b_swap? p_src[0] : p_src[2];
					// Alpha is copied for the four-byte formats alone. With three bytes a pixel,
					// index 3 is already the next pixel, or lies past the end of the row.
					if(n_pixel_bytes == 4)
						p_pixel[3] = p_src[3];
				}
			}
		}
	}
	fakegl::AfterCall("glGetTexImage");
}

void GLAPIENTRY glPixelStorei(GLenum pname, GLint param)
{
	fakegl::Record("glPixelStorei", "0x%04X, %d", pname, param);
	if(b_OutsideBeginEnd()) {
		// The two alignments must be 1, 2, 4 or 8, and a bad value leaves the stored one in use.
		// Other names are stored unchecked; n_RowStride reads nothing but the alignments, so they
		// do not affect how pixels are laid out.
		const bool b_alignment = pname == GL_PACK_ALIGNMENT || pname == GL_UNPACK_ALIGNMENT;
		if(b_alignment && param != 1 && param != 2 && param != 4 && param != 8)
			fakegl::PushError(GL_INVALID_VALUE);
		else
			fakegl::SetInteger(pname, {param});
	}
	fakegl::AfterCall("glPixelStorei");
}

void GLAPIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
	GLenum type, GLvoid *pixels)
{
	fakegl::Record("glReadPixels", "%d, %d, %d, %d, 0x%04X, 0x%04X, %s", x, y, width, height,
		format, type, p_s_Ptr(pixels));
	if(b_OutsideBeginEnd()) {
		const int n_pixel_bytes = n_PixelBytes(format, type);
		// The cleared size is stride times height, padding of the last row included, so the buffer
		// has to be that large: 3 by 2 pixels of GL_RGB bytes with an alignment of 4 clear 24
		// bytes. A layout of unknown size leaves the buffer as it was.
		if(width < 0 || height < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		else if(pixels && n_pixel_bytes) {
			// The fake renders nothing, so the frame buffer reads as zeros.
			std::memset(pixels, 0, n_RowStride(width, n_pixel_bytes, GL_PACK_ALIGNMENT) * size_t(height));
		}
	}
	fakegl::AfterCall("glReadPixels");
}

// ---- values -----------------------------------------------------------------

void GLAPIENTRY glLineWidth(GLfloat width)
{
	fakegl::Record("glLineWidth", "%g", width);
	if(b_OutsideBeginEnd()) {
		// Zero is refused as well as a negative width, and the stored width then stays.
		if(width <= 0)
			fakegl::PushError(GL_INVALID_VALUE);
		else
			fakegl::SetFloat(GL_LINE_WIDTH, {width});
	}
	fakegl::AfterCall("glLineWidth");
}

void GLAPIENTRY glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
	fakegl::Record("glColor3f", "%g, %g, %g", red, green, blue);
	// Colour is a vertex attribute and legal within a primitive, so there is no state test here or
	// in glColor4f. The three-component form sets alpha to 1, overwriting an alpha from an earlier
	// glColor4f.
	fakegl::SetFloat(GL_CURRENT_COLOR, {red, green, blue, 1});
	fakegl::AfterCall("glColor3f");
}

void GLAPIENTRY glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
	fakegl::Record("glColor4f", "%g, %g, %g, %g", red, green, blue, alpha);
	fakegl::SetFloat(GL_CURRENT_COLOR, {red, green, blue, alpha});
	fakegl::AfterCall("glColor4f");
}

void GLAPIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
	// The log shows the arguments as passed, before clamping. A red of 1.5 is logged as 1.5 and
	// reads back from the store as 1.
	fakegl::Record("glClearColor", "%g, %g, %g, %g", red, green, blue, alpha);
	if(b_OutsideBeginEnd()) {
		// The clear colour is a clamped colour: OpenGL stores it within [0, 1].
		auto f_Clamp = [](GLfloat f) { return std::min(1.0f, std::max(0.0f, f)); };
		fakegl::SetFloat(GL_COLOR_CLEAR_VALUE, {f_Clamp(red), f_Clamp(green), f_Clamp(blue), f_Clamp(alpha)});
	}
	fakegl::AfterCall("glClearColor");
}

void GLAPIENTRY glDepthMask(GLboolean flag)
{
	// Any non-zero flag is logged and stored as 1, so tests need not care which true value the
	// caller used.
	fakegl::Record("glDepthMask", "%d", flag? 1 : 0);
	if(b_OutsideBeginEnd())
		fakegl::SetInteger(GL_DEPTH_WRITEMASK, {flag? 1 : 0});
	fakegl::AfterCall("glDepthMask");
}

void GLAPIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor)
{
	fakegl::Record("glBlendFunc", "0x%04X, 0x%04X", sfactor, dfactor);
	if(b_OutsideBeginEnd()) {
		// glBlendFunc sets the colour and the alpha factors alike.
		fakegl::SetInteger(GL_BLEND_SRC, {GLint(sfactor)});
		fakegl::SetInteger(GL_BLEND_DST, {GLint(dfactor)});
		fakegl::SetInteger(GL_BLEND_SRC_ALPHA, {GLint(sfactor)});
		fakegl::SetInteger(GL_BLEND_DST_ALPHA, {GLint(dfactor)});
	}
	fakegl::AfterCall("glBlendFunc");
}

void GLAPIENTRY glDrawBuffer(GLenum mode)
{
	fakegl::Record("glDrawBuffer", "0x%04X", mode);
	if(b_OutsideBeginEnd())
		fakegl::SetInteger(GL_DRAW_BUFFER, {GLint(mode)});
	fakegl::AfterCall("glDrawBuffer");
}

void GLAPIENTRY glReadBuffer(GLenum mode)
{
	fakegl::Record("glReadBuffer", "0x%04X", mode);
	if(b_OutsideBeginEnd())
		fakegl::SetInteger(GL_READ_BUFFER, {GLint(mode)});
	fakegl::AfterCall("glReadBuffer");
}

void GLAPIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
	fakegl::Record("glViewport", "%d, %d, %d, %d", x, y, width, height);
	if(b_OutsideBeginEnd()) {
		// Only the size is checked; a negative x or y is a legal viewport origin.
		if(width < 0 || height < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		else
			fakegl::SetInteger(GL_VIEWPORT, {x, y, width, height});
	}
	fakegl::AfterCall("glViewport");
}

// ---- matrices -----------------------------------------------------------------

void GLAPIENTRY glMatrixMode(GLenum mode)
{
	fakegl::Record("glMatrixMode", "0x%04X", mode);
	if(b_OutsideBeginEnd())
		fakegl::SetInteger(GL_MATRIX_MODE, {GLint(mode)});
	fakegl::AfterCall("glMatrixMode");
}

void GLAPIENTRY glLoadIdentity(void)
{
	fakegl::Record("glLoadIdentity", "%s", "");
	if(b_OutsideBeginEnd()) {
		// The matrix is written under the name that queries use, so glGetFloatv and its siblings
		// see the change directly.
		if(GLenum n_matrix = n_CurrentMatrixPname())
			fakegl::SetDouble(n_matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
	}
	fakegl::AfterCall("glLoadIdentity");
}

void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
	fakegl::Record("glTranslatef", "%g, %g, %g", x, y, z);
	if(b_OutsideBeginEnd()) {
		if(GLenum n_matrix = n_CurrentMatrixPname()) {
			// M = M * T with column-major M: only the last column changes.
			std::vector<GLdouble> m = fakegl::GetDoubles(n_matrix);
			// Updating in place works because the first three columns are read and not written.
			// From the identity, a translation by (2, 3, 4) puts 2, 3, 4 into elements 12 to 14
			// and leaves element 15 at 1. If the matrix already scales x by 2, a translation by 1
			// adds 2.
			for(int i = 0; i < 4; ++i)
				m[12 + i] += m[i] * x + m[4 + i] * y + m[8 + i] * z;
			fakegl::SetDouble(n_matrix, m);
		}
	}
	fakegl::AfterCall("glTranslatef");
}

// ---- drawing ------------------------------------------------------------------

void GLAPIENTRY glClear(GLbitfield mask)
{
	fakegl::Record("glClear", "0x%04X", mask);
	// The result is ignored on purpose: nothing is drawn, and the call is made for the error it
	// raises within a primitive. glFlush and glFinish do the same.
	b_OutsideBeginEnd();
	fakegl::AfterCall("glClear");
}

void GLAPIENTRY glBegin(GLenum mode)
{
	fakegl::Record("glBegin", "0x%04X", mode);
	// A nested glBegin raises the error and leaves the first primitive open, so a single glEnd
	// closes it.
	if(b_OutsideBeginEnd())
		fakegl::SetInsideBeginEnd(true);
	fakegl::AfterCall("glBegin");
}

void GLAPIENTRY glEnd(void)
{
	fakegl::Record("glEnd", "%s", "");
	// The rule is reversed here: the call is legal only inside a primitive, so b_OutsideBeginEnd
	// cannot be used.
	if(fakegl::b_InsideBeginEnd())
		fakegl::SetInsideBeginEnd(false);
	else
		fakegl::PushError(GL_INVALID_OPERATION);
	fakegl::AfterCall("glEnd");
}

void GLAPIENTRY glVertex2f(GLfloat x, GLfloat y)
{
	// Vertices leave their trace in the log alone; the store has nothing to update. There is no
	// state test, so a vertex outside a primitive is logged without an error.
	fakegl::Record("glVertex2f", "%g, %g", x, y);
	fakegl::AfterCall("glVertex2f");
}

void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
	fakegl::Record("glVertex3f", "%g, %g, %g", x, y, z);
	fakegl::AfterCall("glVertex3f");
}

void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t)
{
	fakegl::Record("glTexCoord2f", "%g, %g", s, t);
	// Legal within a primitive, hence no state test. The two components not given take OpenGL's
	// defaults, 0 for r and 1 for q.
	fakegl::SetFloat(GL_CURRENT_TEXTURE_COORDS, {s, t, 0, 1});
	fakegl::AfterCall("glTexCoord2f");
}

void GLAPIENTRY glFlush(void)
{
	fakegl::Record("glFlush", "%s", "");
	b_OutsideBeginEnd();
	fakegl::AfterCall("glFlush");
}

void GLAPIENTRY glFinish(void)
{
	fakegl::Record("glFinish", "%s", "");
	b_OutsideBeginEnd();
	fakegl::AfterCall("glFinish");
}

} // extern "C"
