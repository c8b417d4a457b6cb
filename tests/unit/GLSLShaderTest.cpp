// Behaviour that both GLSL back ends share, run over each of them on the
// fake OpenGL: info logs, the compiled/linked states, uniform queries and
// setters, recompiling and deleting.
#include "tests/unit/GLSLShaderFixture.h"

#include <functional>
#include <map>

namespace {

// Runs each test here twice, once per back end, through the CGLSLShader interface and the names
// that TGLSLBackEnd supplies. A test scripts the fake OpenGL (compile and link results, errors,
// uniforms), calls the shader object, then compares the returned values, the log text and the
// calls the fake recorded. The fake's state is global: SetUp resets it before a test, but the
// cases of one table share it, so a loop sets the results its cases vary before it makes the
// shader. Shader objects are locals of the test body and are gone before TearDown destroys the
// guard.
class GLSLBackEndTest : public CGLSLFakeContext,
	public testing::WithParamInterface<const TGLSLBackEnd*> {
protected:
	const TGLSLBackEnd &r_BackEnd() const { return *GetParam(); }

	// Only constructs the object, so that a test can script the fake or clear its log before
	// compiling. A null vertex text gives a shader with a fragment stage alone.
	std::unique_ptr<CGLSLShader> p_Make(const char *p_s_vertex, const char *p_s_fragment) const
	{
		return std::unique_ptr<CGLSLShader>(r_BackEnd().p_create(p_s_vertex, p_s_fragment));
	}

	/** A shader of both texts, compiled and linked, the log cleared. */
	std::unique_ptr<CGLSLShader> p_MakeLinked()
	{
		std::unique_ptr<CGLSLShader> p_shader = p_Make(p_s_test_vertex, p_s_test_fragment);
		char *p_s_log = nullptr;
		EXPECT_TRUE(p_shader->b_Compile(p_guard.get(), &p_s_log));
		EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
		EXPECT_TRUE(p_shader->b_Link(&p_s_log));
		EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
		// Dropping the calls of the build lets callers expect an empty log, or count calls from
		// zero, for what they do next.
		fakegl::ClearLog();
		return p_shader;
	}

	/** Replaces {V}, {F} and {L} by the back end's headers. */
	std::string s_Expand(std::string s_text) const
	{
		const std::pair<const char*, const char*> p_token_list[] = {
			{"{V}", r_BackEnd().p_s_vertex_header}, {"{F}", r_BackEnd().p_s_fragment_header},
			{"{L}", r_BackEnd().p_s_link_header}};
		for(const auto &r_token : p_token_list) {
			// Every token is three characters long, which is the fixed length replaced below. The
			// search restarts at the front each time and ends because no header contains a token.
			// For the ARB back end "{F}ferr" becomes its fragment header followed by "ferr";
			// "(null)" holds no token and passes through unchanged.
			for(size_t n_pos; (n_pos = s_text.find(r_token.first)) != std::string::npos; )
				s_text.replace(n_pos, 3, r_token.second);
		}
		return s_text;
	}

	/** The one program the fake holds. */
	static GLuint n_OnlyProgram()
	{
		// A wrong count is only recorded as a failure, as a function that returns a value can't
		// use ASSERT. The check for an empty map below then keeps begin() from being dereferenced.
		EXPECT_EQ(fakegl::GLSLPrograms().size(), 1u);
		return (fakegl::GLSLPrograms().empty())? 0 : fakegl::GLSLPrograms().begin()->first;
	}
};

// The parameters are addresses of function-local statics, built on first call, so they don't
// depend on the initialization order of other files. The last argument ends each test's name in
// "Core" or "ARB"; these suffixes must stay unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, GLSLBackEndTest,
	testing::Values(&r_CoreBackEnd(), &r_ARBBackEnd()),
	[](const testing::TestParamInfo<const TGLSLBackEnd*> &r_info) { return std::string(r_info.param->p_s_name); });

// Vertex is compiled before fragment, and nothing is attached until all stages have compiled. So a
// failing fragment gives 2 objects created and 0 attached, while a failing vertex gives 1 and 0
// and the scripted "fw" never shows up.
TEST_P(GLSLBackEndTest, CompileAssemblesTheLogOfEveryStageAndStopsAtTheFirstFailure)
{
	struct TCase {
		const char *p_s_label;
		bool b_vertex_text;
		bool b_vertex_ok;
		const char *p_s_vertex_log;
		bool b_fragment_ok;
		const char *p_s_fragment_log;
		// The length the fake reports for an empty log: 0, or 1 when only the terminator is
		// counted. Both must count as no message, without a header printed for it.
		GLint n_empty_log_length;
		bool b_result;
		const char *p_s_expected_log;
		size_t n_created;  ///< shader objects made
		size_t n_attached; ///< shader objects attached
	};
	// A stage's header appears only if that stage has text, and the blank line only between two
	// such parts: "vw" and "fw" give "{V}vw\n\n{F}fw", but a silent vertex stage before "ferr"
	// gives "{F}ferr" alone.
	const TCase p_case_list[] = {
		{"fragment only, silent", false, true, "", true, "", 0, true, "(null)", 1, 1},
		{"fragment only, warning", false, true, "", true, "unused x", 0, true, "{F}unused x", 1, 1},
		{"both warn", true, true, "vw", true, "fw", 0, true, "{V}vw\n\n{F}fw", 2, 2},
		{"vertex warns, fragment fails", true, true, "vw", false, "ferr", 0, false, "{V}vw\n\n{F}ferr", 2, 0},
		{"silent vertex, fragment fails", true, true, "", false, "ferr", 0, false, "{F}ferr", 2, 0},
		{"vertex fails, fragment never compiled", true, false, "verr", true, "fw", 0, false, "{V}verr", 1, 0},
		{"fails without a message", true, false, "", true, "", 0, false, "(null)", 1, 0},
		{"empty logs of length 1", true, true, "", true, "", 1, true, "(null)", 2, 2},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		fakegl::SetCompileResult(GL_VERTEX_SHADER, r_case.b_vertex_ok, r_case.p_s_vertex_log);
		fakegl::SetCompileResult(GL_FRAGMENT_SHADER, r_case.b_fragment_ok, r_case.p_s_fragment_log);
		fakegl::SetEmptyLogLength(r_case.n_empty_log_length);
		std::unique_ptr<CGLSLShader> p_shader = p_Make(
			(r_case.b_vertex_text)? p_s_test_vertex : nullptr, p_s_test_fragment);
		// Cleared after the construction, so that the counts below cover b_Compile alone.
		fakegl::ClearLog();
		char *p_s_log = nullptr;
		EXPECT_EQ(p_shader->b_Compile(p_guard.get(), &p_s_log), r_case.b_result);
		EXPECT_EQ(s_TakeLog(p_s_log), s_Expand(r_case.p_s_expected_log));
		EXPECT_EQ(v_CallsOf(r_BackEnd().p_s_create_shader).size(), r_case.n_created);
		// The same number as for creation: a stage's object is made only when its turn to compile
		// comes. Creating both up front would give 2 instead of 1 where the vertex stage fails.
		EXPECT_EQ(v_CallsOf(r_BackEnd().p_s_compile).size(), r_case.n_created);
		EXPECT_EQ(v_CallsOf(r_BackEnd().p_s_attach).size(), r_case.n_attached);
		if(!r_case.b_vertex_text) {
			EXPECT_EQ(v_CallsOf(r_BackEnd().p_s_create_shader), std::vector<std::string>{
				std::string(r_BackEnd().p_s_create_shader) + "(0x8B30)"});
		}
		// the source reaches OpenGL unchanged
		for(const auto &r_shader : fakegl::GLSLShaders()) {
			EXPECT_EQ(r_shader.second.s_source, (r_shader.second.n_type == GL_VERTEX_SHADER)?
				p_s_test_vertex : p_s_test_fragment);
		}
		// Destroying the object must free its shaders and program after a failed compile too. It
		// also leaves the fake empty for the next case.
		p_shader.reset();
		EXPECT_TRUE(fakegl::GLSLShaders().empty());
		EXPECT_TRUE(fakegl::GLSLPrograms().empty());
	}
}

// Both stages report a good compile status here and have no messages, so only the check for OpenGL
// errors can make b_Compile fail, and the log stays null.
TEST_P(GLSLBackEndTest, PendingErrorTurnsASuccessfulCompileIntoFailure)
{
	const std::pair<const char*, std::function<void()>> p_case_list[] = {
		{"error left before the compile", []() { fakegl::PushError(GL_INVALID_VALUE); }},
		{"error raised by attaching", [this]() {
			fakegl::ErrorOnCall(r_BackEnd().p_s_attach, GL_INVALID_OPERATION, 2); }},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.first);
		std::unique_ptr<CGLSLShader> p_shader = p_Make(p_s_test_vertex, p_s_test_fragment);
		// Run after the construction, so that the error is planted right before b_Compile.
		r_case.second();
		char *p_s_log = nullptr;
		EXPECT_FALSE(p_shader->b_Compile(p_guard.get(), &p_s_log));
		EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
		// b_Compile has to take the error out of OpenGL, or it would be blamed on a later call.
		EXPECT_FALSE(fakegl::b_ErrorPending());
		// not compiled: linking is refused without a call
		fakegl::ClearLog();
		EXPECT_FALSE(p_shader->b_Link(&p_s_log));
		EXPECT_EQ(p_s_log, nullptr);
		EXPECT_TRUE(fakegl::Log().empty());
	}
}

TEST_P(GLSLBackEndTest, LinkReportsStatusLogAndOnlyTheARBBackEndTestsErrors)
{
	struct TCase {
		const char *p_s_label;
		bool b_link_ok;
		const char *p_s_link_log;
		bool b_error_after_link;
		bool b_result;       ///< when errors are not tested
		bool b_result_arb;   ///< when they are
		const char *p_s_expected_log;
	};
	const TCase p_case_list[] = {
		{"silent success", true, "", false, true, true, "(null)"},
		{"success with a warning", true, "lw", false, true, true, "{L}lw"},
		{"failure with its log", false, "lerr", false, false, false, "{L}lerr"},
		{"error pending after the link", true, "", true, true, false, "(null)"},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		fakegl::SetLinkResult(r_case.b_link_ok, r_case.p_s_link_log);
		std::unique_ptr<CGLSLShader> p_shader = p_Make(p_s_test_vertex, p_s_test_fragment);
		char *p_s_log = nullptr;
		ASSERT_TRUE(p_shader->b_Compile(p_guard.get(), &p_s_log));
		if(r_case.b_error_after_link)
			fakegl::ErrorOnCall(r_BackEnd().p_s_link, GL_INVALID_OPERATION);
		// The two result columns differ only in the last case: the status is good but an error is
		// pending, which the core back end ignores (true) and the ARB back end reports (false).
		const bool b_expected = (r_BackEnd().b_link_tests_error)? r_case.b_result_arb : r_case.b_result;
		EXPECT_EQ(p_shader->b_Link(&p_s_log), b_expected);
		EXPECT_EQ(s_TakeLog(p_s_log), s_Expand(r_case.p_s_expected_log));
		// The core back end leaves the error pending after its link. It must be drained here
		// because a pending error makes the uniform count query below return -1, which would look
		// like an unlinked object.
		while(fakegl::b_ErrorPending())
			glGetError();
		// a link reported as failed leaves the object unlinked: no query
		// works, and the link may be tried again (once the error is gone,
		// it succeeds when the status allows)
		EXPECT_EQ(p_shader->n_GetActiveUniformNum() >= 0, b_expected);
		// Three outcomes meet in this expression. After a success the second link is refused, so
		// false. After "lerr" the scripted status is still bad, so false again. After the ARB back
		// end failed on the error alone, the status is good and the error gone, so true.
		EXPECT_EQ(p_shader->b_Link(&p_s_log), !b_expected && r_case.b_link_ok);
		// The repeated failure can produce its log a second time, which has to be freed as well.
		s_TakeLog(p_s_log);
	}
}

TEST_P(GLSLBackEndTest, NullLogPointerDiscardsTheMessagesAndKeepsTheResults)
{
	struct TCase {
		const char *p_s_label;
		bool b_fragment_ok;
		bool b_link_ok;
		bool b_compile_result;
		bool b_link_result;
	};
	const TCase p_case_list[] = {
		{"warnings everywhere", true, true, true, true},
		{"fragment stage fails", false, true, false, false},
		{"link fails", true, false, true, false},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		// All three messages are non-empty, so that there is text to discard when no pointer is
		// given.
		fakegl::SetCompileResult(GL_VERTEX_SHADER, true, "vw");
		fakegl::SetCompileResult(GL_FRAGMENT_SHADER, r_case.b_fragment_ok, "fmsg");
		fakegl::SetLinkResult(r_case.b_link_ok, "lmsg");
		std::unique_ptr<CGLSLShader> p_shader = p_Make(p_s_test_vertex, p_s_test_fragment);
		EXPECT_EQ(p_shader->b_Compile(p_guard.get(), nullptr), r_case.b_compile_result);
		// Called after a failed compile too. In that case the link is scripted to succeed, so the
		// expected false comes from the object refusing to link.
		EXPECT_EQ(p_shader->b_Link(nullptr), r_case.b_link_result);
		EXPECT_EQ(p_shader->n_GetActiveUniformNum() >= 0, r_case.b_link_result);
	}
}

TEST_P(GLSLBackEndTest, SecondLinkIsRefusedAndClearsTheLogPointer)
{
	std::unique_ptr<CGLSLShader> p_shader = p_MakeLinked();
	// The address of a local gives a non-null start value, so the null found afterwards must have
	// been written by b_Link. It must never reach s_TakeLog, which frees its argument.
	char c_sentinel = 0;
	char *p_s_log = &c_sentinel;
	EXPECT_FALSE(p_shader->b_Link(&p_s_log));
	EXPECT_EQ(p_s_log, nullptr);
	EXPECT_TRUE(fakegl::Log().empty());
	// still linked: queries work
	EXPECT_EQ(p_shader->n_GetActiveUniformNum(), 0);
}

/** Every operation that needs the linked state, as a test of refusal. */
std::vector<std::pair<const char*, std::function<bool(CGLSLShader&, CGLState*)>>> v_LinkedOnlyOperations()
{
	// Static because the lambdas capture nothing and run after this function has returned. The
	// sizes cover the largest upload made from each: one 4x4 matrix is 16 floats, one
	// four-component vector is 4 ints.
	static const float p_f[16] = {};
	static const int p_i[4] = {};
	// Refusal looks different per method: -1, a null pointer or false. Each entry turns its own
	// form into true, so the caller needs a single check. A new method that needs a linked object
	// belongs in this list.
	return {
		{"n_GetActiveUniformNum", [](CGLSLShader &r_s, CGLState*) { return r_s.n_GetActiveUniformNum() == -1; }},
		{"p_s_GetActiveUniform", [](CGLSLShader &r_s, CGLState*) {
			int n_type = 7, n_size = 7;
			return !r_s.p_s_GetActiveUniform(0, &n_type, &n_size); }},
		{"n_GetUniformLocation", [](CGLSLShader &r_s, CGLState*) { return r_s.n_GetUniformLocation("a") == -1; }},
		{"b_Parameter1fv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Parameter1fv(p, 0, 0, p_f, 1); }},
		{"b_Parameter2fv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Parameter2fv(p, 0, 0, p_f, 1); }},
		{"b_Parameter3fv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Parameter3fv(p, 0, 0, p_f, 1); }},
		{"b_Parameter4fv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Parameter4fv(p, 0, 0, p_f, 1); }},
		{"b_Uniform1i", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Uniform1i(p, 0, 1); }},
		{"b_Uniform1iv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Uniform1iv(p, 0, p_i, 1); }},
		{"b_Uniform2iv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Uniform2iv(p, 0, p_i, 1); }},
		{"b_Uniform3iv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Uniform3iv(p, 0, p_i, 1); }},
		{"b_Uniform4iv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_Uniform4iv(p, 0, p_i, 1); }},
		{"b_UniformMatrix2fv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_UniformMatrix2fv(p, 0, false, p_f, 1); }},
		{"b_UniformMatrix3fv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_UniformMatrix3fv(p, 0, false, p_f, 1); }},
		{"b_UniformMatrix4fv", [](CGLSLShader &r_s, CGLState *p) { return !r_s.b_UniformMatrix4fv(p, 0, false, p_f, 1); }},
	};
}

TEST_P(GLSLBackEndTest, QueriesAndSettersAreRefusedWithoutOpenGLCallsUntilLinked)
{
	for(const TState &r_state : v_UnlinkedStates()) {
		SCOPED_TRACE(r_state.first);
		// The reset gives each state a fresh fake, while p_guard lives on from SetUp; it must not
		// be replaced inside the loop, as the states captured its raw pointer when the list was
		// built.
		fakegl::Reset();
		fakegl::SetVersion("2.1 Fake");
		std::unique_ptr<CGLSLShader> p_shader = p_Make(p_s_test_vertex, p_s_test_fragment);
		r_state.second(*p_shader);
		for(const auto &r_operation : v_LinkedOnlyOperations()) {
			SCOPED_TRACE(r_operation.first);
			fakegl::ClearLog();
			EXPECT_TRUE(r_operation.second(*p_shader, p_guard.get()));
			// Comparing with an empty vector instead of testing empty() makes a failure print the
			// stray calls.
			EXPECT_EQ(fakegl::Log(), std::vector<std::string>());
		}
	}
	// attribute locations and links need a compiled object
	std::unique_ptr<CGLSLShader> p_shader = p_Make(p_s_test_vertex, p_s_test_fragment);
	fakegl::ClearLog();
	char *p_s_log = nullptr;
	EXPECT_FALSE(p_shader->b_BindAttribLocation(1, "pos"));
	EXPECT_FALSE(p_shader->b_Link(&p_s_log));
	EXPECT_EQ(p_s_log, nullptr);
	EXPECT_TRUE(fakegl::Log().empty());
}

TEST_P(GLSLBackEndTest, WrongKindAndLateAttributeAreRefusedWithoutBinding)
{
	std::unique_ptr<CGLSLShader> p_shader = p_MakeLinked();
	const float p_value[4] = {1, 2, 3, 4};
	// Kind 0 is the one the setters test uses with success; these are values around it, and they
	// must be refused even though the object is linked.
	for(int n_kind : {1, 2, 3, 4, 5, -1}) {
		SCOPED_TRACE(n_kind);
		EXPECT_FALSE(p_shader->b_Parameter1fv(p_guard.get(), n_kind, 0, p_value, 1));
		EXPECT_FALSE(p_shader->b_Parameter2fv(p_guard.get(), n_kind, 0, p_value, 1));
		EXPECT_FALSE(p_shader->b_Parameter3fv(p_guard.get(), n_kind, 0, p_value, 1));
		EXPECT_FALSE(p_shader->b_Parameter4fv(p_guard.get(), n_kind, 0, p_value, 1));
	}
	EXPECT_FALSE(p_shader->b_BindAttribLocation(0, "pos"));
	// One check covers the 24 setter calls (6 kinds times 4 methods) and the late attribute: not
	// even the program was made current.
	EXPECT_TRUE(fakegl::Log().empty());
}

TEST_P(GLSLBackEndTest, SettersMakeTheProgramCurrentOnceAndUploadTheirValues)
{
	std::unique_ptr<CGLSLShader> p_shader = p_MakeLinked();
	const GLuint n_program = n_OnlyProgram();
	const float p_f[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	const int p_i[8] = {-1, 2, -3, 4, -5, 6, -7, 8};
	struct TCase {
		const char *p_s_function; ///< without the back end's suffix
		std::function<bool(CGLSLShader&, CGLState*)> f_set;
		std::vector<double> v_values;
		bool b_transpose;
	};
	// Rows must stay in the order of the locations they pass, 1 to 12, because the loop counts
	// n_location up by one per row. The expected values are components times count: b_Parameter3fv
	// with a count of 2 uploads 6 floats, b_Uniform4iv with 2 uploads 8 ints.
	const TCase p_case_list[] = {
		{"glUniform1fv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Parameter1fv(p, 0, 1, p_f, 2); }, {1, 2}, false},
		{"glUniform2fv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Parameter2fv(p, 0, 2, p_f, 1); }, {1, 2}, false},
		{"glUniform3fv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Parameter3fv(p, 0, 3, p_f, 2); }, {1, 2, 3, 4, 5, 6}, false},
		{"glUniform4fv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Parameter4fv(p, 0, 4, p_f, 1); }, {1, 2, 3, 4}, false},
		{"glUniform1i", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Uniform1i(p, 5, 42); }, {42}, false},
		{"glUniform1iv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Uniform1iv(p, 6, p_i, 3); }, {-1, 2, -3}, false},
		{"glUniform2iv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Uniform2iv(p, 7, p_i, 1); }, {-1, 2}, false},
		{"glUniform3iv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Uniform3iv(p, 8, p_i, 1); }, {-1, 2, -3}, false},
		{"glUniform4iv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_Uniform4iv(p, 9, p_i, 2); }, {-1, 2, -3, 4, -5, 6, -7, 8}, false},
		{"glUniformMatrix2fv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_UniformMatrix2fv(p, 10, true, p_f, 1); }, {1, 2, 3, 4}, true},
		{"glUniformMatrix3fv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_UniformMatrix3fv(p, 11, false, p_f, 1); }, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
		{"glUniformMatrix4fv", [&](CGLSLShader &r_s, CGLState *p) { return r_s.b_UniformMatrix4fv(p, 12, true, p_f, 1); },
			{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, true},
	};
	GLint n_location = 0;
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_function);
		++ n_location;
		EXPECT_TRUE(r_case.f_set(*p_shader, p_guard.get()));
		const fakegl::TGLSLUniformValue *p_value = fakegl::p_GLSLUniformValue(n_location);
		// Fatal, as the pointer is dereferenced right below.
		ASSERT_NE(p_value, nullptr);
		EXPECT_EQ(p_value->s_function, std::string(r_case.p_s_function) + r_BackEnd().p_s_suffix);
		EXPECT_EQ(p_value->v_values, r_case.v_values);
		EXPECT_EQ(p_value->b_transpose, r_case.b_transpose);
		EXPECT_EQ(p_value->n_program, n_program);
	}
	// the guard made the program current for the first setter only
	EXPECT_EQ(v_CallsOf(r_BackEnd().p_s_use_program), std::vector<std::string>{
		std::string(r_BackEnd().p_s_use_program) + "(" + std::to_string(n_program) + ")"});
	// Release and Bind go through the same record
	p_shader->Release(p_guard.get());
	p_shader->Bind(p_guard.get());
	p_shader->Bind(p_guard.get());
	// One call from the first setter, one from Release and one from the first Bind make 3. The
	// second Bind finds the program already current and adds none.
	EXPECT_EQ(v_CallsOf(r_BackEnd().p_s_use_program).size(), 3u);
	EXPECT_EQ(fakegl::n_Integer(GL_CURRENT_PROGRAM), GLint(n_program));
}

TEST_P(GLSLBackEndTest, ActiveUniformsReportNamesTypeCodesSizesAndLocations)
{
	fakegl::SetActiveUniforms({{"f_scale", GL_FLOAT, 1, 3}, {"v_pix", GL_FLOAT_VEC2, 1, 0},
		{"t_matrix", GL_FLOAT_MAT4, 1, 7}, {"v_weight[0]", GL_FLOAT_VEC4, 5, 9},
		{"n_tex", GL_SAMPLER_2D, 1, 14}, {"d", GL_DOUBLE, 1, 15}});
	struct TExpected {
		const char *p_s_name;
		int n_type;
		int n_size;
	};
	// The type codes are not OpenGL's enums. GL_DOUBLE has no code and gives -1, yet its name and
	// size are still reported.
	const TExpected p_expected_list[] = {{"f_scale", 0x1100, 1}, {"v_pix", 0x2100, 1},
		{"t_matrix", 0x10500, 1}, {"v_weight[0]", 0x4100, 5}, {"n_tex", 0x1701, 1}, {"d", -1, 1}};
	for(GLint n_max_length : {-1, 40}) { // reported exactly, and larger than any name
		SCOPED_TRACE(n_max_length);
		fakegl::SetActiveUniformMaxLength(n_max_length);
		std::unique_ptr<CGLSLShader> p_shader = p_MakeLinked();
		ASSERT_EQ(p_shader->n_GetActiveUniformNum(), 6);
		for(int i = 0; i < 6; ++ i) {
			int n_type = 0, n_size = 0;
			char *p_s_name = p_shader->p_s_GetActiveUniform(i, &n_type, &n_size);
			// The name is the caller's to free, the same way as a log text.
			EXPECT_EQ(s_TakeLog(p_s_name), p_expected_list[i].p_s_name);
			EXPECT_EQ(n_type, p_expected_list[i].n_type);
			EXPECT_EQ(n_size, p_expected_list[i].n_size);
		}
		int n_type = 0, n_size = 0;
		// Valid indices are 0 to 5, so 6 is the first one out of range. Refusing it must not leave
		// an error behind that would spoil the next query.
		EXPECT_EQ(p_shader->p_s_GetActiveUniform(6, &n_type, &n_size), nullptr);
		EXPECT_FALSE(fakegl::b_ErrorPending());
		EXPECT_EQ(p_shader->n_GetUniformLocation("t_matrix"), 7);
		// Location 0 is valid; only -1 means that the name was not found.
		EXPECT_EQ(p_shader->n_GetUniformLocation("v_pix"), 0);
		EXPECT_EQ(p_shader->n_GetUniformLocation("not_there"), -1);
		// an error pending at the count query fails it
		fakegl::PushError(GL_INVALID_OPERATION);
		// The query must also take the error out of OpenGL: the next pass builds a new shader, and
		// b_Compile fails on a pending error.
		EXPECT_EQ(p_shader->n_GetActiveUniformNum(), -1);
	}
}

TEST_P(GLSLBackEndTest, CompileAgainDeletesTheLinkedProgramAndLinksTheNewOne)
{
	std::unique_ptr<CGLSLShader> p_shader = p_MakeLinked();
	const GLuint n_old_program = n_OnlyProgram();
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_shader->b_Compile(p_guard.get(), &p_s_log));
	// One program and two shader objects are deleted, 3 in all. The core back end counts 1 + 2
	// under two names. The ARB back end deletes both kinds with one function, so its count is
	// already 3 and adding it again would give 6.
	EXPECT_EQ(fakegl::n_Count(r_BackEnd().p_s_delete_program) +
		((std::string(r_BackEnd().p_s_delete_program) == r_BackEnd().p_s_delete_shader)? 0 :
		fakegl::n_Count(r_BackEnd().p_s_delete_shader)), 3u);
	// The old program has to go before anything new is created, so its deletion is the first call
	// of the recompile.
	EXPECT_EQ(fakegl::Log().front(), std::string(r_BackEnd().p_s_delete_program) + "(" +
		std::to_string(n_old_program) + ")");
	ASSERT_EQ(fakegl::GLSLPrograms().size(), 1u);
	EXPECT_NE(n_OnlyProgram(), n_old_program);
	EXPECT_EQ(fakegl::GLSLPrograms().begin()->second.v_attached.size(), 2u);
	EXPECT_EQ(fakegl::GLSLShaders().size(), 2u);
	// compiled but not linked again: queries wait for the new link
	EXPECT_EQ(p_shader->n_GetActiveUniformNum(), -1);
	EXPECT_TRUE(p_shader->b_Link(&p_s_log));
	EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
	EXPECT_EQ(p_shader->n_GetActiveUniformNum(), 0);
	// Delete leaves nothing for the destructor to delete again
	p_shader->Delete();
	EXPECT_TRUE(fakegl::GLSLPrograms().empty());
	EXPECT_TRUE(fakegl::GLSLShaders().empty());
	fakegl::ClearLog();
	// Delete has to forget the OpenGL names it freed; otherwise the destructor would delete them
	// again and show up in the log.
	p_shader.reset();
	EXPECT_TRUE(fakegl::Log().empty());
	EXPECT_FALSE(fakegl::b_ErrorPending());
}

TEST_P(GLSLBackEndTest, AttributeLocationsAreBoundBetweenCompileAndLink)
{
	std::unique_ptr<CGLSLShader> p_shader = p_Make(p_s_test_vertex, p_s_test_fragment);
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_shader->b_Compile(p_guard.get(), &p_s_log));
	EXPECT_TRUE(p_shader->b_BindAttribLocation(3, "v_pos"));
	EXPECT_EQ(fakegl::GLSLPrograms().begin()->second.t_attrib_locations.at("v_pos"), 3u);
	// OpenGL refuses names of built-ins: the error is the result
	EXPECT_FALSE(p_shader->b_BindAttribLocation(4, "gl_Vertex"));
	// The refused name must not leave its error pending, or the ARB back end, which tests errors
	// after linking, would fail the link below.
	EXPECT_FALSE(fakegl::b_ErrorPending());
	EXPECT_TRUE(p_shader->b_Link(&p_s_log));
	fakegl::ClearLog();
	// OpenGL applies attribute locations only at the next link, so the object refuses one that
	// comes after it instead of accepting it without effect.
	EXPECT_FALSE(p_shader->b_BindAttribLocation(5, "v_normal"));
	EXPECT_TRUE(fakegl::Log().empty());
	EXPECT_EQ(p_shader->n_Api(), r_BackEnd().n_api);
}

} // namespace
