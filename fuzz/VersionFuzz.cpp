// Fuzzes the version queries of CGLExtensionHandler with any GL_VERSION text
// (the input up to its first NUL), served by the fake OpenGL. The parse is
// checked against a reading of "%d.%d" written out here step by step, the
// two queries against each other, and the notices against the failures.
#include "fuzz/FuzzCheck.h"
#include "gl/extensions/ExtensionHandler.h"
#include "tests/support/fakegl/FakeGL.h"

#include <climits>
#include <utility>
#include <vector>

namespace {

/** The version as the reference reads it. */
struct TVersion {
	bool b_parsed = false; ///< two numbers were read
	bool b_exact = true;   ///< both fit an int, so their values are known exactly
	long long n_major = 0, n_minor = 0;
};

/** One "%d": optional white space, an optional sign, at least one digit. */
bool b_ReadNumber(const char *&r_p_char, long long &r_n_value, bool &r_b_exact)
{
	while(fuzz::b_IsSpace(*r_p_char))
		++ r_p_char;
	bool b_negative = false;
	if(*r_p_char == '+' || *r_p_char == '-')
		b_negative = *r_p_char ++ == '-';
	if(*r_p_char < '0' || *r_p_char > '9')
		return false;
	long long n_value = 0;
	for(; *r_p_char >= '0' && *r_p_char <= '9'; ++ r_p_char) {
		if(n_value <= INT_MAX) // past that the exact value no longer matters
			n_value = n_value * 10 + (*r_p_char - '0');
	}
	if(b_negative)
		n_value = -n_value;
	if(n_value > INT_MAX || n_value < INT_MIN)
		r_b_exact = false;
	r_n_value = n_value;
	return true;
}

TVersion t_Reference(const std::string &s_version)
{
	TVersion t_version;
	const char *p_char = s_version.c_str();
	if(!b_ReadNumber(p_char, t_version.n_major, t_version.b_exact) || *p_char ++ != '.')
		return t_version;
	t_version.b_parsed = b_ReadNumber(p_char, t_version.n_minor, t_version.b_exact);
	return t_version;
}

/** What b_SupportedVersion must answer for a version whose numbers are exact. */
bool b_AtLeast(const TVersion &t_have, long long n_major, long long n_minor)
{
	return t_have.b_parsed && (t_have.n_major > n_major ||
		(t_have.n_major == n_major && t_have.n_minor >= n_minor));
}

/** Required versions to ask about: fixed ones and the parsed version's neighbours. */
std::vector<std::pair<int, int>> v_Questions(const TVersion &t_have)
{
	std::vector<std::pair<int, int>> v_questions = {{1, 1}, {1, 5}, {2, 0}, {2, 1},
		{3, 0}, {0, 0}, {-1, 0}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
	if(!t_have.b_exact)
		return v_questions;
	for(long long n_major = t_have.n_major - 1; n_major <= t_have.n_major + 1; ++ n_major) {
		for(long long n_minor = t_have.n_minor - 1; n_minor <= t_have.n_minor + 1; ++ n_minor) {
			if(n_major >= INT_MIN && n_major <= INT_MAX && n_minor >= INT_MIN && n_minor <= INT_MAX)
				v_questions.push_back({int(n_major), int(n_minor)});
		}
	}
	return v_questions;
}

/** major * 10 + minor in 32 bits, wrapping as two's complement arithmetic does. */
int n_Encoded(const TVersion &t_version)
{
	return int(uint32_t(uint64_t(t_version.n_major) * 10u + uint64_t(t_version.n_minor)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	const std::string s_version = fuzz::s_Text(p_data, n_size);
	fakegl::Reset();
	fakegl::SetLogging(false);
	fakegl::SetVersion(s_version.c_str());
	const TVersion t_have = t_Reference(s_version);

	const int n_encoded = CGLExtensionHandler::n_OpenGL_Version();
	if(t_have.b_parsed && t_have.b_exact)
		FUZZ_CHECK(n_encoded == n_Encoded(t_have));
	if(!t_have.b_parsed)
		FUZZ_CHECK(n_encoded == -1);

	size_t n_calls = 1;
	for(const std::pair<int, int> &r_question : v_Questions(t_have)) {
		const bool b_answer = CGLExtensionHandler::b_SupportedVersion(r_question.first, r_question.second);
		++ n_calls;
		if(!t_have.b_parsed)
			FUZZ_CHECK(!b_answer);
		else if(t_have.b_exact)
			FUZZ_CHECK(b_answer == b_AtLeast(t_have, r_question.first, r_question.second));
	}
	if(t_have.b_parsed && t_have.b_exact) // a version is at least itself
		FUZZ_CHECK(CGLExtensionHandler::b_SupportedVersion(int(t_have.n_major), int(t_have.n_minor)));

	// every failing call shows the notice once; a good string never shows it
	const std::vector<std::string> &r_notices = fakegl::Notices();
	FUZZ_CHECK(r_notices.size() == (t_have.b_parsed? 0 : n_calls));
	for(const std::string &r_notice : r_notices)
		FUZZ_CHECK(r_notice == "CGLExtensionHandler: OpenGL version string malformed!");
	return 0;
}
