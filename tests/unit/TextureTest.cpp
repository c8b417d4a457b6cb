// Texture objects on the fake OpenGL: capability detection, the parameter
// copy, creation with its failure path, binding through the guard and deletion.
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include "tests/support/fakegl/FakeGL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/**
 * The capability flags are process-wide and detected once per process. Each
 * test here starts from "not detected yet" by clearing the public flag word
 * (a test-only reset: the library itself never clears it), so no test
 * depends on which test constructed the first parameter copy.
 */
class TextureTest : public testing::Test {
protected:
	void SetUp() override
	{
		fakegl::Reset();
		CGLTextureParams::n_Capabilities = 0;
	}

	void TearDown() override
	{
		CGLTextureParams::n_Capabilities = 0;
	}
};

/** Creation tests: an OpenGL 1.4 context and the run's kind of guard. */
class TextureCreationTest : public TextureTest {
protected:
	CGLState *p_guard = nullptr;

	void SetUp() override
	{
		TextureTest::SetUp();
		fakegl::SetVersion("1.4 Fake");
		p_guard = new CGLState();
		CGLTextureParams t_detect(GL_TEXTURE_2D); // the capabilities, out of the logs below
		fakegl::ClearLog();
	}

	void TearDown() override
	{
		delete p_guard;
		TextureTest::TearDown();
	}

	/** A 4 by 2 RGBA8 texture without data, as the stages create them. */
	CGLTexture_2D *p_NewTexture(bool b_mipmaps = true, int n_width = 4)
	{
		return new CGLTexture_2D(p_guard, n_width, 2, GL_RGBA8, b_mipmaps, 0,
			GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	}
};

} // namespace

TEST_F(TextureTest, CapabilitiesFollowVersionAndExtensions)
{
	const struct {
		const char *p_s_version, *p_s_extensions;
		uint32_t n_expected;
	} p_case_list[] = {
		{"1.1", "", 0x80000000U},
		{"1.2", "", 0x80000003U},
		{"1.3", "", 0x80000003U},
		{"1.4", "", 0x8000003FU},
		{"1.4", "GL_EXT_texture_filter_anisotropic", 0x8000007FU},
		{"2.1 Fake", "", 0x8000003FU},
		{"1.1", "GL_EXT_texture3D", 0x80000001U},
		{"1.1", "GL_SGIS_texture_lod", 0x80000002U},
		{"1.1", "GL_EXT_texture_lod_bias", 0x80000004U},
		{"1.1", "GL_ARB_depth_texture", 0x80000008U},
		{"1.1", "GL_ARB_shadow", 0x80000010U},
		{"1.1", "GL_SGIS_generate_mipmap", 0x80000020U},
		{"1.1", "GL_EXT_texture_filter_anisotropic", 0x80000040U},
		{"1.3", "GL_ARB_shadow GL_SGIS_generate_mipmap", 0x80000033U},
		// names only listed as parts of other names do not count
		{"1.1", "GL_ARB_shadow_ambient GL_EXT_texture3D_extra", 0x80000000U},
		// an unreadable version leaves the extensions
		{nullptr, "GL_ARB_depth_texture GL_EXT_texture_filter_anisotropic", 0x80000048U}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(testing::Message() << (r_case.p_s_version? r_case.p_s_version : "(null)")
			<< " / " << r_case.p_s_extensions);
		fakegl::Reset();
		CGLTextureParams::n_Capabilities = 0;
		fakegl::SetVersion(r_case.p_s_version);
		fakegl::SetExtensions(r_case.p_s_extensions);
		CGLTextureParams t_params(GL_TEXTURE_2D);
		EXPECT_EQ(CGLTextureParams::n_Capabilities, r_case.n_expected)
			<< std::hex << CGLTextureParams::n_Capabilities;
	}
}

TEST_F(TextureTest, CapabilitiesAreDetectedOnceWithOneVersionRead)
{
	fakegl::SetVersion("1.4");
	fakegl::SetExtensions("GL_EXT_texture_filter_anisotropic");
	CGLTextureParams t_first(GL_TEXTURE_2D);
	// one version read; the extension list only where the version did not decide
	EXPECT_EQ(fakegl::Calls("glGetString(0x1F02)").size(), 1u);
	EXPECT_EQ(fakegl::Calls("glGetString(0x1F03)").size(), 1u);
	ASSERT_EQ(CGLTextureParams::n_Capabilities, 0x8000007FU);

	// a poorer context later: the flags still describe the first one
	fakegl::Reset();
	fakegl::SetVersion("1.1");
	CGLTextureParams t_second(GL_TEXTURE_2D);
	EXPECT_EQ(CGLTextureParams::n_Capabilities, 0x8000007FU);
	EXPECT_EQ(fakegl::n_Count("glGetString"), 0u);

	// also when the first detection found nothing at all
	CGLTextureParams::n_Capabilities = 0;
	CGLTextureParams t_third(GL_TEXTURE_2D);
	ASSERT_EQ(CGLTextureParams::n_Capabilities, 0x80000000U);
	fakegl::ClearLog();
	fakegl::SetVersion("2.1");
	CGLTextureParams t_fourth(GL_TEXTURE_2D);
	EXPECT_EQ(CGLTextureParams::n_Capabilities, 0x80000000U);
	EXPECT_EQ(fakegl::n_Count("glGetString"), 0u);
}

TEST_F(TextureTest, UpdateReadsOnlyWhatTheCapabilitiesAllow)
{
	// a texture whose every parameter differs from OpenGL's initial value
	const GLuint n_name = 7;
	fakegl::Textures()[n_name].n_target = GL_TEXTURE_2D;
	fakegl::SetBoundTexture(GL_TEXTURE_2D, 0, n_name);
	std::map<GLenum, std::vector<GLfloat>> &r_set = fakegl::Textures()[n_name].t_params;
	r_set[GL_TEXTURE_WRAP_S] = {GLfloat(GL_CLAMP)};
	r_set[GL_TEXTURE_WRAP_T] = {GLfloat(GL_MIRRORED_REPEAT)};
	r_set[GL_TEXTURE_WRAP_R] = {GLfloat(GL_CLAMP_TO_EDGE)};
	r_set[GL_TEXTURE_MIN_FILTER] = {GLfloat(GL_NEAREST)};
	r_set[GL_TEXTURE_MAG_FILTER] = {GLfloat(GL_NEAREST)};
	r_set[GL_TEXTURE_BORDER_COLOR] = {0.25f, 0.5f, 0.75f, 1};
	r_set[GL_TEXTURE_PRIORITY] = {0.5f};
	r_set[GL_TEXTURE_MIN_LOD] = {-2};
	r_set[GL_TEXTURE_MAX_LOD] = {9};
	r_set[GL_TEXTURE_BASE_LEVEL] = {1};
	r_set[GL_TEXTURE_MAX_LEVEL] = {5};
	r_set[GL_TEXTURE_LOD_BIAS] = {0.5f};
	r_set[GL_DEPTH_TEXTURE_MODE] = {GLfloat(GL_INTENSITY)};
	r_set[GL_TEXTURE_COMPARE_MODE] = {GLfloat(GL_COMPARE_R_TO_TEXTURE)};
	r_set[GL_TEXTURE_COMPARE_FUNC] = {GLfloat(GL_GREATER)};
	r_set[GL_GENERATE_MIPMAP] = {1};
	r_set[GL_TEXTURE_MAX_ANISOTROPY_EXT] = {8};

	for(uint32_t n_caps : {0x80000000U, 0x80000001U, 0x80000002U, 0x80000004U, 0x80000008U,
	   0x80000010U, 0x80000020U, 0x80000040U, 0x8000007FU}) {
		SCOPED_TRACE(testing::Message() << std::hex << n_caps);
		CGLTextureParams::n_Capabilities = n_caps; // no detection with flags present
		CGLTextureParams t_params(GL_TEXTURE_2D);
		fakegl::ClearLog();
		t_params.Update();
		// the parameters without a capability are always read
		EXPECT_EQ(t_params.n_WrapS, GLenum(GL_CLAMP));
		EXPECT_EQ(t_params.n_WrapT, GLenum(GL_MIRRORED_REPEAT));
		EXPECT_EQ(t_params.n_MinFilter, GLenum(GL_NEAREST));
		EXPECT_EQ(t_params.n_MagFilter, GLenum(GL_NEAREST));
		EXPECT_EQ(std::vector<float>(t_params.f_BorderColor, t_params.f_BorderColor + 4),
			(std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
		EXPECT_EQ(t_params.f_Priority, 0.5f);
		// the others read the texture with their capability, the default without
		const bool b_wrap_r = n_caps & 0x01, b_lod = n_caps & 0x02, b_bias = n_caps & 0x04,
			b_depth = n_caps & 0x08, b_compare = n_caps & 0x10, b_mipmap = n_caps & 0x20,
			b_aniso = n_caps & 0x40;
		EXPECT_EQ(t_params.n_WrapR, GLenum(b_wrap_r? GL_CLAMP_TO_EDGE : GL_REPEAT));
		EXPECT_EQ(t_params.f_MinLOD, b_lod? -2 : -1000);
		EXPECT_EQ(t_params.f_MaxLOD, b_lod? 9 : 1000);
		EXPECT_EQ(t_params.n_BaseLevel, b_lod? 1 : 0);
		EXPECT_EQ(t_params.n_MaxLevel, b_lod? 5 : 1000);
		EXPECT_EQ(t_params.f_LODBias, b_bias? 0.5f : 0);
		EXPECT_EQ(t_params.n_DepthTextureMode, GLenum(b_depth? GL_INTENSITY : GL_LUMINANCE));
		EXPECT_EQ(t_params.n_CompareMode, GLenum(b_compare? GL_COMPARE_R_TO_TEXTURE : GL_NONE));
		EXPECT_EQ(t_params.n_CompareFunc, GLenum(b_compare? GL_GREATER : GL_LEQUAL));
		EXPECT_EQ(t_params.b_GenerateMipmap, b_mipmap);
		EXPECT_EQ(t_params.f_MaxAnisotropy, b_aniso? 8 : 1);
		// and a parameter without its capability is not even asked for
		const struct {
			const char *p_s_pname;
			bool b_allowed;
		} p_read_list[] = {
			{"0x8072", b_wrap_r}, {"0x813A", b_lod}, {"0x813D", b_lod}, {"0x8501", b_bias},
			{"0x884B", b_depth}, {"0x884C", b_compare}, {"0x8191", b_mipmap}, {"0x84FE", b_aniso}
		};
		for(const auto &r_read : p_read_list) {
			const std::string s_asked = std::string("(0x0DE1, ") + r_read.p_s_pname + ",";
			size_t n_asked = 0;
			for(const std::string &s_call : fakegl::Log())
				n_asked += s_call.find(s_asked) != std::string::npos;
			EXPECT_EQ(n_asked, (r_read.b_allowed)? 1u : 0u) << r_read.p_s_pname;
		}
	}
}

TEST_F(TextureTest, DefaultsAreOpenGLInitialValues)
{
	CGLTextureParams::n_Capabilities = 0x80000000U;
	const CGLTextureParams t_params(GL_TEXTURE_3D);
	EXPECT_EQ(t_params.n_Target, GLenum(GL_TEXTURE_3D));
	EXPECT_EQ(t_params.n_WrapS, GLenum(GL_REPEAT));
	EXPECT_EQ(t_params.n_WrapR, GLenum(GL_REPEAT));
	EXPECT_EQ(t_params.n_MinFilter, GLenum(GL_NEAREST_MIPMAP_LINEAR));
	EXPECT_EQ(t_params.n_MagFilter, GLenum(GL_LINEAR));
	EXPECT_EQ(t_params.f_MinLOD, -1000);
	EXPECT_EQ(t_params.f_MaxLOD, 1000);
	EXPECT_EQ(t_params.n_MaxLevel, 1000);
	EXPECT_EQ(t_params.n_CompareFunc, GLenum(GL_LEQUAL));
	EXPECT_EQ(t_params.f_MaxAnisotropy, 1);
	EXPECT_FALSE(t_params.b_GenerateMipmap);
	EXPECT_EQ(fakegl::Log().size(), 0u); // no detection, no OpenGL call
}

TEST_F(TextureCreationTest, CreationBindsUploadsAndSetsFilters)
{
	const struct {
		bool b_mipmaps;
		std::vector<std::string> v_calls;
		GLenum n_min_filter;
	} p_case_list[] = {
		{true, {"glGenTextures(1, ptr)", "glEnable(0x0DE1)", "glBindTexture(0x0DE1, 1)",
			"glTexParameteri(0x0DE1, 0x8191, 1)",
			// without data: the driver, named by no workaround in the
			// record's facts, gets no zeros, and no string is asked again
			"glTexImage2D(0x0DE1, 0, 32856, 4, 2, 0, 0x1907, 0x1401, null)",
			"glTexParameteri(0x0DE1, 0x2801, 9987)", "glTexParameteri(0x0DE1, 0x2800, 9729)"},
			GL_LINEAR_MIPMAP_LINEAR},
		{false, {"glGenTextures(1, ptr)", "glEnable(0x0DE1)", "glBindTexture(0x0DE1, 1)",
			"glTexImage2D(0x0DE1, 0, 32856, 4, 2, 0, 0x1907, 0x1401, null)",
			"glTexParameteri(0x0DE1, 0x2801, 9729)", "glTexParameteri(0x0DE1, 0x2800, 9729)"},
			GL_LINEAR}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.b_mipmaps? "with mipmaps" : "without mipmaps");
		fakegl::ClearLog();
		CGLTexture_2D *p_texture = p_NewTexture(r_case.b_mipmaps);
		ASSERT_EQ(p_texture->n_Id, 1u);
		const std::vector<std::string> &r_log = fakegl::Log();
		ASSERT_GE(r_log.size(), r_case.v_calls.size());
		EXPECT_EQ(std::vector<std::string>(r_log.begin(), r_log.begin() + r_case.v_calls.size()),
			r_case.v_calls);
		// the parameter copy is read back after the filters, then errors are tested
		EXPECT_EQ(p_texture->t_Params.n_MinFilter, r_case.n_min_filter);
		EXPECT_EQ(p_texture->t_Params.n_MagFilter, GLenum(GL_LINEAR));
		EXPECT_EQ(p_texture->t_Params.b_GenerateMipmap, r_case.b_mipmaps);
		EXPECT_EQ(r_log.back(), "glGetError()");
		EXPECT_EQ(p_texture->n_Width, 4);
		EXPECT_EQ(p_texture->n_Height, 2);
		EXPECT_EQ(p_texture->n_Target, GLenum(GL_TEXTURE_2D));
		EXPECT_EQ(fakegl::n_BoundTexture(GL_TEXTURE_2D, 0), 1u);
		EXPECT_TRUE(fakegl::b_Enabled(GL_TEXTURE_2D));
		p_texture->Disable(p_guard); // so that the next case enables again
		delete p_texture;
	}
}

TEST_F(TextureCreationTest, ANewTextureIsAlreadyBoundAndEnabled)
{
	CGLTexture_2D *p_texture = p_NewTexture();
	fakegl::ClearLog();
	p_texture->Bind(p_guard);
	p_texture->Bind_Enable(p_guard);
	EXPECT_EQ(p_texture->p_Parameters(p_guard), &p_texture->t_Params);
	EXPECT_EQ(fakegl::Log().size(), 0u);
	p_texture->Disable(p_guard);
	p_texture->Disable(p_guard);
	EXPECT_EQ(fakegl::Log(), (std::vector<std::string>{"glDisable(0x0DE1)"}));
	fakegl::ClearLog();
	p_texture->Bind_Enable(p_guard);
	EXPECT_EQ(fakegl::Log(), (std::vector<std::string>{"glEnable(0x0DE1)"}));
	delete p_texture;
}

TEST_F(TextureCreationTest, AnOpenGLErrorDuringCreationLeavesNoName)
{
	const struct {
		const char *p_s_case;
		const char *p_s_failing; ///< call that raises the error, or null for a bad size
	} p_case_list[] = {
		{"upload rejected", "glTexImage2D"},
		{"filter rejected", "glTexParameteri"},
		{"negative width", nullptr}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		if(r_case.p_s_failing)
			fakegl::ErrorOnCall(r_case.p_s_failing, GL_INVALID_ENUM);
		CGLTexture_2D *p_texture = p_NewTexture(true, (r_case.p_s_failing)? 4 : -4);
		EXPECT_EQ(p_texture->n_Id, 0u);
		EXPECT_EQ(fakegl::Calls("glDeleteTextures").size(), 1u);
		EXPECT_TRUE(fakegl::Textures().empty());
		EXPECT_FALSE(fakegl::b_ErrorPending()); // the test consumed it
		EXPECT_EQ(fakegl::n_BoundTexture(GL_TEXTURE_2D, 0), 0u);
		// the guard forgot the name: the next texture gets it again and binds it
		fakegl::ClearLog();
		CGLTexture_2D *p_next = p_NewTexture();
		EXPECT_EQ(p_next->n_Id, 1u);
		EXPECT_EQ(fakegl::Calls("glBindTexture").size(), 1u);
		EXPECT_EQ(fakegl::n_BoundTexture(GL_TEXTURE_2D, 0), 1u);
		// deleting a failed texture touches nothing
		fakegl::ClearLog();
		delete p_texture;
		EXPECT_EQ(fakegl::Log().size(), 0u);
		delete p_next;
		fakegl::ClearLog();
	}
}

TEST_F(TextureCreationTest, DeletionReleasesTheNameAndTheGuardForgetsIt)
{
	CGLTexture_2D *p_first = p_NewTexture();
	CGLTexture_2D *p_other = p_NewTexture(); // name 2, bound now
	p_first->Bind(p_guard);
	fakegl::ClearLog();
	delete p_first;
	EXPECT_EQ(fakegl::Log(), (std::vector<std::string>{"glDeleteTextures(1, ptr)"}));
	EXPECT_EQ(fakegl::Textures().count(1), 0u);
	EXPECT_EQ(CGLState::p_Shadow->n_Texture2D[CGLState::p_Shadow->n_ActiveTextureUnit], 0u);
	// the same name handed out again is bound again, not taken for bound
	fakegl::ClearLog();
	CGLTexture_2D *p_again = p_NewTexture();
	ASSERT_EQ(p_again->n_Id, 1u);
	EXPECT_EQ(fakegl::Calls("glBindTexture(0x0DE1, 1)").size(), 1u);
	delete p_again;
	// and a texture outliving the guard is still deleted, harmlessly
	delete p_guard;
	p_guard = nullptr;
	fakegl::ClearLog();
	delete p_other;
	EXPECT_EQ(fakegl::Log(), (std::vector<std::string>{"glDeleteTextures(1, ptr)"}));
	EXPECT_TRUE(fakegl::Textures().empty());
}
