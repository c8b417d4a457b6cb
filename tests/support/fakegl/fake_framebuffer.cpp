// The faked GL_EXT_framebuffer_object entry points and glDrawBuffers.
#include "tests/support/fakegl/fake_framebuffer.h"
#include "tests/support/fakegl/FakeGL.h"

#include <string>
#include <vector>

namespace {

/** GL_DRAW_BUFFER and GL_DRAW_BUFFER0 to GL_DRAW_BUFFER15, in that order. */
typedef std::vector<GLint> TDrawBuffers;
// Vectors of TDrawBuffers hold 17 values: index 0 is GL_DRAW_BUFFER and index 1 + i is
// GL_DRAW_BUFFER0 + i. The same number caps the count glDrawBuffers accepts.
const int n_draw_buffer_num = 16;

// Records are created on first use, so a generated name may have none yet. An empty v_draw_buffers
// marks a frame buffer that has not been bound so far. While a frame buffer is bound, its current
// draw buffers are in the core fake's integer store and the vector here may be out of date.
struct TFramebuffer {
	std::map<GLenum, fakegl::TAttachment> t_attachments;
	TDrawBuffers v_draw_buffers; ///< saved while another frame buffer is bound
};

// All state of the frame buffer fakes apart from the values mirrored in the integer store. Both
// bindings are mirrored there, so they are changed through SwitchFramebuffer and BindRenderbuffer,
// which write both places. The name sets decide whether an object exists; the maps hold its
// contents and may lack an entry for an existing name.
struct TFramebufferContext {
	// One scripted answer shared by all frame buffer objects. It is not worked out from the
	// attachments.
	GLenum n_status = GL_FRAMEBUFFER_COMPLETE_EXT;
	GLuint n_bound_framebuffer = 0;
	GLuint n_bound_renderbuffer = 0;
	// 0 is kept out of both name sets: generation starts at 1 and the bind calls insert nonzero
	// names only.
	std::set<GLuint> t_framebuffer_names;
	std::set<GLuint> t_renderbuffer_names;
	std::map<GLuint, TFramebuffer> t_framebuffers; ///< 0 is the window
	std::map<GLuint, std::vector<GLint>> t_storage; ///< renderbuffer: format, width, height
};

TFramebufferContext &r_Fbo()
{
	static TFramebufferContext t_context;
	return t_context;
}

// The window starts as {GL_BACK, GL_BACK, GL_NONE, ...} and an object as
// {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_NONE, ...}. The first two entries agree,
// which v_StoredDrawBuffers relies on.
TDrawBuffers v_InitialDrawBuffers(GLuint n_framebuffer)
{
	const GLint n_first = (n_framebuffer)? GLint(GL_COLOR_ATTACHMENT0_EXT) : GLint(GL_BACK);
	TDrawBuffers v_values(1 + n_draw_buffer_num, GL_NONE);
	v_values[0] = n_first;
	v_values[1] = n_first;
	return v_values;
}

// Expects the full 17 values. GL_DRAW_BUFFER0 to GL_DRAW_BUFFER15 are consecutive, so adding i
// gives the right name.
void StoreDrawBuffers(const TDrawBuffers &r_v_values)
{
	fakegl::SetInteger(GL_DRAW_BUFFER, {r_v_values[0]});
	for(int i = 0; i < n_draw_buffer_num; ++ i)
		fakegl::SetInteger(GL_DRAW_BUFFER0 + i, {r_v_values[1 + i]});
}

// Reads the draw buffers back in the layout StoreDrawBuffers wrote. The correction below is made
// to the returned copy; the store stays as it is.
TDrawBuffers v_StoredDrawBuffers()
{
	TDrawBuffers v_values(1 + n_draw_buffer_num);
	v_values[0] = fakegl::n_Integer(GL_DRAW_BUFFER);
	for(int i = 0; i < n_draw_buffer_num; ++ i)
		v_values[1 + i] = fakegl::n_Integer(GL_DRAW_BUFFER0 + i);
	// StoreDrawBuffers is handed equal values for these two, so a difference shows a later
	// glDrawBuffer. After buffers [A, B] and then glDrawBuffer(C), the store reads C, A, B and the
	// result becomes C, C, GL_NONE.
	if(v_values[0] != v_values[1]) {
		// the core glDrawBuffer wrote GL_DRAW_BUFFER only; it selects one buffer
		v_values[1] = v_values[0];
		for(int i = 1; i < n_draw_buffer_num; ++ i)
			v_values[1 + i] = GL_NONE;
	}
	return v_values;
}

/** Binds a frame buffer, moving the draw-buffer state of the old one out of the store. */
void SwitchFramebuffer(GLuint n_framebuffer)
{
	TFramebufferContext &r_t = r_Fbo();
	if(n_framebuffer == r_t.n_bound_framebuffer)
		return;
	// This has to come before StoreDrawBuffers overwrites the store and before the bound name
	// changes, or the old frame buffer would get the new one's values.
	r_t.t_framebuffers[r_t.n_bound_framebuffer].v_draw_buffers = v_StoredDrawBuffers();
	// The reference stays valid while other records are added, because std::map does not move its
	// elements.
	TFramebuffer &r_new = r_t.t_framebuffers[n_framebuffer];
	// First bind of this frame buffer: it starts from the initial values instead of inheriting
	// those of the previous one.
	if(r_new.v_draw_buffers.empty())
		r_new.v_draw_buffers = v_InitialDrawBuffers(n_framebuffer);
	StoreDrawBuffers(r_new.v_draw_buffers);
	r_t.n_bound_framebuffer = n_framebuffer;
	fakegl::SetInteger(GL_FRAMEBUFFER_BINDING_EXT, {GLint(n_framebuffer)});
}

// Unlike a frame buffer, a renderbuffer has no draw-buffer state to swap, so only the field and
// its mirrored integer change.
void BindRenderbuffer(GLuint n_renderbuffer)
{
	r_Fbo().n_bound_renderbuffer = n_renderbuffer;
	fakegl::SetInteger(GL_RENDERBUFFER_BINDING_EXT, {GLint(n_renderbuffer)});
}

// Addresses differ from run to run, so the log tells null from non-null and nothing more.
const char *p_s_Ptr(const void *p_pointer)
{
	return (p_pointer)? "ptr" : "null";
}

/** Calls made between glBegin and glEnd fail and change nothing. */
bool b_Refused()
{
	// The check raises the error itself, so each entry point asks once and tests the answer before
	// any other check. That way a refused call adds one error and not two.
	if(!fakegl::b_InsideBeginEnd())
		return false;
	fakegl::PushError(GL_INVALID_OPERATION);
	return true;
}

// The search starts at 1 each time, so {1, 2, 4} gives 3 and a deleted name is soon reused.
GLuint n_LowestFree(const std::set<GLuint> &r_t_names)
{
	GLuint n_name = 1;
	while(r_t_names.count(n_name))
		++ n_name;
	return n_name;
}

/** Hands out n of the lowest free names into p_names (glGen*: a negative n is an error). */
void GenNames(std::set<GLuint> &r_t_names, GLsizei n, GLuint *p_names)
{
	if(n < 0)
		fakegl::PushError(GL_INVALID_VALUE);
	for(GLsizei i = 0; i < n && p_names; ++ i) {
		p_names[i] = n_LowestFree(r_t_names);
		// Inserted at once, since the next search must already see this name as taken.
		r_t_names.insert(p_names[i]);
	}
}

/** The attachments of the bound frame buffer (the window's, empty, when none is bound). */
std::map<GLenum, fakegl::TAttachment> &r_BoundAttachments()
{
	// operator[] adds an empty record if the bound frame buffer, such as the window, has none yet.
	return r_Fbo().t_framebuffers[r_Fbo().n_bound_framebuffer].t_attachments;
}

bool b_ColorAttachment(GLenum n_attachment)
{
	// The sixteen colour attachment names are consecutive, so a range test covers them.
	return n_attachment >= GL_COLOR_ATTACHMENT0_EXT && n_attachment <= GL_COLOR_ATTACHMENT15_EXT;
}

bool b_AttachmentPoint(GLenum n_attachment)
{
	return b_ColorAttachment(n_attachment) || n_attachment == GL_DEPTH_ATTACHMENT_EXT ||
		n_attachment == GL_STENCIL_ATTACHMENT_EXT;
}

// The pattern of the entry points here: log first, do the work unless refused, then call AfterCall
// on every path, so the log and the scripted errors are the same for failed calls.
void GLAPIENTRY Fake_glGenFramebuffersEXT(GLsizei n, GLuint *framebuffers)
{
	fakegl::Record("glGenFramebuffersEXT", "%d, %s", n, p_s_Ptr(framebuffers));
	if(!b_Refused())
		GenNames(r_Fbo().t_framebuffer_names, n, framebuffers);
	fakegl::AfterCall("glGenFramebuffersEXT");
}

void GLAPIENTRY Fake_glBindFramebufferEXT(GLenum target, GLuint framebuffer)
{
	fakegl::Record("glBindFramebufferEXT", "0x%04X, %u", target, framebuffer);
	if(!b_Refused()) {
		if(target != GL_FRAMEBUFFER_EXT)
			fakegl::PushError(GL_INVALID_ENUM);
		else {
			// 0 means the window and must not become a name that glIsFramebufferEXT or
			// Framebuffers() would report.
			if(framebuffer)
				r_Fbo().t_framebuffer_names.insert(framebuffer); // binding creates the name
			SwitchFramebuffer(framebuffer);
		}
	}
	fakegl::AfterCall("glBindFramebufferEXT");
}

void GLAPIENTRY Fake_glDeleteFramebuffersEXT(GLsizei n, const GLuint *framebuffers)
{
	fakegl::Record("glDeleteFramebuffersEXT", "%d, %s", n, p_s_Ptr(framebuffers));
	if(!b_Refused()) {
		if(n < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		for(GLsizei i = 0; i < n && framebuffers; ++ i) {
			const GLuint n_name = framebuffers[i];
			// Erasing the name also tests for it, so unknown names and the second copy of a
			// duplicate are skipped.
			if(!n_name || !r_Fbo().t_framebuffer_names.erase(n_name))
				continue;
			// The order matters: SwitchFramebuffer saves the draw buffers into the old record
			// through operator[], which would bring the record back if it had been erased first.
			if(r_Fbo().n_bound_framebuffer == n_name)
				SwitchFramebuffer(0);
			r_Fbo().t_framebuffers.erase(n_name);
		}
	}
	fakegl::AfterCall("glDeleteFramebuffersEXT");
}

GLboolean GLAPIENTRY Fake_glIsFramebufferEXT(GLuint framebuffer)
{
	fakegl::Record("glIsFramebufferEXT", "%u", framebuffer);
	// b_Refused is evaluated first, so the error is raised even for name 0.
	const bool b_is = !b_Refused() && framebuffer && r_Fbo().t_framebuffer_names.count(framebuffer);
	fakegl::AfterCall("glIsFramebufferEXT");
	return (b_is)? GL_TRUE : GL_FALSE;
}

GLenum GLAPIENTRY Fake_glCheckFramebufferStatusEXT(GLenum target)
{
	fakegl::Record("glCheckFramebufferStatusEXT", "0x%04X", target);
	// 0 is the answer to a refused call or a wrong target.
	GLenum n_result = 0;
	if(!b_Refused()) {
		if(target != GL_FRAMEBUFFER_EXT)
			fakegl::PushError(GL_INVALID_ENUM);
		else
			n_result = (r_Fbo().n_bound_framebuffer)? r_Fbo().n_status : GLenum(GL_FRAMEBUFFER_COMPLETE_EXT);
	}
	fakegl::AfterCall("glCheckFramebufferStatusEXT");
	return n_result;
}

void GLAPIENTRY Fake_glGenRenderbuffersEXT(GLsizei n, GLuint *renderbuffers)
{
	fakegl::Record("glGenRenderbuffersEXT", "%d, %s", n, p_s_Ptr(renderbuffers));
	if(!b_Refused())
		GenNames(r_Fbo().t_renderbuffer_names, n, renderbuffers);
	fakegl::AfterCall("glGenRenderbuffersEXT");
}

// Binding an unknown nonzero name creates it, as for frame buffers, but without storage.
void GLAPIENTRY Fake_glBindRenderbufferEXT(GLenum target, GLuint renderbuffer)
{
	fakegl::Record("glBindRenderbufferEXT", "0x%04X, %u", target, renderbuffer);
	if(!b_Refused()) {
		if(target != GL_RENDERBUFFER_EXT)
			fakegl::PushError(GL_INVALID_ENUM);
		else {
			if(renderbuffer)
				r_Fbo().t_renderbuffer_names.insert(renderbuffer);
			BindRenderbuffer(renderbuffer);
		}
	}
	fakegl::AfterCall("glBindRenderbufferEXT");
}

void GLAPIENTRY Fake_glDeleteRenderbuffersEXT(GLsizei n, const GLuint *renderbuffers)
{
	fakegl::Record("glDeleteRenderbuffersEXT", "%d, %s", n, p_s_Ptr(renderbuffers));
	if(!b_Refused()) {
		if(n < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		for(GLsizei i = 0; i < n && renderbuffers; ++ i) {
			const GLuint n_name = renderbuffers[i];
			if(!n_name || !r_Fbo().t_renderbuffer_names.erase(n_name))
				continue;
			// The name may be handed out again, and the new renderbuffer must not inherit this
			// size and format.
			r_Fbo().t_storage.erase(n_name);
			if(r_Fbo().n_bound_renderbuffer == n_name)
				BindRenderbuffer(0);
			// detached from the bound frame buffer object only, as in OpenGL
			std::map<GLenum, fakegl::TAttachment> &r_attachments = r_BoundAttachments();
			for(auto p_it = r_attachments.begin(); p_it != r_attachments.end(); ) {
				// Textures and renderbuffers are numbered separately, so texture 3 may be attached
				// while renderbuffer 3 is deleted; the flag tells them apart. The loop goes on
				// after a match because one renderbuffer can serve both depth and stencil.
				if(p_it->second.b_renderbuffer && p_it->second.n_name == n_name)
					p_it = r_attachments.erase(p_it);
				else
					++ p_it;
			}
		}
	}
	fakegl::AfterCall("glDeleteRenderbuffersEXT");
}

GLboolean GLAPIENTRY Fake_glIsRenderbufferEXT(GLuint renderbuffer)
{
	fakegl::Record("glIsRenderbufferEXT", "%u", renderbuffer);
	const bool b_is = !b_Refused() && renderbuffer && r_Fbo().t_renderbuffer_names.count(renderbuffer);
	fakegl::AfterCall("glIsRenderbufferEXT");
	return (b_is)? GL_TRUE : GL_FALSE;
}

// The checks run in order of target, binding and size, and the first failure alone is reported. A
// zero size is accepted, and new storage replaces the old.
void GLAPIENTRY Fake_glRenderbufferStorageEXT(GLenum target, GLenum internalformat,
	GLsizei width, GLsizei height)
{
	fakegl::Record("glRenderbufferStorageEXT", "0x%04X, 0x%04X, %d, %d",
		target, internalformat, width, height);
	if(!b_Refused()) {
		if(target != GL_RENDERBUFFER_EXT)
			fakegl::PushError(GL_INVALID_ENUM);
		else if(!r_Fbo().n_bound_renderbuffer)
			fakegl::PushError(GL_INVALID_OPERATION);
		else if(width < 0 || height < 0)
			fakegl::PushError(GL_INVALID_VALUE);
		else
			r_Fbo().t_storage[r_Fbo().n_bound_renderbuffer] = {GLint(internalformat), width, height};
	}
	fakegl::AfterCall("glRenderbufferStorageEXT");
}

void GLAPIENTRY Fake_glGetRenderbufferParameterivEXT(GLenum target, GLenum pname, GLint *params)
{
	fakegl::Record("glGetRenderbufferParameterivEXT", "0x%04X, 0x%04X, %s",
		target, pname, p_s_Ptr(params));
	if(!b_Refused()) {
		const GLuint n_bound = r_Fbo().n_bound_renderbuffer;
		if(target != GL_RENDERBUFFER_EXT)
			fakegl::PushError(GL_INVALID_ENUM);
		else if(!n_bound)
			fakegl::PushError(GL_INVALID_OPERATION);
		else if(params) {
			// A renderbuffer without storage reads as GL_RGBA with size 0 by 0. Testing with count
			// first keeps the query from adding an entry to t_storage.
			const std::vector<GLint> v_storage = (r_Fbo().t_storage.count(n_bound))?
				r_Fbo().t_storage[n_bound] : std::vector<GLint>{GL_RGBA, 0, 0};
			if(pname == GL_RENDERBUFFER_INTERNAL_FORMAT_EXT)
				*params = v_storage[0];
			else if(pname == GL_RENDERBUFFER_WIDTH_EXT)
				*params = v_storage[1];
			else if(pname == GL_RENDERBUFFER_HEIGHT_EXT)
				*params = v_storage[2];
			else
				fakegl::PushError(GL_INVALID_ENUM);
		}
	}
	fakegl::AfterCall("glGetRenderbufferParameterivEXT");
}

/** The checks common to all attaching calls; false after raising the error. */
bool b_CanAttach(GLenum target, GLenum attachment)
{
	// Tested before the binding, so a bad attachment name gives GL_INVALID_ENUM even when the
	// window is bound.
	if(target != GL_FRAMEBUFFER_EXT || !b_AttachmentPoint(attachment)) {
		fakegl::PushError(GL_INVALID_ENUM);
		return false;
	}
	if(!r_Fbo().n_bound_framebuffer) {
		fakegl::PushError(GL_INVALID_OPERATION); // the window has no attachment points
		return false;
	}
	return true;
}

// Shared by the three texture calls, which have already logged and passed b_Refused. A failed call
// leaves the earlier attachment in place.
void AttachTexture(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
	if(!b_CanAttach(target, attachment))
		return;
	std::map<GLenum, fakegl::TAttachment> &r_attachments = r_BoundAttachments();
	// Texture 0 detaches. textarget and level are not looked at, and detaching an empty point
	// changes nothing.
	if(!texture) {
		r_attachments.erase(attachment);
		return;
	}
	if(!fakegl::Textures().count(texture) || level < 0) {
		// A negative level wins: an unknown texture with level -1 gives GL_INVALID_VALUE, with
		// level 0 GL_INVALID_OPERATION.
		fakegl::PushError((level < 0)? GL_INVALID_VALUE : GL_INVALID_OPERATION);
		return;
	}
	fakegl::TAttachment t_attachment;
	t_attachment.n_target = textarget;
	t_attachment.n_name = texture;
	t_attachment.n_level = level;
	// Each point holds one image, so this replaces a texture or a renderbuffer attached there
	// before.
	r_attachments[attachment] = t_attachment;
}

void GLAPIENTRY Fake_glFramebufferTexture1DEXT(GLenum target, GLenum attachment,
	GLenum textarget, GLuint texture, GLint level)
{
	fakegl::Record("glFramebufferTexture1DEXT", "0x%04X, 0x%04X, 0x%04X, %u, %d",
		target, attachment, textarget, texture, level);
	if(!b_Refused())
		AttachTexture(target, attachment, textarget, texture, level);
	fakegl::AfterCall("glFramebufferTexture1DEXT");
}

void GLAPIENTRY Fake_glFramebufferTexture2DEXT(GLenum target, GLenum attachment,
	GLenum textarget, GLuint texture, GLint level)
{
	fakegl::Record("glFramebufferTexture2DEXT", "0x%04X, 0x%04X, 0x%04X, %u, %d",
		target, attachment, textarget, texture, level);
	if(!b_Refused()) {
		// The six cube map faces are consecutive from positive X to negative Z.
		// GL_TEXTURE_CUBE_MAP itself is not among them, as a single face has to be named.
		const bool b_2d_target = textarget == GL_TEXTURE_2D || textarget == GL_TEXTURE_RECTANGLE_ARB ||
			(textarget >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && textarget <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
		// Texture 0 skips this test because detaching ignores textarget.
		if(texture && !b_2d_target)
			fakegl::PushError(GL_INVALID_OPERATION);
		else
			AttachTexture(target, attachment, textarget, texture, level);
	}
	fakegl::AfterCall("glFramebufferTexture2DEXT");
}

// zoffset goes to the log only; the attachment records the texture, its target and the level.
void GLAPIENTRY Fake_glFramebufferTexture3DEXT(GLenum target, GLenum attachment,
	GLenum textarget, GLuint texture, GLint level, GLint zoffset)
{
	fakegl::Record("glFramebufferTexture3DEXT", "0x%04X, 0x%04X, 0x%04X, %u, %d, %d",
		target, attachment, textarget, texture, level, zoffset);
	if(!b_Refused())
		AttachTexture(target, attachment, textarget, texture, level);
	fakegl::AfterCall("glFramebufferTexture3DEXT");
}

void GLAPIENTRY Fake_glFramebufferRenderbufferEXT(GLenum target, GLenum attachment,
	GLenum renderbuffertarget, GLuint renderbuffer)
{
	fakegl::Record("glFramebufferRenderbufferEXT", "0x%04X, 0x%04X, 0x%04X, %u",
		target, attachment, renderbuffertarget, renderbuffer);
	if(!b_Refused() && b_CanAttach(target, attachment)) {
		std::map<GLenum, fakegl::TAttachment> &r_attachments = r_BoundAttachments();
		// Checked before the name, so a wrong renderbuffertarget is an error even when 0 is passed
		// to detach.
		if(renderbuffertarget != GL_RENDERBUFFER_EXT)
			fakegl::PushError(GL_INVALID_ENUM);
		else if(!renderbuffer)
			r_attachments.erase(attachment);
		else if(!r_Fbo().t_renderbuffer_names.count(renderbuffer))
			fakegl::PushError(GL_INVALID_OPERATION);
		else {
			fakegl::TAttachment t_attachment;
			// This flag is what the delete call and the attachment query use to tell the entry
			// from a texture with the same number.
			t_attachment.b_renderbuffer = true;
			t_attachment.n_name = renderbuffer;
			r_attachments[attachment] = t_attachment;
		}
	}
	fakegl::AfterCall("glFramebufferRenderbufferEXT");
}

void GLAPIENTRY Fake_glGetFramebufferAttachmentParameterivEXT(GLenum target, GLenum attachment,
	GLenum pname, GLint *params)
{
	fakegl::Record("glGetFramebufferAttachmentParameterivEXT", "0x%04X, 0x%04X, 0x%04X, %s",
		target, attachment, pname, p_s_Ptr(params));
	// With null params the target, attachment and binding are still checked, but pname is not.
	if(!b_Refused() && b_CanAttach(target, attachment) && params) {
		std::map<GLenum, fakegl::TAttachment> &r_attachments = r_BoundAttachments();
		const auto p_it = r_attachments.find(attachment);
		const bool b_attached = p_it != r_attachments.end();
		// The type and name queries also work on an empty point, giving GL_NONE and 0. The level
		// query needs an attached texture; for a renderbuffer or an empty point it ends in
		// GL_INVALID_ENUM.
		if(pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT)
			*params = (!b_attached)? GL_NONE : (p_it->second.b_renderbuffer)? GL_RENDERBUFFER_EXT : GL_TEXTURE;
		else if(pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT)
			*params = (b_attached)? GLint(p_it->second.n_name) : 0;
		else if(b_attached && !p_it->second.b_renderbuffer &&
		   pname == GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL_EXT)
			*params = p_it->second.n_level;
		else
			fakegl::PushError(GL_INVALID_ENUM);
	}
	fakegl::AfterCall("glGetFramebufferAttachmentParameterivEXT");
}

void GLAPIENTRY Fake_glGenerateMipmapEXT(GLenum target)
{
	fakegl::Record("glGenerateMipmapEXT", "0x%04X", target);
	// Only the target is checked; no texture is changed. A refused call stops at the first
	// condition and so gets no second error.
	if(!b_Refused() && target != GL_TEXTURE_1D && target != GL_TEXTURE_2D &&
	   target != GL_TEXTURE_3D && target != GL_TEXTURE_CUBE_MAP)
		fakegl::PushError(GL_INVALID_ENUM);
	fakegl::AfterCall("glGenerateMipmapEXT");
}

void GLAPIENTRY Fake_glDrawBuffers(GLsizei n, const GLenum *bufs)
{
	std::string s_list;
	// The list is built before any check so that a call that fails is logged with its buffers too.
	for(GLsizei i = 0; bufs && i < n; ++ i)
		s_list += ((i)? ", " : "") + fakegl::s_Enum(bufs[i]);
	fakegl::Record("glDrawBuffers", "%d, %s", n, (bufs)? ("[" + s_list + "]").c_str() : "null");
	if(!b_Refused()) {
		const bool b_window = !r_Fbo().n_bound_framebuffer;
		bool b_valid = true;
		// The first limit is the one the test can set; the second keeps index 1 + i inside the 17
		// values when that limit is larger.
		if(n < 0 || n > fakegl::n_Integer(GL_MAX_DRAW_BUFFERS) || n > n_draw_buffer_num) {
			fakegl::PushError(GL_INVALID_VALUE);
			b_valid = false;
		}
		// All buffers are checked before one is stored, so a bad entry at the end leaves the draw
		// buffers unchanged.
		for(GLsizei i = 0; b_valid && bufs && i < n; ++ i) {
			const bool b_attachment = b_ColorAttachment(bufs[i]);
			// Only names of single buffers count. GL_BACK and GL_FRONT can stand for several, so
			// they match neither group and give GL_INVALID_ENUM.
			const bool b_window_buffer = bufs[i] == GL_FRONT_LEFT || bufs[i] == GL_FRONT_RIGHT ||
				bufs[i] == GL_BACK_LEFT || bufs[i] == GL_BACK_RIGHT ||
				(bufs[i] >= GL_AUX0 && bufs[i] <= GL_AUX3);
			if(bufs[i] == GL_NONE)
				continue;
			// With an object bound, GL_BACK_LEFT gives GL_INVALID_OPERATION, since it exists but
			// not for this frame buffer. The first bad entry ends the loop, so one error is
			// raised.
			if((b_window && !b_window_buffer) || (!b_window && !b_attachment)) {
				// a buffer that does not exist for the bound frame buffer
				fakegl::PushError((b_attachment || b_window_buffer)? GL_INVALID_OPERATION : GL_INVALID_ENUM);
				b_valid = false;
			}
		}
		if(b_valid && bufs) {
			// Entries from n on are GL_NONE, so a call with n = 0 turns all outputs off.
			TDrawBuffers v_values(1 + n_draw_buffer_num, GL_NONE);
			for(GLsizei i = 0; i < n; ++ i)
				v_values[1 + i] = GLint(bufs[i]);
			// Keeps GL_DRAW_BUFFER equal to GL_DRAW_BUFFER0; otherwise v_StoredDrawBuffers would
			// take this for a glDrawBuffer call and drop the other outputs.
			v_values[0] = v_values[1];
			StoreDrawBuffers(v_values);
		}
	}
	fakegl::AfterCall("glDrawBuffers");
}

FAKEGL_ENTRY_POINT(glGenFramebuffersEXT, Fake_glGenFramebuffersEXT);
FAKEGL_ENTRY_POINT(glBindFramebufferEXT, Fake_glBindFramebufferEXT);
FAKEGL_ENTRY_POINT(glDeleteFramebuffersEXT, Fake_glDeleteFramebuffersEXT);
FAKEGL_ENTRY_POINT(glIsFramebufferEXT, Fake_glIsFramebufferEXT);
FAKEGL_ENTRY_POINT(glCheckFramebufferStatusEXT, Fake_glCheckFramebufferStatusEXT);
FAKEGL_ENTRY_POINT(glGenRenderbuffersEXT, Fake_glGenRenderbuffersEXT);
FAKEGL_ENTRY_POINT(glBindRenderbufferEXT, Fake_glBindRenderbufferEXT);
FAKEGL_ENTRY_POINT(glDeleteRenderbuffersEXT, Fake_glDeleteRenderbuffersEXT);
FAKEGL_ENTRY_POINT(glIsRenderbufferEXT, Fake_glIsRenderbufferEXT);
FAKEGL_ENTRY_POINT(glRenderbufferStorageEXT, Fake_glRenderbufferStorageEXT);
FAKEGL_ENTRY_POINT(glGetRenderbufferParameterivEXT, Fake_glGetRenderbufferParameterivEXT);
FAKEGL_ENTRY_POINT(glFramebufferTexture1DEXT, Fake_glFramebufferTexture1DEXT);
FAKEGL_ENTRY_POINT(glFramebufferTexture2DEXT, Fake_glFramebufferTexture2DEXT);
FAKEGL_ENTRY_POINT(glFramebufferTexture3DEXT, Fake_glFramebufferTexture3DEXT);
FAKEGL_ENTRY_POINT(glFramebufferRenderbufferEXT, Fake_glFramebufferRenderbufferEXT);
FAKEGL_ENTRY_POINT(glGetFramebufferAttachmentParameterivEXT, Fake_glGetFramebufferAttachmentParameterivEXT);
FAKEGL_ENTRY_POINT(glGenerateMipmapEXT, Fake_glGenerateMipmapEXT);
FAKEGL_ENTRY_POINT(glDrawBuffers, Fake_glDrawBuffers);

const bool b_reset_registered = (fakegl::OnReset([]() {
	r_Fbo() = TFramebufferContext();
	// The fresh context has the window bound, so the store must hold the window's values.
	// Otherwise the next SwitchFramebuffer would save leftovers of the previous test as the
	// window's draw buffers.
	StoreDrawBuffers(v_InitialDrawBuffers(0));
	fakegl::SetInteger(GL_FRAMEBUFFER_BINDING_EXT, {0});
	fakegl::SetInteger(GL_RENDERBUFFER_BINDING_EXT, {0});
}), true);

} // namespace

namespace fakegl {

// Applies to every frame buffer object, existing or later, until it is set again or Reset.
void SetFramebufferStatus(GLenum n_status)
{
	r_Fbo().n_status = n_status;
}

GLuint n_BoundFramebuffer()
{
	return r_Fbo().n_bound_framebuffer;
}

GLuint n_BoundRenderbuffer()
{
	return r_Fbo().n_bound_renderbuffer;
}

// A live reference that follows later calls and includes names generated but not yet bound.
const std::set<GLuint> &Framebuffers()
{
	return r_Fbo().t_framebuffer_names;
}

const std::set<GLuint> &Renderbuffers()
{
	return r_Fbo().t_renderbuffer_names;
}

// Returns a copy, so a test can keep it and compare after further calls. A name that is unknown or
// was not bound yet gives an empty map, and asking adds no record.
std::map<GLenum, TAttachment> Attachments(GLuint n_framebuffer)
{
	const auto p_it = r_Fbo().t_framebuffers.find(n_framebuffer);
	if(p_it == r_Fbo().t_framebuffers.end())
		return {};
	return p_it->second.t_attachments;
}

} // namespace fakegl
