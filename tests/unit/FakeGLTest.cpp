// Tests of the fake OpenGL itself: every other unit test trusts what it
// reports, so a fault here would hide faults in the library.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "tests/support/fakegl/FakeGL.h"

namespace {

// The fake keeps its state in free functions of one namespace, so what one test sets would still
// be there for the next. SetUp resets it before each test body. There is no teardown, so a test
// may end with errors pending or logging changed without harming its successor.
class FakeGLTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fakegl::Reset();
	}
};

// The cast is needed because the lookup returns a generic function pointer. It goes through
// p_Resolved, which follows the lookup policy without adding to the lookup count, so tests that
// check n_LookupCount can still use it. It resolves afresh on each call and yields null while the
// name is set missing or no context is current, so a caller must know that neither holds.
PFNGLACTIVETEXTUREPROC p_ActiveTexture()
{
	return reinterpret_cast<PFNGLACTIVETEXTUREPROC>(fakegl::p_Resolved("glActiveTexture"));
}

// Empties the error queue and returns it in the order the errors were raised, so one comparison
// checks both which errors came and that no more followed. Each glGetError it makes is logged, and
// n errors cost n + 1 calls: two errors leave three entries. Tests that count log entries must
// allow for that.
std::vector<GLenum> v_DrainErrors()
{
	std::vector<GLenum> v_errors;
	// The condition does the reading, so the GL_NO_ERROR that ends the loop has been consumed but
	// is not stored.
	for(GLenum n_error; (n_error = glGetError()) != GL_NO_ERROR;)
		v_errors.push_back(n_error);
	return v_errors;
}

// A small whole number that GLdouble, GLfloat and GLint hold exactly, so it compares equal after
// conversion. It must differ from the values the rows expect, otherwise an untouched element could
// pass for a written one. It does not fit a GLboolean, which is why that array is filled with 77.
const GLdouble f_sentinel = 12345;

/** Reads a pname through all four getters; each also proves it wrote no more than expected. */
void ExpectReads(GLenum n_pname, const std::vector<GLdouble> &r_v_floats,
	const std::vector<GLint> &r_v_ints, const char *p_s_row)
{
	SCOPED_TRACE(p_s_row);
	// The float list decides how many components are compared. The integer list is indexed with
	// the same count, so it must be at least as long.
	const size_t n = r_v_floats.size();
	// One element more than the value has, so that a getter writing one component too many changes
	// the sentinel instead of memory beyond the array.
	std::vector<GLdouble> v_d(n + 1, f_sentinel);
	std::vector<GLfloat> v_f(n + 1, GLfloat(f_sentinel));
	std::vector<GLint> v_i(n + 1, GLint(f_sentinel));
	std::vector<GLboolean> v_b(n + 1, 77);
	glGetDoublev(n_pname, v_d.data());
	glGetFloatv(n_pname, v_f.data());
	glGetIntegerv(n_pname, v_i.data());
	glGetBooleanv(n_pname, v_b.data());
	for(size_t i = 0; i < n; ++i) {
		EXPECT_DOUBLE_EQ(r_v_floats[i], v_d[i]) << "component " << i;
		EXPECT_FLOAT_EQ(GLfloat(r_v_floats[i]), v_f[i]) << "component " << i;
		// The integers are listed separately because they don't follow from a plain cast: 2.5 must
		// read as 3, and a colour component of 1 as INT_MAX.
		EXPECT_EQ(r_v_ints[i], v_i[i]) << "component " << i;
		// Truth is decided on the stored value, not on its integer form: a point size of 0.25
		// reads as integer 0 and yet as GL_TRUE.
		EXPECT_EQ((r_v_floats[i] != 0)? GL_TRUE : GL_FALSE, v_b[i]) << "component " << i;
	}
	EXPECT_EQ(f_sentinel, v_d[n]) << "wrote past the value";
	EXPECT_EQ(GLint(f_sentinel), v_i[n]) << "wrote past the value";
	EXPECT_EQ(77, v_b[n]) << "wrote past the value";
}

TEST_F(FakeGLTest, StoreStartsAtOpenGLInitialValuesAndConvertsLikeOpenGL)
{
	const GLint n_ones = -1; // an all-ones mask read as GLint
	// One pname with its expected reading. Ordinary values are rounded to nearest for integers, so
	// -2.6 gives -3. Colours and the depth clear value are scaled by INT_MAX: 0.5 gives
	// 1073741823.5, rounded to 1073741824, and 0.2 gives 429496729.4, rounded to 429496729. The
	// last needs the store to keep double precision, as the GLfloat nearest 0.2 would scale to
	// about 429496736.
	struct TRow {
		const char *p_s_row;
		GLenum n_pname;
		std::vector<GLdouble> v_set; ///< empty: the initial value is read
		std::vector<GLdouble> v_floats;
		std::vector<GLint> v_ints;
	} p_rows[] = {
		{"initial blend src", GL_BLEND_SRC, {}, {GL_ONE}, {GL_ONE}},
		{"initial alpha blend dst", GL_BLEND_DST_ALPHA, {}, {GL_ZERO}, {GL_ZERO}},
		{"initial colour, scaled for integers", GL_CURRENT_COLOR, {}, {1, 1, 1, 1},
			{INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
		{"initial colour mask", GL_COLOR_WRITEMASK, {}, {1, 1, 1, 1}, {1, 1, 1, 1}},
		{"initial stencil write mask", GL_STENCIL_BACK_WRITEMASK, {}, {n_ones}, {n_ones}},
		{"initial stencil pass op", GL_STENCIL_BACK_PASS_DEPTH_PASS, {}, {GL_KEEP}, {GL_KEEP}},
		{"initial light model ambient", GL_LIGHT_MODEL_AMBIENT, {}, {0.2, 0.2, 0.2, 1},
			{429496729, 429496729, 429496729, INT_MAX}},
		{"initial polygon mode", GL_POLYGON_MODE, {}, {GL_FILL, GL_FILL}, {GL_FILL, GL_FILL}},
		{"initial depth clear value", GL_DEPTH_CLEAR_VALUE, {}, {1}, {INT_MAX}},
		{"limit of texture units", GL_MAX_TEXTURE_UNITS, {}, {4}, {4}},
		{"limit of colour attachments", GL_MAX_COLOR_ATTACHMENTS_EXT, {}, {8}, {8}},
		{"unset single value", GL_FOG_START, {}, {0}, {0}},
		{"unset box reads four zeros", GL_SCISSOR_BOX, {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
		{"fraction rounds for integers", GL_LINE_WIDTH, {2.5}, {2.5}, {3}},
		{"small fraction is still true", GL_POINT_SIZE, {0.25}, {0.25}, {0}},
		{"negative rounds to nearest", GL_FOG_END, {-2.6}, {-2.6}, {-3}},
		{"colour extremes", GL_COLOR_CLEAR_VALUE, {1, 0, -1, 0.5}, {1, 0, -1, 0.5},
			{INT_MAX, 0, -INT_MAX, 1073741824}},
		{"per-unit binding pname", GL_TEXTURE_BINDING_2D, {9}, {9}, {9}},
	};
	// There is no Reset between rows, so values set by one row stay in the store. A row that reads
	// an initial value must therefore not use a pname that an earlier row sets, and the checks
	// after the loop rely on what the rows left behind.
	for(const TRow &r_row : p_rows) {
		if(!r_row.v_set.empty())
			fakegl::SetDouble(r_row.n_pname, r_row.v_set);
		ExpectReads(r_row.n_pname, r_row.v_floats, r_row.v_ints, r_row.p_s_row);
	}
	// The last row wrote 9 through the binding pname while unit 0 was active. It must arrive in
	// the same place glBindTexture writes to, not in a separate value that only the getters see.
	EXPECT_EQ(9u, fakegl::n_BoundTexture(GL_TEXTURE_2D, 0)) << "a scripted binding is a binding";
	EXPECT_EQ(-3, fakegl::n_Integer(GL_FOG_END));
	EXPECT_EQ(std::vector<GLfloat>({1, 0, -1, 0.5}), fakegl::GetFloats(GL_COLOR_CLEAR_VALUE));
}

TEST_F(FakeGLTest, StateCallsWriteTheStoreAndLogTheirArguments)
{
	// Two translations by (1, 2, 3) on the identity matrix. OpenGL stores matrices by column, so
	// the offset is in elements 12 to 14, and the two calls add up to (2, 4, 6). A fake that
	// replaced the matrix instead of multiplying would leave (1, 2, 3).
	const std::vector<GLdouble> v_moved = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 4, 6, 1};
	// The log must show arguments as passed while the store shows their effect, and the two can
	// differ: glClearColor(2, 0.5, -1, 1) is logged like that but stored clamped as 1, 0.5, 0, 1,
	// and glColor3f stores an alpha of 1 that it was never given. A row reads one pname, so
	// glBlendFunc takes two rows, one for each factor.
	struct TRow {
		std::function<void()> f_call;
		std::vector<std::string> v_log;
		GLenum n_pname;
		std::vector<GLdouble> v_expected;
	} p_rows[] = {
		{[] { glColor3f(1, 0, 0.5f); }, {"glColor3f(1, 0, 0.5)"}, GL_CURRENT_COLOR, {1, 0, 0.5, 1}},
		{[] { glColor4f(0, 1, 0, 0.25f); }, {"glColor4f(0, 1, 0, 0.25)"}, GL_CURRENT_COLOR, {0, 1, 0, 0.25}},
		{[] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }, {"glBlendFunc(0x0302, 0x0303)"},
			GL_BLEND_DST_ALPHA, {GL_ONE_MINUS_SRC_ALPHA}},
		{[] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }, {"glBlendFunc(0x0302, 0x0303)"},
			GL_BLEND_SRC, {GL_SRC_ALPHA}},
		{[] { glClearColor(2, 0.5f, -1, 1); }, {"glClearColor(2, 0.5, -1, 1)"}, GL_COLOR_CLEAR_VALUE,
			{1, 0.5, 0, 1}},
		{[] { glDepthMask(GL_FALSE); }, {"glDepthMask(0)"}, GL_DEPTH_WRITEMASK, {0}},
		{[] { glLineWidth(3); }, {"glLineWidth(3)"}, GL_LINE_WIDTH, {3}},
		{[] { glViewport(1, 2, 256, 128); }, {"glViewport(1, 2, 256, 128)"}, GL_VIEWPORT, {1, 2, 256, 128}},
		{[] { glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT); }, {"glDrawBuffer(0x8CE0)"}, GL_DRAW_BUFFER,
			{GL_COLOR_ATTACHMENT0_EXT}},
		{[] { glPixelStorei(GL_PACK_ALIGNMENT, 1); }, {"glPixelStorei(0x0D05, 1)"}, GL_PACK_ALIGNMENT, {1}},
		{[] { glTranslatef(1, 2, 3); glTranslatef(1, 2, 3); },
			{"glTranslatef(1, 2, 3)", "glTranslatef(1, 2, 3)"}, GL_MODELVIEW_MATRIX, v_moved},
		{[] { glTranslatef(1, 2, 3); glLoadIdentity(); }, {"glTranslatef(1, 2, 3)", "glLoadIdentity()"},
			GL_MODELVIEW_MATRIX, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
		{[] { glMatrixMode(GL_PROJECTION); glTranslatef(1, 2, 3); glTranslatef(1, 2, 3); },
			{"glMatrixMode(0x1701)", "glTranslatef(1, 2, 3)", "glTranslatef(1, 2, 3)"},
			GL_PROJECTION_MATRIX, v_moved},
	};
	for(const TRow &r_row : p_rows) {
		// The first log line names the row in failures, so v_log must not be empty.
		SCOPED_TRACE(r_row.v_log.front());
		// Rows need a fresh context because both the log and the matrices accumulate. Without it
		// the second translation row would start from the matrix the row before had left.
		fakegl::Reset();
		r_row.f_call();
		EXPECT_EQ(r_row.v_log, fakegl::Log());
		EXPECT_EQ(r_row.v_expected, fakegl::GetDoubles(r_row.n_pname));
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

TEST_F(FakeGLTest, PerUnitStateFollowsTheActiveUnit)
{
	PFNGLACTIVETEXTUREPROC p_active = p_ActiveTexture();
	ASSERT_NE(nullptr, p_active);
	// Sets up unit 0 with three per-unit states and one global one, GL_BLEND, so that the switch
	// to unit 2 shows which of them follow the unit. Name 5 was never generated; binding an unused
	// name creates the texture.
	glBindTexture(GL_TEXTURE_2D, 5);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_TEXTURE_GEN_S);
	glEnable(GL_BLEND);

	p_active(GL_TEXTURE2);
	// Starts at -1, which none of the reads below expects, so a getter that writes nothing is
	// noticed.
	GLint n_value = -1;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &n_value);
	EXPECT_EQ(GLint(GL_TEXTURE2), n_value);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_value);
	EXPECT_EQ(0, n_value) << "unit 2 has its own binding";
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_TEXTURE_2D));
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_TEXTURE_GEN_S));
	EXPECT_EQ(GL_TRUE, glIsEnabled(GL_BLEND)) << "blending is not per unit";
	glBindTexture(GL_TEXTURE_2D, 7);
	glEnable(GL_TEXTURE_CUBE_MAP);

	// Going back proves that the values of unit 0 were kept rather than overwritten: binding 7 and
	// the cube map enable were made on unit 2 and must not show here.
	p_active(GL_TEXTURE0);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_value);
	EXPECT_EQ(5, n_value);
	EXPECT_EQ(GL_TRUE, glIsEnabled(GL_TEXTURE_2D));
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_TEXTURE_CUBE_MAP));
	EXPECT_EQ(7u, fakegl::n_BoundTexture(GL_TEXTURE_2D, 2));
	// Enabling a target binds nothing to it, so the cube map binding of unit 2 is still 0.
	EXPECT_EQ(0u, fakegl::n_BoundTexture(GL_TEXTURE_CUBE_MAP, 2));

	// Texgen values are per unit too.
	fakegl::SetTexGen(2, GL_S, GL_TEXTURE_GEN_MODE, {GL_SPHERE_MAP});
	// The sphere map mode was just scripted for unit 2 while unit 0 is active, so this first read
	// must give the initial GL_EYE_LINEAR. Only after the switch does the same query return the
	// scripted mode.
	GLint n_mode = 0;
	glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &n_mode);
	EXPECT_EQ(GLint(GL_EYE_LINEAR), n_mode);
	p_active(GL_TEXTURE2);
	glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &n_mode);
	EXPECT_EQ(GLint(GL_SPHERE_MAP), n_mode);

	// There are no unit enumerants beyond GL_TEXTURE31.
	EXPECT_TRUE(v_DrainErrors().empty());
	// The first value past the last unit, 0x84C0 + 32 = 0x84E0. It must raise an error and leave
	// unit 2 active. The refused call is still logged, which makes it the fourth entry below.
	p_active(GL_TEXTURE0 + 32);
	EXPECT_EQ(std::vector<GLenum>{GL_INVALID_ENUM}, v_DrainErrors());
	EXPECT_EQ(2, fakegl::n_ActiveUnit());
	EXPECT_EQ(4u, fakegl::n_Count("glActiveTexture"));
	EXPECT_EQ(std::vector<std::string>({"glActiveTexture(0x84C2)", "glActiveTexture(0x84C0)",
		"glActiveTexture(0x84C2)", "glActiveTexture(0x84E0)"}), fakegl::Calls("glActiveTexture"));
}

TEST_F(FakeGLTest, TextureNamesAreReusedAndDeletedNamesUnboundEverywhere)
{
	// Names 1 to 3 are handed out in order on a fresh context, and the rest of the test counts on
	// exactly these numbers.
	PFNGLACTIVETEXTUREPROC p_active = p_ActiveTexture();
	GLuint p_names[3] = {};
	glGenTextures(3, p_names);
	EXPECT_EQ(1u, p_names[0]);
	EXPECT_EQ(2u, p_names[1]);
	EXPECT_EQ(3u, p_names[2]);
	EXPECT_EQ(GL_FALSE, glIsTexture(2)) << "a generated name is a texture once bound";

	// Texture 2 is bound on two units and texture 3 on one of them under another target, so the
	// deletion below must search the units and still leave other names alone.
	glBindTexture(GL_TEXTURE_2D, 2);
	p_active(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_2D, 2);
	glBindTexture(GL_TEXTURE_CUBE_MAP, 3);
	EXPECT_EQ(GL_TRUE, glIsTexture(2));

	const GLuint n_two = 2;
	// Unit 1 is active here, so clearing the binding of unit 0 as well shows that the deletion
	// reaches inactive units.
	glDeleteTextures(1, &n_two);
	EXPECT_EQ(0u, fakegl::n_BoundTexture(GL_TEXTURE_2D, 0));
	EXPECT_EQ(0u, fakegl::n_BoundTexture(GL_TEXTURE_2D, 1));
	EXPECT_EQ(3u, fakegl::n_BoundTexture(GL_TEXTURE_CUBE_MAP, 1));
	EXPECT_EQ(GL_FALSE, glIsTexture(2));

	// Name 1 was generated but never bound and still counts as taken, as does 3. The lowest free
	// name is therefore 2, just deleted, and the next request skips 3 and gives 4.
	GLuint n_name = 0;
	glGenTextures(1, &n_name);
	EXPECT_EQ(2u, n_name) << "the lowest free name comes back";
	glGenTextures(1, &n_name);
	EXPECT_EQ(4u, n_name);

	// A texture keeps the target of its first binding.
	glBindTexture(GL_TEXTURE_2D, 3);
	// Texture 3 was first bound as a cube map, so binding it as a 2D texture is refused.
	EXPECT_EQ(std::vector<GLenum>{GL_INVALID_OPERATION}, v_DrainErrors());
	// The 2D binding of unit 1 was emptied by the deletion, so it would read 3 now if the refused
	// bind had taken effect.
	EXPECT_EQ(0u, fakegl::n_BoundTexture(GL_TEXTURE_2D, 1));

	// Zero and a name that was never generated must be skipped silently. The table afterwards
	// still holds 1, 2, 3 and 4: generated names have an entry even before they are bound.
	const GLuint p_ignored[] = {0, 99};
	glDeleteTextures(2, p_ignored);
	EXPECT_TRUE(v_DrainErrors().empty());
	EXPECT_EQ(4u, fakegl::Textures().size());
}

TEST_F(FakeGLTest, TextureParametersArePerTextureWithOpenGLInitialValues)
{
	GLuint p_names[2] = {};
	glGenTextures(2, p_names);
	glBindTexture(GL_TEXTURE_2D, p_names[0]);
	// Enumerant values are expected as GLfloat because the fake hands out parameters in that form;
	// the integer query is checked against the same numbers.
	struct TRow {
		GLenum n_pname;
		std::vector<GLfloat> v_expected;
	} p_initial[] = {
		{GL_TEXTURE_WRAP_S, {GL_REPEAT}}, {GL_TEXTURE_WRAP_R, {GL_REPEAT}},
		{GL_TEXTURE_MIN_FILTER, {GL_NEAREST_MIPMAP_LINEAR}}, {GL_TEXTURE_MAG_FILTER, {GL_LINEAR}},
		{GL_TEXTURE_BORDER_COLOR, {0, 0, 0, 0}}, {GL_TEXTURE_PRIORITY, {1}},
		{GL_TEXTURE_MIN_LOD, {-1000}}, {GL_TEXTURE_MAX_LOD, {1000}}, {GL_TEXTURE_BASE_LEVEL, {0}},
		{GL_TEXTURE_MAX_LEVEL, {1000}}, {GL_TEXTURE_LOD_BIAS, {0}},
		{GL_DEPTH_TEXTURE_MODE, {GL_LUMINANCE}}, {GL_TEXTURE_COMPARE_MODE, {GL_NONE}},
		{GL_TEXTURE_COMPARE_FUNC, {GL_LEQUAL}}, {GL_GENERATE_MIPMAP, {0}},
		{GL_TEXTURE_MAX_ANISOTROPY_EXT, {1}},
	};
	for(const TRow &r_row : p_initial) {
		SCOPED_TRACE(fakegl::s_Enum(r_row.n_pname));
		// The widest parameter, the border colour, has four components, so five elements leave one
		// to catch a write past the end. The filler 7 is none of the expected values.
		GLfloat p_f[5] = {7, 7, 7, 7, 7};
		GLint p_i[5] = {7, 7, 7, 7, 7};
		glGetTexParameterfv(GL_TEXTURE_2D, r_row.n_pname, p_f);
		glGetTexParameteriv(GL_TEXTURE_2D, r_row.n_pname, p_i);
		EXPECT_EQ(r_row.v_expected, std::vector<GLfloat>(p_f, p_f + r_row.v_expected.size()));
		EXPECT_EQ(7, p_f[r_row.v_expected.size()]);
		for(size_t i = 0; i < r_row.v_expected.size(); ++i)
			EXPECT_EQ(GLint(r_row.v_expected[i]), p_i[i]);
	}

	// Sets one parameter through each of the three setters, so that all of them must reach the
	// record of the bound texture.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4);
	const GLfloat p_border[] = {1, 0.5f, 0, 1};
	glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, p_border);
	GLint p_i[4] = {};
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p_i);
	EXPECT_EQ(GLint(GL_LINEAR), p_i[0]);
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, p_i);
	// Unlike the other parameters, a border colour read as integers is scaled: 1 becomes INT_MAX
	// and 0.5 becomes 1073741824.
	EXPECT_EQ(INT_MAX, p_i[0]) << "an integer border colour is scaled";
	EXPECT_EQ(1073741824, p_i[1]);
	EXPECT_EQ(std::vector<GLfloat>{4}, fakegl::GetTexParameter(p_names[0], GL_TEXTURE_MAX_ANISOTROPY_EXT));
	EXPECT_EQ(std::vector<GLfloat>{GL_LINEAR}, fakegl::Textures()[p_names[0]].t_params[GL_TEXTURE_MIN_FILTER]);

	// The two border colour reads left INT_MAX in p_i[0], so the check below can't pass on a stale
	// value; the query has to write the initial filter of the second texture.
	glBindTexture(GL_TEXTURE_2D, p_names[1]);
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p_i);
	EXPECT_EQ(GLint(GL_NEAREST_MIPMAP_LINEAR), p_i[0]) << "the other texture keeps its own";
	// Calls matches by the beginning of the name, so one query gathers the i, f and fv setters,
	// while the glGetTexParameter queries begin differently and stay out. The integer setter logs
	// its value in decimal, and the vector setter logs only that a pointer was given.
	EXPECT_EQ(std::vector<std::string>({"glTexParameteri(0x0DE1, 0x2801, 9729)",
		"glTexParameterf(0x0DE1, 0x84FE, 4)", "glTexParameterfv(0x0DE1, 0x1004, ptr)"}),
		fakegl::Calls("glTexParameter"));
}

TEST_F(FakeGLTest, ImagesAreKeptAsBGRAAndReadBack)
{
	// Expected bytes come from scaling by 255 and rounding: 1 gives 255, 0.5 gives 127.5 and so
	// 128, 0 stays 0, and 0.25 gives 63.75 and so 64. In BGRA order that is 0, 128, 255, 64.
	const GLfloat p_float_rgba[] = {1, 0.5f, 0, 0.25f};
	unsigned char p_float_bytes[sizeof(p_float_rgba)];
	// The table holds its image data as bytes, so the floats are copied into it byte by byte in
	// the machine's own layout.
	std::memcpy(p_float_bytes, p_float_rgba, sizeof(p_float_rgba));
	struct TRow {
		const char *p_s_row;
		GLenum n_format, n_type;
		// Rows of the source start at multiples of the alignment. An RGB row one pixel wide has 3
		// bytes: alignment 4 adds one byte of padding, written as 0xEE in the data so that it
		// would show if it were taken for a pixel, and alignment 1 adds none.
		int n_width, n_height, n_alignment;
		std::vector<unsigned char> v_data; ///< empty: null data
		// What the fake must store whatever the source format: four bytes per pixel, blue first.
		// Formats without alpha get 0xFF, luminance is repeated in the three colours, and an
		// upload of null data gives zeros.
		std::vector<unsigned char> v_bgra;
	} p_rows[] = {
		{"RGB rows padded to 4", GL_RGB, GL_UNSIGNED_BYTE, 1, 2, 4, {10, 20, 30, 0xEE, 40, 50, 60, 0xEE},
			{30, 20, 10, 0xFF, 60, 50, 40, 0xFF}},
		{"RGB rows packed", GL_RGB, GL_UNSIGNED_BYTE, 1, 2, 1, {10, 20, 30, 40, 50, 60},
			{30, 20, 10, 0xFF, 60, 50, 40, 0xFF}},
		{"RGBA", GL_RGBA, GL_UNSIGNED_BYTE, 2, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
		{"BGRA", GL_BGRA, GL_UNSIGNED_BYTE, 1, 1, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
		{"luminance", GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, 1, 1, {9}, {9, 9, 9, 0xFF}},
		{"float RGBA", GL_RGBA, GL_FLOAT, 1, 1, 4,
			std::vector<unsigned char>(p_float_bytes, p_float_bytes + sizeof(p_float_bytes)), {0, 128, 255, 64}},
		{"no data", GL_RGBA, GL_UNSIGNED_BYTE, 2, 1, 4, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
	};
	for(const TRow &r_row : p_rows) {
		SCOPED_TRACE(r_row.p_s_row);
		fakegl::Reset();
		GLuint n_name = 0;
		glGenTextures(1, &n_name);
		glBindTexture(GL_TEXTURE_2D, n_name);
		// Must come before the upload, which uses the alignment current at that moment to step
		// from row to row.
		glPixelStorei(GL_UNPACK_ALIGNMENT, r_row.n_alignment);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, r_row.n_width, r_row.n_height, 0, r_row.n_format,
			r_row.n_type, r_row.v_data.empty()? nullptr : r_row.v_data.data());
		const fakegl::TTexture &r_texture = fakegl::Textures()[n_name];
		EXPECT_EQ(r_row.n_width, r_texture.n_width);
		EXPECT_EQ(r_row.n_height, r_texture.n_height);
		EXPECT_EQ(GL_RGBA8, r_texture.n_internal_format);
		EXPECT_EQ(r_row.v_bgra, r_texture.v_bgra);

		std::vector<unsigned char> v_read(r_row.v_bgra.size() + 1, 0xAB);
		// BGRA rows are multiples of four bytes, so the initial pack alignment of 4 adds no
		// padding and the result compares directly with the stored image.
		glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, v_read.data());
		EXPECT_EQ(r_row.v_bgra, std::vector<unsigned char>(v_read.begin(), v_read.end() - 1));
		EXPECT_EQ(0xAB, v_read.back()) << "wrote past the image";
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}

	// RGBA readback swaps back, with the row padding of the pack alignment.
	fakegl::Reset();
	glBindTexture(GL_TEXTURE_2D, 1);
	const unsigned char p_rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 1, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, p_rgb);
	// Only the unpack alignment was changed, so reading back still pads for the initial pack
	// alignment of 4: four rows of 3 bytes take 4 each, 16 in all. The padding bytes must stay
	// 0xAB, since glGetTexImage writes pixels only.
	std::vector<unsigned char> v_read(16, 0xAB);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, v_read.data());
	EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 0xAB, 4, 5, 6, 0xAB, 7, 8, 9, 0xAB, 10, 11, 12, 0xAB}),
		v_read);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, v_read.data());
	EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9, 0xFF, 10, 11, 12, 0xFF}),
		v_read);

	// The frame buffer reads as zeros, padded rows included.
	std::vector<unsigned char> v_pixels(13, 0xAB);
	// Three RGB pixels take 9 bytes, padded to 12. Here the padding is zeroed too, unlike in
	// glGetTexImage, and the thirteenth byte guards the end.
	glReadPixels(0, 0, 3, 1, GL_RGB, GL_UNSIGNED_BYTE, v_pixels.data());
	EXPECT_EQ(std::vector<unsigned char>(12, 0), std::vector<unsigned char>(v_pixels.begin(), v_pixels.end() - 1));
	EXPECT_EQ(0xAB, v_pixels.back());

	// The width is what is wrong here. The height of 1 differs from the 4 already stored, so the
	// last check can tell whether the refused call wrote its size before it noticed.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, -1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	EXPECT_EQ(std::vector<GLenum>{GL_INVALID_VALUE}, v_DrainErrors());
	EXPECT_EQ(4, fakegl::Textures()[1].n_height) << "a rejected upload changes nothing";
}

TEST_F(FakeGLTest, LightsMaterialsAndTexGenStartAtOpenGLInitialValues)
{
	struct TRow {
		const char *p_s_row;
		// The queries have different first arguments, so each is wrapped in a function that takes
		// just the destination. The scripted row also sets its value there, right before it reads
		// it.
		std::function<void(GLfloat*)> f_query;
		std::vector<GLfloat> v_expected;
	} p_rows[] = {
		{"light 0 diffuse", [](GLfloat *p) { glGetLightfv(GL_LIGHT0, GL_DIFFUSE, p); }, {1, 1, 1, 1}},
		{"light 1 specular", [](GLfloat *p) { glGetLightfv(GL_LIGHT1, GL_SPECULAR, p); }, {0, 0, 0, 1}},
		{"spot cutoff", [](GLfloat *p) { glGetLightfv(GL_LIGHT3, GL_SPOT_CUTOFF, p); }, {180}},
		{"constant attenuation", [](GLfloat *p) { glGetLightfv(GL_LIGHT3, GL_CONSTANT_ATTENUATION, p); }, {1}},
		{"front ambient", [](GLfloat *p) { glGetMaterialfv(GL_FRONT, GL_AMBIENT, p); }, {0.2f, 0.2f, 0.2f, 1}},
		{"back diffuse", [](GLfloat *p) { glGetMaterialfv(GL_BACK, GL_DIFFUSE, p); }, {0.8f, 0.8f, 0.8f, 1}},
		{"shininess", [](GLfloat *p) { glGetMaterialfv(GL_BACK, GL_SHININESS, p); }, {0}},
		{"T object plane", [](GLfloat *p) { glGetTexGenfv(GL_T, GL_OBJECT_PLANE, p); }, {0, 1, 0, 0}},
		{"Q object plane", [](GLfloat *p) { glGetTexGenfv(GL_Q, GL_OBJECT_PLANE, p); }, {0, 0, 0, 0}},
		{"scripted light", [](GLfloat *p) {
			fakegl::SetLight(GL_LIGHT2, GL_AMBIENT, {0.5f, 0.5f, 0.5f, 1});
			glGetLightfv(GL_LIGHT2, GL_AMBIENT, p); }, {0.5f, 0.5f, 0.5f, 1}},
	};
	for(const TRow &r_row : p_rows) {
		SCOPED_TRACE(r_row.p_s_row);
		// Five elements again: four for the longest value and one that must keep its 7. For a
		// single value such as the spot cutoff, the element checked is the second.
		GLfloat p_values[5] = {7, 7, 7, 7, 7};
		r_row.f_query(p_values);
		EXPECT_EQ(r_row.v_expected, std::vector<GLfloat>(p_values, p_values + r_row.v_expected.size()));
		EXPECT_EQ(7, p_values[r_row.v_expected.size()]);
	}
}

TEST_F(FakeGLTest, ErrorsComeOutFirstInFirstOutAndOnTheScriptedCall)
{
	// Two different errors, so that the order in which they come out can be seen. Draining them
	// takes three glGetError calls, the last returning GL_NO_ERROR.
	fakegl::PushError(GL_INVALID_ENUM);
	fakegl::PushError(GL_OUT_OF_MEMORY);
	EXPECT_TRUE(fakegl::b_ErrorPending());
	EXPECT_EQ(std::vector<GLenum>({GL_INVALID_ENUM, GL_OUT_OF_MEMORY}), v_DrainErrors());
	EXPECT_FALSE(fakegl::b_ErrorPending());
	EXPECT_EQ(3u, fakegl::n_Count("glGetError")) << "glGetError is logged too";

	// The number says on which call, counted from here, the error is raised; without it the first
	// call is meant. The two errors for glEnable stand side by side: the first call raises one,
	// the second none, the third the other, and the fourth none.
	fakegl::ErrorOnCall("glTexImage2D", GL_INVALID_VALUE, 2);
	fakegl::ErrorOnCall("glEnable", GL_INVALID_ENUM);
	fakegl::ErrorOnCall("glEnable", GL_OUT_OF_MEMORY, 3);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	EXPECT_FALSE(fakegl::b_ErrorPending()) << "the first upload is fine";
	// Counting this as a glEnable would not show at once, because the first scripted error comes
	// out at the next drain either way. It would show two drains on, where the second real
	// glEnable would already count as the third call.
	fakegl::AfterCall("glEnableVertexAttribArray"); // a name that merely begins like one scripted must not count
	glEnable(GL_BLEND);
	EXPECT_EQ(std::vector<GLenum>{GL_INVALID_ENUM}, v_DrainErrors());
	fakegl::SetLogging(false); // scripted errors belong to the calls, logged or not
	// The second upload and the second glEnable, both unlogged. Only the upload has an error due,
	// which the drain below must return alone.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	glEnable(GL_BLEND);
	fakegl::SetLogging(true);
	EXPECT_EQ(std::vector<GLenum>{GL_INVALID_VALUE}, v_DrainErrors());
	glEnable(GL_BLEND);
	glEnable(GL_BLEND);
	EXPECT_EQ(std::vector<GLenum>{GL_OUT_OF_MEMORY}, v_DrainErrors()) << "third call from setting, once";
}

TEST_F(FakeGLTest, LogFormatsArgumentsAndCountsOnlyWhenLogging)
{
	GLuint n_name = 0;
	glGenTextures(1, &n_name);
	glBindTexture(GL_TEXTURE_2D, 3);
	glEnable(GL_BLEND);
	glColor3f(1, 0, 0.25f);
	glDepthMask(GL_TRUE);
	// The internal format is a GLint parameter and is therefore logged in decimal, 32856 for
	// GL_RGBA8, while the format and type appear in hex. A null pointer is logged as null and
	// others as ptr, so expected logs never depend on an address.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 128, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glGetString(GL_VERSION);
	// Adds a log entry by hand, with the arguments in printf form. This name begins with glEnable,
	// which the next checks use to tell the two ways of matching apart.
	fakegl::Record("glEnableVertexAttribArray", "%u", 2u);
	EXPECT_EQ(std::vector<std::string>({"glGenTextures(1, ptr)", "glBindTexture(0x0DE1, 3)",
		"glEnable(0x0BE2)", "glColor3f(1, 0, 0.25)", "glDepthMask(1)",
		"glTexImage2D(0x0DE1, 0, 32856, 256, 128, 0, 0x80E1, 0x1401, null)", "glClear(0x4100)",
		"glGetString(0x1F02)", "glEnableVertexAttribArray(2)"}), fakegl::Log());
	EXPECT_EQ(1u, fakegl::n_Count("glEnable")) << "counts the name only, not names it begins";
	// Calls takes the name as a beginning and returns both entries, whereas n_Count wants the
	// whole name and finds one. Tests elsewhere depend on this difference.
	EXPECT_EQ(std::vector<std::string>({"glEnable(0x0BE2)", "glEnableVertexAttribArray(2)"}),
		fakegl::Calls("glEnable"));

	fakegl::SetLogging(false);
	glEnable(GL_DEPTH_TEST);
	fakegl::Record("glUseProgram", "%u", 1u);
	fakegl::SetLogging(true);
	// Logging is back on, so this query is itself recorded. It is the tenth entry after the nine
	// listed above, and the unlogged glEnable adds none.
	EXPECT_EQ(GL_TRUE, glIsEnabled(GL_DEPTH_TEST)) << "state changes without logging";
	EXPECT_EQ(1u, fakegl::n_Count("glEnable"));
	EXPECT_EQ(0u, fakegl::n_Count("glUseProgram"));
	EXPECT_EQ(10u, fakegl::Log().size());
	fakegl::ClearLog();
	EXPECT_TRUE(fakegl::Log().empty());
}

TEST_F(FakeGLTest, BeginEndAllowsOnlyVertexCalls)
{
	glBegin(GL_LINES);
	glColor3f(1, 0, 0);
	glTexCoord2f(0.5f, 1);
	glVertex2f(0, 0);
	glVertex3f(1, 1, 0);
	EXPECT_FALSE(fakegl::b_ErrorPending());
	// Neither call is allowed between glBegin and glEnd. Each must raise its own error and change
	// nothing, so blending stays off and the line width stays 1.
	glEnable(GL_BLEND);
	glLineWidth(4);
	glEnd();
	// Drained only after glEnd because glGetError is itself not allowed inside the pair.
	EXPECT_EQ(std::vector<GLenum>({GL_INVALID_OPERATION, GL_INVALID_OPERATION}), v_DrainErrors());
	EXPECT_EQ(GL_FALSE, glIsEnabled(GL_BLEND));
	EXPECT_EQ(1, fakegl::n_Integer(GL_LINE_WIDTH));
	EXPECT_EQ(std::vector<GLfloat>({1, 0, 0, 1}), fakegl::GetFloats(GL_CURRENT_COLOR));
	// The two-component call fills up the rest with 0 and 1, just as glColor3f sets alpha to 1.
	EXPECT_EQ(std::vector<GLfloat>({0.5f, 1, 0, 1}), fakegl::GetFloats(GL_CURRENT_TEXTURE_COORDS));
	glEnd();
	EXPECT_EQ(std::vector<GLenum>{GL_INVALID_OPERATION}, v_DrainErrors()) << "glEnd without glBegin";
}

// Never called: the lookup test needs only a distinct address to register and find again.
// GLAPIENTRY gives it the calling convention of real entry points.
void GLAPIENTRY RegisteredForTest()
{
}

TEST_F(FakeGLTest, LookupFollowsThePolicyAndIsCountedButNotLogged)
{
	// Registered once before the loop, though each row calls Reset. The rows that expect it to be
	// found therefore also prove that registrations survive a reset, while missing names and the
	// resolve policy do not.
	fakegl::RegisterEntryPoint("glFakeGLTestEntry", reinterpret_cast<fakegl::TEntryPoint>(&RegisteredForTest));
	const TGLProc p_stub = fakegl::p_Resolved("glNoSuchEntryA");
	ASSERT_NE(nullptr, p_stub);
	EXPECT_EQ(p_stub, fakegl::p_Resolved("glNoSuchEntryB")) << "one shared stub";
	// The three outcomes of a lookup. A registered name must give something that is neither null
	// nor the stub, because a mere null check would take the stub for a real entry point.
	enum TExpect { registered, stub, none };
	struct TRow {
		const char *p_s_row;
		// Runs after the Reset of its row, so it states the whole policy in force for that lookup.
		std::function<void()> f_setup;
		const char *p_s_name;
		TExpect n_expect;
	} p_rows[] = {
		{"registered", [] {}, "glFakeGLTestEntry", registered},
		{"unregistered", [] {}, "glNoSuchEntryA", stub},
		{"no context", [] { fakegl::SetContextCurrent(false); }, "glFakeGLTestEntry", none},
		{"resolve none", [] { fakegl::ResolveNone(); }, "glFakeGLTestEntry", none},
		{"resolve all again", [] { fakegl::ResolveNone(); fakegl::ResolveAll(); }, "glFakeGLTestEntry", registered},
		{"missing", [] { fakegl::SetMissing("glFakeGLTestEntry"); }, "glFakeGLTestEntry", none},
		{"missing other", [] { fakegl::SetMissing("glOther"); }, "glFakeGLTestEntry", registered},
		{"missing unregistered", [] { fakegl::SetMissing("glNoSuchEntryA"); }, "glNoSuchEntryA", none},
		{"missing withdrawn", [] { fakegl::SetMissing("glFakeGLTestEntry");
			fakegl::SetMissing("glFakeGLTestEntry", false); }, "glFakeGLTestEntry", registered},
		{"glActiveTexture is faked", [] {}, "glActiveTexture", registered},
	};
	for(const TRow &r_row : p_rows) {
		SCOPED_TRACE(r_row.p_s_row);
		fakegl::Reset();
		r_row.f_setup();
		// The lookup the library itself uses. It must agree with p_Resolved, but only this one
		// counts, which is why the count is 1 after both have run.
		const TGLProc p_found = p_Platform_GetProcAddress(r_row.p_s_name);
		EXPECT_EQ(p_found, fakegl::p_Resolved(r_row.p_s_name));
		switch(r_row.n_expect) {
		case registered:
			EXPECT_NE(nullptr, p_found);
			EXPECT_NE(p_stub, p_found);
			break;
		case stub: EXPECT_EQ(p_stub, p_found); break;
		case none: EXPECT_EQ(nullptr, p_found); break;
		}
		EXPECT_EQ(1u, fakegl::n_LookupCount()) << "p_Resolved does not count";
		EXPECT_TRUE(fakegl::Log().empty()) << "lookups are not calls";
	}
	EXPECT_EQ(reinterpret_cast<TGLProc>(&RegisteredForTest), fakegl::p_Resolved("glFakeGLTestEntry"));
	// ClearLog empties the lookup count along with the log.
	fakegl::ClearLog();
	EXPECT_EQ(0u, fakegl::n_LookupCount());
}

TEST_F(FakeGLTest, CallingTheStubAborts)
{
	const TGLProc p_stub = p_Platform_GetProcAddress("glNoSuchEntryA");
	ASSERT_NE(nullptr, p_stub);
	// EXPECT_DEATH runs the call in a child process and matches the text it leaves on stderr, so
	// the abort doesn't end the test run.
	EXPECT_DEATH(p_stub(), "fake GL: unimplemented entry point called");
}

// A glGetString name that no fake sets (area fakes may preset real ones in their reset hooks).
const GLenum n_unset_string = 0x9FF0;

// Each string has its own rule: the version can be null, an unset name gives null, and without a
// current context the query returns null even for strings that are set. The version 1.4 set before
// the context was dropped is back once it is current again, so dropping it hides strings but does
// not erase them.
TEST_F(FakeGLTest, StringsAndNotices)
{
	EXPECT_STREQ("2.1 Fake", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
	EXPECT_STREQ("", reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
	EXPECT_NE(nullptr, glGetString(GL_RENDERER));
	EXPECT_NE(nullptr, glGetString(GL_VENDOR));
	EXPECT_EQ(nullptr, glGetString(n_unset_string));
	fakegl::SetExtensions("GL_ARB_multitexture GL_EXT_framebuffer_object");
	fakegl::SetString(GL_PROGRAM_ERROR_STRING_ARB, "line 3: syntax error");
	EXPECT_STREQ("GL_ARB_multitexture GL_EXT_framebuffer_object",
		reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
	EXPECT_STREQ("line 3: syntax error", reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB)));
	fakegl::SetVersion(nullptr);
	EXPECT_EQ(nullptr, glGetString(GL_VERSION));
	fakegl::SetVersion("1.4");
	fakegl::SetContextCurrent(false);
	EXPECT_EQ(nullptr, glGetString(GL_EXTENSIONS));
	fakegl::SetContextCurrent(true);
	EXPECT_STREQ("1.4", reinterpret_cast<const char*>(glGetString(GL_VERSION)));

	// Both streams are captured because a notice must only be kept in memory. Each capture has to
	// be ended by its own Get call, or the output of later tests would be swallowed.
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	Platform_ShowNotice("CGLExtensionHandler", "OpenGL version string is missing");
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	EXPECT_EQ("", testing::internal::GetCapturedStderr());
	EXPECT_EQ(std::vector<std::string>{"CGLExtensionHandler: OpenGL version string is missing"},
		fakegl::Notices());
}

// At namespace scope so that the hook, a lambda without captures, can reach it.
int n_reset_hook_runs = 0;

TEST_F(FakeGLTest, ResetRestoresAFreshContextAndRunsHooks)
{
	fakegl::OnReset([] { ++n_reset_hook_runs; });
	GLuint n_name = 0;
	glGenTextures(1, &n_name);
	glBindTexture(GL_TEXTURE_2D, n_name);
	p_ActiveTexture()(GL_TEXTURE3);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_ONE, GL_ONE);
	// Left open on purpose, so Reset has to close the pair as well. The calls after it change only
	// the fake's own settings.
	glBegin(GL_LINES);
	fakegl::SetVersion("1.1");
	fakegl::SetString(n_unset_string, "error");
	fakegl::PushError(GL_INVALID_ENUM);
	fakegl::ErrorOnCall("glFlush", GL_OUT_OF_MEMORY);
	fakegl::SetMissing("glActiveTexture");
	Platform_ShowNotice("a", "b");
	// Dropping the context and switching off logging come last, so the earlier steps were logged
	// and worked on a live context, and Reset starts from the state furthest from a fresh one.
	fakegl::SetContextCurrent(false);
	fakegl::SetLogging(false);

	const int n_runs_before = n_reset_hook_runs;
	fakegl::Reset();
	EXPECT_EQ(n_runs_before + 1, n_reset_hook_runs);

	// Checked before any OpenGL call, since the queries further down are logged again.
	EXPECT_TRUE(fakegl::Log().empty());
	EXPECT_TRUE(fakegl::Notices().empty());
	EXPECT_EQ(0u, fakegl::n_LookupCount());
	EXPECT_TRUE(fakegl::Textures().empty());
	EXPECT_EQ(0, fakegl::n_ActiveUnit());
	EXPECT_EQ(0u, fakegl::n_BoundTexture(GL_TEXTURE_2D, 0));
	EXPECT_FALSE(fakegl::b_InsideBeginEnd());
	// Non-null only if both the missing mark on this name and the loss of the context were undone.
	EXPECT_NE(nullptr, fakegl::p_Resolved("glActiveTexture"));
	EXPECT_STREQ("2.1 Fake", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
	EXPECT_EQ(nullptr, glGetString(n_unset_string));
	// The call the error was scripted for. Without it a script that outlived Reset would go
	// unnoticed.
	glFlush();
	EXPECT_FALSE(fakegl::b_ErrorPending()) << "pending and scripted errors are gone";
	EXPECT_EQ(GLint(GL_ONE), fakegl::n_Integer(GL_BLEND_SRC));
	EXPECT_EQ(GLint(GL_ZERO), fakegl::n_Integer(GL_BLEND_DST));
	EXPECT_FALSE(fakegl::b_Enabled(GL_BLEND));
	// GL_TEXTURE_2D was enabled on unit 3, so looking at unit 0 alone would not show whether the
	// flag was cleared there.
	p_ActiveTexture()(GL_TEXTURE3);
	EXPECT_FALSE(fakegl::b_Enabled(GL_TEXTURE_2D));
	// Two glGetString calls, glFlush and glActiveTexture make four. The fakegl queries in between
	// are not logged.
	EXPECT_EQ(4u, fakegl::Log().size()) << "logging is on again";
	EXPECT_EQ("glActiveTexture(0x84C3)", fakegl::Log().back());
}

} // namespace
