// Fuzzes the whole-word extension search of CGLExtensionHandler. The input is
// "name NUL extension string" (without a NUL, all of it is the extension
// string and only its own words and their variants are asked for); the fake
// OpenGL serves the string.
//
// Invariants: every white-space delimited word of the string is found; a
// name is found exactly when some occurrence of it has white space or the
// string's edge on both sides (checked by trying every position); a name
// without white space is found exactly when it is one of the words; a
// missing extension string finds nothing.
#include "fuzz/FuzzCheck.h"
#include "gl/extensions/ExtensionHandler.h"
#include "tests/support/fakegl/FakeGL.h"

#include <algorithm>
#include <vector>

namespace {

const size_t n_max_words = 32; // enough to reach deep into the string, cheap per input

std::vector<std::string> v_Words(const std::string &s_list)
{
	std::vector<std::string> v_words;
	std::string s_word;
	for(char n_char : s_list) {
		if(!fuzz::b_IsSpace(n_char))
			s_word += n_char;
		else if(!s_word.empty()) {
			v_words.push_back(s_word);
			s_word.clear();
		}
	}
	if(!s_word.empty())
		v_words.push_back(s_word);
	return v_words;
}

/** Tries every position: an occurrence bounded by white space or the string's edges. */
bool b_ListedAnywhere(const std::string &s_list, const std::string &s_name)
{
	if(s_name.empty())
		return false; // the handler's choice: an empty name is never listed
	for(size_t n_at = 0; n_at + s_name.size() <= s_list.size(); ++ n_at) {
		if(s_list.compare(n_at, s_name.size(), s_name))
			continue;
		const size_t n_end = n_at + s_name.size();
		if((n_at == 0 || fuzz::b_IsSpace(s_list[n_at - 1])) &&
		   (n_end == s_list.size() || fuzz::b_IsSpace(s_list[n_end])))
			return true;
	}
	return false;
}

bool b_HasSpace(const std::string &s_name)
{
	return std::any_of(s_name.begin(), s_name.end(), fuzz::b_IsSpace);
}

void CheckName(const std::string &s_list, const std::vector<std::string> &v_words,
	const std::string &s_name)
{
	const bool b_found = CGLExtensionHandler::b_SupportedExtension(s_name.c_str());
	FUZZ_CHECK(b_found == b_ListedAnywhere(s_list, s_name));
	if(!s_name.empty() && !b_HasSpace(s_name))
		FUZZ_CHECK(b_found == (std::find(v_words.begin(), v_words.end(), s_name) != v_words.end()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	const std::string s_first = fuzz::s_Text(p_data, n_size);
	const bool b_has_name = s_first.size() < n_size;
	const std::string s_list = (b_has_name)? fuzz::s_Text(p_data, n_size, s_first.size() + 1) : s_first;
	const std::vector<std::string> v_words = v_Words(s_list);

	fakegl::Reset();
	fakegl::SetLogging(false);
	fakegl::SetExtensions(s_list.c_str());

	if(b_has_name)
		CheckName(s_list, v_words, s_first);
	for(size_t i = 0; i < v_words.size() && i < n_max_words; ++ i) {
		const std::string &r_word = v_words[i];
		FUZZ_CHECK(CGLExtensionHandler::b_SupportedExtension(r_word.c_str()));
		// its head, its tail and a longer name are found only when listed themselves
		CheckName(s_list, v_words, r_word.substr(0, r_word.size() - 1));
		CheckName(s_list, v_words, r_word.substr(1));
		CheckName(s_list, v_words, r_word + r_word.back());
	}

	fakegl::SetExtensions(nullptr);
	if(b_has_name)
		FUZZ_CHECK(!CGLExtensionHandler::b_SupportedExtension(s_first.c_str()));
	FUZZ_CHECK(fakegl::Notices().empty()); // the extension query never shows a notice
	return 0;
}
