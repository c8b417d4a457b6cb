// Frame buffer objects on the fake OpenGL: creation and its failures, the
// draw-buffer selection of Bind and Release, colour attachments.
#include "gl/framebuffer/FrameBuffer.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/State.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/fakegl/fake_framebuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/** The constructor's arguments, defaulting to the clock stage's frame buffer. */
struct TConfig {
	int n_width = 256;
	int n_height = 256;
	int n_color_num = 1;
	// True means that the caller attaches a texture later, so the constructor makes no
	// renderbuffer for it. The depth and stencil flags work the same way.
	bool b_color_texture = true;
	GLenum n_color_format = GL_RGBA8;
	bool b_depth = true;
	bool b_depth_texture = false;
	GLenum n_depth_format = GL_DEPTH_COMPONENT24;
	bool b_stencil = false;
	bool b_stencil_texture = false;
	// Has no effect while b_stencil is false; a test that turns stencil on must set a format too.
	GLenum n_stencil_format = 0;
};

// Changes the colour fields only, so the result still asks for a depth renderbuffer. Tests that
// count renderbuffers have to add one for it.
TConfig t_Colors(int n_color_num, bool b_color_texture = true)
{
	TConfig t_config;
	t_config.n_color_num = n_color_num;
	t_config.b_color_texture = b_color_texture;
	return t_config;
}

// Passes the fields by position. The int, bool and GLenum arguments convert into one another
// without complaint, so a swapped pair might well compile; the order here must follow the
// constructor. A failed creation still returns an object, and the caller learns of it from
// b_Status.
std::unique_ptr<CGLFrameBuffer> p_Make(const TConfig &t)
{
	return std::unique_ptr<CGLFrameBuffer>(new CGLFrameBuffer(t.n_width, t.n_height,
		t.n_color_num, t.b_color_texture, t.n_color_format, t.b_depth, t.b_depth_texture,
		t.n_depth_format, t.b_stencil, t.b_stencil_texture, t.n_stencil_format));
}

/** "glDrawBuffers(n, [a, b, ...])" as the fake logs it. */
std::string s_DrawBuffers(const std::vector<GLenum> &r_v_list)
{
	// For attachments 0 and 1 this gives "glDrawBuffers(2, [0x8CE0, 0x8CE1])". The separator goes
	// before each item except the first.
	std::string s_call = "glDrawBuffers(" + std::to_string(r_v_list.size()) + ", [";
	for(size_t i = 0; i < r_v_list.size(); ++ i)
		s_call += ((i)? ", " : "") + fakegl::s_Enum(r_v_list[i]);
	return s_call + "])";
}

/** The list a new frame buffer object reports: attachment 0, then none. */
std::vector<GLenum> v_FreshObjectDrawBuffers(int n_count)
{
	// The count must be at least 1, because element 0 is written without a check.
	std::vector<GLenum> v_list(size_t(n_count), GL_NONE);
	v_list[0] = GL_COLOR_ATTACHMENT0_EXT;
	return v_list;
}

/** Calls of glDrawBuffer and glDrawBuffers. */
std::vector<std::string> v_DrawBufferCalls()
{
	// Works for both functions because Calls matches by the beginning of the name.
	return fakegl::Calls("glDrawBuffer");
}

/** The pnames of the GL_DRAW_BUFFER and GL_DRAW_BUFFERi queries, in order. */
std::vector<GLenum> v_SavedQueries()
{
	std::vector<GLenum> v_pnames;
	for(const std::string &r_s_call : fakegl::Calls("glGetIntegerv(")) {
		// "glGetIntegerv(" is 14 characters long and the pname follows as six more, such as
		// 0x8825, which stoul accepts in base 16 with its prefix. A change to the way the fake
		// logs enumerants would break this.
		const GLenum n_pname = GLenum(std::stoul(r_s_call.substr(14, 6), nullptr, 16));
		// The range covers 32 draw buffers although the tests expect at most 16, so queries beyond
		// that limit are collected and fail the comparison.
		if(n_pname == GL_DRAW_BUFFER || (n_pname >= GL_DRAW_BUFFER0 && n_pname < GL_DRAW_BUFFER0 + 32))
			v_pnames.push_back(n_pname);
	}
	return v_pnames;
}

std::vector<GLenum> v_Range(GLenum n_first, int n_count)
{
	std::vector<GLenum> v_list;
	for(int i = 0; i < n_count; ++ i)
		v_list.push_back(n_first + GLenum(i));
	return v_list;
}

// Most tests script the context first and then call Start, which takes the guard and clears the
// log, so that only the calls of the code under test are seen. Tests that need several contexts
// call NewContext in between.
class FrameBufferTest : public testing::Test {
protected:
	/** The run's guard: it captures the state, so the object's own guard only adds a reference. */
	CGLState *p_guard = nullptr;

	void SetUp() override
	{
		fakegl::Reset();
		fakegl::SetVersion("2.1 Fake");
		fakegl::SetExtensions("GL_ARB_draw_buffers GL_EXT_framebuffer_object");
	}

	void TearDown() override
	{
		// The guard shares a record with others of its kind. Left alive, it would keep that record
		// into the next test, where one test requires it to be absent. Deleting null is harmless
		// when Start was never called.
		delete p_guard;
	}

	/**
	 * Drops the run's guard and starts a case on a fresh OpenGL 2.1 context
	 * listing the extensions; the case scripts more, then calls Start.
	 */
	void NewContext(const char *p_s_extensions = "GL_EXT_framebuffer_object")
	{
		delete p_guard;
		// Set to null at once so that TearDown does not delete the guard again if the case ends
		// before Start.
		p_guard = nullptr;
		fakegl::Reset();
		fakegl::SetExtensions(p_s_extensions);
	}

	/** Takes the run's guard (after the test scripted the context) and clears the log. */
	void Start()
	{
		// Overwrites the pointer, so there must be no guard yet: call Start once for each context.
		// The log is cleared afterwards because taking the guard may itself make calls.
		p_guard = new CGLState;
		fakegl::ClearLog();
	}
};

// ---- support ------------------------------------------------------------------

TEST_F(FrameBufferTest, SupportNeedsTheExtensionAndEveryEntryPoint)
{
	// The second case lists names that merely resemble the extension, one of them containing it in
	// full with a suffix, so a plain substring search would wrongly find support. The last two
	// list it but leave one entry point unresolved.
	struct TCase {
		const char *p_s_extensions;
		const char *p_s_missing; ///< an entry point that does not resolve, or null
		bool b_supported;
	} p_cases[] = {
		{"GL_EXT_framebuffer_object", nullptr, true},
		{"GL_ARB_framebuffer_object GL_EXT_framebuffer_object_x", nullptr, false},
		{"GL_EXT_framebuffer_object", "glGenerateMipmapEXT", false},
		{"GL_EXT_framebuffer_object", "glIsRenderbufferEXT", false},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(std::string(t_case.p_s_extensions) + " / " +
			(t_case.p_s_missing? t_case.p_s_missing : "-"));
		fakegl::Reset();
		fakegl::SetExtensions(t_case.p_s_extensions);
		if(t_case.p_s_missing)
			fakegl::SetMissing(t_case.p_s_missing);
		EXPECT_EQ(CGLFrameBuffer::b_Supported(), t_case.b_supported);

		// The constructor must reach the same verdict as the static query and refuse by itself,
		// without relying on the caller to have asked first.
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(TConfig());
		EXPECT_EQ(p_fbo->b_Status(), t_case.b_supported);
		if(!t_case.b_supported) {
			// refused before any object is made
			EXPECT_EQ(fakegl::n_Count("glGenFramebuffersEXT"), 0u);
			EXPECT_EQ(fakegl::n_Count("glGenRenderbuffersEXT"), 0u);
			EXPECT_FALSE(p_fbo->Bind());
		}
	}
}

// ---- creation and destruction ---------------------------------------------------

TEST_F(FrameBufferTest, CreatesRenderbuffersForWhatIsNotSuppliedAndDeletesThem)
{
	struct TCase {
		const char *p_s_name;
		TConfig t_config;
		std::vector<GLenum> v_renderbuffer_points; ///< attachment points given a renderbuffer, in order
		std::vector<GLenum> v_formats;             ///< their storage formats
	};
	// Three colours, depth and stencil, each backed by a renderbuffer: five in all. The copy below
	// only turns the buffers into supplied ones, so the same request must then create none.
	TConfig t_all_renderbuffers = t_Colors(3, false);
	t_all_renderbuffers.n_color_format = GL_RGBA16;
	t_all_renderbuffers.b_stencil = true;
	t_all_renderbuffers.n_stencil_format = GL_STENCIL_INDEX8_EXT;
	TConfig t_supplied = t_all_renderbuffers;
	t_supplied.b_color_texture = true;
	t_supplied.b_depth_texture = true;
	t_supplied.b_stencil_texture = true;
	TConfig t_nothing_wanted = t_Colors(0, false);
	t_nothing_wanted.b_depth = false;
	const TCase p_cases[] = {
		{"clock stage", TConfig(), {GL_DEPTH_ATTACHMENT_EXT}, {GL_DEPTH_COMPONENT24}},
		{"all renderbuffers", t_all_renderbuffers,
			{GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT,
			GL_DEPTH_ATTACHMENT_EXT, GL_STENCIL_ATTACHMENT_EXT},
			{GL_RGBA16, GL_RGBA16, GL_RGBA16, GL_DEPTH_COMPONENT24, GL_STENCIL_INDEX8_EXT}},
		{"all supplied", t_supplied, {}, {}},
		{"nothing wanted", t_nothing_wanted, {}, {}},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		NewContext();
		Start();

		TConfig t_config = t_case.t_config;
		// Width and height differ from each other and from the default 256, so swapped or ignored
		// arguments show up in the storage calls.
		t_config.n_width = 64;
		t_config.n_height = 32;
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_config);
		ASSERT_TRUE(p_fbo->b_Status());
		EXPECT_EQ(p_fbo->n_Width, 64);
		EXPECT_EQ(p_fbo->n_Height, 32);
		EXPECT_EQ(fakegl::n_BoundFramebuffer(), 0u); // creation leaves the window bound
		ASSERT_EQ(fakegl::Framebuffers().size(), 1u);
		const GLuint n_framebuffer = *fakegl::Framebuffers().begin();

		const std::map<GLenum, fakegl::TAttachment> t_attachments = fakegl::Attachments(n_framebuffer);
		// An assertion, because the loop below looks points up in the map. An equal size together
		// with each expected point being found means that nothing else is attached.
		ASSERT_EQ(t_attachments.size(), t_case.v_renderbuffer_points.size());
		std::set<GLuint> t_names;
		for(GLenum n_point : t_case.v_renderbuffer_points) {
			ASSERT_EQ(t_attachments.count(n_point), 1u) << fakegl::s_Enum(n_point);
			EXPECT_TRUE(t_attachments.at(n_point).b_renderbuffer);
			t_names.insert(t_attachments.at(n_point).n_name);
		}
		EXPECT_EQ(t_names, fakegl::Renderbuffers()); // each attached once, all distinct
		std::vector<std::string> v_storage;
		for(GLenum n_format : t_case.v_formats)
			v_storage.push_back("glRenderbufferStorageEXT(0x8D41, " + fakegl::s_Enum(n_format) + ", 64, 32)");
		// Compared as a list, so the order matters too: colours first, then depth, then stencil,
		// each with its own format and the full size.
		EXPECT_EQ(fakegl::Calls("glRenderbufferStorageEXT"), v_storage);
		EXPECT_FALSE(fakegl::b_ErrorPending());

		p_fbo.reset();
		EXPECT_TRUE(fakegl::Framebuffers().empty());
		EXPECT_TRUE(fakegl::Renderbuffers().empty());
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

TEST_F(FrameBufferTest, AnErrorInAnyCreationStepFailsAndReleasesTheNames)
{
	// Two colours, depth and stencil make four renderbuffers, so the number of a call tells the
	// step: the third storage call is depth and the fourth attachment is stencil.
	TConfig t_config = t_Colors(2, false);
	t_config.b_stencil = true;
	t_config.n_stencil_format = GL_STENCIL_INDEX8_EXT;
	// nothing but the frame buffer object: only its own error test can see
	// an error, later steps cannot catch it in its place
	TConfig t_bare = t_Colors(1, true);
	t_bare.b_depth = false;
	struct TCase {
		const char *p_s_name;
		const char *p_s_function; ///< the call after which the error appears; null: pending before
		int n_nth;
		// Both colour names come from a single glGenRenderbuffersEXT call, then depth and stencil
		// take one each. An error at the second colour therefore still shows 1, at depth 2 and at
		// stencil 3.
		size_t n_renderbuffer_gens; ///< glGenRenderbuffersEXT calls up to the failing step
		const TConfig *p_config;    ///< null: colour, depth and stencil renderbuffers
	} p_cases[] = {
		{"error left pending by earlier code", nullptr, 0, 0, nullptr},
		{"frame buffer object", "glBindFramebufferEXT", 1, 0, nullptr},
		{"error pending, bare frame buffer object", nullptr, 0, 0, &t_bare},
		{"bare frame buffer object", "glGenFramebuffersEXT", 1, 0, &t_bare},
		{"first colour renderbuffer", "glRenderbufferStorageEXT", 1, 1, nullptr},
		{"second colour renderbuffer", "glFramebufferRenderbufferEXT", 2, 1, nullptr},
		{"depth renderbuffer", "glRenderbufferStorageEXT", 3, 2, nullptr},
		{"stencil renderbuffer", "glFramebufferRenderbufferEXT", 4, 3, nullptr},
		{"stencil name", "glGenRenderbuffersEXT", 3, 3, nullptr},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		NewContext();
		Start();
		// Scripted after Start, so the call number counts from the constructor and is not used up
		// by taking the guard.
		if(t_case.p_s_function)
			fakegl::ErrorOnCall(t_case.p_s_function, GL_OUT_OF_MEMORY, t_case.n_nth);
		else
			fakegl::PushError(GL_INVALID_ENUM);

		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make((t_case.p_config)? *t_case.p_config : t_config);
		// each step fails at once: no later step runs, the limits are never read
		EXPECT_EQ(fakegl::n_Count("glGenRenderbuffersEXT"), t_case.n_renderbuffer_gens);
		// 0x8CDF is GL_MAX_COLOR_ATTACHMENTS_EXT, whose query would show that creation had gone on
		// to compare limits.
		EXPECT_TRUE(fakegl::Calls("glGetIntegerv(0x8CDF").empty());
		EXPECT_FALSE(p_fbo->b_Status());
		EXPECT_FALSE(p_fbo->Bind());
		EXPECT_FALSE(p_fbo->Release());
		EXPECT_FALSE(p_fbo->BindColorTexture(0u, GL_TEXTURE_2D, 0));
		EXPECT_EQ(fakegl::n_BoundFramebuffer(), 0u);
		EXPECT_TRUE(fakegl::Framebuffers().empty());
		EXPECT_TRUE(fakegl::Renderbuffers().empty());
		EXPECT_FALSE(fakegl::b_ErrorPending()); // creation consumed the error
		// the names are not deleted a second time
		fakegl::ClearLog();
		p_fbo.reset();
		EXPECT_EQ(fakegl::n_Count("glDeleteRenderbuffersEXT"), 0u);
		EXPECT_EQ(fakegl::n_Count("glDeleteFramebuffersEXT"), 0u);
	}
}

TEST_F(FrameBufferTest, MoreColourBuffersThanTheImplementationAllowsFailCreation)
{
	// A fixed bound of 16 applies whatever the implementation reports, so 17 fails even with
	// limits of 32. Below that, the count must not exceed either reported limit, and reaching one
	// exactly is still allowed.
	struct TCase {
		const char *p_s_name;
		int n_color_num;
		GLint n_max_attachments;
		GLint n_max_draw_buffers;
		bool b_created;
	} p_cases[] = {
		{"seventeen", 17, 32, 32, false},
		{"negative count", -1, 8, 8, false},
		{"sixteen", 16, 32, 32, true},
		{"attachments exhausted", 3, 2, 8, false},
		{"draw buffers exhausted", 3, 8, 2, false},
		{"exactly at both limits", 2, 2, 2, true},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		NewContext();
		// The limits are scripted before Start so that they are in place before any library code
		// runs on the new context.
		fakegl::SetInteger(GL_MAX_COLOR_ATTACHMENTS_EXT, {t_case.n_max_attachments});
		fakegl::SetInteger(GL_MAX_DRAW_BUFFERS, {t_case.n_max_draw_buffers});
		Start();

		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_Colors(t_case.n_color_num, false));
		EXPECT_EQ(p_fbo->b_Status(), t_case.b_created);
		EXPECT_EQ(p_fbo->Bind(), t_case.b_created);
		EXPECT_EQ(fakegl::Framebuffers().empty(), !t_case.b_created);
		// The colour renderbuffers plus the one for depth, 17 in the case of sixteen. A refused
		// creation must leave none behind.
		EXPECT_EQ(fakegl::Renderbuffers().size(), size_t((t_case.b_created)? t_case.n_color_num + 1 : 0));
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

TEST_F(FrameBufferTest, TheObjectHoldsAStateGuardOfItsOwnUntilDestroyed)
{
	// without the run's guard, the object's own guard alone keeps the shared record
	ASSERT_EQ(CGLState::p_Shadow, nullptr) << "a guard outlived an earlier test";
	{
		// Start has not been called, so the fixture's guard is null and the reference counted
		// below is the object's own.
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(TConfig());
		ASSERT_TRUE(p_fbo->b_Status());
		ASSERT_NE(CGLState::p_Shadow, nullptr);
		EXPECT_EQ(CGLState::p_Shadow->n_RefCount, 1);
		// The extra guard raises the count to 2 and back to 1. Dropping it must not free the
		// record while the object still holds a reference.
		delete new CGLState; // another guard taken and dropped meanwhile
		EXPECT_NE(CGLState::p_Shadow, nullptr);
	}
	EXPECT_EQ(CGLState::p_Shadow, nullptr);

	// From here the fixture's guard holds one reference, so 2 means the object has added its own
	// and 1 means it has not.
	Start();
	struct TCase {
		const char *p_s_name;
		const char *p_s_extensions;
		GLint n_max_attachments;
		int n_color_num;
		// Asking for three colours with two attachments allowed fails only after the guard was
		// taken, so the count stays at 2 although the object is unusable. The missing extension is
		// noticed earlier, and the count stays at 1.
		int n_refs_while_alive; ///< references to the record while the object lives
	} p_cases[] = {
		{"created", "GL_EXT_framebuffer_object", 8, 2, 2},
		{"refused before any object is made", "", 8, 2, 1},
		{"failed after taking it: kept until destruction", "GL_EXT_framebuffer_object", 2, 3, 2},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		// Changes the context without a Reset, because the fixture's guard has to live on through
		// all the cases.
		fakegl::SetExtensions(t_case.p_s_extensions);
		fakegl::SetInteger(GL_MAX_COLOR_ATTACHMENTS_EXT, {t_case.n_max_attachments});
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_Colors(t_case.n_color_num, false));
		EXPECT_EQ(CGLState::p_Shadow->n_RefCount, t_case.n_refs_while_alive);
		p_fbo.reset();
		EXPECT_EQ(CGLState::p_Shadow->n_RefCount, 1);
	}
}

// ---- draw buffers ------------------------------------------------------------------

TEST_F(FrameBufferTest, BindAndReleaseSelectAndRestoreTheDrawBuffers)
{
	// With one colour buffer nothing is read or set, since a new frame buffer object already draws
	// to attachment 0. With none, drawing is switched off by glDrawBuffer(GL_NONE), and with
	// several the list names the attachments in order.
	struct TCase {
		int n_color_num;
		std::vector<GLenum> v_saved;       ///< draw-buffer states Bind reads
		std::vector<std::string> v_bind;   ///< draw-buffer calls of Bind
		std::vector<std::string> v_release; ///< draw-buffer calls of Release
	};
	const std::vector<GLenum> v_eight = v_Range(GL_DRAW_BUFFER0, 8); // the fake reports 8
	// Release writes back what Bind read, which for an untouched object is attachment 0 followed
	// by seven times none. The whole list of eight is restored, not only as many entries as there
	// are colours.
	const std::string s_restore = s_DrawBuffers(v_FreshObjectDrawBuffers(8));
	const TCase p_cases[] = {
		{0, v_eight, {"glDrawBuffer(0x0000)"}, {s_restore}},
		{1, {}, {}, {}},
		{2, v_eight, {s_DrawBuffers({GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT})}, {s_restore}},
		{5, v_eight, {s_DrawBuffers(v_Range(GL_COLOR_ATTACHMENT0_EXT, 5))}, {s_restore}},
	};
	Start();
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.n_color_num);
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_Colors(t_case.n_color_num));
		ASSERT_TRUE(p_fbo->b_Status());
		// Objects of earlier cases are already destroyed, so this is the name of the one just
		// made.
		const GLuint n_framebuffer = *fakegl::Framebuffers().rbegin();

		fakegl::ClearLog();
		ASSERT_TRUE(p_fbo->Bind());
		// Binding has to come first: the draw buffers belong to the bound frame buffer, and
		// reading them earlier would save those of the window.
		EXPECT_EQ(fakegl::Log().front(), "glBindFramebufferEXT(0x8D40, " + std::to_string(n_framebuffer) + ")");
		EXPECT_EQ(v_SavedQueries(), t_case.v_saved);
		EXPECT_EQ(v_DrawBufferCalls(), t_case.v_bind);
		EXPECT_EQ(fakegl::n_BoundFramebuffer(), n_framebuffer);

		fakegl::ClearLog();
		ASSERT_TRUE(p_fbo->Release());
		EXPECT_EQ(v_DrawBufferCalls(), t_case.v_release);
		// restored while still bound: the window is bound last
		EXPECT_EQ(fakegl::Log().back(), "glBindFramebufferEXT(0x8D40, 0)");
		EXPECT_EQ(fakegl::n_BoundFramebuffer(), 0u);
		// the window's own draw buffer was never touched, and the fake
		// refuses attachments named for the window
		EXPECT_EQ(fakegl::n_Integer(GL_DRAW_BUFFER), GLint(GL_BACK));
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

TEST_F(FrameBufferTest, MoreThanSixteenReportedDrawBuffersAreCutToSixteen)
{
	fakegl::SetInteger(GL_MAX_DRAW_BUFFERS, {40});
	// Raised along with the draw buffers so that sixteen colours are not refused for lack of
	// attachments.
	fakegl::SetInteger(GL_MAX_COLOR_ATTACHMENTS_EXT, {40});
	Start();
	for(int n_color_num : {0, 2, 16}) {
		SCOPED_TRACE(n_color_num);
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_Colors(n_color_num));
		ASSERT_TRUE(p_fbo->b_Status());
		fakegl::ClearLog();
		ASSERT_TRUE(p_fbo->Bind());
		// The implementation reports 40, yet no more than 16 states are saved, and the restoring
		// call below has the same 16 entries.
		EXPECT_EQ(v_SavedQueries(), v_Range(GL_DRAW_BUFFER0, 16));
		fakegl::ClearLog();
		ASSERT_TRUE(p_fbo->Release());
		EXPECT_EQ(v_DrawBufferCalls(), std::vector<std::string>{s_DrawBuffers(v_FreshObjectDrawBuffers(16))});
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

TEST_F(FrameBufferTest, WithoutOpenGL20DrawBuffersOnlyOneDrawBufferIsUsed)
{
	// In the first two cases the entry point resolves but the version is below 2.0, and in the
	// third it is the other way round. Both conditions must therefore be tested, and the
	// draw-buffers extension alone does not count.
	struct TCase {
		const char *p_s_name;
		const char *p_s_version;
		const char *p_s_extensions;
		bool b_missing; ///< glDrawBuffers does not resolve
	} p_cases[] = {
		{"OpenGL 1.5 with the draw-buffers extension", "1.5 Fake", "GL_ARB_draw_buffers GL_EXT_framebuffer_object", false},
		{"OpenGL 1.5 without it", "1.5 Fake", "GL_EXT_framebuffer_object", false},
		{"OpenGL 2.1 without the entry point", "2.1 Fake", "GL_ARB_draw_buffers GL_EXT_framebuffer_object", true},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		NewContext(t_case.p_s_extensions);
		fakegl::SetVersion(t_case.p_s_version);
		fakegl::SetMissing("glDrawBuffers", t_case.b_missing);
		Start();
		// Makes sure that the case is what its name says, with the library's own pointer null
		// exactly where the entry point was set missing.
		ASSERT_EQ(glep::glDrawBuffers == nullptr, t_case.b_missing);

		// zero colour buffers: the one draw buffer of OpenGL 1.1 is saved and restored
		std::unique_ptr<CGLFrameBuffer> p_none = p_Make(t_Colors(0));
		ASSERT_TRUE(p_none->b_Status());
		fakegl::ClearLog();
		ASSERT_TRUE(p_none->Bind());
		EXPECT_EQ(v_SavedQueries(), std::vector<GLenum>{GL_DRAW_BUFFER});
		EXPECT_EQ(v_DrawBufferCalls(), std::vector<std::string>{"glDrawBuffer(0x0000)"});
		fakegl::ClearLog();
		ASSERT_TRUE(p_none->Release());
		// 0x8CE0 is GL_COLOR_ATTACHMENT0_EXT, the initial draw buffer of a frame buffer object,
		// which Bind had read through GL_DRAW_BUFFER.
		EXPECT_EQ(v_DrawBufferCalls(), std::vector<std::string>{"glDrawBuffer(0x8CE0)"});
		EXPECT_EQ(fakegl::Log().back(), "glBindFramebufferEXT(0x8D40, 0)");

		// one colour buffer needs no selection at all
		std::unique_ptr<CGLFrameBuffer> p_one = p_Make(t_Colors(1));
		ASSERT_TRUE(p_one->b_Status());
		fakegl::ClearLog();
		ASSERT_TRUE(p_one->Bind());
		ASSERT_TRUE(p_one->Release());
		EXPECT_TRUE(v_DrawBufferCalls().empty());

		// two cannot be selected at once: creation fails and releases its names
		p_none.reset();
		// Both earlier objects must be gone before the next creation, or their names would remain
		// in the sets that are expected to be empty.
		p_one.reset();
		std::unique_ptr<CGLFrameBuffer> p_two = p_Make(t_Colors(2, false));
		EXPECT_FALSE(p_two->b_Status());
		EXPECT_TRUE(fakegl::Framebuffers().empty());
		EXPECT_TRUE(fakegl::Renderbuffers().empty());
		EXPECT_EQ(fakegl::n_Count("glDrawBuffers"), 0u);
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

// ---- status, binding twice ------------------------------------------------------------

TEST_F(FrameBufferTest, StatusAsksForCompletenessOnlyWhileBound)
{
	// The first case reports an incomplete frame buffer but leaves the object unbound. The status
	// must still be true and no query may be made, because glCheckFramebufferStatusEXT asks about
	// whatever is bound at the time.
	struct TCase {
		GLenum n_status;
		bool b_bound;
		bool b_expected;
	} p_cases[] = {
		{GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT, false, true},
		{GL_FRAMEBUFFER_COMPLETE_EXT, true, true},
		{GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT, true, false},
		{GL_FRAMEBUFFER_UNSUPPORTED_EXT, true, false},
	};
	Start();
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(fakegl::s_Enum(t_case.n_status) + ((t_case.b_bound)? " bound" : " unbound"));
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(TConfig());
		// Set after the object is made, so the scripted status can only influence the b_Status
		// call and not the creation.
		fakegl::SetFramebufferStatus(t_case.n_status);
		if(t_case.b_bound) {
			ASSERT_TRUE(p_fbo->Bind());
		}
		fakegl::ClearLog();
		EXPECT_EQ(p_fbo->b_Status(), t_case.b_expected);
		EXPECT_EQ(fakegl::Log(), (t_case.b_bound)?
			std::vector<std::string>{"glCheckFramebufferStatusEXT(0x8D40)"} : std::vector<std::string>{});
	}
}

TEST_F(FrameBufferTest, SecondBindDoesNothingAndSecondReleaseFails)
{
	Start();
	// These are the three ways of choosing draw buffers: switched off, left alone and set as a
	// list. Binding twice has to behave alike in each.
	for(int n_color_num : {0, 1, 2}) {
		SCOPED_TRACE(n_color_num);
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_Colors(n_color_num));
		EXPECT_FALSE(p_fbo->Release()); // never bound
		ASSERT_TRUE(p_fbo->Bind());
		fakegl::ClearLog();
		// Has to succeed without any call. Saving the draw buffers a second time would record the
		// object's own selection as the state to restore.
		EXPECT_TRUE(p_fbo->Bind());
		EXPECT_TRUE(fakegl::Log().empty());
		ASSERT_TRUE(p_fbo->Release());
		fakegl::ClearLog();
		EXPECT_FALSE(p_fbo->Release());
		EXPECT_TRUE(fakegl::Log().empty());
		// and it binds again afterwards
		EXPECT_TRUE(p_fbo->Bind());
		EXPECT_EQ(fakegl::n_BoundFramebuffer(), *fakegl::Framebuffers().rbegin());
		EXPECT_TRUE(p_fbo->Release());
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

// ---- colour attachments ---------------------------------------------------------------

TEST_F(FrameBufferTest, AttachingIsRefusedWhileUnboundAndOutsideTheColourBuffers)
{
	// Valid indices run from 0 to the number of colour buffers minus 1, so index 1 is refused with
	// one buffer and index 0 with none. The first case has a valid index and fails only because
	// the object is not bound.
	struct TCase {
		int n_color_num;
		bool b_bind;
		int n_index;
	} p_cases[] = {
		{1, false, 0},
		{2, true, -1},
		{2, true, 2},
		{1, true, 1},
		{0, true, 0},
		{2, true, 16},
	};
	// Gives the fake a texture 7, so that a refusal can't be put down to an unknown name.
	fakegl::Textures()[7] = fakegl::TTexture();
	Start();
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(testing::Message() << t_case.n_color_num << " colour buffers, "
			<< ((t_case.b_bind)? "bound" : "unbound") << ", index " << t_case.n_index);
		std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_Colors(t_case.n_color_num));
		if(t_case.b_bind) {
			ASSERT_TRUE(p_fbo->Bind());
		}
		fakegl::ClearLog();
		EXPECT_FALSE(p_fbo->BindColorTexture(7u, GL_TEXTURE_2D, t_case.n_index));
		// Detaching with 0 follows the same rules as attaching. Neither call may reach OpenGL, as
		// the empty log shows.
		EXPECT_FALSE(p_fbo->BindColorTexture(0u, GL_TEXTURE_2D, t_case.n_index));
		EXPECT_TRUE(fakegl::Log().empty());
		if(t_case.b_bind)
			p_fbo->Release();
	}
}

TEST_F(FrameBufferTest, AttachingTheAttachedNameAgainMakesNoCallAndZeroDetaches)
{
	for(GLuint n_name : {3u, 4u, 9u})
		fakegl::Textures()[n_name] = fakegl::TTexture();
	Start();
	std::unique_ptr<CGLFrameBuffer> p_fbo = p_Make(t_Colors(2));
	ASSERT_TRUE(p_fbo->Bind());
	const GLuint n_framebuffer = fakegl::n_BoundFramebuffer();
	fakegl::ClearLog();

	// The steps run on one object and build on each other, so their order matters. A call is
	// expected just when the name differs from the one recorded for that index: 3 on index 0 is
	// skipped the second time but made on index 1.
	struct TStep {
		GLuint n_texture;
		GLenum n_target;
		int n_index;
		const char *p_s_call; ///< the one call expected, or null for none
	} p_steps[] = {
		{3, GL_TEXTURE_2D, 0, "glFramebufferTexture2DEXT(0x8D40, 0x8CE0, 0x0DE1, 3, 0)"},
		{3, GL_TEXTURE_2D, 0, nullptr},
		{3, GL_TEXTURE_RECTANGLE_ARB, 0, nullptr},     // the target is not compared
		{3, GL_TEXTURE_2D, 1, "glFramebufferTexture2DEXT(0x8D40, 0x8CE1, 0x0DE1, 3, 0)"}, // per index
		{4, GL_TEXTURE_2D, 0, "glFramebufferTexture2DEXT(0x8D40, 0x8CE0, 0x0DE1, 4, 0)"},
		{0, GL_TEXTURE_2D, 0, "glFramebufferTexture2DEXT(0x8D40, 0x8CE0, 0x0DE1, 0, 0)"},
		{0, GL_TEXTURE_2D, 0, nullptr},                // already detached
		{4, GL_TEXTURE_2D, 0, "glFramebufferTexture2DEXT(0x8D40, 0x8CE0, 0x0DE1, 4, 0)"}, // the record was cleared
		{9, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 1, "glFramebufferTexture2DEXT(0x8D40, 0x8CE1, 0x8515, 9, 0)"},
	};
	for(size_t i = 0; i < sizeof(p_steps) / sizeof(p_steps[0]); ++ i) {
		const TStep &t_step = p_steps[i];
		SCOPED_TRACE(i);
		fakegl::ClearLog();
		EXPECT_TRUE(p_fbo->BindColorTexture(t_step.n_texture, t_step.n_target, t_step.n_index));
		// Comparing the whole log also rules out extra calls, such as a query of the current
		// attachment.
		EXPECT_EQ(fakegl::Log(), (t_step.p_s_call)?
			std::vector<std::string>{t_step.p_s_call} : std::vector<std::string>{});
	}
	const std::map<GLenum, fakegl::TAttachment> t_attached = fakegl::Attachments(n_framebuffer);
	// Index 0 went through 3, 4, none and 4 again, and index 1 through 3 and 9. The fake must hold
	// the last of each, which shows that skipped calls left nothing out of date.
	EXPECT_EQ(t_attached.at(GL_COLOR_ATTACHMENT0_EXT).n_name, 4u);
	EXPECT_EQ(t_attached.at(GL_COLOR_ATTACHMENT1_EXT).n_name, 9u);
	EXPECT_TRUE(p_fbo->Release());
	EXPECT_FALSE(fakegl::b_ErrorPending());
}

} // namespace
